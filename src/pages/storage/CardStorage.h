// What the card and storage pages ask of the storage manager and the record store, behind one seam:
// the device and file queries and the synchronous volume and file requests of the Flash server. The
// default goes through tFlashClient; tests put a recording stand-in in its place.
#pragma once

#include <cstdint>
#include <vector>

#include "base/text/String.h"
#include "storage/devices/StorageDevice.h"
#include "storage/flash/StorageManager.h"

class tCardStorage {
public:
    virtual ~tCardStorage() = default;
    virtual int16_t DeviceCount();
    // Non-zero when the slot has no device; info is then the cleared record.
    virtual int32_t DeviceInfo(int16_t slot, tDeviceInfo& info);
    virtual tString DeviceName(int16_t slot);
    virtual int16_t FileCount();
    // Catalogue entry n; fileId -1 when there is none.
    virtual tFileInfo FileInfo(int16_t n);
    virtual int32_t RenameFile(int32_t fileId, const tString& name);
    virtual int32_t DeleteFile(int32_t fileId);
    // 0 when the device takes the name.
    virtual int32_t IsValidFileName(int16_t slot, const tString& name);
    virtual int32_t FormatVolume(int16_t slot, const tString& label);
    // Whether a format takes the label (false for a label FormatVolume refuses as illegal).
    virtual bool FormatLabelAllowed(const tString& label);
    virtual int32_t SetVolumeName(int16_t slot, const tString& label);
    // The catalogue id of the slot's file with exactly this name, -1 when there is none.
    virtual int32_t FindFile(int16_t slot, const tString& name);
    // The whole file; false when it cannot be opened.
    virtual bool ReadFile(int32_t fileId, std::vector<uint8_t>& out);
    // How full the unit's record store is, 0 to 1.
    virtual float StoreUsedFraction();
};

tCardStorage& CardStorage();
// Null restores the default. The object must outlive its registration.
void SetCardStorage(tCardStorage* storage);

// The storage slot of the memory card: the first present device of a memory-card kind that is
// not a host folder (those hold the emulator's own map folders, never a card); -1 for none.
int16_t FindCardDevice();
