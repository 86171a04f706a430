/*
 * Presents fixed regions of a flash image file as the files of a device. Reads go straight to the
 * image, while writes collect in a memory buffer per region: CreateFile sets it up, WriteBlock
 * fills it, and CloseFileForWrite copies it to the image if the final size is the announced one.
 * Until that close, reads still give the old content. Mount has to open the image first, and
 * EnableWrite has to clear mWriteLock before a write can start.
 */
#include "storage/devices/InternalFlashDevice.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstring>

#include "base/text/Languages.h"
#include "host/HostFileNames.h"
#include "kernel/tasks/KernelLock.h"

namespace {

struct tRegion {
    const char* name;
    int32_t start;  // offset inside the unit's flash, and inside the image file
    int32_t size;
    // CreateFile finds the region by this value and takes the first match, so each row needs its
    // own kind.
    int32_t kind;
};

// clang-format off
constexpr tRegion kRegionTable[] = {
    {"Boot 1.bt1",         0,       49152,   8},
    {"Boot 2.bt2",         0,       0,       7},
    {"Main Program.taf",   53248,   1589248, 5},
    {"User Data.dat",      1835008, 262144,  6},
    {"Background Map.qv7", 0,       0,       1},
};
// clang-format on

constexpr int32_t kSectorSize = 512;

bool _Shown(int16_t index) { return index >= 0 && index < tInternalFlashDevice::kRegions; }

}  // namespace

tInternalFlashDevice::tInternalFlashDevice(int16_t instance, int16_t slot)
    : tStorageDevice(instance, slot) {
    mKind = kKindInternalFlash;
    mFileCount = kRegions;
    mFreeBytes = 2097152;
    mPresent = 0;
    mFormatted = 1;
    mSectorSize = kSectorSize;
    AllocateBlockBuffer(kSectorSize);
    // 4096 sectors of 512 bytes make the 2097152 bytes set above, which is also where the User
    // Data region ends (1835008 + 262144).
    mSectorCount = 4096;
}

tInternalFlashDevice::~tInternalFlashDevice() {
    if (mFile >= 0) {
        tKernelLock guard;
        close(mFile);
    }
}

// Replaces the last three characters of the stem by "am" and the instance digit: "unit.bin" with
// instance 0 gives "unit.am0". An instance outside 0 to 9 or a shorter stem gives an empty path,
// and Mount then opens nothing.
std::string tInternalFlashDevice::ImagePath(const std::string& imageStem, int16_t instance) {
    std::string path = imageStem;
    if (path.size() < 3 || instance < 0 || instance > 9) return std::string();
    path.resize(path.size() - 3);
    path += "am";
    path += static_cast<char>('0' + instance);
    return path;
}

int32_t tInternalFlashDevice::Mount() {
    if (mFile < 0) {
        const std::string path = ImagePath(HostFileNames().imageStem, mInstance);
        tKernelLock guard;
        // Read and write; created only when absent, never truncated.
        if (!path.empty()) mFile = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    }
    mPresent = 1;
    return 0;
}

int32_t tInternalFlashDevice::GetFileSize(int16_t index) {
    return _Shown(index) ? kRegionTable[index].size : 0;
}

int32_t tInternalFlashDevice::GetFileKind(int16_t index) {
    return _Shown(index) ? kRegionTable[index].kind : 0;
}

tString& tInternalFlashDevice::GetFileName(tString& name, int16_t index) {
    name = _Shown(index) ? tString(kRegionTable[index].name) : tString();
    return name;
}

// A volume's name is shown as it stands in every language, like the label of a card.
constexpr tTextArray kVolumeName = NeutralText("Internal Flash");

tString& tInternalFlashDevice::GetVolumeName(tString& name) {
    name = tString(kVolumeName[0]);
    return name;
}

int32_t tInternalFlashDevice::CreateFile(int32_t fileId, const tString&, int32_t, uint8_t,
                                         int32_t kind, int32_t expectedSize, int16_t& index) {
    index = -1;
    if (mWriteLock || kind == 2) return 7;
    for (int16_t r = 0; r < kRegions; ++r) {
        if (kRegionTable[r].kind != kind) continue;
        // The close writes the whole region, so bytes that no WriteBlock reached become zero in
        // the image.
        mStaging[r].assign(size_t(kRegionTable[r].size), 0);
        mReserved[r] = 0;
        mExpectedSizes[r] = expectedSize;
        mFileIds[r] = fileId;
        index = r;
        return 0;
    }
    return 7;
}

bool tInternalFlashDevice::ExtendFile(int16_t index) {
    if (mWriteLock || !_Shown(index)) return false;
    if (mReserved[index] + 4096 >= kRegionTable[index].size) return false;
    // Only a count: the staging buffer already has the full region size, so no memory is added
    // here.
    mReserved[index] += 4096;
    return true;
}

void tInternalFlashDevice::WriteBlock(int16_t index, int32_t offset, const uint8_t* data) {
    if (mWriteLock || !_Shown(index) || !data || offset < 0) return;
    std::vector<uint8_t>& staging = mStaging[index];
    // Also refuses blocks before CreateFile, when the buffer is empty, and for regions of size 0.
    if (size_t(offset) + kSectorSize > staging.size()) return;
    std::memcpy(staging.data() + offset, data, kSectorSize);
}

void tInternalFlashDevice::CloseFileForWrite(int16_t index, int32_t finalSize) {
    if (mWriteLock || !_Shown(index)) return;
    std::vector<uint8_t>& staging = mStaging[index];
    // Any other final size drops the staged data and leaves the image unchanged.
    if (finalSize == mExpectedSizes[index] && !staging.empty() && mFile >= 0) {
        tKernelLock guard;
        const off_t start = kRegionTable[index].start;
        // Region sizes have to be multiples of 512, or the last step would read past the buffer;
        // 49152 bytes, for example, are 96 full sectors.
        for (size_t at = 0; at < staging.size(); at += kSectorSize)
            if (pwrite(mFile, staging.data() + at, kSectorSize, start + off_t(at)) != kSectorSize)
                break;
    }
    staging.clear();
    staging.shrink_to_fit();
    mExpectedSizes[index] = 0;
}

const uint8_t* tInternalFlashDevice::ReadBlock(int16_t index, int32_t offset) {
    uint8_t* buffer = MutableBlockBuffer();
    if (!_Shown(index) || !buffer || offset < 0 || mFile < 0) return nullptr;
    // Cleared first because a read may come up short: a newly created image is empty, and its
    // sectors then read as zeros.
    std::memset(buffer, 0, kSectorSize);
    tKernelLock guard;
    if (pread(mFile, buffer, kSectorSize, kRegionTable[index].start + off_t(offset)) < 0)
        return nullptr;
    return buffer;
}

// While the lock is set, CreateFile returns 7, ExtendFile returns false, and WriteBlock and
// CloseFileForWrite return without doing anything. A wrong guard value gives 2 and leaves the lock
// as it is.
int32_t tInternalFlashDevice::EnableWrite(uint32_t guard) {
    if (guard != kWriteGuard) return 2;
    mWriteLock = 0;
    return 0;
}

void tInternalFlashDevice::SetFileId(int16_t index, int32_t id) {
    if (_Shown(index)) mFileIds[index] = id;
}

int32_t tInternalFlashDevice::GetFileId(int16_t index) {
    return _Shown(index) ? mFileIds[index] : -1;
}
