// Registers the chart information pages: their layout rows and the page makers that the item
// dispatch opens them through.
#pragma once

void RegisterChartPages();
