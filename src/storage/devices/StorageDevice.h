// The abstract storage device: every volume the unit reads files from (memory card, host
// folder, demo maps, image files) presents a flat table of files through these operations.
// The storage manager owns the devices and calls every operation with the storage lock held.
#pragma once

#include <cstdint>

#include "base/text/String.h"
#include "kernel/memory/RefPtr.h"

// The card details a device may report (the rest of the storage manager's device record is
// filled from the device's common fields).
struct tDeviceInfo {
    int32_t kind = -1;
    uint8_t present = 0;
    uint8_t formatted = 0;
    uint64_t capacity = 0;
    uint64_t usedBytes = 0;
    int16_t transferSize = 0;
    int16_t fileCount = 0;
    // Card details, valid only when cardDetailsValid is 1.
    uint8_t cardDetailsValid = 0;
    int32_t manufacturer = 0;  // 24 bits of the card identification register
    tString productName;       // seven characters
    int16_t hardwareRevision = 0;
    int16_t firmwareRevision = 0;
    int32_t serialNumber = 0;  // 24 bits
    int16_t manufacturingMonth = 0;
    int16_t manufacturingYear = 0;
};

class tStorageDevice {
public:
    enum tKind : int32_t {
        kKindDemoRom = 0,
        kKindInternalFlash = 1,
        kKindCardImage = 2,
        kKindSpiCard = 3,
        kKindHostDrive = 4,
        kKindFileList = 5,
        kKindSingleFile = 6,
    };

    // Volume formats reported by GetVolumeFormat.
    enum tVolumeFormat : int32_t {
        kFormatNone = 0,
        kFormatHostFiles = 1,
        kFormatBlockTable = 2,
        kFormatFat = 3,
    };

    // Results of FormatVolume. Every one but kFormatDone and kFormatFailed is a refusal found
    // before anything was written: the medium is as it was.
    enum tFormatResult : int32_t {
        kFormatDone = 0,
        kFormatNotPresent = 1,
        kFormatChartFiles = 3,  // chart files are on the card (devices never formatted say 3 too)
        kFormatBadLabel = 5,
        kFormatFailed = 6,
        kFormatWriteProtected = 7,
    };

    tStorageDevice(int16_t instance, int16_t slot);
    virtual ~tStorageDevice();
    tStorageDevice(const tStorageDevice&) = delete;
    tStorageDevice& operator=(const tStorageDevice&) = delete;

    virtual int32_t Mount() = 0;
    virtual bool UsesSectorCache() = 0;
    virtual void ForgetFiles() {}
    virtual bool IsFileListed(int16_t index) = 0;
    // 0 when the name is acceptable, 2 when not.
    virtual int32_t CheckFileName(const tString& name);
    virtual int32_t GetFileSize(int16_t index) = 0;
    virtual int16_t GetFileAttributes(int16_t index) = 0;
    virtual int32_t GetFileKind(int16_t index) = 0;
    virtual tString& GetFileName(tString& name, int16_t index) = 0;
    // Seconds since 2000-01-01 00:00:00; 0 when the device keeps no dates.
    virtual int32_t GetFileDate(int16_t index) = 0;
    virtual tString& GetVolumeName(tString& name) = 0;
    virtual int32_t FormatVolume(const tString& label) = 0;
    virtual int32_t FormatBlockTable(const tString& name);
    virtual int32_t SetVolumeName(const tString& label) = 0;
    virtual int32_t DeleteFile(int16_t index) = 0;
    virtual int32_t RenameFile(int16_t index, const tString& name) = 0;
    // The closed file at index takes the place of the file at replaced, which goes: the entry
    // at index then bears the old name, the one at replaced is free (its catalogue entry is the
    // caller's). A stop part-way leaves the old name naming a whole file. 0 done; 2 bad
    // index; 3 refused or failed, both files as they were; kReplaceUnsupported by devices that
    // cannot.
    static constexpr int32_t kReplaceUnsupported = 4;
    virtual int32_t ReplaceFile(int16_t index, int16_t replaced);
    // The index is -1 on failure; expectedSize is 0 when the caller gives none.
    virtual int32_t CreateFile(int32_t fileId, const tString& name, int32_t date,
                               uint8_t attributes, int32_t kind, int32_t expectedSize,
                               int16_t& index) = 0;
    virtual bool ExtendFile(int16_t index) = 0;
    virtual int32_t GetAllocationUnit() = 0;
    virtual bool OpenFile(int16_t index);
    virtual void CloseFile(int16_t index);
    virtual bool OpenFileForWrite(int16_t index);
    virtual void CloseFileForWrite(int16_t index, int32_t finalSize);
    virtual void FlushFile(int16_t index);
    virtual bool HasFileId(int16_t index, int32_t id) = 0;
    virtual void SetFileId(int16_t index, int32_t id) = 0;
    virtual int32_t GetFileId(int16_t index) = 0;
    // 0 done, 2 wrong guard word.
    virtual int32_t EnableWrite(uint32_t guard);
    // Sector-size bytes of the file at the offset, in the block buffer; null on failure.
    virtual const uint8_t* ReadBlock(int16_t index, int32_t offset) = 0;
    virtual void WriteBlock(int16_t index, int32_t offset, const uint8_t* data) = 0;
    virtual void PollMedia() {}
    virtual bool IsMediaReady() = 0;
    // Changes when the medium is exchanged; -1 when there is none.
    virtual int32_t GetMediaIdentity() = 0;
    virtual void GetCardInfo(tDeviceInfo& info);
    virtual int32_t GetVolumeFormat(int32_t& format);
    virtual int16_t GetTransferSize();

    // Non-virtual operations that call one device operation under the storage lock (defined
    // with the storage manager, whose sector cache LockedReadBlock and LockedWrite use).
    int32_t LockedGetFileSize(int16_t index);
    bool LockedHasFileId(int16_t index, int32_t id);
    bool LockedOpenFile(int16_t index);
    void LockedCloseFile(int16_t index);
    bool LockedOpenFileForWrite(int16_t index);
    void LockedCloseFileForWrite(int16_t index, int32_t finalSize);
    int32_t LockedGetAllocationUnit();
    int32_t LockedGetFileId(int16_t index);
    bool LockedExtendFile(int16_t index);
    void LockedFlushFile(int16_t index);
    int32_t LockedReplaceFile(int16_t index, int16_t replaced);
    // Writes length bytes at offset in whole sectors after invalidating the cached blocks of
    // the range; a short final piece is padded with zeros, never read past the data.
    void LockedWrite(int16_t index, int32_t offset, const uint8_t* data, int32_t length);
    // The bytes from offset to the end of its block (512 bytes through the cache, else a
    // device sector) after carryLength carried bytes, in out (length bytes); false on failure.
    bool LockedReadBlock(int16_t index, int32_t offset, const uint8_t* carry,
                         int32_t carryLength, tRefPtr<uint8_t>& out, int32_t& length,
                         bool useCache);
    // The same bytes (no carry) copied into the caller's buffer, under one storage lock that
    // also checks that the file at index still has the id: kCopyDone with length bytes,
    // kCopyFileGone, kCopyReadFailed, or kCopyWontFit (nothing read) when a whole block would
    // not fit capacity.
    static constexpr int32_t kCopyWontFit = -1;
    static constexpr int32_t kCopyFileGone = 0;
    static constexpr int32_t kCopyDone = 1;
    static constexpr int32_t kCopyReadFailed = 2;
    int32_t LockedCopyFileBlock(int16_t index, int32_t id, int32_t offset, uint8_t* buffer,
                                int32_t capacity, int32_t& length, bool useCache);

    int16_t FileCount() const { return mFileCount; }
    uint64_t FreeBytes() const { return mFreeBytes; }
    int16_t Instance() const { return mInstance; }
    int32_t SectorCount() const { return mSectorCount; }
    int16_t SectorSize() const { return mSectorSize; }
    int16_t Slot() const { return mSlot; }
    bool Present() const { return mPresent != 0; }
    bool Formatted() const { return mFormatted != 0; }
    int32_t Kind() const { return mKind; }
    const uint8_t* BlockBuffer() const { return mBlockBuffer; }

    void SetPresent(bool present) { mPresent = present ? 1 : 0; }
    void SetFormatted(bool formatted) { mFormatted = formatted ? 1 : 0; }
    void SetFreeBytes(uint64_t bytes) { mFreeBytes = bytes; }

protected:
    // False when the index names no entry of the file table.
    bool ValidIndex(int16_t index) const { return index >= 0 && index < mFileCount; }
    // Replaces the block buffer by one of size bytes (none for 0); false when out of memory.
    bool AllocateBlockBuffer(int32_t size);
    uint8_t* MutableBlockBuffer() { return mBlockBuffer; }

    int16_t mFileCount = 0;
    uint64_t mFreeBytes = 0;
    int16_t mInstance = 0;
    int32_t mSectorCount = 0;
    int16_t mSectorSize = 0;
    int16_t mSlot = 0;
    uint8_t mPresent = 0;
    uint8_t mFormatted = 0;
    int32_t mKind = 0;

private:
    // Under the storage lock: the block holding offset (through the cache into *cached, or
    // the device's block buffer), its size and offset's place in it; null on failure.
    const uint8_t* _BlockAt(int16_t index, int32_t offset, bool useCache, int32_t* blockBytes,
                            int32_t* inBlock, tRefPtr<uint8_t>* cached);

    uint8_t* mBlockBuffer = nullptr;
    int32_t mBlockBufferSize = 0;
};
