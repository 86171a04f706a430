// The built-in demo maps: up to ten files packed in one host file that comes with the program
// ("BackGroundMap16.sp" and the instance digit, in the folder start-up found the world map in),
// presented as a read-only device.
#pragma once

#include <cstdint>
#include <cstdio>

#include "storage/devices/StorageDevice.h"

class tDemoRomDevice : public tStorageDevice {
public:
    static constexpr int16_t kMaxFiles = 10;
    static constexpr int16_t kSectorSize = 512;
    static constexpr int32_t kDefaultSize = 0x1000000;
    static constexpr int32_t kMaxPosition = 0xFFFFFF;

    // Stored kinds of the ROM's file table.
    enum tStoredKind : int16_t {
        kStoredBackgroundMap = 5,
        kStoredDemoChart = 1000,
        kStoredDemoSonar = 2000,
    };

    tDemoRomDevice(int16_t instance, int16_t slot);
    ~tDemoRomDevice() override;

    int32_t Mount() override;
    bool UsesSectorCache() override { return false; }
    bool IsFileListed(int16_t index) override { return ValidIndex(index); }
    int32_t GetFileSize(int16_t index) override;
    int16_t GetFileAttributes(int16_t) override { return 0; }
    int32_t GetFileKind(int16_t index) override;
    tString& GetFileName(tString& name, int16_t index) override;
    int32_t GetFileDate(int16_t) override { return 0; }
    tString& GetVolumeName(tString& name) override;
    int32_t FormatVolume(const tString&) override { return 3; }
    int32_t SetVolumeName(const tString&) override { return 2; }
    int32_t DeleteFile(int16_t) override { return 3; }
    int32_t RenameFile(int16_t, const tString&) override { return 3; }
    int32_t CreateFile(int32_t, const tString&, int32_t, uint8_t, int32_t, int32_t,
                       int16_t& index) override {
        index = -1;
        return 7;
    }
    bool ExtendFile(int16_t) override { return false; }
    int32_t GetAllocationUnit() override { return 0; }
    bool HasFileId(int16_t index, int32_t id) override;
    void SetFileId(int16_t index, int32_t id) override;
    int32_t GetFileId(int16_t index) override;
    const uint8_t* ReadBlock(int16_t index, int32_t offset) override;
    void WriteBlock(int16_t, int32_t, const uint8_t*) override {}
    bool IsMediaReady() override { return true; }
    int32_t GetMediaIdentity() override { return 0; }

private:
    struct tRomFile {
        int32_t fileId = -1;
        int32_t offset = 0;
        int32_t size = 0;
        int16_t storedKind = 0;
    };

    FILE* mRom = nullptr;
    int64_t mRomLength = 0;
    tRomFile mFiles[kMaxFiles];
};
