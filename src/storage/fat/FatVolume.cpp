#include "storage/fat/FatVolume.h"

#include <algorithm>
#include <cstring>

#include "storage/devices/SectorDevice.h"
#include "storage/fat/FatError.h"
#include "storage/fat/LittleEndian.h"

namespace {

// Partition types taken as a FAT volume: FAT12, FAT16 (small and large), FAT32 (CHS and LBA),
// FAT16 LBA.
constexpr uint8_t kFatPartitionTypes[] = {1, 4, 6, 11, 12, 13, 14};

constexpr uint32_t kFsInfoLeadSignature = 0x41615252;
constexpr uint32_t kFsInfoSignature = 0x61417272;
constexpr uint32_t kFat32HighestCluster = 0x0FFFFFF6;

bool _HasSignature(const uint8_t* sector) { return sector[510] == 0x55 && sector[511] == 0xAA; }

bool _ServedKind(int32_t kind) { return kind == 3 || kind == 4 || kind == 7; }

uint32_t _mountGeneration = 0;

}  // namespace

int16_t tFatVolume::Mount(tSectorDevice* device) {
    Release();
    if (!device || !_ServedKind(device->Kind()) || !device->Present() ||
        device->SectorSize() != kSectorSize || device->SectorCount() <= 0)
        return kFatBadDevice;
    const uint32_t deviceSectors = static_cast<uint32_t>(device->SectorCount());

    // Reads go through mDevice; it is cleared again on every failure below.
    mDevice = device;
    mVolumeStart = 0;
    mVolumeSectors = deviceSectors;
    uint8_t sector[kSectorSize];
    if (!_ReadDevice(0, sector, 1)) {
        Release();
        return kFatNoVolume;
    }
    if (!_HasSignature(sector)) {
        Release();
        return kFatBadVolume;
    }
    for (int32_t i = 0; i < 4; ++i) {
        const uint8_t* entry = sector + 446 + 16 * i;
        if (!std::ranges::count(kFatPartitionTypes, entry[4])) continue;
        const uint32_t start = GetLe32(entry + 8);
        const uint32_t length = GetLe32(entry + 12);
        // An entry that points at the table itself or outside the medium is not a partition.
        if (start == 0 || length == 0 || start >= deviceSectors) continue;
        mPartitionStart = static_cast<int32_t>(start);
        mPartitionKind = entry[4] == 11 ? 2 : entry[4] == 12 ? 1 : 0;
        mVolumeStart = start;
        mVolumeSectors = std::min(length, deviceSectors - start);
        break;
    }

    uint8_t boot[kSectorSize];
    if (!_ReadDevice(mVolumeStart, boot, 1)) {
        Release();
        return kFatNoVolume;
    }
    if (!_HasSignature(boot)) {
        Release();
        return kFatBadVolume;
    }
    const uint32_t bytesPerSector = GetLe16(boot + 11);
    const uint32_t sectorsPerCluster = boot[13];
    const uint32_t reserved = GetLe16(boot + 14);
    const uint32_t fats = boot[16];
    const uint32_t rootEntries = GetLe16(boot + 17);
    const uint32_t total = GetLe16(boot + 19) ? GetLe16(boot + 19) : GetLe32(boot + 32);
    const uint32_t fatSize16 = GetLe16(boot + 22);
    const uint32_t sectorsPerFat = fatSize16 ? fatSize16 : GetLe32(boot + 36);
    const bool powerOfTwo = sectorsPerCluster && !(sectorsPerCluster & (sectorsPerCluster - 1));
    if (bytesPerSector != kSectorSize || !powerOfTwo || reserved < 1 || fats < 1 || fats > 4 ||
        sectorsPerFat == 0 || total == 0) {
        Release();
        return kFatBadVolume;
    }
    const uint32_t rootSectors = (rootEntries * 32 + kSectorSize - 1) / kSectorSize;
    const uint64_t fixed = uint64_t{reserved} + uint64_t{fats} * sectorsPerFat + rootSectors;
    if (fixed >= total) {
        Release();
        return kFatBadVolume;
    }
    const uint32_t clusters = static_cast<uint32_t>((total - fixed) / sectorsPerCluster);
    const int16_t type = clusters <= 4084 ? kFat12 : clusters <= 65524 ? kFat16 : kFat32;
    // FAT entries the FAT can hold; it must cover every cluster.
    const uint64_t fatEntries = type == kFat12   ? uint64_t{sectorsPerFat} * kSectorSize * 2 / 3
                                : type == kFat16 ? uint64_t{sectorsPerFat} * kSectorSize / 2
                                                 : uint64_t{sectorsPerFat} * kSectorSize / 4;
    const bool rootOk = type == kFat32 ? rootEntries == 0 && fatSize16 == 0 : rootEntries > 0;
    if (clusters < 2 || fatEntries < uint64_t{clusters} + 2 || !rootOk ||
        clusters + 1 > kFat32HighestCluster) {
        Release();
        return kFatBadVolume;
    }

    mType = type;
    mSectorsPerCluster = sectorsPerCluster;
    mBytesPerCluster = sectorsPerCluster * kSectorSize;
    mReservedSectors = reserved;
    mFatCount = fats;
    mSectorsPerFat = sectorsPerFat;
    mRootEntries = rootEntries;
    mTotalSectors = total;
    mHighestCluster = clusters + 1;
    mNextFree = 2;
    mFreeCount = -1;
    if (type == kFat32) {
        mRootStart = 0;
        mRootSectors = 0;
        mFirstDataSector = reserved + fats * sectorsPerFat;
        mRootCluster = GetLe32(boot + 44);
        mSerialNumber = GetLe32(boot + 67);
        if (!ValidCluster(mRootCluster)) {
            Release();
            return kFatBadVolume;
        }
        const uint32_t backup = GetLe16(boot + 50);
        mBackupBootSector = backup >= 1 && backup < reserved ? backup : 0;
        const uint32_t info = GetLe16(boot + 48);
        if (info >= 1 && info < reserved && ReadSectors(info, sector, 1) &&
            GetLe32(sector) == kFsInfoLeadSignature && GetLe32(sector + 484) == kFsInfoSignature) {
            mFsInfoSector = info;
            // A hint outside the cluster range is ignored.
            const uint32_t hint = GetLe32(sector + 492);
            if (ValidCluster(hint)) mNextFree = hint;
        }
    } else {
        mRootStart = reserved + fats * sectorsPerFat;
        mRootSectors = rootSectors;
        mFirstDataSector = mRootStart + rootSectors;
        mRootCluster = 0;
        mSerialNumber = GetLe32(boot + 39);
    }
    mGeneration = ++_mountGeneration;
    if (type == kFat32 && FreeClusters() < 0) {
        Release();
        return kFatNoVolume;
    }
    return kFatOk;
}

void tFatVolume::Release() {
    mDevice = nullptr;
    mPartitionStart = -1;
    mPartitionKind = -1;
    mVolumeStart = 0;
    mVolumeSectors = 0;
    mFsInfoSector = 0;
    mFsInfoDirty = false;
    mBackupBootSector = 0;
    mFatCacheValid = false;
    mFatCacheDirty = false;
    mBufferValid = false;
    mFreeCount = -1;
    _ClearRuns();
}

bool tFatVolume::Flush() {
    if (!mDevice) return false;
    bool ok = _FlushFatSector();
    if (mType == kFat32 && mFsInfoSector && mFsInfoDirty) {
        uint8_t info[kSectorSize];
        if (ReadSectors(mFsInfoSector, info, 1) && GetLe32(info) == kFsInfoLeadSignature &&
            GetLe32(info + 484) == kFsInfoSignature) {
            PutLe32(info + 488, mFreeCount >= 0 ? static_cast<uint32_t>(mFreeCount) : 0xFFFFFFFF);
            PutLe32(info + 492, mNextFree);
            ok = WriteSectors(mFsInfoSector, info, 1) && ok;
        }
        mFsInfoDirty = false;
    }
    return ok;
}

bool tFatVolume::_ReadDevice(uint32_t absolute, uint8_t* buffer, uint32_t count) {
    const uint32_t piece = static_cast<uint32_t>(std::max(mDevice->GetMaxReadSectors(), 1));
    while (count > 0) {
        const uint32_t n = std::min(piece, count);
        const uint8_t* data =
            mDevice->ReadSectors(static_cast<int32_t>(absolute), static_cast<int32_t>(n));
        if (!data)
            data = mDevice->ReadSectors(static_cast<int32_t>(absolute), static_cast<int32_t>(n));
        if (!data) {
            std::memset(buffer, 0, size_t{count} * kSectorSize);
            return false;
        }
        std::memcpy(buffer, data, size_t{n} * kSectorSize);
        buffer += size_t{n} * kSectorSize;
        absolute += n;
        count -= n;
    }
    return true;
}

bool tFatVolume::ReadSectors(uint32_t sector, uint8_t* buffer, uint32_t count) {
    if (!mDevice || uint64_t{sector} + count > mVolumeSectors) {
        if (buffer) std::memset(buffer, 0, size_t{count} * kSectorSize);
        return false;
    }
    return _ReadDevice(mVolumeStart + sector, buffer, count);
}

bool tFatVolume::WriteSectors(uint32_t sector, const uint8_t* buffer, uint32_t count) {
    if (!mDevice || uint64_t{sector} + count > mVolumeSectors) return false;
    if (buffer != mBuffer && mBufferValid && mBufferSector >= sector &&
        mBufferSector - sector < count)
        mBufferValid = false;
    const uint32_t fatSector = mReservedSectors + mFatCacheSector;
    if (buffer != mFatCache && mFatCacheValid && fatSector >= sector && fatSector - sector < count)
        mFatCacheValid = mFatCacheDirty = false;
    const uint32_t piece = static_cast<uint32_t>(std::max(mDevice->GetMaxWriteSectors(), 1));
    uint32_t absolute = mVolumeStart + sector;
    while (count > 0) {
        const uint32_t n = std::min(piece, count);
        if (!mDevice->WriteSectors(static_cast<int32_t>(absolute), buffer, static_cast<int32_t>(n)))
            return false;
        buffer += size_t{n} * kSectorSize;
        absolute += n;
        count -= n;
    }
    return true;
}

uint8_t* tFatVolume::LoadSector(uint32_t sector) {
    if (mBufferValid && mBufferSector == sector) return mBuffer;
    mBufferValid = false;
    if (!ReadSectors(sector, mBuffer, 1)) return nullptr;
    mBufferSector = sector;
    mBufferValid = true;
    return mBuffer;
}

uint8_t* tFatVolume::ZeroSector(uint32_t sector) {
    std::memset(mBuffer, 0, sizeof mBuffer);
    mBufferSector = sector;
    mBufferValid = true;
    return mBuffer;
}

bool tFatVolume::StoreSector() {
    if (!mBufferValid) return false;
    if (WriteSectors(mBufferSector, mBuffer, 1)) return true;
    mBufferValid = false;
    return false;
}

bool tFatVolume::_LoadFatSector(uint32_t index) {
    if (mFatCacheValid && mFatCacheSector == index) return true;
    if (!_FlushFatSector()) return false;
    mFatCacheValid = false;
    if (index >= mSectorsPerFat || !ReadSectors(mReservedSectors + index, mFatCache, 1))
        return false;
    mFatCacheSector = index;
    mFatCacheValid = true;
    return true;
}

bool tFatVolume::_FlushFatSector() {
    if (!mFatCacheValid || !mFatCacheDirty) return true;
    // Every copy of the FAT is kept equal, as checkers compare them.
    for (uint32_t copy = 0; copy < mFatCount; ++copy)
        if (!WriteSectors(mReservedSectors + copy * mSectorsPerFat + mFatCacheSector, mFatCache, 1))
            return false;
    mFatCacheDirty = false;
    return true;
}

bool tFatVolume::_FatByte(uint32_t offset, uint8_t& byte) {
    if (!_LoadFatSector(offset / kSectorSize)) return false;
    byte = mFatCache[offset % kSectorSize];
    return true;
}

bool tFatVolume::_SetFatByte(uint32_t offset, uint8_t byte) {
    if (!_LoadFatSector(offset / kSectorSize)) return false;
    mFatCache[offset % kSectorSize] = byte;
    mFatCacheDirty = true;
    return true;
}

bool tFatVolume::ReadEntry(uint32_t cluster, uint32_t& value) {
    if (!mDevice || cluster > mHighestCluster) return false;
    if (mType == kFat12) {
        const uint32_t offset = cluster + cluster / 2;
        uint8_t low, high;
        if (!_FatByte(offset, low) || !_FatByte(offset + 1, high)) return false;
        const uint32_t word = low | (high << 8);
        value = cluster & 1 ? word >> 4 : word & 0xFFF;
        return true;
    }
    const uint32_t width = mType == kFat16 ? 2 : 4;
    const uint32_t offset = cluster * width;
    if (!_LoadFatSector(offset / kSectorSize)) return false;
    const uint8_t* p = mFatCache + offset % kSectorSize;
    value = width == 2 ? GetLe16(p) : GetLe32(p) & 0x0FFFFFFF;
    return true;
}

bool tFatVolume::WriteEntry(uint32_t cluster, uint32_t value) {
    if (!mDevice || cluster > mHighestCluster) return false;
    _ClearRuns();
    if (mType == kFat12) {
        value &= 0xFFF;
        const uint32_t offset = cluster + cluster / 2;
        uint8_t low, high;
        if (!_FatByte(offset, low)) return false;
        if (cluster & 1) {
            low = static_cast<uint8_t>((low & 0x0F) | ((value << 4) & 0xF0));
            high = static_cast<uint8_t>(value >> 4);
            return _SetFatByte(offset, low) && _SetFatByte(offset + 1, high);
        }
        if (!_FatByte(offset + 1, high)) return false;
        high = static_cast<uint8_t>((high & 0xF0) | ((value >> 8) & 0x0F));
        return _SetFatByte(offset, static_cast<uint8_t>(value)) && _SetFatByte(offset + 1, high);
    }
    const uint32_t width = mType == kFat16 ? 2 : 4;
    const uint32_t offset = cluster * width;
    if (!_LoadFatSector(offset / kSectorSize)) return false;
    uint8_t* p = mFatCache + offset % kSectorSize;
    if (width == 2) {
        p[0] = static_cast<uint8_t>(value);
        p[1] = static_cast<uint8_t>(value >> 8);
    } else {
        // The top four bits of a FAT32 entry are reserved and kept.
        PutLe32(p, (GetLe32(p) & 0xF0000000) | (value & 0x0FFFFFFF));
    }
    mFatCacheDirty = true;
    return true;
}

tFatVolume::tLink tFatVolume::_Classify(uint32_t value) const {
    // FAT12/16 values are widened only for the end-of-chain test.
    const uint32_t wide = mType == kFat12   ? value | 0x0FFFF000
                          : mType == kFat16 ? value | 0x0FFF0000
                                            : value;
    if (wide >= 0x0FFFFFF8) return kLinkEnd;
    return ValidCluster(value) ? kLinkNext : kLinkCorrupt;
}

tFatVolume::tLink tFatVolume::Next(uint32_t cluster, uint32_t& next) {
    uint32_t value;
    if (!ValidCluster(cluster) || !ReadEntry(cluster, value)) return kLinkCorrupt;
    const tLink link = _Classify(value);
    if (link == kLinkNext) next = value;
    return link;
}

int32_t tFatVolume::Run(uint32_t cluster, uint32_t wanted, uint32_t& following) {
    if (!ValidCluster(cluster) || wanted == 0) return -1;
    int32_t found = -1;
    for (int32_t i = 0; i < mRunCount; ++i)
        if (cluster >= mRuns[i].first && cluster - mRuns[i].first < mRuns[i].length) {
            found = i;
            break;
        }
    if (found < 0) {
        uint32_t length = 1;
        uint32_t current = cluster;
        uint32_t after = 0;
        for (;;) {
            uint32_t next;
            const tLink link = Next(current, next);
            if (link == kLinkCorrupt) return -1;
            if (link == kLinkEnd) break;
            if (next != current + 1) {
                after = next;
                break;
            }
            ++length;
            current = next;
        }
        const int32_t keep = std::min(mRunCount, kMaxRuns - 1);
        std::memmove(mRuns + 1, mRuns, sizeof(tRun) * keep);
        mRuns[0] = {cluster, length, after};
        mRunCount = keep + 1;
        found = 0;
    }
    const tRun& run = mRuns[found];
    const uint32_t available = run.first + run.length - cluster;
    const uint32_t length = std::min(available, wanted);
    following = length < available ? cluster + length : run.following;
    return static_cast<int32_t>(length);
}

bool tFatVolume::_FindFree(uint32_t from, uint32_t& cluster) {
    if (!ValidCluster(from)) from = 2;
    uint32_t candidate = from;
    for (uint32_t i = 0; i < mHighestCluster - 1; ++i) {
        uint32_t value;
        if (!ReadEntry(candidate, value)) return false;
        if (value == 0) {
            cluster = candidate;
            return true;
        }
        candidate = candidate == mHighestCluster ? 2 : candidate + 1;
    }
    return false;
}

void tFatVolume::_ChangeFree(int64_t delta) {
    if (mFreeCount >= 0) mFreeCount = std::max<int64_t>(mFreeCount + delta, 0);
    if (mType == kFat32) mFsInfoDirty = true;
}

bool tFatVolume::Allocate(uint32_t last, uint32_t count, uint32_t& first) {
    if (!mDevice || count == 0) return false;
    if (last && !ValidCluster(last)) return false;
    if (mFreeCount >= 0 && mFreeCount < count) return false;
    first = 0;
    uint32_t previous = last;
    uint32_t search = last ? last + 1 : mNextFree;
    uint32_t taken = 0;
    bool ok = true;
    while (taken < count) {
        uint32_t cluster;
        if (!_FindFree(search, cluster) || !WriteEntry(cluster, kEndOfChain)) {
            ok = false;
            break;
        }
        if (previous && !WriteEntry(previous, cluster)) {
            WriteEntry(cluster, 0);
            ok = false;
            break;
        }
        if (!first) first = cluster;
        previous = cluster;
        search = cluster + 1;
        ++taken;
    }
    if (!ok) {
        // Give back what was taken and end the old chain where it ended.
        if (last) WriteEntry(last, kEndOfChain);
        if (first) {
            _ChangeFree(-static_cast<int64_t>(taken));
            FreeChain(first);
        }
        first = 0;
        return false;
    }
    mNextFree = previous + 1 > mHighestCluster ? 2 : previous + 1;
    _ChangeFree(-static_cast<int64_t>(taken));
    return true;
}

bool tFatVolume::FreeChain(uint32_t first, uint32_t limit) {
    uint32_t current = first;
    int64_t freed = 0;
    bool ok = false;
    for (uint32_t steps = 0; steps < mHighestCluster && steps < limit; ++steps) {
        uint32_t value;
        // A free cluster inside a chain means the chain is damaged: stop there.
        if (!ValidCluster(current) || !ReadEntry(current, value) || value == 0 ||
            !WriteEntry(current, 0))
            break;
        ++freed;
        if (current < mNextFree) mNextFree = current;
        const tLink link = _Classify(value);
        if (link == kLinkEnd) ok = true;
        if (link != kLinkNext) break;
        current = value;
    }
    _ChangeFree(freed);
    return ok;
}

int64_t tFatVolume::FreeClusters() {
    if (!mDevice) return -1;
    if (mFreeCount >= 0) return mFreeCount;
    if (!_FlushFatSector()) return -1;
    int64_t count = 0;
    if (mType == kFat12) {
        for (uint32_t cluster = 2; cluster <= mHighestCluster; ++cluster) {
            uint32_t value;
            if (!ReadEntry(cluster, value)) return -1;
            if (value == 0) ++count;
        }
    } else {
        constexpr uint32_t kChunk = 16;
        uint8_t chunk[kChunk * kSectorSize];
        const uint32_t width = mType == kFat16 ? 2 : 4;
        const uint32_t perSector = kSectorSize / width;
        const uint32_t lastSector = mHighestCluster / perSector;
        for (uint32_t s = 0; s <= lastSector; s += kChunk) {
            const uint32_t n = std::min(kChunk, lastSector + 1 - s);
            if (!ReadSectors(mReservedSectors + s, chunk, n)) return -1;
            for (uint32_t i = 0; i < n * perSector; ++i) {
                const uint32_t cluster = s * perSector + i;
                if (cluster < 2 || cluster > mHighestCluster) continue;
                const uint8_t* p = chunk + i * width;
                const uint32_t value = width == 2 ? GetLe16(p) : GetLe32(p) & 0x0FFFFFFF;
                if (value == 0) ++count;
            }
        }
    }
    mFreeCount = count;
    if (mType == kFat32) mFsInfoDirty = true;
    return count;
}

bool tFatVolume::WriteBootLabel(const uint8_t label[11]) {
    const uint32_t labelAt = mType == kFat32 ? 71 : 43;
    const uint32_t signatureAt = mType == kFat32 ? 66 : 38;
    const uint32_t sectors[2] = {0, mBackupBootSector};
    uint8_t boot[kSectorSize];
    for (int32_t i = 0; i < (mBackupBootSector ? 2 : 1); ++i) {
        if (!ReadSectors(sectors[i], boot, 1)) return false;
        if (boot[signatureAt] != 0x29) continue;
        std::memcpy(boot + labelAt, label, 11);
        if (!WriteSectors(sectors[i], boot, 1)) return false;
    }
    return true;
}
