// The map list as the name indexes see it: the catalogue's open maps (read inside a map-list
// read section) and the rules by which a map takes part in an index. Format version 3 and
// later take part; the built-in background map adds no street names or cities, and its
// highways only while no other open map brings highway data.
#pragma once

#include <cstdint>

#include "kernel/memory/RefPtr.h"
#include "map/file/QV7Library.h"
#include "search/indexes/IndexCursor.h"

int16_t IndexMapCount();
// Null outside the list.
tRefPtr<tQV7Library> IndexMapAt(int16_t map);
bool TakesPart(tIndexKind kind, const tQV7Library& map);
