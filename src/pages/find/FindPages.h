// The find pages: the Find By popup, which the "My Waypoints" menu item opens by its window
// key and the category chooser and Select Point open as a child, and the find results page,
// which Find By and the "Recent Finds" menu item open through the page registry's makers.
#pragma once

// Registers the Find By key, the findResults, findBy and findByName makers (keeping every other
// maker), the Find By Name page as the Find Exit page's highway chooser, and the pages' layout
// tables.
void RegisterFindPages();
