// The label record of a point style's band (tLabelStyle): the minimum importance, the default
// symbol, the offsets of the point and of its text on the screen and in the world, and bytes
// that the label placer reads. It keeps the tag word of its first reading as its flag word.
#pragma once

#include <cstdint>

#include "base/geo/MercatorPoint.h"
#include "map/style/SerialRecord.h"

class tLabelStyle : public tSerialRecord {
public:
    enum tTag : uint32_t {
        kMinimumImportance = 0x0001,
        kDefaultSymbol = 0x0002,
        kByte04 = 0x0004,
        kByte08 = 0x0008,
        kByte10 = 0x0010,
        kByte20 = 0x0020,
        kPixelOffset = 0x0040,
        kTextPixelOffset = 0x0080,
        kWord100 = 0x0100,
        kByte200 = 0x0200,
        kWorldOffset = 0x0400,
        kTextWorldOffset = 0x0800,
        kByte1000 = 0x1000,
    };
    static constexpr uint16_t kNoSymbol = 0xFFFF;

    void Read(tStream& stream, uint32_t tag) override;

    uint32_t mFlags = 0;
    uint8_t mMinimumImportance = 0;
    uint16_t mDefaultSymbol = kNoSymbol;
    uint8_t mByte04 = 0;
    uint8_t mByte08 = 0;
    uint8_t mByte10 = 0;
    uint8_t mByte20 = 0;
    tPoint16 mPixelOffset;
    tPoint16 mTextPixelOffset;
    uint16_t mWord100 = 0;  // read with the loaded mark set on it
    uint8_t mByte200 = 0;
    tMercatorPoint mWorldOffset;
    tMercatorPoint mTextWorldOffset;
    uint8_t mByte1000 = 0;
};
