// Reads a file of the storage catalogue as a stream, in the caller's task: blocks come through
// the locked device operations and, when the device allows it, the sector cache. Reads past
// the end of the file, or after the file vanished or a device read failed, yield zeros.
#pragma once

#include <cstdint>

#include "base/streams/Stream.h"
#include "base/text/String.h"
#include "kernel/memory/RefPtr.h"
#include "storage/devices/StorageDevice.h"

// A copy of a file stream's window that a reader keeps for when it comes back to the same part
// of the file (the map walk keeps one per block cell across the layers of a view), so that
// coming back reads nothing from the device. The bytes are the stream's own: valid while the
// file keeps its id.
struct tStreamWindow {
    tRefPtr<uint8_t> bytes;  // allocated at the first keep, then rewritten in place
    int32_t fileId = -1;
    int32_t start = 0;
    int32_t size = 0;
};

class tFileStream final : public tStream {
public:
    tFileStream();
    ~tFileStream() override;

    bool OpenById(int32_t fileId, bool useCache);
    // Opens the first catalogue file of the slot with exactly this name.
    bool OpenByName(int16_t slot, const tString& name, bool useCache);
    void Seek(int32_t offset);
    // Seek, reading the kept window's bytes in place when the current window does not hold
    // offset and the kept one (of this file) does; the caller keeps them unchanged while the
    // stream may read them (until the stream's next seek outside them, refill or close).
    void Seek(int32_t offset, const tStreamWindow& kept);
    // Copies the current window into kept; false when there is none to keep (a closed stream,
    // zeros past the end, a shared block) or the heap is exhausted.
    bool KeepWindow(tStreamWindow* kept) const;
    void Close();
    bool IsClosed() const { return !mDevice; }
    // The device kind, -1 when closed.
    int32_t GetDeviceType() const;

    int32_t FileId() const { return mFileId; }
    int32_t FileSize() const { return mFileSize; }
    // The file offset of the next byte to read.
    int32_t Position() const { return mWindowStart + mReadPosition; }
    // The bytes of the file after the read position (0 past the end).
    int64_t BytesLeft() const override {
        return mFileSize > Position() ? int64_t{mFileSize} - Position() : 0;
    }
    // The read position lies beyond the file's end: a read took zeros there. A seek back into
    // the file clears it.
    bool PastEnd() const override { return Position() > mFileSize; }
    void Skip(int64_t count) override;

    bool Refill() override;
    bool Flush() override { return false; }

    // Bytes a refill past the end (or after a failure) supplies as zeros.
    static constexpr int32_t kZeroWindowBytes = 50;

private:
    bool _FileStillThere();
    void _SetWindow(tRefPtr<uint8_t> block, int32_t size);
    void _EmptyWindow(int32_t start);
    // A window of the carried bytes followed by zeros.
    void _ZeroWindow(const uint8_t* carry, int32_t carryLength);
    void _Release();
    // Seek's read of the block at offset (inside the file) into the stream's own block; false
    // when that block cannot serve it and the shared read must.
    bool _SeekIntoOwnBlock(int32_t offset);

    // Allocates the own block when the stream has none yet; false when the heap is exhausted.
    bool _HasOwnBlock();
    // Refill through the own block: the carried bytes move to its start and the next bytes of
    // the file follow them, so that reading on allocates nothing per block.
    int32_t _RefillIntoOwnBlock();
    static constexpr int32_t kOwnRefillNotTried = 0;  // the shared read must serve it
    static constexpr int32_t kOwnRefillDone = 1;
    static constexpr int32_t kOwnRefillAtEnd = 2;  // the file vanished: carry, then zeros

    // The window of a seek or a refill: one block the stream keeps and refills, so that a
    // reader that jumps about the file allocates nothing per jump. It holds a whole device
    // block after up to kRefillCarryBytes unread bytes carried over.
    static constexpr int32_t kSeekBlockBytes = 512;
    static constexpr int32_t kRefillCarryBytes = 64;
    static constexpr int32_t kOwnBlockBytes = kSeekBlockBytes + kRefillCarryBytes;
    tRefPtr<uint8_t> mSeekBlock;
    // The kept bytes a Seek with a kept window made the window (while mData still points there).
    const uint8_t* mBorrowed = nullptr;
    int32_t mWindowStart = 0;
    int32_t mFileSize = 0;
    int32_t mFileId = -1;
    int16_t mFileIndex = -1;
    bool mUseCache = false;
    tRefPtr<tStorageDevice> mDevice;
};

// The catalogue id of the first file of the slot with that name; false when there is none.
bool FindFileIdByName(int16_t slot, const tString& name, int32_t& id);
