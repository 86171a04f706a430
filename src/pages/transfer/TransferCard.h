// What the Transfer My Data page asks of the storage manager: the device slots, the storage
// catalogue, the file-name check and the deletion of a file, behind one seam. The default goes
// through tFlashClient; tests put a recording stand-in in its place.
#pragma once

#include <cstdint>

#include "base/String.h"
#include "storage/flash/StorageManager.h"

class tTransferCard {
public:
    virtual ~tTransferCard() = default;
    virtual int16_t DeviceCount();
    // The device's kind, and whether it is present and formatted; false for an empty slot.
    virtual bool DeviceState(int16_t slot, int32_t* kind, bool* present, bool* formatted);
    virtual int16_t FileCount();
    // Catalogue entry n; fileId -1 when there is none.
    virtual tFileInfo FileInfo(int16_t n);
    // 0 when the device takes the name.
    virtual int32_t IsValidFileName(int16_t slot, const tString& name);
    virtual int32_t DeleteFile(int32_t fileId);
};

tTransferCard& TransferCard();
// Null restores the default. The object must outlive its registration.
void SetTransferCard(tTransferCard* card);
