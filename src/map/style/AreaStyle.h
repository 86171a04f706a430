// The style of area features (definition type 3). As a definition's style it holds the bands
// (scale ranges with their drawing records), the geometry's format word, resolution factor and
// size mode, and the flag byte (the low byte of its first tag word, which says what every
// feature record of the definition carries). A feature record read into a copy gives the
// area's name, its list of style indexes (tFeatureStyleArray), its rings as geometry records,
// its label value and a word.
#pragma once

#include <cstdint>

#include "base/text/String.h"
#include "kernel/memory/RefArray.h"
#include "map/style/Geometry.h"
#include "map/style/GeometryStyle.h"
#include "map/style/SerialRecord.h"
#include "map/style/StyleBand.h"

using tFeatureStyleArray = tRefArray<int32_t>;

class tAreaStyle : public tSerialRecord {
public:
    enum tTag : uint32_t {
        kLabel = 0x01,
        kBands = 0x02,
        kGeometry = 0x04,
        kValue = 0x08,
        kWord = 0x10,
    };

    void Read(tStream& stream, uint32_t tag) override;
    // Makes this copy of the loaded style ready for its next feature record: the parts that
    // reading a record with the style's tag may leave are set back to the style's, so that
    // reading gives what reading into a fresh copy gives. With refillRings the next read fills
    // the rings held now in place where they fit: only for rings that no one else holds.
    // With skipLabel the next read passes over the label and leaves it empty (a drawing reader
    // has no use for it).
    void ResetFeatureParts(const tAreaStyle& style, bool refillRings, bool skipLabel = false);

    uint8_t mFlags = 0;
    tString mLabel;
    tAreaStyleParts mBands;
    tFeatureStyleArray mStyleIndexes;  // of a feature record
    tGeometryStyle mGeometryStyle;
    tGeometry mGeometry;          // format word, value word (resolution factor), byte (size mode)
    tRefArray<tGeometry> mRings;  // of a feature record
    tByteAndWord mValue;
    uint32_t mWord = 0;

private:
    bool mRefillRings = false;  // set by ResetFeatureParts for the next read only
    bool mSkipLabel = false;    // likewise
};
