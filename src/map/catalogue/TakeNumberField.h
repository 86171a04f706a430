// Reads the dated-map text of a map's third identity text field by field
// ("sequence~month~day~year"): the leading decimal number of the text, after which the text
// loses everything up to and including its first "~" (all of it when no "~" follows the first
// character).
#pragma once

#include <cstdint>

#include "base/text/String.h"

int32_t TakeNumberField(tString* text);
