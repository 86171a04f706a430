// The Alarm Clock, Up Timer, Down Timer and Trip Calculator pages, which the menus open by
// their window keys.
#pragma once

// Registers the four keys with the page registry and lists the pages' layout tables.
void RegisterToolsPages();
