// A category of a map file: its texts (replaced on open by the names of its definition), its
// feature definition and where its items lie; the nearest searches step through the items.
#pragma once

#include <cstdint>

#include "base/text/String.h"

struct tMapCategoryEntry {
    tString mName;
    tString mSecondName;
    int16_t mDefinition = -1;
    int32_t mItemCount = 0;
    int32_t mReadPosition = 0;
    int32_t mFirstItem = 0;  // absolute position of the first item
    int32_t mValidity = 0;   // -1: the record had too many definition indexes
};
