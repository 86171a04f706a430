// The engine's texts for the text keys below 9 (entries 1 to 9 of its text table).
#pragma once

#include <cstdint>

// Never null. Keys 3 to 8 name the first enumeration texts of the S-57 catalogue, which
// comes with the catalogue tables; until then they are empty.
const char* S57StatusText(int32_t key);
