// Block allocator of the unit heap: segregated free lists with boundary tags over one reserved
// address range that it commits in steps through MemMoreCore. Not thread-safe: the heap calls
// it under the kernel lock.
//
// A chunk is [uint32 size|flags][uint32][int32][int32][payload...], sizes in multiples of 16,
// so every payload is 16-byte aligned and the 8 bytes before it are free for the heap's
// reference word and array count. A free chunk keeps its list links in the payload and its
// size in its last 4 bytes.
#pragma once

#include <cstdint>

class tBlockAllocator {
public:
    // Payload of at least size bytes, or null when the committed part cannot be extended.
    void* Allocate(int32_t size);
    void Free(void* payload);
    // The allocator's own size of the block, header included.
    static int32_t BlockSize(const void* payload);
    // Spare bytes of the block a request would use without extending; negative otherwise.
    int32_t SpareBytes(int32_t size) const;

    bool Contains(const void* p) const { return p >= mBase && p < mBase + mReserved; }
    uint8_t* Base() const { return mBase; }
    int32_t Committed() const { return mCommitted; }

    static constexpr int32_t kHeaderBytes = 16;
    static constexpr int32_t kMinChunk = 32;

private:
    static constexpr int kSmallBins = 64;  // exact classes of 16 bytes up to 1024
    static constexpr int kBins = kSmallBins + 16;
    static constexpr uint32_t kNone = 0xFFFFFFFFu;

    // Extends the committed part by increment bytes; the old end, or null.
    uint8_t* _MoreCore(int32_t increment);
    static int32_t _ChunkSizeFor(int32_t size);
    static int _BinOf(int32_t chunkSize);
    uint8_t* _FindFree(int32_t chunkSize) const;
    void _Link(uint8_t* chunk);
    void _Unlink(uint8_t* chunk);
    uint8_t* _At(uint32_t offset) const { return mBase + offset; }
    uint32_t _Offset(const uint8_t* chunk) const { return static_cast<uint32_t>(chunk - mBase); }

    uint8_t* mBase = nullptr;
    int32_t mReserved = 0;
    int32_t mCommitted = 0;
    int32_t mTop = 0;  // offset of the unused tail of the committed part
    uint32_t mBins[kBins] = {};
    uint64_t mBinMap[2] = {};  // one bit per non-empty bin
    bool mBinsReady = false;
};
