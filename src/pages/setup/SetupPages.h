// The unit set-up pages of the ports, coordinates and time: registers the pages that menu items
// open by window key, and every set-up page's layout table.
#pragma once

void RegisterSetupPages();
