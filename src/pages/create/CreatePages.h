// The pages that make a new waypoint: Create Waypoint (built by the window factory from its
// key, opened by ENTER on a main page) and the Average and Project Waypoint dialogs it opens.
#pragma once

// Registers Create Waypoint's key and the three pages' layout tables.
void RegisterCreatePages();
