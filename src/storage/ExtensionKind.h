// The card file kind of a file name's extension (0 when unrecognised); compared without
// regard to letter case.
#pragma once

#include <cstdint>
#include <string_view>

int32_t KindOfExtension(std::string_view extension);
