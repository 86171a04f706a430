#include "storage/devices/StorageDeviceFactory.h"

#include <iterator>

#include "kernel/memory/Heap.h"
#include "storage/devices/CardImageDevice.h"
#include "storage/devices/DemoRomDevice.h"
#include "storage/devices/HostDriveDevice.h"
#include "storage/devices/InternalFlashDevice.h"
#include "storage/devices/ParallelPortCardReader.h"
#include "storage/devices/SingleFileDevice.h"

namespace {

// The device type of each storage-manager slot.
constexpr int32_t kSlotTypes[] = {
    tStorageDevice::kKindSpiCard,    // the parallel-port card reader
    tStorageDevice::kKindHostDrive,  // the host folder beside the executable
    tStorageDevice::kKindHostDrive,  // the removable card drive
    tStorageDevice::kKindDemoRom,    // the built-in demo maps
};

constexpr int32_t kTypeCount = 7;

using tDeviceMaker = tStorageDevice* (*)(int16_t instance, int16_t slot);

template <class T>
tStorageDevice* _Make(int16_t instance, int16_t slot) {
    return MemNew<T>(instance, slot);
}

// One maker per device type; a type whose class is not part of this build has none.
constexpr tDeviceMaker kMakers[kTypeCount] = {
    &_Make<tDemoRomDevice>,           // demo ROM device
    &_Make<tInternalFlashDevice>,     // internal flash device
    &_Make<tCardImageDevice>,         // card image device
    &_Make<tParallelPortCardReader>,  // parallel-port card reader
    &_Make<tHostDriveDevice>,         // host drive device
    nullptr,                          // file-list device
    &_Make<tSingleFileDevice>,        // single-file device
};

int16_t _instanceCounters[kTypeCount] = {};

}  // namespace

tRefPtr<tStorageDevice> CreateStorageDevice(int16_t slot, int16_t deviceSlot) {
    if (slot < 0 || slot >= static_cast<int16_t>(std::size(kSlotTypes))) return nullptr;
    const int32_t type = kSlotTypes[slot];
    if (type < 0 || type >= kTypeCount) return nullptr;
    const int16_t instance = _instanceCounters[type]++;
    if (!kMakers[type]) return nullptr;
    return tRefPtr<tStorageDevice>(kMakers[type](instance, deviceSlot));
}
