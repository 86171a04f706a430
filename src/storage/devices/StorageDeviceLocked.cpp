// The locked device operations of tStorageDevice: each takes the storage lock around one
// device call. Reads and writes also go through the storage manager's sector cache.
#include <algorithm>
#include <cstring>

#include "kernel/memory/Heap.h"
#include "storage/devices/StorageDevice.h"
#include "storage/devices/StorageLock.h"
#include "storage/flash/StorageManager.h"

namespace {

const uint8_t* _ReadThroughDevice(int16_t index, int32_t offset, tStorageDevice* device) {
    return device->ReadBlock(index, offset);
}

tRefPtr<uint8_t> _NewBlock(int32_t size) {
    return tRefPtr<uint8_t>(static_cast<uint8_t*>(MemAllocArray(std::max(size, 1), 1)));
}

}  // namespace

int32_t tStorageDevice::LockedGetFileSize(int16_t index) {
    tStorageLock lock;
    return GetFileSize(index);
}

bool tStorageDevice::LockedHasFileId(int16_t index, int32_t id) {
    tStorageLock lock;
    return HasFileId(index, id);
}

bool tStorageDevice::LockedOpenFile(int16_t index) {
    tStorageLock lock;
    return OpenFile(index);
}

void tStorageDevice::LockedCloseFile(int16_t index) {
    tStorageLock lock;
    CloseFile(index);
}

bool tStorageDevice::LockedOpenFileForWrite(int16_t index) {
    tStorageLock lock;
    return OpenFileForWrite(index);
}

void tStorageDevice::LockedCloseFileForWrite(int16_t index, int32_t finalSize) {
    tStorageLock lock;
    CloseFileForWrite(index, finalSize);
}

int32_t tStorageDevice::LockedGetAllocationUnit() {
    tStorageLock lock;
    return GetAllocationUnit();
}

int32_t tStorageDevice::LockedGetFileId(int16_t index) {
    tStorageLock lock;
    return GetFileId(index);
}

bool tStorageDevice::LockedExtendFile(int16_t index) {
    tStorageLock lock;
    return ExtendFile(index);
}

void tStorageDevice::LockedFlushFile(int16_t index) {
    tStorageLock lock;
    FlushFile(index);
}

int32_t tStorageDevice::LockedReplaceFile(int16_t index, int16_t replaced) {
    tStorageLock lock;
    return ReplaceFile(index, replaced);
}

void tStorageDevice::LockedWrite(int16_t index, int32_t offset, const uint8_t* data,
                                 int32_t length) {
    tStorageLock lock;
    tSectorCache& cache = StorageManager().Cache();
    for (int64_t p = offset; p < int64_t{offset} + length; p += tSectorCache::kBlockBytes)
        cache.Invalidate(mSlot, static_cast<int32_t>(p), index);
    const int32_t sector = mSectorSize;
    if (sector <= 0) return;
    tRefPtr<uint8_t> padded;
    while (length > 0) {
        if (length >= sector) {
            WriteBlock(index, offset, data);
        } else {
            // The device writes whole sectors: the last piece goes through a zero-padded copy.
            if (!padded) padded = _NewBlock(sector);
            if (!padded) return;
            std::memset(padded.Get(), 0, sector);
            std::memcpy(padded.Get(), data, length);
            WriteBlock(index, offset, padded.Get());
        }
        offset += sector;
        data += std::min(length, sector);
        length -= sector;
    }
}

bool tStorageDevice::LockedReadBlock(int16_t index, int32_t offset, const uint8_t* carry,
                                     int32_t carryLength, tRefPtr<uint8_t>& out, int32_t& length,
                                     bool useCache) {
    tStorageLock lock;
    out = nullptr;
    length = 0;
    int32_t blockBytes = 0;
    int32_t o = 0;
    tRefPtr<uint8_t> cached;
    const uint8_t* p = _BlockAt(index, offset, useCache, &blockBytes, &o, &cached);
    if (!p) return false;
    if (carryLength <= 0 && o == 0 && useCache) {
        out = std::move(cached);
        length = blockBytes;
        return true;
    }
    const int32_t size = std::max(carryLength, 0) + blockBytes - o;
    out = _NewBlock(size);
    if (!out) return false;
    if (carryLength > 0) std::memcpy(out.Get(), carry, carryLength);
    std::memcpy(out.Get() + std::max(carryLength, 0), p + o, blockBytes - o);
    length = size;
    return true;
}

int32_t tStorageDevice::LockedCopyFileBlock(int16_t index, int32_t id, int32_t offset,
                                            uint8_t* buffer, int32_t capacity, int32_t& length,
                                            bool useCache) {
    tStorageLock lock;
    length = 0;
    const int32_t blockBytes = useCache ? tSectorCache::kBlockBytes : mSectorSize;
    if (blockBytes > capacity) return kCopyWontFit;
    if (!HasFileId(index, id)) return kCopyFileGone;
    int32_t o = 0;
    int32_t bytes = 0;
    tRefPtr<uint8_t> cached;
    const uint8_t* p = _BlockAt(index, offset, useCache, &bytes, &o, &cached);
    if (!p) return kCopyReadFailed;
    std::memcpy(buffer, p + o, bytes - o);
    length = bytes - o;
    return kCopyDone;
}

const uint8_t* tStorageDevice::_BlockAt(int16_t index, int32_t offset, bool useCache,
                                        int32_t* blockBytes, int32_t* inBlock,
                                        tRefPtr<uint8_t>* cached) {
    *blockBytes = useCache ? tSectorCache::kBlockBytes : mSectorSize;
    if (*blockBytes <= 0) return nullptr;
    *inBlock = offset >= 0 ? offset % *blockBytes : 0;
    const int32_t blockStart = offset - *inBlock;
    if (offset < 0 || blockStart < 0) return nullptr;
    if (!useCache) return ReadBlock(index, blockStart);
    bool ok = false;
    *cached = StorageManager().Cache().Read(mSlot, blockStart, mSectorSize, &_ReadThroughDevice,
                                            index, this, ok);
    return ok ? cached->Get() : nullptr;
}
