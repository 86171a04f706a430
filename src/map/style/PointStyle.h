// The style of point features (definition type 1). As a definition's style it holds the point
// bands (scale ranges with their label records), the symbol, the geometry's format word (with
// its value word, the scale factor of the coordinates), the label part and the word lists; a
// feature record read into a copy gives the point's geometry record, symbol, station numbers,
// name reference, value group and word lists. The point renderer and the searches read it.
#pragma once

#include <cstdint>

#include "base/text/String.h"
#include "kernel/memory/RefArray.h"
#include "map/style/Geometry.h"
#include "map/style/GeometryStyle.h"
#include "map/style/PointStyleLabel.h"
#include "map/style/SerialRecord.h"
#include "map/style/StyleBand.h"

// The value group of tag 0x0080: a word number, a 40-bit value and three integers; the
// searches turn it into a label record's texts.
struct tPointValueGroup {
    uint32_t mWord = 0;
    double mValue = 0.0;
    uint32_t mFirst = 0;
    int32_t mSecond = 0;
    uint32_t mThird = 0;
};

class tPointStyle : public tSerialRecord {
public:
    enum tTag : uint32_t {
        kLabel = 0x0001,
        kSymbol = 0x0002,
        kBands = 0x0004,
        kGeometryStyle = 0x0008,
        kGeometry = 0x0010,
        kWord20 = 0x0020,
        kWord40 = 0x0040,
        kValueGroup = 0x0080,
        kLabelPart = 0x0100,
        kOneWord = 0x0200,
        kWords = 0x0400,
        kSecondWords = 0x1000,
        kTideStation = 0x2000,
        kCurrentStation = 0x4000,
    };

    void Read(tStream& stream, uint32_t tag) override;
    // Makes this copy of the loaded style ready for its next feature record: the parts that
    // reading a record with the style's tag sets in part (and the label cache) are set back to
    // the style's, so that reading gives what reading into a fresh copy of it gives. With
    // refillGeometry the next read fills the geometry arrays of the record before in place when
    // they are not the style's: the caller keeps no other copy of them.
    void ResetFeatureParts(const tPointStyle& style, bool refillGeometry);

    // The label: the cached text, else the words of the word list (then cached).
    void GetLabel(tString* out) { *out = Label(); }
    // The same without a copy, valid while this record is unchanged.
    const tString& Label();
    // The words of the second word list, built anew on every call.
    void GetSecondLabel(tString* out) const;

    tString mLabel;        // preset label text, and the label cache
    int32_t mSymbol = -1;  // -1: the band's default symbol
    tPointStyleSymbols mBands;
    tGeometryStyle mGeometryStyle;
    tGeometry mGeometry;
    uint32_t mWord20 = 0;
    uint32_t mWord40 = 0;
    tPointValueGroup mValueGroup;
    tPointStyleLabel mLabelPart;
    tRefArray<int32_t> mWords;
    uint32_t mTideStation = 0;
    uint32_t mCurrentStation = 0;
    tRefArray<int32_t> mSecondWords;
    int16_t mMapIndex = -1;  // the map whose word table the labels read; set by the user
    bool mRefillGeometry = false;  // set by ResetFeatureParts for the next read only
};
