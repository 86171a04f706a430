#include "storage/flash/FileStream.h"

#include <algorithm>
#include <cstring>

#include "kernel/memory/Heap.h"
#include "storage/devices/StorageLock.h"
#include "storage/flash/StorageManager.h"

tFileStream::tFileStream() { mUnchecked = 1; }

tFileStream::~tFileStream() { Close(); }

bool tFileStream::_FileStillThere() {
    return mDevice && mDevice->LockedHasFileId(mFileIndex, mFileId);
}

void tFileStream::_SetWindow(tRefPtr<uint8_t> block, int32_t size) {
    mData = block.Get();
    mBlock = std::move(block);
    mSize = std::max(size, 0);
    mReadPosition = 0;
    mWritePosition = 0;
}

void tFileStream::_EmptyWindow(int32_t start) {
    mBlock = nullptr;
    mData = nullptr;
    mSize = 0;
    mReadPosition = 0;
    mWritePosition = 0;
    mWindowStart = start;
}

void tFileStream::_ZeroWindow(const uint8_t* carry, int32_t carryLength) {
    carryLength = std::max(carryLength, 0);
    const int32_t size = carryLength + kZeroWindowBytes;
    tRefPtr<uint8_t> block(static_cast<uint8_t*>(MemAllocArray(size, 1)));
    if (!block) {
        _EmptyWindow(mWindowStart);
        return;
    }
    std::memset(block.Get(), 0, size);
    if (carryLength > 0) std::memcpy(block.Get(), carry, carryLength);
    _SetWindow(std::move(block), size);
}

void tFileStream::_Release() {
    mDevice = nullptr;
    mFileId = -1;
}

bool tFileStream::OpenById(int32_t fileId, bool useCache) {
    Close();
    mFileId = fileId;
    int16_t slot = -1;
    int16_t index = -1;
    tStorageManager& manager = StorageManager();
    if (!manager.LookupFile(fileId, slot, index)) return false;
    mDevice = manager.Device(slot);
    mFileIndex = index;
    if (!mDevice || !mDevice->LockedOpenFile(index)) {
        mDevice = nullptr;
        return false;
    }
    mFileSize = mDevice->LockedGetFileSize(index);
    _EmptyWindow(0);
    {
        tStorageLock lock;
        mUseCache = useCache && mDevice->UsesSectorCache();
    }
    return true;
}

bool tFileStream::OpenByName(int16_t slot, const tString& name, bool useCache) {
    Close();
    tStorageManager& manager = StorageManager();
    int16_t count = 0;
    manager.GetFileCount(count);
    for (int16_t n = 0; n < count; ++n) {
        tFileInfo info;
        if (manager.GetFileInfo(n, info) != 0) break;
        if (info.slot == slot && info.name == name) return OpenById(info.fileId, useCache);
    }
    return false;
}

bool FindFileIdByName(int16_t slot, const tString& name, int32_t& id) {
    tFileStream stream;
    if (!stream.OpenByName(slot, name, true)) return false;
    id = stream.FileId();
    return true;
}

int32_t tFileStream::GetDeviceType() const { return mDevice ? mDevice->Kind() : -1; }

void tFileStream::Seek(int32_t offset) {
    const int64_t d = int64_t{offset} - mWindowStart;
    if (d >= 0 && d < mSize) {
        mReadPosition = static_cast<int32_t>(d);
        return;
    }
    if (mDevice && offset < mFileSize && _SeekIntoOwnBlock(offset)) return;
    if (!_FileStillThere()) {
        Close();
        _EmptyWindow(offset);
        return;
    }
    if (offset >= mFileSize) {
        _EmptyWindow(offset);
        return;
    }
    tRefPtr<uint8_t> block;
    int32_t length = 0;
    if (!mDevice->LockedReadBlock(mFileIndex, offset, nullptr, 0, block, length, mUseCache)) {
        Close();
        _EmptyWindow(offset);
        return;
    }
    mWindowStart = offset;
    _SetWindow(std::move(block), std::min(length, mFileSize - offset));
}

void tFileStream::Seek(int32_t offset, const tStreamWindow& kept) {
    const int64_t d = int64_t{offset} - mWindowStart;
    if (d >= 0 && d < mSize) {
        mReadPosition = static_cast<int32_t>(d);
        return;
    }
    const int64_t k = int64_t{offset} - kept.start;
    if (mDevice && kept.bytes && kept.fileId == mFileId && k >= 0 && k < kept.size &&
        kept.size <= kOwnBlockBytes) {
        // The window reads the kept bytes in place: the keeper holds them while it reads.
        mData = kept.bytes.Get();
        mBorrowed = mData;
        mWindowStart = kept.start;
        mSize = kept.size;
        mReadPosition = static_cast<int32_t>(k);
        mWritePosition = 0;
        return;
    }
    Seek(offset);
}

bool tFileStream::KeepWindow(tStreamWindow* kept) const {
    // Only the own block and kept bytes hold file bytes alone: the zero windows and shared
    // blocks are not kept.
    const bool own = mSeekBlock && mBlock == mSeekBlock && mData == mSeekBlock.Get();
    const bool borrowed = mBorrowed && mData == mBorrowed;
    if (!mDevice || !(own || borrowed) || mSize <= 0 || mSize > kOwnBlockBytes ||
        int64_t{mWindowStart} + mSize > mFileSize)
        return false;
    if (kept->bytes && kept->fileId == mFileId && kept->start == mWindowStart &&
        kept->size == mSize)
        return true;
    if (!kept->bytes) {
        kept->bytes.Reset(static_cast<uint8_t*>(MemAllocArray(kOwnBlockBytes, 1)));
        if (!kept->bytes) return false;
    }
    std::memmove(kept->bytes.Get(), mData, mSize);
    kept->fileId = mFileId;
    kept->start = mWindowStart;
    kept->size = mSize;
    return true;
}

bool tFileStream::_SeekIntoOwnBlock(int32_t offset) {
    if (!_HasOwnBlock()) return false;
    int32_t length = 0;
    const int32_t copied = mDevice->LockedCopyFileBlock(mFileIndex, mFileId, offset, mSeekBlock.Get(),
                                                        kOwnBlockBytes, length, mUseCache);
    if (copied == tStorageDevice::kCopyWontFit) return false;
    if (copied != tStorageDevice::kCopyDone) {
        // The file vanished or the read failed.
        Close();
        _EmptyWindow(offset);
        return true;
    }
    mWindowStart = offset;
    if (mBlock != mSeekBlock) mBlock = mSeekBlock;
    mData = mSeekBlock.Get();
    mSize = std::max(std::min(length, mFileSize - offset), 0);
    mReadPosition = 0;
    mWritePosition = 0;
    return true;
}

void tFileStream::Skip(int64_t count) {
    if (count > 0) Seek(static_cast<int32_t>(Position() + std::min(count, BytesLeft())));
}

bool tFileStream::_HasOwnBlock() {
    if (!mSeekBlock) mSeekBlock.Reset(static_cast<uint8_t*>(MemAllocArray(kOwnBlockBytes, 1)));
    return static_cast<bool>(mSeekBlock);
}

int32_t tFileStream::_RefillIntoOwnBlock() {
    const int32_t unread = std::max(mSize - mReadPosition, 0);
    const int32_t next = mWindowStart + mSize;
    if (!mDevice || next >= mFileSize || unread > kRefillCarryBytes || !_HasOwnBlock())
        return kOwnRefillNotTried;
    // The carried bytes move to the start of the own block (they may already lie in it); the
    // window is then those bytes alone, which the shared read can still carry on from.
    uint8_t* own = mSeekBlock.Get();
    if (unread > 0) std::memmove(own, mData + mReadPosition, unread);
    mWindowStart += mReadPosition;
    if (mBlock != mSeekBlock) mBlock = mSeekBlock;
    mData = own;
    mSize = unread;
    mReadPosition = 0;
    mWritePosition = 0;
    int32_t length = 0;
    const int32_t copied = mDevice->LockedCopyFileBlock(mFileIndex, mFileId, next, own + unread,
                                                        kOwnBlockBytes - unread, length, mUseCache);
    if (copied == tStorageDevice::kCopyWontFit) return kOwnRefillNotTried;
    if (copied == tStorageDevice::kCopyFileGone) {
        // The carried bytes are kept and zeros follow them.
        _ZeroWindow(own, unread);
        return kOwnRefillAtEnd;
    }
    if (copied != tStorageDevice::kCopyDone) {
        // A failed read: zeros rather than stale data, and the owner sees the stream closed.
        Close();
        _ZeroWindow(nullptr, 0);
        return kOwnRefillDone;
    }
    mSize = std::max(std::min(unread + length, mFileSize - mWindowStart), 0);
    return kOwnRefillDone;
}

bool tFileStream::Refill() {
    const int32_t own = _RefillIntoOwnBlock();
    if (own != kOwnRefillNotTried) return own == kOwnRefillDone;
    const int32_t unread = std::max(mSize - mReadPosition, 0);
    const uint8_t* carry = mData ? mData + mReadPosition : nullptr;
    // The old window stays alive until the new one holds the carried bytes.
    tRefPtr<uint8_t> old = mBlock;
    const int32_t next = mWindowStart + mSize;
    mWindowStart += mReadPosition;
    if (next < mFileSize && _FileStillThere()) {
        tRefPtr<uint8_t> block;
        int32_t length = 0;
        if (mDevice->LockedReadBlock(mFileIndex, next, carry, unread, block, length, mUseCache)) {
            _SetWindow(std::move(block), std::min(length, mFileSize - mWindowStart));
        } else {
            // A failed read: zeros rather than stale data, and the owner sees the stream closed.
            Close();
            _ZeroWindow(nullptr, 0);
        }
        return true;
    }
    // At the end: the unread bytes are kept and zeros follow them.
    _ZeroWindow(carry, unread);
    return false;
}

void tFileStream::Close() {
    if (_FileStillThere()) mDevice->LockedCloseFile(mFileIndex);
    const int32_t start = mWindowStart;
    _EmptyWindow(start);
    _Release();
}
