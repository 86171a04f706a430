// The log-structured record file `<exe>.dat` that stands in for the unit's internal flash:
// 64 pages of 4096 bytes holding records {'Z', kind, uint16 length, payload, uint16 check}.
// Records are appended at a head that runs round the file, deleted by zeroing, and reclaimed
// a page at a time from the tail. The record store is its only user; the store's mutex is
// always taken before the log's.
#pragma once

#include <cstdint>
#include <vector>

#include "base/streams/Stream.h"
#include "kernel/tasks/KernelMutex.h"
#include "storage/store/LogFile.h"

class tFlashLog : public tStream {
public:
    static constexpr int32_t kFileBytes = 0x40000;
    static constexpr int32_t kPageBytes = 4096;
    static constexpr int32_t kHeaderBytes = 4;
    static constexpr int32_t kMaxRecordBytes = 4096;
    static constexpr int32_t kMaxPayload = kMaxRecordBytes - 6;  // 4090
    static constexpr int32_t kKindCount = 12;
    static constexpr uint8_t kMarker = 'Z';
    static constexpr int32_t kCompactGarbage = kFileBytes * 5 / 100;  // 13107
    static constexpr int32_t kLowBytes = 0x10000;

    // Load results.
    enum : int32_t {
        kLoaded = 0,
        kCreated = 1,
        kOpenFailed = 2,  // the file exists but cannot be opened, read or extended
        kLocked = 3,      // another emulator has the file open
    };
    // Append results.
    enum : int32_t { kAppended = 0, kNoRoom = 1 };
    // Read results.
    enum : int32_t { kValid = 0, kNoRecord = 1 };
    // Relocate results (kValid, kNoRecord, or kRelocateNoRoom).
    enum : int32_t { kRelocateNoRoom = 2 };
    // CompactStep results.
    enum : uint8_t { kPageDone = 0, kNothingToDo = 1 };

    using tLoadCallback = void (*)(void* context, int32_t offset, int32_t kind);
    // True when the owner of the record took the new offset; false deletes both copies.
    using tRelocateCallback = bool (*)(void* context, int32_t newOffset, int32_t kind,
                                       int32_t oldOffset);

    tFlashLog();
    tFlashLog(const tFlashLog&) = delete;
    tFlashLog& operator=(const tFlashLog&) = delete;

    // The file's path, derived from the executable's name by the shell before start-up.
    void SetPath(const char* path);
    const char* Path() const { return mPath; }
    // A memory image in place of the file (see tLogFile::UseMemory), for the store's fuzz
    // target.
    void UseMemory(std::vector<uint8_t>* image) { mFile.UseMemory(image); }

    // Opens (or creates, when absent) the file and rebuilds head, tail, free and garbage;
    // calls back once per valid record, oldest first in log order (from the tail round to the
    // head), with the record read and positioned at its payload. A failure other than a
    // missing file is reported on standard error and leaves the log closed. A path that is not
    // a regular file is said there too; the log is then a new one in memory (kCreated).
    int32_t Load(tLoadCallback callback, void* context);
    // Closes the file (tests and benchmarks reopen logs; the unit never does).
    void Close();

    // Begin takes the log mutex and starts a record; the payload follows through the Write
    // operations; Append completes the record, writes it and releases the mutex.
    void Begin(int32_t kind);
    int32_t Append(int32_t* offset);

    // Reads the record at offset into the record buffer and positions the read operations at
    // its payload. Takes no lock: callers hold the store mutex.
    int32_t Read(int32_t offset, int32_t* kind, int32_t* length);
    int32_t ReadLocked(int32_t offset, int32_t* kind, int32_t* length);
    void Unlock() { mMutex.Unlock(); }
    void Delete(int32_t offset);
    int32_t Relocate(int32_t offset, int32_t* newOffset, int32_t* kind, int32_t* length);
    uint8_t CompactStep(tRelocateCallback callback, void* context);

    float UsedFraction();
    bool IsLow();
    // True when the erased room left may refuse a record of some kind while compaction can
    // reclaim garbage: a damaged file loads as garbage throughout, without erased room.
    bool IsShortOfRoom();

    // Counters, for the store's tests and diagnostics.
    int32_t Head() const { return mHead; }
    int32_t Tail() const { return mTail; }
    int32_t Garbage() const { return mGarbage; }
    int32_t Free() const { return mFree; }

    // The payload is written and read through the stream operations on the log itself. A
    // payload that outgrows a record is remembered and refused by Append; the window never
    // moves off the record buffer. Reads stop at the end of the payload and set EndOfData.
    bool Refill() override;
    bool Flush() override;
    tFlashLog& WriteBytes(const void* data, int32_t count);
    bool EndOfData() const { return mEndOfData; }
    int32_t Unread() const { return mSize - mReadPosition; }

    // The 16-bit ones' complement of the byte sum, the check that ends every record.
    static uint16_t Check(const uint8_t* bytes, int32_t count);
    static int32_t Reserve(int32_t kind);

private:
    int32_t _Create();
    int32_t _Scan();
    bool _HostRead(int32_t offset, void* data, int32_t size) const;
    bool _HostWrite(int32_t offset, const void* data, int32_t size);
    bool _Fill(int32_t offset, int32_t size, uint8_t value);
    int32_t _WriteAtHead(const uint8_t* record, int32_t size, int32_t minFree, int32_t* offset);

    tKernelMutex mMutex;
    uint8_t mRecord[kMaxRecordBytes];
    uint8_t mReadBack[kMaxRecordBytes];
    uint8_t mPage[kPageBytes];
    // The whole file as the load scans it; kept, so that a log loaded again (tests, the
    // store's fuzz target) reuses the memory.
    std::vector<uint8_t> mScan;
    // The log of a path that is not a regular file: the session's store, kept nowhere.
    std::vector<uint8_t> mMemoryImage;
    tLogFile mFile;
    int32_t mTail = 0;
    int32_t mHead = 0;
    int32_t mGarbage = 0;
    int32_t mFree = 0;
    int32_t mKind = 0;
    bool mOverflow = false;
    bool mEndOfData = false;
    char mPath[1024] = {};
};

// The one flash log of the unit.
tFlashLog& TheFlashLog();
