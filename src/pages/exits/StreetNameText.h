// The one-line text of a street or highway as every find page shows it: the direction or road
// prefix, the name, the street type and the direction suffix, in the unit's language. The
// prefix and suffix texts are the map's street-name table, the one the map labels use.
#pragma once

#include <cstdint>

#include "base/text/String.h"
#include "events/requests/StreetName.h"

// A prefix index outside 0..12 or a suffix index outside 0..8 (both come from map files and
// stored records) adds nothing; a language outside 0..10 counts as English.
tString FormatStreetName(const tStreetName& street, int32_t language);
