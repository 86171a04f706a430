/*
 * Passes the pages' storage questions on to the Flash server and the record store, with a
 * short-lived client for each call. CardStorage returns the object registered at the moment, so
 * callers fetch it when they need it. FindCardDevice also goes through that object and therefore
 * follows a replacement.
 */
#include "pages/storage/CardStorage.h"

#include "storage/devices/FatVolumeDevice.h"
#include "storage/flash/FileStream.h"
#include "storage/flash/FlashClient.h"
#include "storage/store/DataStorageClient.h"

namespace {

tCardStorage gDefault;
// Is not null at any time, because SetCardStorage puts gDefault in place of a null; CardStorage
// can dereference it without a test.
tCardStorage* gStorage = &gDefault;

}  // namespace

int16_t tCardStorage::DeviceCount() {
    int16_t count = 0;
    tFlashClient().GetDeviceCount(count);
    return count;
}

int32_t tCardStorage::DeviceInfo(int16_t slot, tDeviceInfo& info) {
    // Cleared first, so that a failed query does not leave values from the caller's earlier use.
    info = tDeviceInfo();
    return tFlashClient().GetDeviceInfo(slot, info.kind, info.present, info.formatted,
                                        info.capacity, info.usedBytes, info.transferSize,
                                        info.fileCount);
}

tString tCardStorage::DeviceName(int16_t slot) {
    tString name;
    tFlashClient().GetDeviceName(slot, name);
    return name;
}

int16_t tCardStorage::FileCount() {
    int16_t count = 0;
    tFlashClient().GetFileCount(count);
    return count;
}

tFileInfo tCardStorage::FileInfo(int16_t n) {
    tFileInfo info;
    // Drops whatever a failed call may have filled in, so callers can rely on the fileId of the
    // empty record.
    if (tFlashClient().GetFileInfo(n, info) != 0) info = tFileInfo();
    return info;
}

int32_t tCardStorage::RenameFile(int32_t fileId, const tString& name) {
    return tFlashClient().RequestRenameFile(fileId, name);
}

int32_t tCardStorage::DeleteFile(int32_t fileId) {
    return tFlashClient().RequestDeleteFile(fileId);
}

int32_t tCardStorage::IsValidFileName(int16_t slot, const tString& name) {
    return tFlashClient().IsValidFileName(slot, name);
}

int32_t tCardStorage::FormatVolume(int16_t slot, const tString& label) {
    return tFlashClient().RequestFormatVolume(slot, label);
}

bool tCardStorage::FormatLabelAllowed(const tString& label) {
    return tFatVolumeDevice::FormatLabelAllowed(label);
}

int32_t tCardStorage::SetVolumeName(int16_t slot, const tString& label) {
    return tFlashClient().RequestSetVolumeName(slot, label);
}

int32_t tCardStorage::FindFile(int16_t slot, const tString& name) {
    int32_t id = -1;
    return FindFileIdByName(slot, name, id) ? id : -1;
}

// Sizes the buffer from the file and reads it in one go. An empty file succeeds with an empty
// buffer. After a false result the buffer may already have its full size, so its contents must not
// be used.
bool tCardStorage::ReadFile(int32_t fileId, std::vector<uint8_t>& out) {
    out.clear();
    tFileStream stream;
    if (!stream.OpenById(fileId, false)) return false;
    const int32_t size = stream.FileSize();
    if (size < 0) return false;
    out.resize(static_cast<size_t>(size));
    if (size > 0) stream.ReadBytes(out.data(), size);
    // A stream found closed after the read means failure. This has to be tested before the Close
    // below.
    const bool whole = !stream.IsClosed();
    stream.Close();
    return whole;
}

float tCardStorage::StoreUsedFraction() {
    float fraction = 0.0f;
    tDataStorageClient().GetStoreUsedFraction(&fraction);
    return fraction;
}

tCardStorage& CardStorage() { return *gStorage; }

void SetCardStorage(tCardStorage* storage) { gStorage = storage ? storage : &gDefault; }

int16_t FindCardDevice() {
    tCardStorage& storage = CardStorage();
    const int16_t count = storage.DeviceCount();
    for (int16_t slot = 0; slot < count; ++slot) {
        tDeviceInfo info;
        // An empty slot does not end the search. With a device of another kind in slot 0, nothing
        // in slot 1 and a card in slot 2, the result is 2; of several cards the lowest slot wins.
        if (storage.DeviceInfo(slot, info) != 0 || !info.present) continue;
        if (info.kind == tStorageDevice::kKindCardImage ||
            info.kind == tStorageDevice::kKindSpiCard)
            return slot;
    }
    return -1;
}
