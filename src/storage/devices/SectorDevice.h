// A storage device whose medium is addressed in sectors (memory cards, card images). The FAT
// layer reaches a medium only through these five operations; the FAT volume device builds its
// file operations on them.
#pragma once

#include <cstdint>

#include "storage/devices/StorageDevice.h"

class tSectorDevice : public tStorageDevice {
public:
    using tStorageDevice::tStorageDevice;

    // Sets the sector size, allocates the block buffer and gives the number of sectors in
    // count; 0 means no medium.
    virtual void GetSectorCount(int32_t& count) = 0;
    virtual int32_t GetMaxReadSectors() = 0;
    virtual int32_t GetMaxWriteSectors() = 0;
    // Reads count sectors into the block buffer and returns it; null on failure. count is at
    // most GetMaxReadSectors.
    virtual const uint8_t* ReadSectors(int32_t first, int32_t count) = 0;
    // Writes count sectors (at most GetMaxWriteSectors); false when the medium refused them.
    virtual bool WriteSectors(int32_t first, const uint8_t* data, int32_t count) = 0;
    // True when the medium says it refuses writes, asked before any is tried.
    virtual bool IsWriteProtected() { return false; }
};
