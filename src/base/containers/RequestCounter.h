// The global request counter: every call returns a new request number, 0 first. Used to
// match replies to requests.
#pragma once

#include <cstdint>

// Returns the counter, then increments it (wrapping at the int32 range).
int32_t NextRequestNumber();
