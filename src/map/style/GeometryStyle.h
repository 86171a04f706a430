// The geometry style object: the sub-style that a point, line or area style reads for its
// geometry. Read once in a definition, its style id (with the loaded mark) becomes the
// geometry's format word, its tag-0x10 word the geometry's value word (the resolution factor
// of the coordinates) and its tag-0x40 byte the geometry's byte (the size mode). In a feature
// record a loaded copy reads the feature's start record (its point, value and segment record).
#pragma once

#include <cstdint>

#include "base/geo/MercatorPoint.h"
#include "map/style/SegmentRecord.h"
#include "map/style/SerialRecord.h"

class tGeometryStyle : public tSerialRecord {
public:
    enum tTag : uint32_t {
        kPoint = 0x01,
        kValue = 0x02,
        kSignedByte = 0x04,
        kByte = 0x08,
        kValueWord = 0x10,
        kSegment = 0x20,
        kSizeMode = 0x40,
    };
    static constexpr float kNoValue = -10000.0f;

    void Read(tStream& stream, uint32_t tag) override;

    tMercatorPoint mPoint;
    float mValue = kNoValue;  // fixed 24.8; 0 in the file means no value
    int8_t mSignedByte = 0;
    uint8_t mByte = 0;
    uint16_t mValueWord = 0;
    tSegmentRecord mSegment;
    uint8_t mSizeMode = 0;
};
