// The committed part of the unit heap, for the system information page's full scale.
#pragma once

#include <cstdint>

// The heap's current end less its start, in bytes.
int32_t MemHeapExtent();
