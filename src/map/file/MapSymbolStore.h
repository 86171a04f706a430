// The map symbol store: one for the whole system, holding the images of every open map's fill
// patterns (used as point symbols and area fill patterns) as the items of symbol set 7 of the
// drawing engine, with the name hash of each, so that maps share patterns of the same name.
// The map library fills it while maps open; the map scan empties it before a rescan. Its state
// changes under the kernel lock; the drawing engine is called outside it.
#pragma once

#include <cstdint>

#include "graphics/engine/GraphicsTypes.h"
#include "graphics/raster/Bitmap.h"
#include "kernel/memory/RefArray.h"

class tMapSymbolStore {
public:
    // The count is an int16: images beyond it are not stored.
    static constexpr int16_t kMaxImages = 32767;
    static constexpr int32_t kSymbolSet = 7;
    static constexpr int16_t kGrowth = 10;

    int16_t Count() const;
    // The index of the image stored under the hash, or -1.
    int16_t Find(uint32_t hash) const;
    // Makes room for n more images of one map: the hash array grows to hold them, and symbol
    // set 7 is sized to n when the store is empty, else to the count plus n / 4.
    void Reserve(int32_t n);
    // Appends the image under the hash with its hot spot; returns its index, or -1 when the
    // store is full.
    int16_t Add(uint32_t hash, const tBitmap& image, tScreenPoint hotSpot);
    // Frees symbol set 7 and empties the store.
    void Reset();

private:
    int16_t mCount = 0;
    int16_t mSetSize = 0;
    tRefArray<uint32_t> mHashes;
};

tMapSymbolStore& MapSymbolStore();
