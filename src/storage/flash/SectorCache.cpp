#include "storage/flash/SectorCache.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "kernel/memory/Heap.h"
#include "kernel/tasks/KernelLock.h"

namespace {

// Heap use above which the cache recycles its own blocks instead of growing the heap.
constexpr int32_t kRecycleThreshold = kUnitHeapBytes / 4 * 3;
// A heap block at least this much larger than a cache block would be split to serve it.
constexpr int32_t kSplitSlack = 100;

// Fills the block from a device of units of at most 512 bytes; ok turns false at the first
// failed unit and the rest is zero-filled.
void _FillSmallUnits(uint8_t* block, int32_t blockStart, int16_t unit, tCacheBlockReader reader,
                     int16_t fileIndex, tStorageDevice* device, bool& ok) {
    if (unit <= 0) {
        ok = false;
        std::memset(block, 0, tSectorCache::kBlockBytes);
        return;
    }
    for (int32_t i = 0; i < tSectorCache::kBlockBytes; i += unit) {
        const int32_t piece = std::min<int32_t>(unit, tSectorCache::kBlockBytes - i);
        const uint8_t* p = ok ? reader(fileIndex, blockStart + i, device) : nullptr;
        if (!p) ok = false;
        if (ok)
            std::memcpy(block + i, p, piece);
        else
            std::memset(block + i, 0, piece);
    }
}

}  // namespace

tSectorCache::tSectorCache() { _Rebuild(); }

tSectorCache::~tSectorCache() {
    tKernelLock lock;
    mSets = {};
}

void tSectorCache::_Rebuild() {
    // The old table goes first so that its memory can serve the new one.
    mSets = {};
    mSets = tRefArray<tCacheSet>::Make(int32_t{1} << mIndexBits);
}

void tSectorCache::Flush() {
    tKernelLock lock;
    mReleasing = true;
    _Rebuild();
    mReleasing = false;
}

int32_t tSectorCache::SetCount() const {
    tKernelLock lock;
    return mSets.Count();
}

int32_t tSectorCache::IndexBits() const {
    tKernelLock lock;
    return mIndexBits;
}

int32_t tSectorCache::WaysInUse(int32_t set) const {
    tKernelLock lock;
    if (set < 0 || set >= mSets.Count()) return 0;
    return mSets[set].mCount;
}

bool tSectorCache::Holds(int16_t slot, int32_t blockStart, int16_t fileIndex) const {
    tKernelLock lock;
    if (!mSets) return false;
    const auto n = static_cast<uint32_t>(blockStart) / kBlockBytes;
    const tCacheSet& set = mSets[static_cast<int32_t>(n & (mSets.Count() - 1))];
    for (int32_t w = 0; w < set.mCount; ++w)
        if (set.mWays[w].mBlock == n && set.mWays[w].mOwner == _Owner(slot, fileIndex)) return true;
    return false;
}

void tSectorCache::Invalidate(int16_t, int32_t offset, int16_t) {
    tKernelLock lock;
    if (!mSets) return;
    const auto n = static_cast<uint32_t>(offset) / kBlockBytes;
    tCacheSet& set = mSets[static_cast<int32_t>(n & (mSets.Count() - 1))];
    for (int32_t w = 0; w < set.mCount; ++w) set.mWays[w] = tCacheWay{};
    set.mCount = 0;
}

void tSectorCache::_Restore(tCacheSet& set) {
    --set.mCount;
    for (int32_t w = 0; w < set.mCount; ++w) set.mWays[w] = std::move(set.mWays[w + 1]);
    set.mWays[set.mCount] = tCacheWay{};
}

tRefPtr<uint8_t> tSectorCache::Read(int16_t slot, int32_t blockStart, int16_t unit,
                                    tCacheBlockReader reader, int16_t fileIndex,
                                    tStorageDevice* device, bool& ok) {
    ok = true;
    const auto n = static_cast<uint32_t>(blockStart) / kBlockBytes;
    const int32_t k = _Owner(slot, fileIndex);
    tCacheSet* set = nullptr;
    int32_t s = -1;
    uint32_t mask = 0;
    {
        // Selecting and marking the set are one step, so ReleaseOne never shrinks the table
        // or touches the set under this read.
        tKernelLock lock;
        if (mSets) {
            mask = static_cast<uint32_t>(mSets.Count() - 1);
            s = static_cast<int32_t>(n & mask);
            mSetInUse = static_cast<int16_t>(s);
            set = mSets.At(s);
        }
    }
    auto done = [this](tRefPtr<uint8_t> block) {
        tKernelLock lock;
        mSetInUse = -1;
        mSecondSetInUse = -1;
        return block;
    };

    if (set) {
        tCacheWay carried;
        for (int32_t w = 0; w < set->mCount; ++w) {
            tCacheWay& way = set->mWays[w];
            if (way.mBlock == n && way.mOwner == k) {
                if (w > 0) {
                    tCacheWay hit = std::move(way);
                    way = std::move(carried);
                    set->mWays[0] = std::move(hit);
                }
                return done(set->mWays[0].mData);
            }
            if (w == 0)
                carried = way;
            else
                std::swap(carried, way);
        }
        // A miss: every way moved one place back; the last one falls out of a full set.
        if (set->mCount < kWays) set->mWays[set->mCount++] = std::move(carried);
        set->mWays[0] = tCacheWay{};
    }

    tRefPtr<uint8_t> block = AllocateBlock();
    if (!block) {
        ok = false;
        if (set) _Restore(*set);
        return done(nullptr);
    }

    if (unit <= kBlockBytes) {
        _FillSmallUnits(block.Get(), blockStart, unit, reader, fileIndex, device, ok);
        if (set) {
            if (ok)
                set->mWays[0] = tCacheWay{n, k, block};
            else
                _Restore(*set);
        }
        return done(block);
    }

    // A device unit of several blocks: one device read fills every block of the unit; the
    // blocks not asked for enter their sets at the back.
    const int32_t unitStart = blockStart - blockStart % unit;
    const uint8_t* p = reader(fileIndex, unitStart, device);
    if (!p) {
        ok = false;
        std::memset(block.Get(), 0, kBlockBytes);
        if (set) _Restore(*set);
        return done(block);
    }
    std::memcpy(block.Get(), p + (blockStart - unitStart), kBlockBytes);
    if (set) set->mWays[0] = tCacheWay{n, k, block};
    if (!set) return done(block);
    for (int32_t j = 0; j < unit / kBlockBytes; ++j) {
        const uint32_t m = static_cast<uint32_t>(unitStart) / kBlockBytes + j;
        const int32_t t = static_cast<int32_t>(m & mask);
        // Pieces that share the requested block's set (a table smaller than the unit) are not
        // kept: they would push out the block being returned.
        if (m == n || t == s) continue;
        {
            tKernelLock lock;
            mSecondSetInUse = static_cast<int16_t>(t);
        }
        tCacheSet& other = mSets[t];
        bool present = false;
        for (int32_t w = 0; w < other.mCount; ++w)
            if (other.mWays[w].mBlock == m && other.mWays[w].mOwner == k) present = true;
        if (present) continue;
        tRefPtr<uint8_t> piece = AllocateBlock();
        if (!piece) break;
        std::memcpy(piece.Get(), p + j * kBlockBytes, kBlockBytes);
        const int32_t w = other.mCount < kWays ? other.mCount++ : kWays - 1;
        other.mWays[w] = tCacheWay{m, k, std::move(piece)};
    }
    return done(block);
}

tRefPtr<uint8_t> tSectorCache::AllocateBlock() {
    if (MemBytesInUse() < kRecycleThreshold)
        return tRefPtr<uint8_t>(static_cast<uint8_t*>(MemAlloc(kBlockBytes)));
    tKernelLock lock;
    bool freed = true;
    while (freed && MemCanAllocate(kBlockBytes + 4) >= kSplitSlack) freed = ReleaseOne();
    return tRefPtr<uint8_t>(static_cast<uint8_t*>(MemAlloc(kBlockBytes)));
}

bool tSectorCache::ReleaseOne() {
    tKernelLock lock;
    if (!mSets || mReleasing) return false;
    mReleasing = true;
    const int32_t count = mSets.Count();
    if (mReleasePosition >= count) mReleasePosition = 0;
    const int32_t start = mReleasePosition;
    bool released = false;
    do {
        const int32_t position = mReleasePosition;
        mReleasePosition = (position + 1) % count;
        if (position == mSetInUse || position == mSecondSetInUse) continue;
        tCacheSet& set = mSets[position];
        if (set.mCount == 0) continue;
        --set.mCount;
        set.mWays[set.mCount] = tCacheWay{};
        released = true;
    } while (!released && mReleasePosition != start);

    if (!released && mSetInUse == -1 && mSecondSetInUse == -1 && mIndexBits > kMinIndexBits) {
        --mIndexBits;
        _Rebuild();
        mReleasePosition = 0;
        released = true;
    }
    mReleasing = false;
    return released;
}
