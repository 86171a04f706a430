// A storage device whose medium is addressed in sectors (memory card, card image): it mounts
// the medium as a FAT volume through the FAT layer, or else as the unit's own block-table
// format, and presents the volume's files as the device's flat file table. Derived classes
// supply the sector operations; the storage manager calls the rest under the storage lock.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "storage/devices/SectorDevice.h"

class tFatVolumeDevice : public tSectorDevice {
public:
    // Result codes of CreateFile.
    enum tCreateResult : int32_t {
        kCreateDone = 0,
        kCreateVolumeFull = 1,
        kCreateNoEntry = 2,
        kCreateFailed = 3,
        kCreateNotFormatted = 4,
        kCreateBadName = 5,
        kCreateTooManyOpen = 6,
        kCreateNameTaken = 8,
    };

    static constexpr int16_t kMaxFatFiles = 1024;
    static constexpr int16_t kMaxHeldHandles = 19;
    static constexpr int32_t kBlockSize = 8192;
    static constexpr int16_t kChartKind = 12;
    // Folder levels below the root that the file scan descends.
    static constexpr int16_t kMaxScanDepth = 16;

    tFatVolumeDevice(int16_t instance, int16_t slot);
    ~tFatVolumeDevice() override;
    // Whether FormatVolume takes the label: Latin-1 letters, digits, blanks and the marks a FAT
    // volume label allows, not only blanks. Pages ask before they ask the user to format.
    static bool FormatLabelAllowed(const tString& label);

    int32_t Mount() override;
    bool UsesSectorCache() override { return true; }
    void ForgetFiles() override;
    bool IsFileListed(int16_t index) override;
    int32_t CheckFileName(const tString& name) override;
    int32_t GetFileSize(int16_t index) override;
    int16_t GetFileAttributes(int16_t index) override;
    int32_t GetFileKind(int16_t index) override;
    tString& GetFileName(tString& name, int16_t index) override;
    int32_t GetFileDate(int16_t index) override;
    tString& GetVolumeName(tString& name) override;
    int32_t FormatVolume(const tString& label) override;
    int32_t FormatBlockTable(const tString& name) override;
    int32_t SetVolumeName(const tString& label) override;
    int32_t DeleteFile(int16_t index) override;
    int32_t RenameFile(int16_t index, const tString& name) override;
    // FAT mode only; the block-table format has no way to do it safely.
    int32_t ReplaceFile(int16_t index, int16_t replaced) override;
    int32_t CreateFile(int32_t fileId, const tString& name, int32_t date, uint8_t attributes,
                       int32_t kind, int32_t expectedSize, int16_t& index) override;
    bool ExtendFile(int16_t index) override;
    int32_t GetAllocationUnit() override;
    bool OpenFile(int16_t index) override;
    void CloseFile(int16_t index) override;
    bool OpenFileForWrite(int16_t index) override;
    void CloseFileForWrite(int16_t index, int32_t finalSize) override;
    bool HasFileId(int16_t index, int32_t id) override;
    void SetFileId(int16_t index, int32_t id) override;
    int32_t GetFileId(int16_t index) override;
    const uint8_t* ReadBlock(int16_t index, int32_t offset) override;
    void WriteBlock(int16_t index, int32_t offset, const uint8_t* data) override;
    int32_t GetVolumeFormat(int32_t& format) override;
    int16_t GetTransferSize() override { return kBlockSize; }

    bool FatMode() const { return mFatMode != 0; }
    // FAT handles held by all devices.
    static int16_t HeldHandles();

protected:
    // Closes this device's FAT handles, writes the volume back and detaches it from the FAT
    // layer. Derived destructors call it while their sector operations still work.
    void DetachVolume();
    // The FAT volume number of this device (its slot).
    int16_t Volume() const { return mSlot; }

private:
    struct tFatEntry {
        uint8_t used = 0;
        std::string path;  // "A:\FOLDER\NAME.EXT", 8-bit
        int32_t fileId = -1;
        int32_t kind = 0;
        int32_t size = 0;
        int16_t handle = -1;
        int16_t openCount = 0;
        uint8_t writeError = 0;
    };
    struct tBlockList {
        std::vector<uint16_t> blocks;
        int32_t fileId = -1;
    };
    struct tDirItem {
        uint32_t size = 0;
        uint16_t firstBlock = 0;
        uint16_t attributes = 0;
        uint16_t kind = 0;
        char name[30] = {};
        uint32_t date = 0;
    };

    void _ScanFat();
    struct tFolderScan;
    void _ScanFolder(const std::string& folder, int16_t depth, tFolderScan& scan);
    tFatEntry* _Entry(int16_t index);
    tFatEntry& _GrowEntry(int16_t index);
    void _CloseHandle(tFatEntry& entry);
    bool _NameTaken(const tString& name, int16_t except);
    std::string _Root() const;

    bool _MountBlockTable();
    int16_t _DirectoryBlocks(int32_t fileCount) const;
    bool _AllocateBlock(tBlockList& list);
    void _FreeBlocks(tBlockList& list, size_t keep);
    bool _WriteDirectory();
    int32_t _BlockSector(const tBlockList& list, int32_t offset) const;
    bool _ReadBlockTableBlock(int32_t block, uint8_t* out);
    bool _WriteBlockTableBlock(int32_t block, const uint8_t* data);
    bool _BlockTableItem(int16_t index) const;

    char mVolumeName[30] = {};
    int16_t mFirstDirectoryBlock = 0;
    int16_t mDirectoryCopies = 2;
    int16_t mDirectoryBlocks = 0;
    int32_t mTotalBlocks = 0;
    std::vector<uint16_t> mBlockMap;
    std::vector<tDirItem> mItems;
    std::vector<tBlockList> mBlockLists;
    std::vector<tFatEntry> mEntries;
    uint8_t mFatMode = 0;
    std::vector<uint8_t> mSectorBuffer;
    int16_t mHandles = 0;
};
