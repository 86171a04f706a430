#include "storage/userdata/TrailPoints.h"

#include <cstring>

#include "base/streams/Stream.h"
#include "kernel/memory/Heap.h"
#include "kernel/tasks/KernelLock.h"

namespace {

void _FreeArray(void* p) { MemFree(p); }

void _AddRef(void* p) {
    if (!p) return;
    tKernelLock guard;
    RefAddRef(p);
}

void _Release(void* p) {
    if (!p) return;
    KernelEnter();
    RefRelease(p, &_FreeArray);
}

constexpr int32_t kStreamBytesPerPoint = 9;  // y, x, flag

int32_t _FlagWords(int32_t n) { return (n + 31) / 32; }

// The points the arrays really hold (Resize does not change the count).
int32_t _Capacity(const tMercatorPoint* points) { return points ? MemArrayCount(points) : 0; }

}  // namespace

tTrailPoints::tTrailPoints(const tTrailPoints& other)
    : mCount(other.mCount), mPoints(other.mPoints), mFlags(other.mFlags) {
    _AddRef(mPoints);
    _AddRef(mFlags);
}

tTrailPoints& tTrailPoints::operator=(const tTrailPoints& other) {
    if (this == &other) return *this;
    _AddRef(other.mPoints);
    _AddRef(other.mFlags);
    Release();
    mCount = other.mCount;
    mPoints = other.mPoints;
    mFlags = other.mFlags;
    return *this;
}

tTrailPoints::~tTrailPoints() { Release(); }

void tTrailPoints::Release() {
    _Release(mPoints);
    _Release(mFlags);
    mPoints = nullptr;
    mFlags = nullptr;
}

bool tTrailPoints::GetPointFlag(int16_t i) const { return (mFlags[i / 32] >> (i % 32)) & 1u; }

void tTrailPoints::SetPointFlag(int16_t i, bool set) {
    const uint32_t bit = 1u << (i % 32);
    if (set) {
        mFlags[i / 32] |= bit;
    } else {
        mFlags[i / 32] &= ~bit;
    }
}

void tTrailPoints::Resize(int16_t n) {
    Release();
    if (n <= 0) return;
    auto* points = static_cast<tMercatorPoint*>(
        MemAllocArray(n, static_cast<int32_t>(sizeof(tMercatorPoint))));
    auto* flags = static_cast<uint32_t*>(MemAllocArray(_FlagWords(n), sizeof(uint32_t)));
    if (!points || !flags) {
        if (points) MemFree(points);
        if (flags) MemFree(flags);
        return;
    }
    _AddRef(points);
    _AddRef(flags);
    mPoints = points;
    mFlags = flags;
}

void tTrailPoints::SetCount(int16_t n) {
    if (n < 1 || n > kMaxPoints) return;
    Resize(n);
    // A list whose arrays could not be had must not claim points it does not hold.
    mCount = mPoints ? n : 0;
}

void tTrailPoints::CopyPoints(int16_t to, const tTrailPoints& source, int16_t from, int16_t n) {
    if (n <= 0 || to < 0 || from < 0) return;
    if (to + n > mCount || to + n > _Capacity(mPoints)) return;
    if (from + n > source.mCount || from + n > _Capacity(source.mPoints)) return;
    std::memmove(mPoints + to, source.mPoints + from, sizeof(tMercatorPoint) * n);
    // Flags one by one, in the direction that is safe when source and target share the array.
    if (mFlags == source.mFlags && to > from) {
        for (int16_t i = n; i-- > 0;) SetPointFlag(to + i, source.GetPointFlag(from + i));
    } else {
        for (int16_t i = 0; i < n; ++i) SetPointFlag(to + i, source.GetPointFlag(from + i));
    }
}

bool tTrailPoints::operator==(const tTrailPoints& other) const {
    if (mCount != other.mCount) return false;
    if (mPoints == other.mPoints && mFlags == other.mFlags) return true;
    if (_Capacity(mPoints) < mCount || _Capacity(other.mPoints) < mCount) return false;
    for (int16_t i = 0; i < mCount; ++i) {
        if (!(mPoints[i] == other.mPoints[i])) return false;
        if (GetPointFlag(i) != other.GetPointFlag(i)) return false;
    }
    return true;
}

void SerializeTrailPoints(tStream& stream, const tTrailPoints& trail) {
    stream.WriteInt16(trail.Count());
    for (int16_t i = 0; i < trail.Count(); ++i) {
        SerializeMercatorPoint(stream, trail.Points()[i]);
        stream.WriteUInt8(trail.GetPointFlag(i) ? 1 : 0);
    }
}

bool DeserializeTrailPoints(tStream& stream, tTrailPoints* trail) {
    int16_t n = 0;
    stream.ReadInt16(&n);
    if (n <= 0) return true;
    if (n <= tTrailPoints::kMaxPoints) {
        trail->SetCount(n);
        if (trail->Count() == n && trail->Points()) {
            for (int16_t i = 0; i < n; ++i) {
                // Points past the end of the data read as (0, 0) unconnected, not as heap debris.
                tMercatorPoint point;
                uint8_t flag = 0;
                DeserializeMercatorPoint(stream, &point);
                stream.ReadUInt8(&flag);
                trail->Points()[i] = point;
                trail->SetPointFlag(i, flag != 0);
            }
            return true;
        }
    }
    // More points than a list may hold (or no room for them): step over them so that the items
    // after the trail are read from their own bytes.
    uint8_t scratch[256];
    int32_t remaining = int32_t{n} * kStreamBytesPerPoint;
    while (remaining > 0) {
        const int32_t chunk = remaining < 256 ? remaining : 256;
        stream.ReadBytes(scratch, chunk);
        remaining -= chunk;
    }
    return false;
}
