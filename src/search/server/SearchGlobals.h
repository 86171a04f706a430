// The globals of the DataSearch subsystem that exist before the kernel starts and live until
// the process ends: the search mutex and the label cache it guards (shared by the map
// renderer's label readers and the searches), and the nearest-search state of the DataSearch
// task. The map-list lock is the map catalogue's own object.
#pragma once

#include <cstdint>

#include "base/text/String.h"
#include "kernel/tasks/KernelMutex.h"
#include "search/server/NearestSearchState.h"

// One slot of the label cache: a map's label text by its label number (-1: empty slot, which
// also names no map).
struct tLabelCacheSlot {
    int32_t mLabel = -1;
    int16_t mMap = -1;
    tString mText;
};

class tSearchGlobals {
public:
    static constexpr int32_t kLabelCacheSlots = 32;

    // The cache empty, the nearest leg invalid.
    tSearchGlobals();
    tSearchGlobals(const tSearchGlobals&) = delete;
    tSearchGlobals& operator=(const tSearchGlobals&) = delete;

    tKernelMutex mSearchMutex{"Search"};
    tLabelCacheSlot mLabelCache[kLabelCacheSlots];
    tNearestSearchState mNearest;
};

// The one instance; the first call (ConstructServerObjects, before the kernel starts) builds
// it.
tSearchGlobals& SearchGlobals();
