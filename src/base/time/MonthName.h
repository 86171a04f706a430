// The month names of the interface languages, as the date texts show them.
#pragma once

#include <cstdint>

// The name of the month (1..12) in the language (0..10); empty outside those ranges.
const char* MonthName(int32_t language, int32_t month);
