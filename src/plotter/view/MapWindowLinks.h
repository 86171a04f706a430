// What other subsystems reach of the map windows' records 29, 30, 31 and 32 through their
// links: the view mode and its reset at start-up, the demo's view and settings, and the map
// switches of the menu items. The registered link objects (the Plotter's own, and the
// navigation and menu links the application wires) call these.
#pragma once

#include <cstdint>

#include "base/geo/Position.h"
#include "windows/actions/MenuActionLinksServices.h"

// The window's view mode, and the route of modes 4 and 5 (-1 in every other mode).
void ReadMapViewMode(int32_t window, int32_t* mode, int32_t* routeIndex);
// Mode 0, and the cursor down too when clearCursor is set; the range is kept.
void ResetMapViewState(int32_t window, bool clearCursor);
void SetMapViewMode(int32_t window, int32_t mode);
// "Find Distance": the window measures distances from a new origin (mode 3, origin clear).
void StartMapFindDistance(int32_t window);
// "Initialize GPS": map window 0 takes the unit's position from its cursor (mode 1), keeping
// its range, cursor and centre as the saved view, and returns to the screen {mode, group}.
void StartMapPositionFromCursor(int32_t mode, int32_t group);
// Map window 0 centred on the position at the range (metres), cursor down.
void SetMapWindowView(const tPosition& centre, double range);
// The demo's map settings: with a chart file (catalogue kind 12) stored, both map windows
// show vector charts of every chart; map window 1 keeps the destination in view (auto zoom).
void PrepareDemoMapSettings();

// The map switches of the menu items. Auto zoom, view destination and range rings are in
// record 30, the grid in record 31, the popup information in record 29; setting one stores and
// commits its record.
bool GetMapWindowFlag(int16_t window, tMenuActionLinksServices::tMapFlag flag);
void SetMapWindowFlag(int16_t window, tMenuActionLinksServices::tMapFlag flag, bool on);
