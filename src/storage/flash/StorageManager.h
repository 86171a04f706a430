// The one storage manager behind the Flash server: it owns the storage devices, polls them for
// inserted, removed and exchanged media once a second, keeps the catalogue of every file of
// every mounted device under catalogue file ids, notifies listeners and holds the sector cache.
// Queries and reads run in the caller's task under the storage lock and the manager's mutex
// (lock order: storage lock, manager mutex, kernel lock).
#pragma once

#include <cstdint>
#include <functional>

#include "base/text/String.h"
#include "kernel/memory/RefPtr.h"
#include "kernel/messages/MailboxAddress.h"
#include "kernel/messages/Message.h"
#include "kernel/messages/SubscriberList.h"
#include "kernel/tasks/KernelMutex.h"
#include "storage/devices/StorageDevice.h"
#include "storage/flash/CatalogueArray.h"
#include "storage/flash/SectorCache.h"

// What a catalogue query reports about one file.
struct tFileInfo {
    int32_t fileId = -1;
    int32_t size = 0;
    int16_t slot = -1;
    int16_t attributes = 0;
    int32_t kind = 0;
    tString name;
    int32_t date = 0;
    uint8_t beingWritten = 0;
};

// Builds the device of a slot; an empty reference ends the slot table.
using tStorageDeviceMaker = std::function<tRefPtr<tStorageDevice>(int16_t slot)>;
// Draws symbol n of the system symbol set at a point of the screen and presents the screen;
// registered by the drawing engine.
using tCardActivityDrawer = void (*)(int16_t symbol, int16_t x, int16_t y);

class tStorageManager {
public:
    static constexpr int16_t kMaxDevices = 5;
    static constexpr int16_t kMapFolderCount = 5;
    static constexpr int16_t kListenerCapacity = 10;
    static constexpr int32_t kNoticeTimeout = 12000;
    static constexpr int16_t kPollRequestId = 0;
    static constexpr int16_t kCardActivitySymbol = 73;

    enum tResult : int32_t {
        kDone = 0,
        kBadSlot = 1,
        kNoMedium = 4,
    };

    // Devices from the factory's slot table.
    tStorageManager();
    explicit tStorageManager(const tStorageDeviceMaker& maker);
    ~tStorageManager();
    tStorageManager(const tStorageManager&) = delete;
    tStorageManager& operator=(const tStorageManager&) = delete;

    // Devices.
    int32_t GetDeviceCount(int16_t& count);
    int32_t GetDeviceInfo(int16_t slot, int32_t& kind, uint8_t& present, uint8_t& formatted,
                          uint64_t& capacity, uint64_t& usedBytes, int16_t& transferSize,
                          int16_t& fileCount);
    int32_t GetDeviceInfoRecord(int16_t slot, tDeviceInfo& info);
    int32_t GetDeviceName(int16_t slot, tString& name);
    int32_t CheckFileName(int16_t slot, const tString& name);
    int32_t EnableDeviceWrite(int16_t slot, uint32_t guard);
    void SetPollSuspended(uint8_t suspended);
    // The device of a slot; empty for a bad slot.
    tRefPtr<tStorageDevice> Device(int16_t slot);

    // Catalogue.
    int16_t FindFile(int32_t id, int16_t& slot, int16_t& fileIndex);
    bool LookupFile(int32_t id, int16_t& slot, int16_t& fileIndex);
    int16_t FindFreeEntry();
    int32_t GetFileCount(int16_t& count);
    int32_t GetFileInfo(int16_t n, tFileInfo& info);
    int32_t GetFileInfoById(int32_t id, tFileInfo& info);
    void AddDeviceFiles(int16_t slot);
    void RemoveDeviceFiles(int16_t slot, bool notify);
    void RemoveFile(int32_t id);
    int32_t CreateCatalogueEntry(int16_t slot, const tString& name, int32_t date,
                                 int32_t attributes, int32_t kind, int32_t sizeHint,
                                 int16_t& fileIndex);
    uint8_t IsBeingWritten(int32_t id);
    void SetBeingWritten(int32_t id, uint8_t writing);
    int32_t NextFileId();

    // Listeners.
    void AddStatusListener(int16_t key, const tMailboxAddress& address);
    void RemoveStatusListener(int16_t key, const tMailboxAddress& address);
    void AddDeviceListener(int16_t key, const tMailboxAddress& address);
    void RemoveDeviceListener(int16_t key, const tMailboxAddress& address);
    void AddDeviceChangeListener(int16_t key, const tMailboxAddress& address);
    void RemoveDeviceChangeListener(int16_t key, const tMailboxAddress& address);
    void NotifyStatus();
    void NotifyDevice(int16_t slot);
    void NotifyDeviceChange(int16_t slot);
    // The write streams open on files (key: the file index); entries leave with their device.
    tSubscriberList& OpenWriteStreams() { return mOpenWriteStreams; }

    // Poll and start.
    // Posts the poll request to the Flash server; called by the host tick once a second.
    void OnTick();
    void SetFlashMailbox(const tMailboxAddress& address);
    // Initialises the FAT layer and polls once, so that media present at start are mounted.
    void Start();
    void Poll();
    void MountNewMedia();
    void SetMapFolders(const tString folders[kMapFolderCount]);
    const tString& MapFolder(int16_t n) const { return mMapFolders[n]; }
    void ShowCardActivity(int16_t symbol);

    tSectorCache& Cache() { return mCache; }
    tKernelMutex& Mutex() { return mMutex; }

private:
    // Fills the record from entry e; the caller holds the manager mutex.
    // Takes the entry by value: the manager mutex is dropped while the device is asked, and the
    // catalogue may change meanwhile.
    void _FillInfo(tCatalogueEntry e, tFileInfo& info);
    bool _BadSlot(int16_t slot) const { return slot < 0 || slot >= mDeviceCount; }
    void _Post(const tMailboxAddress& address, tRefPtr<tMessage> message);

    tSectorCache mCache;
    tRefPtr<tStorageDevice> mDevices[kMaxDevices];
    int32_t mIdentity[kMaxDevices] = {};
    int32_t mDeviceCount = 0;
    uint8_t mCardActivityShown = 0;
    tString mMapFolders[kMapFolderCount];
    tCatalogueArray mCatalogue;
    int32_t mNextFileId = 0;
    tMailboxAddress mFlashMailbox = kNoMailbox;
    tKernelMutex mMutex{"StorageManager"};
    tSubscriberList mStatusListeners{kListenerCapacity};
    tSubscriberList mDeviceListeners{kListenerCapacity};
    tSubscriberList mDeviceChangeListeners{kListenerCapacity};
    tSubscriberList mOpenWriteStreams{kListenerCapacity};
    uint8_t mPollSuspended = 0;
    uint8_t mCatalogueReady = 0;
};

// The manager every stream and client uses. Built on first use from the factory's slot table
// unless a manager was installed (tests install their own; null goes back to the global one).
tStorageManager& StorageManager();
void InstallStorageManager(tStorageManager* manager);
// Registered by the drawing engine; until then the card-activity symbol is not drawn.
void SetCardActivityDrawer(tCardActivityDrawer drawer);
