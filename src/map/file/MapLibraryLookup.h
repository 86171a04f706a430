// How map code finds an open map by its map index (its position in the catalogue's list): the
// definition sharing of the library's open and the label texts of the styles need it. The
// catalogue registers its lookup; until then no map is found.
#pragma once

#include <cstdint>

#include "kernel/memory/RefPtr.h"

class tQV7Library;

// The open map at a map index, or null.
using tMapLibraryLookup = tRefPtr<tQV7Library> (*)(int16_t mapIndex);

// Registers the lookup (null: none).
void SetMapLibraryLookup(tMapLibraryLookup lookup);
tRefPtr<tQV7Library> MapLibraryAt(int16_t mapIndex);
