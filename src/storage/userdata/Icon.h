// A map icon the user placed: where it is and which symbol it shows. A plain value type shared by
// the record store, the user-data file and the pages.
#pragma once

#include <cstdint>

#include "base/geo/MercatorPoint.h"

struct tIcon {
    tMercatorPoint mPosition;
    int32_t mSymbol = 0;

    bool operator==(const tIcon& other) const = default;
};
static_assert(sizeof(tIcon) == 12);

class tStream;

// Stream form: position (y, x), symbol: three int32.
void SerializeIcon(tStream& stream, const tIcon& icon);
void DeserializeIcon(tStream& stream, tIcon* icon);
