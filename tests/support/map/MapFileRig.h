// A storage set-up for map tests, fuzz targets and benchmarks: a storage manager with four
// devices of in-memory files (slot 0 the built-in ROM device, device type 0; slot 1 a card;
// slot 2 the internal flash; slot 3 a host folder),
// files added by the test, and a list of opened maps that the map library's lookup serves (the
// catalogue's part, for tests that open maps without it). The destructor removes the manager,
// gives the lookup back to the catalogue and empties the map symbol store.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "kernel/memory/RefPtr.h"
#include "map/file/QV7Library.h"
#include "storage/devices/StorageDevice.h"
#include "storage/flash/StorageManager.h"

struct tMemoryFile {
    std::string name;
    std::vector<uint8_t> bytes;
    int32_t id = -1;
};

// A storage device whose files are byte vectors kept by its owner (outside the unit heap, so
// that leak checkers see them held). A file is listed until it has a catalogue id, so that
// AddDeviceFiles catalogues only the files added since the last time.
class tMemoryFileDevice : public tStorageDevice {
public:
    tMemoryFileDevice(int16_t slot, int32_t kind, std::vector<tMemoryFile>* files);

    int16_t AddFile(const std::string& name, std::vector<uint8_t> bytes);
    // Gives a file new contents; its catalogue id stays.
    void ReplaceFile(int16_t index, std::vector<uint8_t> bytes);

    int32_t Mount() override;
    bool UsesSectorCache() override { return false; }
    bool IsFileListed(int16_t index) override;
    int32_t GetFileSize(int16_t index) override;
    int16_t GetFileAttributes(int16_t) override { return 0; }
    // The kind of the file's extension; a map file (10) for an unknown one.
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
    int32_t GetMediaIdentity() override { return 1; }

private:
    std::vector<tMemoryFile>& mFiles;
};

// Reads everything an open library offers, the way later readers of map data will: every
// definition with the symbol numbers of its style, the names, name references and words, and
// feature records decoded with each definition's style at places in the file (the block grids
// of the regions and the start of the sections). Hostile-file tests and the fuzz target run it
// on every file that opens.
void ExerciseMapLibrary(const tRefPtr<tQV7Library>& library);

class tMapFileRig {
public:
    static constexpr int16_t kBuiltInSlot = 0;
    static constexpr int16_t kCardSlot = 1;
    static constexpr int16_t kFlashSlot = 2;
    static constexpr int16_t kHostFolderSlot = 3;
    static constexpr int16_t kSlots = 4;

    tMapFileRig();
    ~tMapFileRig();
    tMapFileRig(const tMapFileRig&) = delete;
    tMapFileRig& operator=(const tMapFileRig&) = delete;

    // Adds a file to a slot and catalogues it; returns its catalogue file id.
    int32_t AddFile(int16_t slot, const std::string& name, const std::vector<uint8_t>& bytes);
    // Opens the bytes as a new library whose map index is the number of maps in the list; a
    // usable map joins the list (as the map scan adds it to the catalogue).
    tRefPtr<tQV7Library> Open(const std::vector<uint8_t>& bytes, int16_t slot = kCardSlot);
    // Opens a file added before, the same way.
    tRefPtr<tQV7Library> OpenFile(int32_t fileId);
    // Opens the bytes from one card file that every call reuses (for long runs of files that
    // need not stay).
    tRefPtr<tQV7Library> OpenScratch(const std::vector<uint8_t>& bytes);
    void ClearMaps() { mLibraries.clear(); }

    std::vector<tRefPtr<tQV7Library>> mLibraries;

private:
    std::vector<tMemoryFile> mFiles[kSlots];
    tRefPtr<tMemoryFileDevice> mDevices[kSlots];
    tStorageManager mManager;
    int32_t mFileNumber = 0;
    int16_t mScratchIndex = -1;
    int32_t mScratchId = -1;
};
