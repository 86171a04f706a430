#include "ImageSectorDevice.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

tImageSectorDevice::tImageSectorDevice(const std::string& path, int32_t kind, int32_t maxSectors)
    : tTestSectorDevice(kind, maxSectors) {
    mFile = open(path.c_str(), O_RDWR);
}

tImageSectorDevice::~tImageSectorDevice() {
    if (mFile >= 0) close(mFile);
}

void tImageSectorDevice::GetSectorCount(int32_t& count) {
    count = 0;
    struct stat info;
    if (mFile < 0 || fstat(mFile, &info) != 0) return;
    mSectorSize = 512;
    AllocateBlockBuffer(mMaxSectors * 512);
    count = static_cast<int32_t>(info.st_size / 512);
}

const uint8_t* tImageSectorDevice::ReadSectors(int32_t first, int32_t count) {
    ++reads;
    if (!Allowed(first, count, failReadsFrom)) return nullptr;
    const ssize_t bytes = count * 512;
    if (pread(mFile, MutableBlockBuffer(), bytes, off_t{first} * 512) != bytes) return nullptr;
    return BlockBuffer();
}

bool tImageSectorDevice::WriteSectors(int32_t first, const uint8_t* data, int32_t count) {
    ++writes;
    if (writesLeft == 0 || !Allowed(first, count, failWritesFrom)) return false;
    if (writesLeft > 0) --writesLeft;
    const ssize_t bytes = count * 512;
    return pwrite(mFile, data, bytes, off_t{first} * 512) == bytes;
}
