// The detail record of a map item, as the object information, the navigation to a map item
// and the find pages read it (tMapDatabase::GetItemDetails fills it).
#pragma once

#include <cstdint>

#include "base/text/String.h"

struct tMapObjectInfo {
    static constexpr float kNoElevation = -10000.0f;

    tString name;
    int32_t northing = 0;
    int32_t easting = 0;
    int32_t kindCode = 0;  // with definitionIndex the item's symbol reference
    // -1 for an item that gives no symbol (a tide or current station, whose details leave it).
    int32_t definitionIndex = -1;
    tString city;
    tString county;
    tString state;
    tString country;
    tString postalCode;
    tString category;
    tString subcategory;
    int16_t flags = 0;
    tString secondLabel;
    tString phone;
    tString street;
    float elevation = kNoElevation;  // feet
    int32_t value = 0;
};
