#include "kernel/memory/BlockAllocator.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstring>

#include "kernel/memory/Heap.h"

namespace {

constexpr uint32_t kInUse = 1;
constexpr uint32_t kPrevInUse = 2;
constexpr uint32_t kFlags = 15;
constexpr int32_t kGrowStep = 64 * 1024;

uint32_t& _Head(uint8_t* chunk) { return *reinterpret_cast<uint32_t*>(chunk); }
uint32_t _Head(const uint8_t* chunk) { return *reinterpret_cast<const uint32_t*>(chunk); }
int32_t _Size(const uint8_t* chunk) { return static_cast<int32_t>(_Head(chunk) & ~kFlags); }
uint32_t& _NextLink(uint8_t* chunk) { return *reinterpret_cast<uint32_t*>(chunk + 16); }
uint32_t& _PrevLink(uint8_t* chunk) { return *reinterpret_cast<uint32_t*>(chunk + 20); }
void _SetFooter(uint8_t* chunk) {
    int32_t size = _Size(chunk);
    *reinterpret_cast<uint32_t*>(chunk + size - 4) = static_cast<uint32_t>(size);
}

int32_t _PageSize() {
    static const int32_t size = static_cast<int32_t>(sysconf(_SC_PAGESIZE));
    return size;
}

}  // namespace

int32_t tBlockAllocator::_ChunkSizeFor(int32_t size) {
    int32_t need = (size + kHeaderBytes + 15) & ~15;
    return need < kMinChunk ? kMinChunk : need;
}

int tBlockAllocator::_BinOf(int32_t chunkSize) {
    if (chunkSize < kSmallBins * 16) return chunkSize / 16;
    int bin = kSmallBins;
    for (int32_t limit = kSmallBins * 32; chunkSize >= limit && bin < kBins - 1; limit *= 2) ++bin;
    return bin;
}

uint8_t* tBlockAllocator::_MoreCore(int32_t increment) {
    if (!mBase) {
        void* range = mmap(nullptr, kUnitHeapBytes, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS |
                           MAP_NORESERVE, -1, 0);
        if (range == MAP_FAILED) return nullptr;
        mBase = static_cast<uint8_t*>(range);
        mReserved = kUnitHeapBytes;
    }
    if (increment > mReserved - mCommitted) return nullptr;
    if (mprotect(mBase + mCommitted, increment, PROT_READ | PROT_WRITE) != 0) return nullptr;
    uint8_t* oldEnd = mBase + mCommitted;
    mCommitted += increment;
    return oldEnd;
}

void tBlockAllocator::_Link(uint8_t* chunk) {
    int bin = _BinOf(_Size(chunk));
    mBinMap[bin / 64] |= uint64_t{1} << (bin % 64);
    uint32_t& head = mBins[bin];
    _NextLink(chunk) = head;
    _PrevLink(chunk) = kNone;
    if (head != kNone) _PrevLink(_At(head)) = _Offset(chunk);
    head = _Offset(chunk);
}

void tBlockAllocator::_Unlink(uint8_t* chunk) {
    uint32_t next = _NextLink(chunk);
    uint32_t prev = _PrevLink(chunk);
    if (next != kNone) _PrevLink(_At(next)) = prev;
    if (prev != kNone) {
        _NextLink(_At(prev)) = next;
    } else {
        int bin = _BinOf(_Size(chunk));
        mBins[bin] = next;
        if (next == kNone) mBinMap[bin / 64] &= ~(uint64_t{1} << (bin % 64));
    }
}

uint8_t* tBlockAllocator::_FindFree(int32_t chunkSize) const {
    if (!mBinsReady) return nullptr;
    for (int bin = _BinOf(chunkSize); bin < kBins; ++bin) {
        uint64_t above = mBinMap[bin / 64] >> (bin % 64);
        if (above == 0) {
            bin = (bin / 64 + 1) * 64 - 1;
            continue;
        }
        bin += __builtin_ctzll(above);
        uint8_t* best = nullptr;
        for (uint32_t at = mBins[bin]; at != kNone; at = _NextLink(_At(at))) {
            uint8_t* chunk = _At(at);
            int32_t size = _Size(chunk);
            if (size >= chunkSize && (!best || size < _Size(best))) {
                best = chunk;
                if (size == chunkSize || bin < kSmallBins) break;
            }
        }
        if (best) return best;
    }
    return nullptr;
}

void* tBlockAllocator::Allocate(int32_t size) {
    if (size < 0 || size > kUnitHeapBytes) return nullptr;
    if (!mBinsReady) {
        for (uint32_t& bin : mBins) bin = kNone;
        mBinsReady = true;
    }
    int32_t need = _ChunkSizeFor(size);
    uint8_t* chunk = _FindFree(need);
    if (chunk) {
        _Unlink(chunk);
        int32_t size0 = _Size(chunk);
        uint8_t* next = chunk + size0;
        if (size0 - need >= kMinChunk) {
            uint8_t* rest = chunk + need;
            _Head(rest) = static_cast<uint32_t>(size0 - need) | kPrevInUse;
            _SetFooter(rest);
            _Link(rest);
            _Head(chunk) = static_cast<uint32_t>(need) | (_Head(chunk) & kPrevInUse) | kInUse;
        } else {
            _Head(chunk) |= kInUse;
            if (next < mBase + mTop) _Head(next) |= kPrevInUse;
        }
        return chunk + kHeaderBytes;
    }
    // Carve from the unused tail; the chunk before the tail is always in use.
    if (mCommitted - mTop < need) {
        int32_t grow = need - (mCommitted - mTop);
        grow = (grow + kGrowStep - 1) / kGrowStep * kGrowStep;
        int32_t page = _PageSize();
        grow = (grow + page - 1) / page * page;
        if (grow > mReserved - mCommitted && mBase) grow = mReserved - mCommitted;
        if (grow < need - (mCommitted - mTop) || !_MoreCore(grow)) return nullptr;
    }
    chunk = mBase + mTop;
    _Head(chunk) = static_cast<uint32_t>(need) | kInUse | kPrevInUse;
    mTop += need;
    return chunk + kHeaderBytes;
}

void tBlockAllocator::Free(void* payload) {
    uint8_t* chunk = static_cast<uint8_t*>(payload) - kHeaderBytes;
    int32_t size = _Size(chunk);
    uint32_t prevInUse = _Head(chunk) & kPrevInUse;
    if (!prevInUse) {
        int32_t prevSize = static_cast<int32_t>(*reinterpret_cast<uint32_t*>(chunk - 4));
        chunk -= prevSize;
        _Unlink(chunk);
        size += prevSize;
        prevInUse = _Head(chunk) & kPrevInUse;
    }
    uint8_t* next = chunk + size;
    if (next == mBase + mTop) {
        mTop = _Offset(chunk);
        return;
    }
    if (!(_Head(next) & kInUse)) {
        _Unlink(next);
        size += _Size(next);
        if (chunk + size == mBase + mTop) {
            mTop = _Offset(chunk);
            return;
        }
    }
    _Head(chunk) = static_cast<uint32_t>(size) | prevInUse;
    _SetFooter(chunk);
    _Head(chunk + size) &= ~kPrevInUse;
    _Link(chunk);
}

int32_t tBlockAllocator::BlockSize(const void* payload) {
    return _Size(static_cast<const uint8_t*>(payload) - kHeaderBytes);
}

int32_t tBlockAllocator::SpareBytes(int32_t size) const {
    int32_t need = _ChunkSizeFor(size);
    if (const uint8_t* chunk = _FindFree(need)) return _Size(chunk) - need;
    return (mCommitted - mTop) - need;
}
