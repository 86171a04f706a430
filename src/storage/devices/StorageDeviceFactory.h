// Creates the storage device of a storage-manager slot from the fixed slot table.
#pragma once

#include <cstdint>

#include "kernel/memory/RefPtr.h"
#include "storage/devices/StorageDevice.h"

// An empty reference for a slot outside the table, for a device type without a class in this
// build, or when the heap is exhausted. Each call for a type takes that type's next instance
// number.
tRefPtr<tStorageDevice> CreateStorageDevice(int16_t slot, int16_t deviceSlot);
