// The one-line text of a street or highway as the exit pages show it: the direction or road
// prefix, the name, the street type and the direction suffix, in the unit's language.
#pragma once

#include <cstdint>

#include "base/String.h"
#include "events/requests/StreetName.h"

// A prefix index outside 0..12 or a suffix index outside 0..8 (both come from map files and
// stored records) adds nothing; a language outside 0..10 counts as English.
tString StreetNameText(const tStreetName& street, int32_t language);
