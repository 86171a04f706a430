// Shortens a coordinate text for a grid label: trailing zero decimals (and a zero minutes or
// seconds part) go, and so does the hemisphere letter with the blanks after it.
#pragma once

#include <cstdint>

#include "base/text/String.h"

// labelFormat: 0 Degrees, 1 Degrees/Minutes, 2 Deg/Min/Sec (the cell layouts of those
// formats' first line).
void TrimGridLabel(tString* text, int32_t labelFormat);
