// The map set-up pages (Map Data, Map Orientation, Map Categories and the category chooser)
// and the window customisation pages (Customize Window, Data Viewer), which the menus and
// GroupManager open by their window keys.
#pragma once

// Registers the keys with the page registry, the chooser's child constructor and the pages'
// layout tables.
void RegisterMapSetupPages();
