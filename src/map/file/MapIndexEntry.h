// One map region of a map file (an entry of its map-index table): its box, level and flags,
// its outline, the position of its block grid and its layer table (the scale limits and the
// layers it draws in). The map library reads them when it opens a map; the layer scan, the
// region selection and the block walk read them.
#pragma once

#include <cstdint>

#include "base/geo/MercatorPoint.h"
#include "kernel/memory/RefArray.h"

struct tLayerRow {
    uint16_t mLayer = 0;
    uint8_t mPassCount = 0;
};

struct tMapIndexEntry {
    static constexpr uint8_t kEnabled = 0x01;
    static constexpr uint8_t kDated = 0x08;

    uint8_t mFlags = 0;
    uint8_t mLevel = 0;
    uint8_t mOverlay = 0;
    tMercatorPoint mFirstCorner;
    tMercatorPoint mSecondCorner;
    uint16_t mResolution = 0;
    // Absolute, or relative to the end of the map-index directory when the library was
    // opened with the keep-relative flag.
    int32_t mBlockGrid = 0;
    int32_t mOutlineCount = 0;
    tRefArray<tMercatorPoint> mOutline;
    // The layer table: drawable upper, preferred upper, preferred lower, drawable lower.
    float mDrawableUpper = 0.0f;
    float mPreferredUpper = 0.0f;
    float mPreferredLower = 0.0f;
    float mDrawableLower = 0.0f;
    int32_t mLayerCount = 0;
    tRefArray<tLayerRow> mLayers;
};
