// The route pages: the Routes page under its window key and the Edit Route page as the page
// registry's editRoute maker.
#pragma once

// Registers the key, the maker and the pages' layout tables.
void RegisterRoutePages();
