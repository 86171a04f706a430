// The street and address pages: Find Address (menu item "Find Address", window {1, 2048}) with
// its Addresses page, and Find Intersection (menu item "Find Streets", window {1, 2041}) with
// its Streets Found and Intersections pages.
#pragma once

// Registers the two find pages with the page registry and the pages' layout tables.
void RegisterAddressPages();
