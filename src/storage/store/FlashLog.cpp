#include "storage/store/FlashLog.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <vector>

#include "base/streams/Checksum.h"
#include "kernel/tasks/KernelLock.h"

namespace {

constexpr int32_t N = tFlashLog::kFileBytes;
constexpr int32_t kFillChunk = 512;
constexpr int32_t kMinStretch = 16;  // erased bytes in a row that make an erased stretch

// Free bytes that must remain after a record of each kind; settings entries (kind 7) keep
// the smallest reserve, so they can be written when user data is refused.
constexpr int32_t kReserves[tFlashLog::kKindCount] = {
    12288,  // 0 waypoint
    16384,  // 1 icon
    16384,  // 2 route
    20480,  // 3 trail header
    20480,  // 4 trail point block
    12288,  // 5 group
    12288,  // 6 group slot
    8192,   // 7 settings entry
    12288,  // 8 group order and current group
    8192,   // 9 not used
    8192,   // 10 map-category flags
    16384,  // 11 not used
};

constexpr int32_t kLargestReserve = *std::max_element(std::begin(kReserves), std::end(kReserves));

// The size of the valid record at offset in bytes (a whole file image), or 0.
int32_t _ValidRecordAt(const uint8_t* file, int32_t offset) {
    if (offset + tFlashLog::kHeaderBytes > N || file[offset] != tFlashLog::kMarker) return 0;
    if (file[offset + 1] >= tFlashLog::kKindCount) return 0;
    int32_t length = file[offset + 2] | (file[offset + 3] << 8);
    if (length > tFlashLog::kMaxPayload || offset + length + 6 > N) return 0;
    int32_t end = offset + 4 + length;
    uint16_t check = static_cast<uint16_t>(file[end] | (file[end + 1] << 8));
    return tFlashLog::Check(file + offset, 4 + length) == check ? length + 6 : 0;
}

// The end of the run of erased bytes that starts at offset of a whole file image. Most of a
// log is erased: it is compared a block of words at a time where it can be.
int32_t _ErasedRunEnd(const uint8_t* file, int32_t offset) {
    constexpr int32_t kBlock = 64;
    while (offset + kBlock <= N) {
        uint64_t all = ~uint64_t{0};
        for (int32_t at = 0; at < kBlock; at += 8) {
            uint64_t word;
            std::memcpy(&word, file + offset + at, sizeof word);
            all &= word;
        }
        if (all != ~uint64_t{0}) break;
        offset += kBlock;
    }
    while (offset < N && file[offset] == 0xFF) ++offset;
    return offset;
}

// False when the bytes at pos of a page buffer cannot begin a valid record; records that run
// past the page end are left to a read of the file.
bool _MayBeRecord(const uint8_t* page, int32_t pos) {
    if (page[pos] != tFlashLog::kMarker) return false;
    if (pos + tFlashLog::kHeaderBytes > tFlashLog::kPageBytes) return true;
    int32_t length = page[pos + 2] | (page[pos + 3] << 8);
    if (page[pos + 1] >= tFlashLog::kKindCount || length > tFlashLog::kMaxPayload) return false;
    int32_t end = pos + 4 + length;
    if (end + 2 > tFlashLog::kPageBytes) return true;
    uint16_t check = static_cast<uint16_t>(page[end] | (page[end + 1] << 8));
    return tFlashLog::Check(page + pos, 4 + length) == check;
}

struct tRun {
    int32_t start;
    int32_t length;
};

}  // namespace

tFlashLog::tFlashLog() : mMutex("FlashLog") {
    mKeepsWindow = true;
    SetBuffer(mRecord, 0);
}

tFlashLog& TheFlashLog() {
    static tFlashLog log;
    return log;
}

uint16_t tFlashLog::Check(const uint8_t* bytes, int32_t count) {
    return static_cast<uint16_t>(~ByteSum16(bytes, count));
}

int32_t tFlashLog::Reserve(int32_t kind) {
    return kind >= 0 && kind < kKindCount ? kReserves[kind] : kFileBytes;
}

void tFlashLog::SetPath(const char* path) {
    std::snprintf(mPath, sizeof mPath, "%s", path ? path : "");
}

bool tFlashLog::_HostRead(int32_t offset, void* data, int32_t size) const {
    tKernelLock lock;
    return mFile.Read(offset, data, size);
}

bool tFlashLog::_HostWrite(int32_t offset, const void* data, int32_t size) {
    tKernelLock lock;
    return mFile.Write(offset, data, size);
}

bool tFlashLog::_Fill(int32_t offset, int32_t size, uint8_t value) {
    uint8_t chunk[kFillChunk];
    std::memset(chunk, value, sizeof chunk);
    bool ok = true;
    while (size > 0) {
        int32_t part = size < kFillChunk ? size : kFillChunk;
        ok = _HostWrite(offset, chunk, part) && ok;
        offset += part;
        size -= part;
    }
    return ok;
}

void tFlashLog::Close() {
    tMutexLock lock(mMutex);
    tKernelLock kernel;
    mFile.Close();
}

int32_t tFlashLog::Load(tLoadCallback callback, void* context) {
    tMutexLock lock(mMutex);
    mHead = mTail = mGarbage = mFree = 0;
    int32_t opened;
    {
        tKernelLock kernel;
        opened = mFile.Open(mPath);
    }
    if (opened == tLogFile::kLocked) {
        std::fprintf(stderr,
                     "%s is in use by another emulator started from the same program; "
                     "only one may run at a time.\n",
                     mPath);
        return kLocked;
    }
    if (opened == tLogFile::kNotRegular) {
        std::fprintf(stderr,
                     "The data file %s is not a regular file: the unit runs with an empty store "
                     "in memory, and nothing of this session will be kept.\n",
                     mPath);
        mFile.UseMemory(&mMemoryImage);
        {
            tKernelLock kernel;
            mFile.Open(mPath);
        }
        return _Create();
    }
    if (opened == tLogFile::kOpenFailed) {
        std::fprintf(stderr, "Cannot open the data file %s: %s\n", mPath, std::strerror(errno));
        return kOpenFailed;
    }
    if (opened == tLogFile::kCreated) return _Create();

    int64_t size;
    {
        tKernelLock kernel;
        size = mFile.Size();
    }
    // A short file is completed with erased bytes; a longer one keeps its extra bytes unused.
    if (size < 0 ||
        (size < N && !_Fill(static_cast<int32_t>(size), N - static_cast<int32_t>(size), 0xFF))) {
        std::fprintf(stderr, "Cannot read or extend the data file %s.\n", mPath);
        tKernelLock kernel;
        mFile.Close();
        return kOpenFailed;
    }

    std::vector<uint8_t>& file = mScan;
    file.resize(N);
    if (!_HostRead(0, file.data(), N)) {
        std::fprintf(stderr, "Cannot read the data file %s.\n", mPath);
        tKernelLock kernel;
        mFile.Close();
        return kOpenFailed;
    }

    // One pass in file order: valid records are skipped whole; runs of erased bytes outside
    // records are collected; every other byte is garbage.
    std::vector<int32_t> records;
    std::vector<tRun> runs;
    int64_t liveBytes = 0;
    for (int32_t i = 0; i < N;) {
        if (int32_t size = _ValidRecordAt(file.data(), i)) {
            records.push_back(i);
            liveBytes += size;
            i += size;
        } else if (file[i] == 0xFF) {
            int32_t start = i;
            i = _ErasedRunEnd(file.data(), i);
            runs.push_back({start, i - start});
        } else {
            ++i;
        }
    }

    // The free region is the longest erased region, where a run at the end of the file and a
    // run at its start make one region. The head is its first byte, the tail the first byte
    // after it; everything else lies between tail and head and is live or garbage.
    tRun best{0, 0};
    size_t first = 0;
    size_t last = runs.size();
    if (runs.size() >= 2 && runs.front().start == 0 &&
        runs.back().start + runs.back().length == N) {
        best = {runs.back().start, runs.back().length + runs.front().length};
        first = 1;
        last = runs.size() - 1;
    }
    if (best.length < kMinStretch) best = {0, 0};
    for (size_t r = first; r < last; ++r)
        if (runs[r].length >= kMinStretch && runs[r].length > best.length) best = runs[r];

    mHead = best.start;
    mFree = best.length;
    mTail = (best.start + best.length) % N;
    mGarbage = static_cast<int32_t>(N - mFree - liveBytes);

    // Report the records oldest first: from the tail to the end of the file, then from the
    // start of the file to the head, so that a later copy of an item replaces an earlier one.
    size_t split = 0;
    while (split < records.size() && records[split] < mTail) ++split;
    for (size_t n = 0; n < records.size(); ++n) {
        int32_t offset = records[(split + n) % records.size()];
        int32_t kind, length;
        if (Read(offset, &kind, &length) == kValid && callback) callback(context, offset, kind);
    }
    return kLoaded;
}

int32_t tFlashLog::_Create() {
    if (!_Fill(0, N, 0xFF)) {
        std::fprintf(stderr, "Cannot create the data file %s.\n", mPath);
        tKernelLock kernel;
        mFile.Close();
        return kOpenFailed;
    }
    mHead = mTail = mGarbage = 0;
    mFree = N;
    return kCreated;
}

void tFlashLog::Begin(int32_t kind) {
    mMutex.Lock();
    mKind = kind;
    mRecord[0] = kMarker;
    mRecord[1] = static_cast<uint8_t>(kind);
    mRecord[2] = mRecord[3] = 0;
    // The window ends where the longest payload ends; the check goes in behind it.
    SetBuffer(mRecord, kHeaderBytes + kMaxPayload);
    mWritePosition = kHeaderBytes;
    mOverflow = false;
}

bool tFlashLog::Flush() {
    mOverflow = true;
    return false;
}

bool tFlashLog::Refill() {
    mEndOfData = true;
    return false;
}

tFlashLog& tFlashLog::WriteBytes(const void* data, int32_t count) {
    if (count < 0 || mSize - mWritePosition < count) {
        mOverflow = true;
        return *this;
    }
    if (count > 0) std::memcpy(mRecord + mWritePosition, data, static_cast<size_t>(count));
    mWritePosition += count;
    return *this;
}

int32_t tFlashLog::_WriteAtHead(const uint8_t* record, int32_t size, int32_t minFree,
                                int32_t* offset) {
    for (;;) {
        // A record never ends on the last byte of the file: one that would is placed at 0
        // and the end of the file becomes garbage.
        int32_t skip = mHead + size >= N ? N - mHead : 0;
        if (mFree - skip < minFree + size) return kNoRoom;
        if (skip) {
            if (!_Fill(mHead, skip, 0)) return kNoRoom;
            mFree -= skip;
            mGarbage += skip;
            mHead = 0;
        }
        int32_t at = mHead;
        bool written = _HostWrite(at, record, size);
        bool same = written && _HostRead(at, mReadBack, size) &&
                    std::memcmp(mReadBack, record, static_cast<size_t>(size)) == 0;
        mFree -= size;
        mHead += size;
        if (same) {
            *offset = at;
            return kAppended;
        }
        _Fill(at, size, 0);
        mGarbage += size;
        if (!written) return kNoRoom;  // the host refuses writes: give up rather than spin
    }
}

int32_t tFlashLog::Append(int32_t* offset) {
    // Releases the lock that Begin took, on every exit.
    struct tRelease {
        tKernelMutex& mutex;
        ~tRelease() { mutex.Unlock(); }
    } release{mMutex};
    *offset = -1;
    if (mOverflow || mKind < 0 || mKind >= kKindCount || !mFile.IsOpen()) return kNoRoom;
    int32_t length = mWritePosition - kHeaderBytes;
    mRecord[2] = static_cast<uint8_t>(length);
    mRecord[3] = static_cast<uint8_t>(length >> 8);
    uint16_t check = Check(mRecord, mWritePosition);
    mRecord[mWritePosition] = static_cast<uint8_t>(check);
    mRecord[mWritePosition + 1] = static_cast<uint8_t>(check >> 8);
    return _WriteAtHead(mRecord, length + 6, Reserve(mKind), offset);
}

int32_t tFlashLog::Read(int32_t offset, int32_t* kind, int32_t* length) {
    *kind = 0;
    *length = 0;
    SetBuffer(mRecord, 0);
    mEndOfData = false;
    if (offset < 0 || offset >= N) return kNoRecord;
    int32_t headerEnd = offset + kHeaderBytes;
    if (headerEnd > N || !_HostRead(offset, mRecord, kHeaderBytes)) return kNoRecord;
    int32_t size = mRecord[2] | (mRecord[3] << 8);
    if (mRecord[0] != kMarker || mRecord[1] >= kKindCount || size > kMaxPayload) return kNoRecord;
    // A record that would run past the end of the file is no record.
    if (headerEnd + size + 2 > N || !_HostRead(headerEnd, mRecord + kHeaderBytes, size + 2))
        return kNoRecord;
    uint16_t check = static_cast<uint16_t>(mRecord[kHeaderBytes + size] |
                                           (mRecord[kHeaderBytes + size + 1] << 8));
    if (Check(mRecord, kHeaderBytes + size) != check) return kNoRecord;
    *kind = mRecord[1];
    *length = size;
    SetBuffer(mRecord, kHeaderBytes + size);
    mReadPosition = kHeaderBytes;
    return kValid;
}

int32_t tFlashLog::ReadLocked(int32_t offset, int32_t* kind, int32_t* length) {
    mMutex.Lock();
    return Read(offset, kind, length);
}

void tFlashLog::Delete(int32_t offset) {
    int32_t kind, length;
    if (offset == -1 || Read(offset, &kind, &length) != kValid) return;
    int32_t size = length + 6;
    bool zeroed = _Fill(offset, size, 0);
    // A delete cut short still counts when the record no longer reads as valid.
    if (zeroed || Read(offset, &kind, &length) != kValid) mGarbage += size;
    SetBuffer(mRecord, 0);
}

int32_t tFlashLog::Relocate(int32_t offset, int32_t* newOffset, int32_t* kind, int32_t* length) {
    *newOffset = -1;
    if (Read(offset, kind, length) != kValid) return kNoRecord;
    // Needs more than the record's size free, as the head must stay short of the tail.
    if (_WriteAtHead(mRecord, *length + 6, 1, newOffset) != kAppended) return kRelocateNoRoom;
    return kValid;
}

uint8_t tFlashLog::CompactStep(tRelocateCallback callback, void* context) {
    tMutexLock lock(mMutex);
    if (mGarbage < kCompactGarbage || !mFile.IsOpen()) return kNothingToDo;
    int32_t pageStart = mTail / kPageBytes * kPageBytes;
    int32_t pageEnd = pageStart + kPageBytes;
    if (mHead >= pageStart && mHead < pageEnd) {
        if (mHead < mTail || mFree == 0) {
            // The free bytes lie inside the tail page itself: nothing can be moved out of it.
            // A page without any record can still be erased to make room.
            if (!_HostRead(pageStart, mPage, kPageBytes)) return kNothingToDo;
            for (int32_t i = 0; i < kPageBytes; ++i)
                if (_MayBeRecord(mPage, i)) {
                    int32_t kind, length;
                    if (Read(pageStart + i, &kind, &length) == kValid) return kNothingToDo;
                }
            if (!_Fill(pageStart, kPageBytes, 0xFF)) return kNothingToDo;
            int32_t usedInPage = kPageBytes - (mTail - mHead);
            mGarbage -= usedInPage < mGarbage ? usedInPage : mGarbage;
            mFree = kPageBytes;
            mHead = pageStart;
            mTail = pageEnd % N;
            return kPageDone;
        }
        // The head moves out of the page so that no copy lands in the page being erased.
        int32_t rest = pageEnd - mHead;
        mGarbage += rest;
        mFree -= rest;
        mHead = pageEnd % N;
    }
    if (mTail > pageStart) {
        // Erased bytes before the tail in its page leave the free region, so that no copy is
        // placed in the page that is about to be erased.
        int32_t before = mTail - pageStart;
        mFree -= before;
        mGarbage += before;
        mTail = pageStart;
    }
    if (!_HostRead(pageStart, mPage, kPageBytes)) return kNothingToDo;
    for (int32_t pos = 0; pos < kPageBytes;) {
        if (!_MayBeRecord(mPage, pos)) {
            ++pos;
            continue;
        }
        int32_t oldOffset = pageStart + pos;
        int32_t newOffset, kind, length;
        int32_t result = Relocate(oldOffset, &newOffset, &kind, &length);
        if (result == kRelocateNoRoom) return kNothingToDo;
        if (result == kNoRecord) {
            ++pos;
            continue;
        }
        bool kept = callback && callback(context, newOffset, kind, oldOffset);
        Delete(oldOffset);
        if (!kept) Delete(newOffset);
        pos += length + 6;
    }
    // Every byte of the page is garbage now.
    if (!_Fill(pageStart, kPageBytes, 0xFF)) return kNothingToDo;
    mGarbage -= kPageBytes < mGarbage ? kPageBytes : mGarbage;
    mFree += kPageBytes;
    mTail = pageEnd % N;
    return kPageDone;
}

float tFlashLog::UsedFraction() {
    tMutexLock lock(mMutex);
    float used =
        static_cast<float>(N - mFree) / static_cast<float>(N - kCompactGarbage - kReserves[3]);
    return used > 1.0f ? 1.0f : used;
}

bool tFlashLog::IsLow() {
    tMutexLock lock(mMutex);
    return mFree + mGarbage < kLowBytes;
}

bool tFlashLog::IsShortOfRoom() {
    tMutexLock lock(mMutex);
    return mFree < kMaxRecordBytes + kLargestReserve && mGarbage >= kCompactGarbage;
}
