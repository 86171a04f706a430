// The information items of the menus: Recent Finds (the find results page listing the recent
// finds), Selected Item (the page fitting the map item under the cursor) and Current Route
// (the Edit Route page of the followed route). Pages are built through the page registry with
// the row window as parent; a page that is not built yet opens nothing.
#pragma once

#include <cstdint>

#include "base/text/String.h"

class tMenuItemWindow;

void RecentFinds(tMenuItemWindow& row, int32_t direction);
void SelectedItem(tMenuItemWindow& row, int32_t direction);
void CurrentRoute(tMenuItemWindow& row, int32_t direction);
// Unavailable unless a route is being followed.
bool CurrentRouteUnavailable(tMenuItemWindow& row);
// A copy of the name with carriage returns and line feeds replaced by blanks, as the map
// item search wants it.
tString NameForSearch(const tString& name);
