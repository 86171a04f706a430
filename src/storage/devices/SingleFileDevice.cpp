#include "storage/devices/SingleFileDevice.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "base/text/Languages.h"
#include "kernel/tasks/KernelLock.h"
#include "storage/devices/CardFileKind.h"

tSingleFileDevice::tSingleFileDevice(int16_t instance, int16_t slot)
    : tStorageDevice(instance, slot) {
    mKind = kKindSingleFile;
    mSectorSize = kBlockSize;
    AllocateBlockBuffer(kBlockSize);
}

tSingleFileDevice::~tSingleFileDevice() {
    if (mFile >= 0) close(mFile);
}

void tSingleFileDevice::_Open() {
    if (mFile >= 0) close(mFile);
    mFile = -1;
    // Read and write; created only when absent, never truncated.
    if (!mPath.empty()) mFile = open(mPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
}

void tSingleFileDevice::SetSingleFilePath(const std::string& path) {
    if (path == mPath) return;
    mPath = path;
    _Open();
    if (mFile >= 0) {
        mFileCount = 1;
        mFileKind = GetFileKindByExtension(
            tString(mPath.size() >= 3 ? mPath.substr(mPath.size() - 3).c_str() : mPath.c_str()));
    } else {
        mFileCount = 0;
    }
}

int32_t tSingleFileDevice::Mount() {
    mFileCount = 1;
    mFreeBytes = 0;
    mFileKind = 0;
    mPresent = 1;
    mFormatted = 1;
    return 0;
}

int32_t tSingleFileDevice::GetFileSize(int16_t index) {
    if (index != 0 || mFile < 0) return 0;
    struct stat info {};
    return fstat(mFile, &info) == 0 ? static_cast<int32_t>(info.st_size) : 0;
}

int32_t tSingleFileDevice::GetFileKind(int16_t index) {
    return index == 0 && mFile >= 0 ? mFileKind : 0;
}

tString& tSingleFileDevice::GetFileName(tString& name, int16_t index) {
    name = index == 0 && mFile >= 0 ? tString(mPath.c_str()) : tString();
    return name;
}

// A volume's name is shown as it stands in every language, like the label of a card.
constexpr tTextArray kVolumeName = NeutralText("Single File Device");

tString& tSingleFileDevice::GetVolumeName(tString& name) {
    name = tString(kVolumeName[0]);
    return name;
}

int32_t tSingleFileDevice::CreateFile(int32_t fileId, const tString&, int32_t, uint8_t,
                                      int32_t kind, int32_t, int16_t& index) {
    index = 0;
    mFileId = fileId;
    _Open();
    mFileKind = kind;
    return 0;
}

void tSingleFileDevice::FlushFile(int16_t) {}

int32_t tSingleFileDevice::GetFileId(int16_t) { return mFile >= 0 ? mFileId : -1; }

const uint8_t* tSingleFileDevice::ReadBlock(int16_t index, int32_t offset) {
    uint8_t* buffer = MutableBlockBuffer();
    if (index != 0 || mFile < 0 || !buffer || offset < 0) return nullptr;
    std::memset(buffer, 0, kBlockSize);
    if (pread(mFile, buffer, kBlockSize, offset) < 0) return nullptr;
    return buffer;
}

void tSingleFileDevice::WriteBlock(int16_t index, int32_t offset, const uint8_t* data) {
    if (index != 0 || mFile < 0 || !data || offset < 0) return;
    if (pwrite(mFile, data, kBlockSize, offset) != kBlockSize) return;
}
