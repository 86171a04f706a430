// The log-structured record file `<exe>.dat` that stands in for the unit's internal flash:
// 64 pages of 4096 bytes holding records {'Z', kind, uint16 length, payload, uint16 check}.
// Records are appended at a head that runs round the file, deleted by zeroing, and reclaimed
// a page at a time from the tail. The record store is its only user; the store's mutex is
// always taken before the log's.
#pragma once

#include <cstdint>
#include <cstring>
#include <type_traits>

#include "kernel/KernelMutex.h"
#include "storage/LogFile.h"

class tFlashLog {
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

    // Opens (or creates, when absent) the file and rebuilds head, tail, free and garbage;
    // calls back once per valid record, oldest first in log order (from the tail round to the
    // head), with the record read and positioned at its payload. A failure other than a
    // missing file is reported on standard error and leaves the log closed.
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

    // Counters, for the store's tests and diagnostics.
    int32_t Head() const { return mHead; }
    int32_t Tail() const { return mTail; }
    int32_t Garbage() const { return mGarbage; }
    int32_t Free() const { return mFree; }

    // Payload writes into the record under construction. A payload that outgrows a record
    // is remembered and refused by Append; nothing past the record buffer is touched.
    tFlashLog& WriteUInt8(uint8_t value) { return _Put(&value, 1); }
    tFlashLog& WriteInt8(int8_t value) { return _Put(&value, 1); }
    tFlashLog& WriteBool(bool value) { return WriteUInt8(value ? 1 : 0); }
    tFlashLog& WriteInt16(int16_t value) { return _PutLE(static_cast<uint16_t>(value)); }
    tFlashLog& WriteUInt16(uint16_t value) { return _PutLE(value); }
    tFlashLog& WriteInt32(int32_t value) { return _PutLE(static_cast<uint32_t>(value)); }
    tFlashLog& WriteUInt32(uint32_t value) { return _PutLE(value); }
    tFlashLog& WriteBytes(const void* data, int32_t count) {
        return _Put(data, count);
    }

    // Payload reads of the record last read. A read past the payload leaves its destination
    // unchanged and sets the end-of-data flag.
    tFlashLog& ReadUInt8(uint8_t* out) { return _Get(out, 1); }
    tFlashLog& ReadInt8(int8_t* out) { return _Get(out, 1); }
    tFlashLog& ReadInt16(int16_t* out) { return _GetLE(out); }
    tFlashLog& ReadUInt16(uint16_t* out) { return _GetLE(out); }
    tFlashLog& ReadInt32(int32_t* out) { return _GetLE(out); }
    tFlashLog& ReadUInt32(uint32_t* out) { return _GetLE(out); }
    tFlashLog& ReadBytes(void* out, int32_t count) { return _Get(out, count); }
    bool EndOfData() const { return mEndOfData; }
    int32_t Unread() const { return mReadEnd - mReadPos; }

    // The 16-bit ones' complement of the byte sum, the check that ends every record.
    static uint16_t Check(const uint8_t* bytes, int32_t count);
    static int32_t Reserve(int32_t kind);

private:
    tFlashLog& _Put(const void* data, int32_t count);
    tFlashLog& _Get(void* out, int32_t count);
    template <class T>
    tFlashLog& _PutLE(T value) {
        uint8_t bytes[sizeof(T)];
        for (size_t i = 0; i < sizeof(T); ++i) bytes[i] = static_cast<uint8_t>(value >> (8 * i));
        return _Put(bytes, sizeof(T));
    }
    template <class T>
    tFlashLog& _GetLE(T* out) {
        uint8_t bytes[sizeof(T)];
        if (mReadPos + static_cast<int32_t>(sizeof(T)) > mReadEnd) {
            mEndOfData = true;
            return *this;
        }
        _Get(bytes, sizeof(T));
        using tUnsigned = std::make_unsigned_t<T>;
        tUnsigned value = 0;
        for (size_t i = 0; i < sizeof(T); ++i) value |= static_cast<tUnsigned>(bytes[i]) << (8 * i);
        *out = static_cast<T>(value);
        return *this;
    }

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
    tLogFile mFile;
    int32_t mTail = 0;
    int32_t mHead = 0;
    int32_t mGarbage = 0;
    int32_t mFree = 0;
    int32_t mKind = 0;
    int32_t mWritePos = 0;
    bool mOverflow = false;
    int32_t mReadPos = 0;
    int32_t mReadEnd = 0;
    bool mEndOfData = false;
    char mPath[1024] = {};
};

// The one flash log of the unit.
tFlashLog& TheFlashLog();
