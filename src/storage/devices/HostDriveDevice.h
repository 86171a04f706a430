// A storage device that presents host files without any card format. Instance 0 lists the
// host map folder "Maps0" in the emulator's data folder (and its "SeaChart/Charts"
// sub-folder); instance 1
// lists the PC's removable card drive, notices cards being exchanged and can create files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "storage/devices/StorageDevice.h"

class tHostDriveDevice : public tStorageDevice {
public:
    static constexpr int16_t kMaxFiles = 1024;
    static constexpr int16_t kStartSectorSize = 16384;
    static constexpr int16_t kSectorSize = 512;
    static constexpr int32_t kAllocationUnit = 8192;
    static constexpr int32_t kMaxLabel = 20;

    enum tCode : int32_t {
        kTableFull = 2,
        kNotSupported = 3,
        kNoVolume = 4,
        kBadName = 5,
    };

    tHostDriveDevice(int16_t instance, int16_t slot);
    ~tHostDriveDevice() override;

    int32_t Mount() override;
    bool UsesSectorCache() override { return true; }
    void ForgetFiles() override;
    bool IsFileListed(int16_t index) override;
    // Names of created files: no separators, no names of dots only, nothing a card name
    // refuses.
    int32_t CheckFileName(const tString& name) override;
    int32_t GetFileSize(int16_t index) override;
    int16_t GetFileAttributes(int16_t) override { return 0; }
    int32_t GetFileKind(int16_t index) override;
    tString& GetFileName(tString& name, int16_t index) override;
    int32_t GetFileDate(int16_t) override { return 0; }
    tString& GetVolumeName(tString& name) override;
    int32_t FormatVolume(const tString&) override { return kNotSupported; }
    int32_t SetVolumeName(const tString&) override { return 2; }
    int32_t DeleteFile(int16_t) override { return kNotSupported; }
    int32_t RenameFile(int16_t, const tString&) override { return kNotSupported; }
    // On the card drive only. A name that exists is written under a temporary name and
    // replaces the old file when it is closed.
    int32_t CreateFile(int32_t fileId, const tString& name, int32_t date, uint8_t attributes,
                       int32_t kind, int32_t expectedSize, int16_t& index) override;
    bool ExtendFile(int16_t) override { return true; }
    int32_t GetAllocationUnit() override { return kAllocationUnit; }
    // Appending opens the host file on the card drive; the folder takes no writes.
    bool OpenFileForWrite(int16_t index) override;
    void CloseFileForWrite(int16_t index, int32_t finalSize) override;
    bool HasFileId(int16_t index, int32_t id) override;
    void SetFileId(int16_t index, int32_t id) override;
    int32_t GetFileId(int16_t index) override;
    const uint8_t* ReadBlock(int16_t index, int32_t offset) override;
    void WriteBlock(int16_t index, int32_t offset, const uint8_t* data) override;
    bool IsMediaReady() override { return GetMediaIdentity() != -1; }
    // Instance 0: always 1. Instance 1: the card's identity, -1 without a card; a change is
    // reported once as the new identity plus 1 so that the manager remounts.
    int32_t GetMediaIdentity() override;

    const std::string& Folder() const { return mFolder; }

private:
    struct tEntry {
        std::string path;
        int32_t fileId = -1;
        int32_t size = 0;
        int32_t kind = 0;
        int32_t openCount = 0;
        int writeFile = -1;    // the open host file while the entry is being written
        std::string tempPath;  // set while a new file is written under a temporary name
        bool failed = false;   // a write to the host file failed
    };

    bool _Used(int16_t index) const { return index >= 0 && index < mUsed; }
    void _Scan(const std::string& folder);
    void _Add(const std::string& folder, const std::string& name);
    void _CloseWrites(bool keep);
    void _RefreshFree();

    bool mCardDrive = false;
    std::string mFolder;
    std::string mCardFolder;
    std::string mLabel;
    std::vector<tEntry> mEntries;
    int16_t mUsed = 0;
    int32_t mRemembered = 0;
};
