// A sector device over a host image file, for testing the FAT layer against images made and
// checked by other tools. Reads and writes can be made to fail from a given sector on.
#pragma once

#include <cstdint>
#include <string>

#include "storage/SectorDevice.h"

class tImageSectorDevice : public tSectorDevice {
public:
    // Kind 3 (memory card) in slot 0 unless told otherwise.
    explicit tImageSectorDevice(const std::string& path, int32_t kind = kKindSpiCard,
                                int32_t maxSectors = 64);
    ~tImageSectorDevice() override;

    // Sectors at or beyond these fail (-1: none).
    int32_t failReadsFrom = -1;
    int32_t failWritesFrom = -1;
    int64_t reads = 0;
    int64_t writes = 0;

    int32_t Mount() override;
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
    bool IsMediaReady() override { return mFile >= 0; }
    int32_t GetMediaIdentity() override { return 0; }

    void GetSectorCount(int32_t& count) override;
    int32_t GetMaxReadSectors() override { return mMaxSectors; }
    int32_t GetMaxWriteSectors() override { return mMaxSectors; }
    const uint8_t* ReadSectors(int32_t first, int32_t count) override;
    bool WriteSectors(int32_t first, const uint8_t* data, int32_t count) override;

private:
    int mFile = -1;
    int32_t mMaxSectors;
};
