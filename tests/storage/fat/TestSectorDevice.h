// The storage-device operations a sector device under test does not need: each returns its
// value for an absent entry. Derived test devices supply the medium.
#pragma once

#include <cstdint>

#include "storage/devices/SectorDevice.h"

class tTestSectorDevice : public tSectorDevice {
public:
    tTestSectorDevice(int32_t kind, int32_t maxSectors)
        : tSectorDevice(0, 0), mMaxSectors(maxSectors) {
        mKind = kind;
    }

    // Reads or writes touching sectors at or beyond these fail (-1: none).
    int32_t failReadsFrom = -1;
    int32_t failWritesFrom = -1;
    // After this many more writes every write fails, as when the power goes (-1: no limit).
    int64_t writesLeft = -1;
    int64_t reads = 0;
    int64_t writes = 0;

    // Sets the sector count and present from GetSectorCount.
    int32_t Mount() override {
        int32_t count = 0;
        GetSectorCount(count);
        mSectorCount = count;
        mPresent = count > 0;
        return 0;
    }
    bool UsesSectorCache() override { return true; }
    bool IsFileListed(int16_t) override { return false; }
    int32_t GetFileSize(int16_t) override { return 0; }
    int16_t GetFileAttributes(int16_t) override { return 0; }
    int32_t GetFileKind(int16_t) override { return 0; }
    tString& GetFileName(tString& name, int16_t) override { return name; }
    int32_t GetFileDate(int16_t) override { return 0; }
    tString& GetVolumeName(tString& name) override { return name; }
    int32_t FormatVolume(const tString&) override { return 6; }
    int32_t SetVolumeName(const tString&) override { return 1; }
    int32_t DeleteFile(int16_t) override { return 2; }
    int32_t RenameFile(int16_t, const tString&) override { return 1; }
    int32_t CreateFile(int32_t, const tString&, int32_t, uint8_t, int32_t, int32_t,
                       int16_t& index) override {
        index = -1;
        return 4;
    }
    bool ExtendFile(int16_t) override { return false; }
    int32_t GetAllocationUnit() override { return 512; }
    bool HasFileId(int16_t, int32_t) override { return false; }
    void SetFileId(int16_t, int32_t) override {}
    int32_t GetFileId(int16_t) override { return -1; }
    const uint8_t* ReadBlock(int16_t, int32_t) override { return nullptr; }
    void WriteBlock(int16_t, int32_t, const uint8_t*) override {}
    bool IsMediaReady() override { return true; }
    int32_t GetMediaIdentity() override { return 0; }

    int32_t GetMaxReadSectors() override { return mMaxSectors; }
    int32_t GetMaxWriteSectors() override { return mMaxSectors; }

protected:
    // False when the transfer is out of range or meant to fail.
    bool Allowed(int32_t first, int32_t count, int32_t failFrom) const {
        if (first < 0 || count <= 0 || count > mMaxSectors || first + count > mSectorCount)
            return false;
        return failFrom < 0 || first + count <= failFrom;
    }

    int32_t mMaxSectors;
};
