#include "storage/devices/CardImageDevice.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstring>

#include "host/HostFileNames.h"
#include "kernel/tasks/KernelLock.h"

namespace {

constexpr int32_t kSectorSize = 512;

}  // namespace

tCardImageDevice::tCardImageDevice(int16_t instance, int16_t slot)
    : tFatVolumeDevice(instance, slot) {
    mKind = kKindCardImage;
}

tCardImageDevice::~tCardImageDevice() {
    DetachVolume();
    if (mFile >= 0) {
        tKernelLock guard;
        close(mFile);
    }
}

std::string tCardImageDevice::ImagePath(const std::string& imageStem, int16_t instance) {
    std::string path = imageStem;
    if (!path.empty() && instance >= 0 && instance <= 9)
        path.back() = static_cast<char>('0' + instance);
    return path;
}

int32_t tCardImageDevice::Mount() {
    if (mFile < 0) {
        const std::string path = ImagePath(HostFileNames().imageStem, mInstance);
        tKernelLock guard;
        // Read and write; created only when absent, never truncated.
        if (!path.empty()) mFile = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    }
    return tFatVolumeDevice::Mount();
}

void tCardImageDevice::GetSectorCount(int32_t& count) {
    count = 0;
    if (mInstance >= 3) return;
    mSectorSize = kSectorSize;
    AllocateBlockBuffer(kSectorsPerTransfer * kSectorSize);
    count = mFile >= 0 ? kSectors : 0;
}

const uint8_t* tCardImageDevice::ReadSectors(int32_t first, int32_t count) {
    uint8_t* buffer = MutableBlockBuffer();
    if (mFile < 0 || !buffer || first < 0 || count <= 0 || count > kSectorsPerTransfer ||
        first + count > kSectors)
        return nullptr;
    const size_t bytes = size_t(count) * kSectorSize;
    tKernelLock guard;
    const ssize_t got = pread(mFile, buffer, bytes, off_t(first) * kSectorSize);
    if (got < 0) return nullptr;
    // The image grows as it is written: what lies beyond its end reads as zeros.
    std::memset(buffer + got, 0, bytes - size_t(got));
    return buffer;
}

bool tCardImageDevice::WriteSectors(int32_t first, const uint8_t* data, int32_t count) {
    if (mFile < 0 || !data || first < 0 || count <= 0 || count > kSectorsPerTransfer ||
        first + count > kSectors)
        return false;
    const size_t bytes = size_t(count) * kSectorSize;
    tKernelLock guard;
    return pwrite(mFile, data, bytes, off_t(first) * kSectorSize) == ssize_t(bytes);
}
