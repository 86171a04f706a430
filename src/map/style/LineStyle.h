// The style of line features (definition type 2). As a definition's style it holds the bands
// (scale ranges with their drawing records), the geometry's format word, resolution factor and
// size mode, the label value or word list and the referenced point definitions. A feature
// record read into a copy (tag word with the loaded mark) reads the record's head: the parts
// of tags 0x01 to 0x10 and, with tag 0x20, the point count and the start record of the line;
// the delta pairs and the parts after them are read by the line renderer.
#pragma once

#include <cstdint>

#include "base/text/String.h"
#include "kernel/memory/RefArray.h"
#include "map/style/Geometry.h"
#include "map/style/GeometryStyle.h"
#include "map/style/SerialRecord.h"
#include "map/style/StyleBand.h"

class tLineStyle : public tSerialRecord {
public:
    enum tTag : uint32_t {
        kName = 0x0001,
        kNameWord = 0x0002,
        kIntegers = 0x0004,
        kValue = 0x0008,
        kBands = 0x0010,
        kGeometry = 0x0020,
        kWord = 0x0040,
        kRange = 0x0080,
        kOneWord = 0x0100,
        kWords = 0x0200,
        kValueWord = 0x0400,
        kPointDefinitions = 0x0800,
        kDroppedWord = 0x1000,
    };

    void Read(tStream& stream, uint32_t tag) override;
    // Makes this copy of the loaded style ready for its next feature record: the parts that
    // reading a record with the style's tag sets (and the label cache) are set back to the
    // style's, so that reading gives what reading into a fresh copy of it gives.
    void ResetFeatureParts(const tLineStyle& style);

    // The label: the cached name, else built once (and cached) from the label value or the
    // word list. unit 1 gives the value in metres rounded at one half, any other unit the
    // value in feet; the unit of the first call that builds the text wins.
    void GetLabel(tString* out, int32_t unit);

    tString mName;  // preset label text, and the label cache
    uint32_t mNameWord = 0;
    tRefArray<int32_t> mIntegers;
    tByteAndWord mValue;
    tLineStyleParts mBands;
    tGeometryStyle mGeometryStyle;
    tGeometry mGeometry;       // format word, value word (resolution factor), byte (size mode)
    uint32_t mPointCount = 0;  // of a feature record's geometry
    uint32_t mWord = 0;
    uint32_t mRange[2] = {};
    tRefArray<int32_t> mWords;
    tRefArray<uint16_t> mPointDefinitions;
    int16_t mMapIndex = -1;  // the map whose word table the label reads; set by the user
};
