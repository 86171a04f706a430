#include "map/file/MapSymbolStore.h"

#include <algorithm>

#include "graphics/pictures/SymbolSet.h"
#include "kernel/tasks/KernelLock.h"

namespace {

int16_t _Clamp(int32_t n) {
    return static_cast<int16_t>(std::clamp<int32_t>(n, 0, tMapSymbolStore::kMaxImages));
}

}  // namespace

tMapSymbolStore& MapSymbolStore() {
    static tMapSymbolStore store;
    return store;
}

int16_t tMapSymbolStore::Count() const {
    tKernelLock lock;
    return mCount;
}

int16_t tMapSymbolStore::Find(uint32_t hash) const {
    tKernelLock lock;
    for (int16_t i = 0; i < mCount; ++i)
        if (mHashes[i] == hash) return i;
    return -1;
}

void tMapSymbolStore::Reserve(int32_t n) {
    if (n <= 0) return;
    int16_t setSize;
    {
        tKernelLock lock;
        const int16_t capacity = _Clamp(int32_t{mCount} + n);
        if (capacity > mHashes.Count()) {
            tRefArray<uint32_t> grown = tRefArray<uint32_t>::Make(capacity);
            if (grown) {
                for (int16_t i = 0; i < mCount; ++i) grown[i] = mHashes[i];
                mHashes = std::move(grown);
            }
        }
        mSetSize = std::max(mSetSize, mCount == 0 ? _Clamp(n) : _Clamp(int32_t{mCount} + n / 4));
        setSize = mSetSize;
    }
    GraphicsAllocSymbolSet(kSymbolSet, setSize, 0);
}

int16_t tMapSymbolStore::Add(uint32_t hash, const tBitmap& image, tScreenPoint hotSpot) {
    int16_t index;
    int16_t grownSize = 0;
    {
        tKernelLock lock;
        if (mCount >= kMaxImages || mCount >= mHashes.Count()) return -1;
        index = mCount++;
        mHashes[index] = hash;
        if (index >= mSetSize) {
            mSetSize = _Clamp(int32_t{mSetSize} + kGrowth);
            grownSize = mSetSize;
        }
    }
    if (grownSize > 0) GraphicsAllocSymbolSet(kSymbolSet, grownSize, 0);
    GraphicsSetSymbolImage(kSymbolSet, index, image, hotSpot);
    return index;
}

void tMapSymbolStore::Reset() {
    {
        tKernelLock lock;
        mCount = 0;
        mSetSize = 0;
        mHashes = tRefArray<uint32_t>();
    }
    GraphicsFreeSymbolSet(kSymbolSet);
}
