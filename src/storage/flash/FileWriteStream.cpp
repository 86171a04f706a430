/*
 * Buffers a sequential byte stream and hands it to the device in whole allocation units. Create
 * and OpenForAppend set up a window of one unit plus overflow, Flush sends the unit out and slides
 * the overflow to the front, and Close writes the zero-padded rest, sets the exact file length and
 * swaps a replacement in for the old file. When the file vanishes or cannot grow, the stream turns
 * to a scratch block that takes further bytes, so writers learn of the loss through Failed and not
 * from Flush.
 */
#include "storage/flash/FileWriteStream.h"

#include <algorithm>
#include <atomic>
#include <cstring>

#include "kernel/memory/Heap.h"
#include "kernel/tasks/KernelLock.h"
#include "storage/devices/StorageLock.h"
#include "storage/flash/FileStream.h"
#include "storage/flash/StorageManager.h"

namespace {

tFileDeleteRequest gDeleteRequest = nullptr;
// Atomic because _WriteUnit loads it in the writer's task without taking the kernel lock.
std::atomic<tUnitWrittenHook> gUnitWrittenHook{nullptr};

tRefPtr<uint8_t> _NewBlock(int32_t size) {
    auto* block = static_cast<uint8_t*>(MemAllocArray(size, 1));
    if (block) std::memset(block, 0, size);
    return tRefPtr<uint8_t>(block);
}

// The catalogue id of a file of the slot whose name equals name in any case (a FAT volume shows
// its names in a case of its own); false when there is none.
bool _FindIgnoringCase(int16_t slot, tString name, int32_t& id) {
    // The name came by value, so lowering it here leaves the caller's string alone.
    name.ToLower();
    tStorageManager& manager = StorageManager();
    int16_t count = 0;
    manager.GetFileCount(count);
    for (int16_t n = 0; n < count; ++n) {
        tFileInfo info;
        if (manager.GetFileInfo(n, info) != 0) break;
        info.name.ToLower();
        // The catalogue numbers the files of all slots in one sequence, hence the slot test beside
        // the name.
        if (info.slot == slot && info.name == name) {
            id = info.fileId;
            return true;
        }
    }
    return false;
}

}  // namespace

void SetUnitWrittenHook(tUnitWrittenHook hook) { gUnitWrittenHook.store(hook); }

void SetFileDeleteRequest(tFileDeleteRequest request) {
    tKernelLock lock;
    gDeleteRequest = request;
}

tFileWriteStream::tFileWriteStream() { mUnchecked = 0; }

tFileWriteStream::~tFileWriteStream() { Close(); }

bool tFileWriteStream::_StillThere() {
    // Index and id are checked together: another file may have taken the index since, and it must
    // not receive this stream's bytes.
    return mDevice && mDevice->LockedHasFileId(mFileIndex, mFileId);
}

// Makes the stream writable with an empty window; false for a unit of 0 or less or an exhausted
// heap, and then mState is not touched. A unit of 4096 gives a window of 4104 bytes.
bool tFileWriteStream::_Begin(int32_t unit) {
    mUnit = unit;
    if (mUnit <= 0) return false;
    mBuffer = _NewBlock(mUnit + kOverflowBytes);
    if (!mBuffer) return false;
    mBlock = mBuffer;
    mData = mBuffer.Get();
    mSize = mUnit + kOverflowBytes;
    mReadPosition = 0;
    mWritePosition = 0;
    mState = kOpen;
    mFailed = false;
    return true;
}

// Gives the writer a throwaway window, so that it can go on without checking each write. With the
// state closed, the next Flush comes back here and discards those bytes too. On an exhausted heap
// the window has size 0.
void tFileWriteStream::_Scratch() {
    mState = kClosed;
    tRefPtr<uint8_t> scratch = _NewBlock(kScratchBytes);
    mData = scratch.Get();
    mSize = scratch ? kScratchBytes : 0;
    mBlock = std::move(scratch);
    mReadPosition = 0;
    mWritePosition = 0;
}

bool tFileWriteStream::_DeleteFile(int32_t id) {
    tFileDeleteRequest request;
    {
        // Only the pointer is copied under the kernel lock; the request itself runs after the lock
        // is released, since it goes through the server.
        tKernelLock lock;
        request = gDeleteRequest;
    }
    return request && request(id) == 0;
}

bool tFileWriteStream::Create(int16_t slot, const tString& name, int32_t date, int32_t attributes,
                              int32_t kind, bool append) {
    int32_t id = -1;
    int32_t replaced = -1;
    tString createName = name;
    if (FindFileIdByName(slot, name, id)) {
        if (append) return OpenForAppend(id);
        tRefPtr<tStorageDevice> device = StorageManager().Device(slot);
        int32_t format = tStorageDevice::kFormatNone;
        if (device) {
            tStorageLock lock;
            device->GetVolumeFormat(format);
        }
        // A host drive writes the new file beside the old one and replaces it at close itself;
        // on a FAT volume the new file is written under another name and takes the old one's
        // place at Close. Either way a write cut short keeps the old file whole.
        if (format == tStorageDevice::kFormatFat) {
            createName += tString(kReplacementSuffix);
            int32_t stale = -1;
            // A leftover of an earlier cut write would block the new name. The search ignores case
            // because a.txt.tmp may be listed as A.TXT.TMP.
            if (_FindIgnoringCase(slot, createName, stale) && !_DeleteFile(stale)) return false;
            replaced = id;
        } else if (!device || device->Kind() != tStorageDevice::kKindHostDrive) {
            if (!_DeleteFile(id)) return false;
        }
    }
    int16_t index = -1;
    if (CreateNew(slot, createName, date, attributes, kind, 0, index) != 0) return false;
    // Set only after CreateNew, whose Close resets mReplacedId to -1.
    mReplacedId = replaced;
    return true;
}

int32_t tFileWriteStream::CreateNew(int16_t slot, const tString& name, int32_t date,
                                    int32_t attributes, int32_t kind, int32_t sizeHint,
                                    int16_t& fileIndex) {
    Close();
    tStorageManager& manager = StorageManager();
    const int32_t result =
        manager.CreateCatalogueEntry(slot, name, date, attributes, kind, sizeHint, fileIndex);
    if (result != 0) return result;
    mDevice = manager.Device(slot);
    mFileIndex = fileIndex;
    mFileId = mDevice->LockedGetFileId(fileIndex);
    mWindowStart = 0;
    if (!_Begin(mDevice->LockedGetAllocationUnit())) {
        // No unit to write in (or no memory): give the file back empty.
        mDevice->LockedCloseFileForWrite(fileIndex, 0);
        manager.SetBeingWritten(mFileId, 0);
        mDevice = nullptr;
        mFileId = -1;
        return 3;
    }
    return 0;
}

bool tFileWriteStream::OpenForAppend(int32_t fileId) {
    Close();
    // Must follow Close, which sets mFileId to -1.
    mFileId = fileId;
    tStorageManager& manager = StorageManager();
    int16_t slot = -1;
    int16_t index = -1;
    if (manager.LookupFile(fileId, slot, index)) mDevice = manager.Device(slot);
    mFileIndex = index;
    // The device's open comes last, so a missing device or a file already being written is refused
    // before anything needs undoing.
    if (!mDevice || manager.IsBeingWritten(fileId) || !mDevice->LockedOpenFileForWrite(index)) {
        mDevice = nullptr;
        mState = kClosed;
        return false;
    }
    manager.SetBeingWritten(fileId, 1);
    const int32_t size = mDevice->LockedGetFileSize(index);
    bool ok = _Begin(mDevice->LockedGetAllocationUnit()) && size >= 0;
    // The bytes in the last partial unit: a size of 10000 with units of 4096 gives 1808, and the
    // window then starts at 8192.
    const int32_t e = ok ? size % mUnit : 0;
    // The last partial unit is read back so that the next unit write keeps it.
    for (int32_t got = 0; ok && got < e;) {
        tRefPtr<uint8_t> block;
        int32_t length = 0;
        // A block may hold fewer bytes than are still needed, hence the loop, or more, hence the
        // min below. A length of 0 counts as failure, or the loop would not end.
        ok = mDevice->LockedReadBlock(index, size - e + got, nullptr, 0, block, length, true) &&
             length > 0;
        if (!ok) break;
        const int32_t take = std::min(length, e - got);
        std::memcpy(mBuffer.Get() + got, block.Get(), take);
        got += take;
    }
    if (!ok) {
        // Nothing was written yet, so the file is closed at the size it had.
        mDevice->LockedCloseFileForWrite(index, size);
        manager.SetBeingWritten(fileId, 0);
        mDevice = nullptr;
        mBuffer = nullptr;
        _Scratch();
        return false;
    }
    mWindowStart = size - e;
    mWritePosition = e;
    return true;
}

bool tFileWriteStream::Reopen() {
    // Taken before Close, which forgets the id.
    const int32_t id = mFileId;
    Close();
    return OpenForAppend(id);
}

// On success the window moves on by one unit: with units of 4096 and a write position of 4100, the
// last 4 bytes move to the front and the position becomes 4. On false the window and position stay
// as they were, so the caller can still settle the file's end.
bool tFileWriteStream::_WriteUnit() {
    mDevice->LockedWrite(mFileIndex, mWindowStart, mBuffer.Get(), mUnit);
    if (!mDevice->LockedExtendFile(mFileIndex)) return false;
    if (tUnitWrittenHook hook = gUnitWrittenHook.load()) hook();
    mWindowStart += mUnit;
    const int32_t moved = std::max(mWritePosition - mUnit, 0);
    std::memmove(mBuffer.Get(), mBuffer.Get() + mUnit, moved);
    mData = mBuffer.Get();
    mSize = mUnit + kOverflowBytes;
    mWritePosition = moved;
    return true;
}

bool tFileWriteStream::Flush() {
    if (mState == kOpen && _StillThere()) {
        if (_WriteUnit()) return true;
        // The device refused to grow the file: it keeps what was written up to this unit.
        mWritePosition = std::min(mWritePosition, mUnit);
        Close();
    }
    mFailed = true;
    _Scratch();
    return true;
}

// The old file is looked up again by id, since its index may have changed while the new one was
// written. It must still be on the same slot and not be open for writing; its catalogue entry goes
// only after the device has done the replacement.
void tFileWriteStream::_TakeThePlaceOfTheOld() {
    tStorageManager& manager = StorageManager();
    int16_t slot = -1;
    int16_t index = -1;
    if (!manager.LookupFile(mReplacedId, slot, index) || slot != mDevice->Slot() ||
        manager.IsBeingWritten(mReplacedId) || mDevice->LockedReplaceFile(mFileIndex, index) != 0) {
        mFailed = true;
        return;
    }
    manager.RemoveFile(mReplacedId);
}

void tFileWriteStream::Close() {
    if (mState == kOpen && _StillThere()) {
        // Bytes in the overflow need a unit of their own: at position 4100 with units of 4096, one
        // full unit goes out here and the 4 remaining bytes go out below. If the file cannot grow,
        // the overflow is dropped.
        if (mWritePosition > mUnit && !_WriteUnit()) {
            mFailed = true;
            mWritePosition = mUnit;
        }
        const int32_t end = mWindowStart + mWritePosition;
        if (mWritePosition > 0) {
            // Clears what earlier units left behind in the buffer, so that old bytes do not reach
            // the device after the file's end.
            std::memset(mBuffer.Get() + mWritePosition, 0, mUnit + kOverflowBytes - mWritePosition);
            mDevice->LockedWrite(mFileIndex, mWindowStart, mBuffer.Get(), mUnit);
        }
        mDevice->LockedCloseFileForWrite(mFileIndex, end);
        StorageManager().SetBeingWritten(mFileId, 0);
        if (mReplacedId >= 0 && !mFailed) _TakeThePlaceOfTheOld();
    } else if (mState == kOpen) {
        // The file vanished under the stream (medium exchanged): nothing reached the device.
        mFailed = true;
    }
    // The reset also runs for a stream already closed, so a second Close is harmless. mFailed is
    // left as it is, so that the writer can ask after Close; the next _Begin clears it.
    mBuffer = nullptr;
    mBlock = nullptr;
    mData = nullptr;
    mSize = 0;
    mWritePosition = 0;
    mReadPosition = 0;
    mDevice = nullptr;
    mWindowStart = 0;
    mState = kClosed;
    mFileId = -1;
    mReplacedId = -1;
}
