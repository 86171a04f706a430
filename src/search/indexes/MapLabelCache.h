// DataSearch's side of the map label texts: the label (word) text n of a map file through the
// 32-slot cache of the search globals (slot n AND 31), shared by the map renderer's label
// readers and the searches; registered as the map library's GetMapLabelText and
// ClearMapLabelCache. Call it inside a map-list read section or while holding a view mutex of
// the map database: it reads the map list and the file under the search mutex only.
#pragma once

#include <cstdint>

#include "base/text/String.h"

// Empty for map index -1, for a label number outside the map's word table (the file is then
// not read) and for a map that is not open. "I-", blank, digits is returned as "I-", digits.
tString CachedMapLabelText(int16_t mapIndex, int32_t labelNumber);
// Empties every slot (label number, map index and text), so no text outlives the map set.
void EmptyMapLabelCache();
