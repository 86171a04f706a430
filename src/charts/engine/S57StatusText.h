// The engine's texts for the text keys below 9 (entries 1 to 9 of its text table).
#pragma once

#include <cstdint>

// Entry key + 1 of the engine's text table; never null (an empty entry gives "").
const char* S57StatusText(int32_t key);
