#include "storage/devices/DemoRomDevice.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "base/text/Languages.h"
#include "host/HostFileNames.h"
#include "kernel/tasks/KernelLock.h"
#include "storage/devices/CardFileKind.h"
#include "storage/fat/LittleEndian.h"

namespace {

struct tDemoName {
    int16_t storedKind;
    int32_t kind;
    const char* name;
};

constexpr tDemoName kDemoNames[] = {
    {tDemoRomDevice::kStoredBackgroundMap, kCardFileBackgroundMap, "Background Map.bt5"},
    {tDemoRomDevice::kStoredDemoChart, kCardFileVectorChart, "Demo SeaChart Map.001"},
    {tDemoRomDevice::kStoredDemoSonar, kCardFileDemoSonarLog, "Demo Sonar Chart.blg"},
};
// The volume's and its files' names are shown as they stand in every language.
constexpr tTextArray kUnknownFileName = NeutralText("Unknown");
constexpr tTextArray kVolumeName = NeutralText("ROM");

const tDemoName* _NameOf(int16_t storedKind) {
    for (const tDemoName& row : kDemoNames)
        if (row.storedKind == storedKind) return &row;
    return nullptr;
}

int32_t _Int32(const uint8_t* p) { return static_cast<int32_t>(GetLe32(p)); }

}  // namespace

tDemoRomDevice::tDemoRomDevice(int16_t instance, int16_t slot) : tStorageDevice(instance, slot) {
    mKind = kKindDemoRom;
    mSectorSize = kSectorSize;
    AllocateBlockBuffer(kSectorSize);
    mFileCount = 1;
    mFormatted = 1;
    mPresent = 0;
}

tDemoRomDevice::~tDemoRomDevice() {
    if (mRom) std::fclose(mRom);
}

int32_t tDemoRomDevice::Mount() {
    const std::string path =
        HostFileNames().romFolder + "/BackGroundMap16.sp" + std::to_string(mInstance);
    {
        tKernelLock lock;
        if (!mRom) mRom = std::fopen(path.c_str(), "rb");
        if (!mRom) return 0;
        std::fseek(mRom, 0, SEEK_END);
        mRomLength = std::max<long>(std::ftell(mRom), 0);
    }
    for (tRomFile& file : mFiles) file = tRomFile{};
    // Without the mark the whole ROM is one background map.
    mFileCount = 1;
    mFiles[0] = tRomFile{-1, 0, kDefaultSize, kStoredBackgroundMap};
    const uint8_t* header = ReadBlock(0, 0);
    if (header && header[0] == 0xA5 && header[1] == 0x5A) {
        // The table is bounded by its ten entries (which fit in the first block).
        const int16_t count = static_cast<int16_t>(GetLe16(header + 10));
        mFileCount = std::clamp<int16_t>(count, 0, kMaxFiles);
        for (int16_t i = 0; i < mFileCount; ++i) {
            const uint8_t* entry = header + 14 + 10 * i;
            mFiles[i] = tRomFile{-1, _Int32(entry), _Int32(entry + 4),
                                 static_cast<int16_t>(GetLe16(entry + 8))};
        }
    }
    // ... and by the file's length: a file never reaches past the end of the ROM.
    for (int16_t i = 0; i < mFileCount; ++i) {
        tRomFile& file = mFiles[i];
        if (file.offset < 0 || file.offset > mRomLength) file.offset = 0, file.size = 0;
        file.size =
            static_cast<int32_t>(std::clamp<int64_t>(file.size, 0, mRomLength - file.offset));
    }
    mPresent = 1;
    return 0;
}

int32_t tDemoRomDevice::GetFileSize(int16_t index) {
    return ValidIndex(index) ? mFiles[index].size : 0;
}

int32_t tDemoRomDevice::GetFileKind(int16_t index) {
    if (!ValidIndex(index)) return 0;
    const tDemoName* row = _NameOf(mFiles[index].storedKind);
    return row ? row->kind : kCardFileUnknown;
}

tString& tDemoRomDevice::GetFileName(tString& name, int16_t index) {
    if (!ValidIndex(index)) {
        name = tString();
        return name;
    }
    const tDemoName* row = _NameOf(mFiles[index].storedKind);
    name = tString(row ? row->name : kUnknownFileName[0]);
    return name;
}

tString& tDemoRomDevice::GetVolumeName(tString& name) {
    name = tString(kVolumeName[0]);
    return name;
}

bool tDemoRomDevice::HasFileId(int16_t index, int32_t id) {
    return ValidIndex(index) && mFiles[index].fileId == id;
}

void tDemoRomDevice::SetFileId(int16_t index, int32_t id) {
    if (ValidIndex(index)) mFiles[index].fileId = id;
}

int32_t tDemoRomDevice::GetFileId(int16_t index) {
    return ValidIndex(index) ? mFiles[index].fileId : -1;
}

const uint8_t* tDemoRomDevice::ReadBlock(int16_t index, int32_t offset) {
    if (!ValidIndex(index)) return nullptr;
    int64_t position = int64_t{mFiles[index].offset} + offset;
    if (position < 0 || position > kMaxPosition) position = 0;
    uint8_t* buffer = MutableBlockBuffer();
    tKernelLock lock;
    if (!mRom || !buffer) return nullptr;
    std::memset(buffer, 0, kSectorSize);
    if (std::fseek(mRom, static_cast<long>(position), SEEK_SET) != 0) return buffer;
    const size_t got = std::fread(buffer, 1, kSectorSize, mRom);
    (void)got;
    return buffer;
}
