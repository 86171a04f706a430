// The Select Point page, the first step of a point request, reached by the requesting pages
// through the page registry's selectPoint maker.
#pragma once

// Registers the maker and the page's layout table.
void RegisterPointPages();
