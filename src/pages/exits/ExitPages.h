// The highway exit pages: Find Exit (menu item "Highway Exits", window {1, 2052}), the highway
// exit page and the exit services page.
#pragma once

// Registers Find Exit with the page registry, the highway exit page's maker and the pages'
// layout tables.
void RegisterExitPages();
