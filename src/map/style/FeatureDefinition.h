// A feature definition of a map file: what kind of feature an entry is (point, line, area or
// nested block grid), at which scales, in which layer and passes it is drawn, its category
// names and its style. The map library keeps definitions as raw bytes and decodes them on
// demand (reference-counted; the renderers and searches hold references while they draw).
#pragma once

#include <cstdint>

#include "base/streams/Stream.h"
#include "base/text/String.h"
#include "kernel/memory/RefPtr.h"
#include "map/style/AreaStyle.h"
#include "map/style/LineStyle.h"
#include "map/style/PointStyle.h"
#include "map/style/SerialRecord.h"

class tFeatureDefinition;
void DeleteFeatureDefinition(void* definition);

template <>
struct tRefDeleter<tFeatureDefinition> {
    static void Delete(void* p) { DeleteFeatureDefinition(p); }
};

class tFeatureDefinition {
public:
    enum tType : uint16_t {
        kPoint = 1,
        kLine = 2,
        kArea = 3,
        kNestedGrid = 4,
    };

    // The style by type; null for another type.
    const tPointStyle* PointStyle() const;
    const tLineStyle* LineStyle() const;
    const tAreaStyle* AreaStyle() const;

    uint16_t mType = 0;
    tString mName;        // the category name
    tString mSecondName;  // the subcategory name
    float mUpperLimit = 0.0f;
    float mLowerLimit = 0.0f;
    uint16_t mLayer = 0;
    uint16_t mLowestLayer = 0;
    uint8_t mPassCount = 0;
    uint8_t mFlags = 0;
    uint8_t mSecondFlags = 0;  // version 6 and later
    tRefPtr<tSerialRecord> mStyle;
};

// Reads the record (fields in file order, then the style of the type). The stream's version
// decides whether the second flag byte is present (version 6 and later).
void ReadFeatureDefinition(tStream& stream, tFeatureDefinition* out);
