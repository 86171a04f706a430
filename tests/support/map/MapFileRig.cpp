/*
 * Lets the map library read files that exist only as byte vectors. The rig's storage manager makes
 * its devices through a factory, each device reads the rig's vector for its slot, and a file added
 * to a device is catalogued by the manager before a library opens it by id. Usable libraries go
 * into a list that the installed lookup reads through one global pointer, so the rig made last is
 * the one that answers. A separate routine then reads through an open library and drops the
 * results.
 */
#include "support/map/MapFileRig.h"

#include <algorithm>
#include <cstring>

#include "map/catalogue/MapDatabase.h"
#include "map/file/MapLibraryLookup.h"
#include "map/file/MapProductKind.h"
#include "map/file/MapSymbolStore.h"
#include "map/search/MapSearchHooks.h"
#include "storage/devices/CardFileKind.h"
#include "storage/flash/FileStream.h"

namespace {

constexpr int16_t kSectorBytes = 512;

tMapFileRig* gRig = nullptr;

// The index is a position in mLibraries; without a rig, or outside the list, the answer is null.
tRefPtr<tQV7Library> _Lookup(int16_t mapIndex) {
    if (!gRig || mapIndex < 0 || mapIndex >= static_cast<int16_t>(gRig->mLibraries.size()))
        return nullptr;
    return gRig->mLibraries[mapIndex];
}

}  // namespace

// Only a reference to the vector is kept, so the vector must outlive the device.
tMemoryFileDevice::tMemoryFileDevice(int16_t slot, int32_t kind, std::vector<tMemoryFile>* files)
    : tStorageDevice(slot, slot), mFiles(*files) {
    mKind = kind;
    mSectorSize = kSectorBytes;
    AllocateBlockBuffer(kSectorBytes);
    // The device counts as absent until Mount, which also counts the files held by then.
    mPresent = 0;
    mFormatted = 1;
}

// Files are appended and not removed, so the returned index stays good for later calls such as
// ReplaceFile.
int16_t tMemoryFileDevice::AddFile(const std::string& name, std::vector<uint8_t> bytes) {
    mFiles.push_back(tMemoryFile{name, std::move(bytes), -1});
    mFileCount = static_cast<int16_t>(mFiles.size());
    return static_cast<int16_t>(mFiles.size() - 1);
}

void tMemoryFileDevice::ReplaceFile(int16_t index, std::vector<uint8_t> bytes) {
    if (ValidIndex(index)) mFiles[index].bytes = std::move(bytes);
}

int32_t tMemoryFileDevice::Mount() {
    mPresent = 1;
    mFileCount = static_cast<int16_t>(mFiles.size());
    return 0;
}

bool tMemoryFileDevice::IsFileListed(int16_t index) {
    return ValidIndex(index) && mFiles[index].id == -1;
}

int32_t tMemoryFileDevice::GetFileSize(int16_t index) {
    return ValidIndex(index) ? static_cast<int32_t>(mFiles[index].bytes.size()) : 0;
}

int32_t tMemoryFileDevice::GetFileKind(int16_t index) {
    if (!ValidIndex(index)) return 0;
    const int32_t kind = GetFileKindOfName(tString(mFiles[index].name.c_str()));
    return kind != 0 ? kind : kCardFileMap;
}

tString& tMemoryFileDevice::GetFileName(tString& name, int16_t index) {
    name = ValidIndex(index) ? tString(mFiles[index].name.c_str()) : tString();
    return name;
}

tString& tMemoryFileDevice::GetVolumeName(tString& name) {
    name = tString("MEMORY");
    return name;
}

bool tMemoryFileDevice::HasFileId(int16_t index, int32_t id) {
    return ValidIndex(index) && mFiles[index].id == id;
}

void tMemoryFileDevice::SetFileId(int16_t index, int32_t id) {
    if (ValidIndex(index)) mFiles[index].id = id;
}

int32_t tMemoryFileDevice::GetFileId(int16_t index) {
    return ValidIndex(index) ? mFiles[index].id : -1;
}

// Copies the bytes into the device's block buffer and fills the rest with zeros. A 700-byte file
// read at offset 512 gives 188 bytes and 324 zeros; an offset at or past the end gives a block of
// zeros, while a bad index or a negative offset gives null.
const uint8_t* tMemoryFileDevice::ReadBlock(int16_t index, int32_t offset) {
    uint8_t* buffer = MutableBlockBuffer();
    if (!ValidIndex(index) || !buffer || offset < 0) return nullptr;
    const std::vector<uint8_t>& bytes = mFiles[index].bytes;
    size_t n = 0;
    if (static_cast<size_t>(offset) < bytes.size()) {
        n = std::min<size_t>(kSectorBytes, bytes.size() - offset);
        std::memcpy(buffer, bytes.data() + offset, n);
    }
    std::memset(buffer + n, 0, kSectorBytes - n);
    return buffer;
}

// The factory writes into mDevices and hands out pointers into mFiles. Both are declared before
// mManager, so they are built before it and destroyed after it.
tMapFileRig::tMapFileRig()
    : mManager([this](int16_t slot) -> tRefPtr<tStorageDevice> {
          constexpr int32_t kKinds[kSlots] = {
              tStorageDevice::kKindDemoRom, tStorageDevice::kKindCardImage,
              tStorageDevice::kKindInternalFlash, tStorageDevice::kKindHostDrive};
          if (slot < 0 || slot >= kSlots) return nullptr;
          const int32_t kind = kKinds[slot];
          mDevices[slot] = MakeRef<tMemoryFileDevice>(slot, kind, &mFiles[slot]);
          return tRefPtr<tStorageDevice>(mDevices[slot]);
      }) {
    MapSymbolStore().Reset();
    InstallStorageManager(&mManager);
    mManager.Start();
    // Set before the lookup is installed, so that _Lookup finds the rig from its first call.
    gRig = this;
    SetMapLibraryLookup(&_Lookup);
}

tMapFileRig::~tMapFileRig() {
    SetMapLibraryLookup(&CatalogueMapAt);
    // The rig does not set these two itself; clearing them keeps what a test installed from
    // lasting beyond it.
    SetMapSearchHooks(nullptr);
    SetMapProductKind(nullptr);
    gRig = nullptr;
    // The list lets go of its maps while the storage manager is still installed.
    mLibraries.clear();
    MapSymbolStore().Reset();
    // mManager is destroyed once this body ends, so it must no longer be the installed one.
    InstallStorageManager(nullptr);
}

int32_t tMapFileRig::AddFile(int16_t slot, const std::string& name,
                             const std::vector<uint8_t>& bytes) {
    const int16_t index = mDevices[slot]->AddFile(name, bytes);
    mManager.AddDeviceFiles(slot);
    // Cataloguing gives the file its id; read any earlier, it would still be -1.
    return mDevices[slot]->GetFileId(index);
}

tRefPtr<tQV7Library> tMapFileRig::Open(const std::vector<uint8_t>& bytes, int16_t slot) {
    const int32_t id = AddFile(slot, "map" + std::to_string(mFileNumber++) + ".qv7", bytes);
    return OpenFile(id);
}

// The first call adds the file, later ones swap its bytes under the same id. A library from an
// earlier call shares that id, so anything it reads afterwards comes from the new bytes. Usable
// maps still join the list, which grows until ClearMaps.
tRefPtr<tQV7Library> tMapFileRig::OpenScratch(const std::vector<uint8_t>& bytes) {
    if (mScratchIndex < 0) {
        mScratchIndex = mDevices[kCardSlot]->AddFile("scratch.qv7", bytes);
        mManager.AddDeviceFiles(kCardSlot);
        mScratchId = mDevices[kCardSlot]->GetFileId(mScratchIndex);
    } else {
        mDevices[kCardSlot]->ReplaceFile(mScratchIndex, bytes);
    }
    return OpenFile(mScratchId);
}

tRefPtr<tQV7Library> tMapFileRig::OpenFile(int32_t fileId) {
    tRefPtr<tQV7Library> library = MakeRef<tQV7Library>();
    if (!library) return library;
    // The size before the push is the position the library will take, so the lookup finds it under
    // its own index. An unusable library is still returned but not listed, and the next one gets
    // the same number; callers have to check IsUsable.
    library->SetMapIndex(static_cast<int16_t>(mLibraries.size()));
    library->Open(fileId, tString("map"), false, false);
    if (library->IsUsable()) mLibraries.push_back(library);
    return library;
}

namespace {

// Decodes a feature record of the definition's style at a position of the file.
void _DecodeFeature(tFileStream& stream, const tFeatureDefinition& definition, int32_t position) {
    stream.Seek(position);
    if (const tPointStyle* point = definition.PointStyle()) {
        // Decoding fills in the style object, so it works on a copy and leaves the definition's
        // own style as it was.
        tPointStyle copy = *point;
        ReadStyleObject(stream, &copy);
        tString label;
        copy.GetLabel(&label);
        copy.GetSecondLabel(&label);
    } else if (const tLineStyle* line = definition.LineStyle()) {
        tLineStyle copy = *line;
        ReadStyleObject(stream, &copy);
        int32_t countdown = copy.mGeometryStyle.mSegment.mCount;
        tSegmentRecord segment = copy.mGeometryStyle.mSegment;
        // Starts at 1 because n points have n - 1 steps between them. The cap of 64 bounds the
        // work when the file claims a huge count. The last argument tells whether another step
        // follows: for 5 points it is true for i = 1 to 3 and false for 4.
        for (uint32_t i = 1; i < copy.mPointCount && i < 64; ++i) {
            int16_t dx = 0, dy = 0;
            ReadPairWithCountdown(stream, copy.mGeometry.mFormat, &dx, &dy, &countdown, &segment,
                                  i + 1 < copy.mPointCount);
        }
        tString label;
        copy.GetLabel(&label, 1);
    } else if (const tAreaStyle* area = definition.AreaStyle()) {
        tAreaStyle copy = *area;
        ReadStyleObject(stream, &copy);
    }
}

}  // namespace

void ExerciseMapLibrary(const tRefPtr<tQV7Library>& library) {
    if (!library || !library->IsUsable()) return;
    tFileStream stream;
    if (!stream.OpenById(library->FileId(), true)) return;
    stream.SetVersion(library->Version());
    // None of these places needs to hold a feature record, so the decoder also meets bytes that
    // mean something else.
    std::vector<int32_t> places = {library->DataBase()};
    for (int32_t r = 0; r < library->MapIndexCount() && r < 8; ++r)
        places.push_back(library->MapIndexEntries()[r].mBlockGrid);
    for (int16_t i = 0; i < library->DefinitionCount(); ++i) {
        tRefPtr<tFeatureDefinition> definition = library->GetFeatureDefinition(i);
        // Each definition is mapped under a plain index and under one with the top bit set: i = 45
        // uses 5 and 0x8005.
        library->MapFeatureIndex(static_cast<int16_t>(i % 40), i);
        library->MapFeatureIndex(static_cast<int16_t>(0x8000 | (i % 40)), i);
        library->OwnerMapIndex(i);
        // The lookups above run for every definition; only the first 64 are decoded, at up to nine
        // places each.
        if (!definition || i >= 64) continue;
        for (int32_t place : places) _DecodeFeature(stream, *definition, place);
    }
    tFeatureName name;
    for (int32_t k = 0; k < library->NameCount() && k < 64; ++k)
        library->ReadNameAt(stream, k, &name);
    // These numbers are not checked against the file's counts, so rows beyond a short table are
    // tried too; the words below are read the same way.
    for (uint32_t r = 0; r < 16; ++r) {
        tString text;
        tQV7Library::ReadFeatureNameAt(library, stream, r, &text, &name);
    }
    for (int32_t k = 0; k < 16; ++k) library->ReadWord(k);
}
