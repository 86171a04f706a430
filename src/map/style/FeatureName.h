// A feature-name record of a map's name table: four texts (name parts) and a 24-bit value.
// The searches and the object information read them through the map library.
#pragma once

#include <cstdint>

#include "base/streams/Stream.h"
#include "base/text/String.h"

struct tFeatureName {
    tString mTexts[4];
    uint32_t mValue = 0;

    // True when all four texts are equal (the value is not compared).
    bool Equals(const tFeatureName& other) const;
};

// Four strings and a u24.
void ReadFeatureName(tStream& stream, tFeatureName* out);
