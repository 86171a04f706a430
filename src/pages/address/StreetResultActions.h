// What the street and address result pages do with a chosen point.
#pragma once

#include <cstdint>

#include "base/geo/MercatorPoint.h"
#include "base/text/String.h"

class tWindow;

// The map window of the map cursor record.
int32_t ActiveMapWindow();
// Shows the point on the active map window, closing the page and the pages it came from.
void ShowResultAndClose(tWindow& page, const tMercatorPoint& point);
// Closes the page and the pages it came from, then navigates to the point.
void GoToResultAndClose(tWindow& page, const tMercatorPoint& point, const tString& name);
