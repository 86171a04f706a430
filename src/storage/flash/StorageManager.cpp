/*
 * Keeps one catalogue of files, looked up by id, in step with the media in the device slots, and
 * posts notices to subscribers when it changes. The tick only posts a request. Poll does the work:
 * it drops media whose identity changed, then MountNewMedia mounts and catalogues whatever is
 * ready. Methods call each other with locks already held, so one task takes both the storage lock
 * and the manager mutex nested. The slot table is filled in the constructor and stays fixed, which
 * is why a slot can be checked under either lock.
 */
#include "storage/flash/StorageManager.h"

#include "kernel/memory/Heap.h"
#include "kernel/messages/Mailbox.h"
#include "kernel/servers/ServerIds.h"
#include "kernel/tasks/HostTick.h"
#include "kernel/tasks/KernelLock.h"
#include "storage/devices/StorageDeviceFactory.h"
#include "storage/devices/StorageLock.h"
#include "storage/fat/FatFileSystem.h"
#include "storage/flash/StorageNotices.h"

namespace {

tStorageManager* gInstalled = nullptr;
tStorageManager* gGlobal = nullptr;
tCardActivityDrawer gDrawer = nullptr;

// Where the screen shows the card-activity symbol.
constexpr int16_t kActivityX = 155;
constexpr int16_t kActivityY = 207;

// The heap's reserve: the cache of the manager in use gives blocks back.
bool _Reclaim() {
    // Reads the pointers directly instead of calling StorageManager(), which could build a
    // manager, and so allocate, while the heap is looking for memory. The heap already holds the
    // kernel lock here. With no manager the answer is false: nothing was freed.
    tStorageManager* manager = gInstalled ? gInstalled : gGlobal;
    return manager ? manager->Cache().ReleaseOne() : false;
}

// Looks the manager up on each tick, so a manager installed later receives the ticks without
// registering the hook again.
void _PollTick() { StorageManager().OnTick(); }

// The asynchronous poll request that the tick posts to the Flash server.
class tPollRequest : public tMessage {
public:
    tPollRequest() : tMessage(kFlashId, tStorageManager::kPollRequestId) {}
};

}  // namespace

tStorageManager& StorageManager() {
    {
        tKernelLock lock;
        if (gInstalled) return *gInstalled;
        if (gGlobal) return *gGlobal;
    }
    // Lives until the process ends: the end of the process does not destroy it.
    static tStorageManager* global = new tStorageManager();
    // The manager above is built with the kernel lock released, because its constructor runs the
    // device factory and takes that lock itself for each slot. Tasks that arrive together still
    // share one object, since a function-local static is initialised once.
    tKernelLock lock;
    gGlobal = global;
    SetMemReclaimHook(&_Reclaim);
    return *global;
}

// Stores the pointer without taking ownership; the manager's destructor clears it again. The hook
// is set here too, because the global manager, which otherwise sets it, may never have been built.
void InstallStorageManager(tStorageManager* manager) {
    tKernelLock lock;
    gInstalled = manager;
    SetMemReclaimHook(&_Reclaim);
}

void SetCardActivityDrawer(tCardActivityDrawer drawer) {
    tKernelLock lock;
    gDrawer = drawer;
}

tStorageManager::tStorageManager()
    : tStorageManager([](int16_t slot) { return CreateStorageDevice(slot, slot); }) {}

// Fills the slots from 0 upwards and stops at the first empty reference, so slots 0 to
// mDeviceCount - 1 hold a device without gaps. _BadSlot relies on this: a slot that passes it can
// be dereferenced. If the maker returns devices for slots 0 and 1 and nothing for 2, the count is
// 2 and slots 3 and 4 are not asked for.
tStorageManager::tStorageManager(const tStorageDeviceMaker& maker) {
    for (int16_t slot = 0; slot < kMaxDevices; ++slot) {
        tRefPtr<tStorageDevice> device = maker(slot);
        if (!device) break;
        tKernelLock lock;
        mDevices[slot] = std::move(device);
        mDeviceCount = slot + 1;
    }
}

tStorageManager::~tStorageManager() {
    tKernelLock lock;
    if (gInstalled == this) gInstalled = nullptr;
}

// ---- Devices ----

tRefPtr<tStorageDevice> tStorageManager::Device(int16_t slot) {
    tMutexLock lock(mMutex);
    if (_BadSlot(slot)) return nullptr;
    return mDevices[slot];
}

int32_t tStorageManager::GetDeviceCount(int16_t& count) {
    tMutexLock lock(mMutex);
    count = static_cast<int16_t>(mDeviceCount);
    return kDone;
}

int32_t tStorageManager::GetDeviceInfo(int16_t slot, int32_t& kind, uint8_t& present,
                                       uint8_t& formatted, uint64_t& capacity, uint64_t& usedBytes,
                                       int16_t& transferSize, int16_t& fileCount) {
    tStorageLock storage;
    if (_BadSlot(slot)) return kBadSlot;
    tStorageDevice& device = *mDevices[slot];
    kind = device.Kind();
    present = device.Present() ? 1 : 0;
    formatted = device.Formatted() ? 1 : 0;
    // In 64 bits: a card of 4 GiB or more would wrap a 32-bit product.
    capacity = static_cast<uint64_t>(static_cast<uint32_t>(device.SectorSize())) *
               static_cast<uint32_t>(device.SectorCount());
    // Free space at or above the capacity gives 0, since the unsigned subtraction would otherwise
    // wrap to a huge number.
    usedBytes = capacity > device.FreeBytes() ? capacity - device.FreeBytes() : 0;
    transferSize = device.GetTransferSize();
    fileCount = device.FileCount();
    return kDone;
}

int32_t tStorageManager::GetDeviceInfoRecord(int16_t slot, tDeviceInfo& info) {
    // Held across both steps, so that the card details belong to the same medium as the figures
    // from the nested GetDeviceInfo call.
    tStorageLock storage;
    uint8_t present = 0;
    uint8_t formatted = 0;
    const int32_t result = GetDeviceInfo(slot, info.kind, present, formatted, info.capacity,
                                         info.usedBytes, info.transferSize, info.fileCount);
    if (result != kDone) return result;
    info.present = present;
    info.formatted = formatted;
    // Cleared first, so that a record used before does not keep an old flag when no medium is
    // present.
    info.cardDetailsValid = 0;
    if (present) mDevices[slot]->GetCardInfo(info);
    return kDone;
}

int32_t tStorageManager::GetDeviceName(int16_t slot, tString& name) {
    tStorageLock storage;
    name.Clear();
    if (_BadSlot(slot)) return kBadSlot;
    mDevices[slot]->GetVolumeName(name);
    return kDone;
}

int32_t tStorageManager::CheckFileName(int16_t slot, const tString& name) {
    tStorageLock storage;
    if (_BadSlot(slot)) return kBadSlot;
    return mDevices[slot]->CheckFileName(name);
}

int32_t tStorageManager::EnableDeviceWrite(int16_t slot, uint32_t guard) {
    tStorageLock storage;
    if (_BadSlot(slot)) return kBadSlot;
    return mDevices[slot]->EnableWrite(guard);
}

void tStorageManager::SetPollSuspended(uint8_t suspended) {
    // Poll holds the storage lock for its whole run, so this waits for a poll in progress. Once
    // the call returns, later polls see the new value.
    tStorageLock storage;
    tMutexLock lock(mMutex);
    mPollSuspended = suspended;
}

// ---- Catalogue ----

int16_t tStorageManager::FindFile(int32_t id, int16_t& slot, int16_t& fileIndex) {
    // Searches from the start and skips free entries, whose slot is negative. When the id is
    // unknown it returns -1 and leaves slot and fileIndex untouched. The returned index is good
    // only while the catalogue cannot change, so callers that use it take the mutex before
    // calling.
    tMutexLock lock(mMutex);
    for (int32_t i = 0; i < mCatalogue.Count(); ++i) {
        const tCatalogueEntry* e = mCatalogue.At(i);
        if (e->mFileId == id && e->mSlot >= 0) {
            slot = e->mSlot;
            fileIndex = e->mFileIndex;
            return static_cast<int16_t>(i);
        }
    }
    return -1;
}

bool tStorageManager::LookupFile(int32_t id, int16_t& slot, int16_t& fileIndex) {
    return FindFile(id, slot, fileIndex) >= 0;
}

int16_t tStorageManager::FindFreeEntry() {
    tMutexLock lock(mMutex);
    for (int32_t i = 0; i < mCatalogue.Count(); ++i)
        if (mCatalogue.At(i)->mSlot == -1) return static_cast<int16_t>(i);
    // With no free entry the result is one past the last: 3 for a catalogue of three used entries.
    // Callers pass it to Touch, not At.
    return static_cast<int16_t>(mCatalogue.Count());
}

int32_t tStorageManager::GetFileCount(int16_t& count) {
    tMutexLock lock(mMutex);
    count = 0;
    for (int32_t i = 0; i < mCatalogue.Count(); ++i) {
        const tCatalogueEntry* e = mCatalogue.At(i);
        // The same test as in GetFileInfo, so n from 0 to count - 1 reaches each counted file as
        // long as the catalogue does not change in between.
        if (e->mSlot >= 0 && e->mFileIndex >= 0) ++count;
    }
    return kDone;
}

void tStorageManager::_FillInfo(tCatalogueEntry e, tFileInfo& info) {
    info.fileId = e.mFileId;
    info.slot = e.mSlot;
    info.beingWritten = e.mBeingWritten;
    tRefPtr<tStorageDevice> device = _BadSlot(e.mSlot) ? nullptr : mDevices[e.mSlot];
    // The storage lock comes before the manager mutex: drop the mutex while asking the device.
    mMutex.Unlock();
    // The caller must hold the mutex exactly once. With a nested hold the Unlock above would not
    // free it, and waiting here for the storage lock would reverse the lock order. The device
    // reference taken under the mutex stays valid meanwhile. For a bad slot the device fields of
    // the record are left as they were.
    if (device) {
        tStorageLock storage;
        info.size = device->GetFileSize(e.mFileIndex);
        info.attributes = device->GetFileAttributes(e.mFileIndex);
        info.kind = device->GetFileKind(e.mFileIndex);
        device->GetFileName(info.name, e.mFileIndex);
        info.date = device->GetFileDate(e.mFileIndex);
    }
    mMutex.Lock();
}

int32_t tStorageManager::GetFileInfo(int16_t n, tFileInfo& info) {
    tMutexLock lock(mMutex);
    if (n < 0) return 1;
    int16_t seen = 0;
    for (int32_t i = 0; i < mCatalogue.Count(); ++i) {
        const tCatalogueEntry e = *mCatalogue.At(i);
        if (e.mSlot < 0 || e.mFileIndex < 0) continue;
        // Counts only entries in use. With slots 0, -1 and 1 in the catalogue, n = 1 skips the
        // free entry and reports the third. The loop must end after _FillInfo, because the
        // catalogue may have changed while the mutex was dropped.
        if (seen++ == n) {
            _FillInfo(e, info);
            return kDone;
        }
    }
    return 1;
}

int32_t tStorageManager::GetFileInfoById(int32_t id, tFileInfo& info) {
    tMutexLock lock(mMutex);
    int16_t slot = -1;
    int16_t fileIndex = -1;
    const int16_t entry = FindFile(id, slot, fileIndex);
    if (entry < 0) return 1;
    _FillInfo(*mCatalogue.At(entry), info);
    return kDone;
}

// Gives each listed file the next id, both in the device and in the catalogue. Unlisted files are
// skipped but keep their device index: with files 0 to 2, file 1 unlisted and the next id 10, file
// 0 gets id 10 and file 2 gets id 11. No notice is posted; that is left to the caller, who can
// cover several devices with one.
void tStorageManager::AddDeviceFiles(int16_t slot) {
    tStorageLock storage;
    tMutexLock lock(mMutex);
    if (_BadSlot(slot)) return;
    tStorageDevice& device = *mDevices[slot];
    for (int16_t i = 0; i < device.FileCount(); ++i) {
        if (!device.IsFileListed(i)) continue;
        tCatalogueEntry* e = mCatalogue.Touch(FindFreeEntry());
        if (!e) return;
        device.SetFileId(i, mNextFileId);
        *e = tCatalogueEntry{mNextFileId, slot, i, 0};
        ++mNextFileId;
    }
}

void tStorageManager::RemoveDeviceFiles(int16_t slot, bool notify) {
    tStorageLock storage;
    tMutexLock lock(mMutex);
    bool removed = false;
    for (int32_t i = 0; i < mCatalogue.Count();) {
        const tCatalogueEntry* e = mCatalogue.At(i);
        if (e->mSlot != slot) {
            ++i;
            continue;
        }
        for (int16_t s = 0; s < mOpenWriteStreams.Count(); ++s) {
            if (mOpenWriteStreams.At(s)->mKey == e->mFileIndex) {
                mOpenWriteStreams.RemoveAt(s);
                break;
            }
        }
        // The index i is not advanced, so whatever stands at this place after the removal is
        // tested next. The pointer e must not be used past this point.
        mCatalogue.RemoveAt(i);
        removed = true;
    }
    if (!removed) return;
    // Cached blocks are keyed by slot and file index, and the next medium can use the same pair.
    // Without the flush its files could be served blocks of the old medium.
    mCache.Flush();
    if (notify) NotifyStatus();
}

void tStorageManager::RemoveFile(int32_t id) {
    tMutexLock lock(mMutex);
    int16_t slot = -1;
    int16_t fileIndex = -1;
    const int16_t entry = FindFile(id, slot, fileIndex);
    if (entry < 0) return;
    mCatalogue.RemoveAt(entry);
    NotifyStatus();
}

int32_t tStorageManager::CreateCatalogueEntry(int16_t slot, const tString& name, int32_t date,
                                              int32_t attributes, int32_t kind, int32_t sizeHint,
                                              int16_t& fileIndex) {
    // Set before any check, so the caller sees -1 when there is no medium. A bad slot is reported
    // as kNoMedium too.
    fileIndex = -1;
    tStorageLock storage;
    tMutexLock lock(mMutex);
    if (_BadSlot(slot) || !mDevices[slot]->Present()) return kNoMedium;
    tStorageDevice& device = *mDevices[slot];
    int32_t entry = -1;
    // A single-file device reuses the entry its slot already has, so the new file replaces the old
    // one in the catalogue instead of standing beside it.
    if (device.Kind() == tStorageDevice::kKindSingleFile) {
        for (int32_t i = 0; i < mCatalogue.Count() && entry < 0; ++i)
            if (mCatalogue.At(i)->mSlot == slot) entry = i;
    }
    if (entry < 0) entry = FindFreeEntry();
    // The id is used up even when CreateFile fails, so a failed attempt leaves a gap in the
    // numbering but never a repeated id.
    const int32_t id = mNextFileId++;
    const int32_t result = device.CreateFile(id, name, date, static_cast<uint8_t>(attributes), kind,
                                             sizeHint, fileIndex);
    if (result == 0) {
        tCatalogueEntry* e = mCatalogue.Touch(entry);
        if (e) *e = tCatalogueEntry{id, slot, fileIndex, 1};
    }
    return result;
}

uint8_t tStorageManager::IsBeingWritten(int32_t id) {
    tMutexLock lock(mMutex);
    int16_t slot = -1;
    int16_t fileIndex = -1;
    const int16_t entry = FindFile(id, slot, fileIndex);
    return entry < 0 ? 0 : mCatalogue.At(entry)->mBeingWritten;
}

void tStorageManager::SetBeingWritten(int32_t id, uint8_t writing) {
    tMutexLock lock(mMutex);
    int16_t slot = -1;
    int16_t fileIndex = -1;
    const int16_t entry = FindFile(id, slot, fileIndex);
    if (entry >= 0) mCatalogue.At(entry)->mBeingWritten = writing;
}

int32_t tStorageManager::NextFileId() {
    tMutexLock lock(mMutex);
    return mNextFileId;
}

// ---- Listeners ----

void tStorageManager::_Post(const tMailboxAddress& address, tRefPtr<tMessage> message) {
    // An empty reference means the notice could not be built; it is dropped.
    if (!message) return;
    tMailbox::Post(&address, &message, kNoticeTimeout);
}

void tStorageManager::AddStatusListener(int16_t key, const tMailboxAddress& address) {
    tMutexLock lock(mMutex);
    mStatusListeners.Add(key, &address);
    // A subscriber that arrives after the catalogue is ready gets a notice at once. Adding and
    // posting under one mutex hold means that no NotifyStatus can fall between them and be missed.
    if (mCatalogueReady) _Post(address, MakeRef<tStorageStatusNotice>(key));
}

void tStorageManager::RemoveStatusListener(int16_t key, const tMailboxAddress& address) {
    tMutexLock lock(mMutex);
    mStatusListeners.Remove(key, &address);
}

void tStorageManager::AddDeviceListener(int16_t key, const tMailboxAddress& address) {
    tStorageLock storage;
    tMutexLock lock(mMutex);
    mDeviceListeners.Add(key, &address);
    // Reports the media already mounted, one notice per present device, so a late subscriber
    // learns the same as an early one. Both locks keep a mount from happening during the loop.
    for (int16_t slot = 0; slot < mDeviceCount; ++slot)
        if (mDevices[slot]->Present()) _Post(address, MakeRef<tStorageDeviceNotice>(key, slot));
}

void tStorageManager::RemoveDeviceListener(int16_t key, const tMailboxAddress& address) {
    tMutexLock lock(mMutex);
    mDeviceListeners.Remove(key, &address);
}

void tStorageManager::AddDeviceChangeListener(int16_t key, const tMailboxAddress& address) {
    tMutexLock lock(mMutex);
    mDeviceChangeListeners.Add(key, &address);
}

void tStorageManager::RemoveDeviceChangeListener(int16_t key, const tMailboxAddress& address) {
    tMutexLock lock(mMutex);
    mDeviceChangeListeners.Remove(key, &address);
}

void tStorageManager::NotifyStatus() {
    tMutexLock lock(mMutex);
    // Set even when nobody is subscribed, since AddStatusListener uses it to decide whether a new
    // subscriber gets a notice straight away.
    mCatalogueReady = 1;
    for (int16_t i = 0; i < mStatusListeners.Count(); ++i) {
        const tSubscriber* s = mStatusListeners.At(i);
        _Post(s->mMailbox, MakeRef<tStorageStatusNotice>(static_cast<int16_t>(s->mKey)));
    }
}

void tStorageManager::NotifyDevice(int16_t slot) {
    tMutexLock lock(mMutex);
    for (int16_t i = 0; i < mDeviceListeners.Count(); ++i) {
        const tSubscriber* s = mDeviceListeners.At(i);
        _Post(s->mMailbox, MakeRef<tStorageDeviceNotice>(static_cast<int16_t>(s->mKey), slot));
    }
}

void tStorageManager::NotifyDeviceChange(int16_t slot) {
    tMutexLock lock(mMutex);
    for (int16_t i = 0; i < mDeviceChangeListeners.Count(); ++i) {
        const tSubscriber* s = mDeviceChangeListeners.At(i);
        _Post(s->mMailbox,
              MakeRef<tStorageDeviceChangeNotice>(static_cast<int16_t>(s->mKey), slot));
    }
}

// ---- Poll and start ----

void tStorageManager::OnTick() {
    tMailboxAddress address;
    {
        tKernelLock lock;
        address = mFlashMailbox;
    }
    if (address.mSlot < 0) return;
    _Post(address, MakeRef<tPollRequest>());
}

void tStorageManager::SetFlashMailbox(const tMailboxAddress& address) {
    tKernelLock lock;
    mFlashMailbox = address;
}

void tStorageManager::Start() {
    FatInit();
    Poll();
    // Only the manager that StorageManager() returns registers the tick, because _PollTick sends
    // its ticks to that one.
    if (this == &StorageManager()) SetStoragePollHook(&_PollTick);
}

void tStorageManager::Poll() {
    tStorageLock storage;
    tMutexLock lock(mMutex);
    if (mPollSuspended) return;
    for (int16_t slot = 0; slot < mDeviceCount; ++slot) {
        tStorageDevice& device = *mDevices[slot];
        // Absent devices are left to MountNewMedia. A present one is kept while its identity
        // equals the one stored at mounting: stored 7 and read 7 means no change, while 9 means
        // another medium.
        if (!device.Present() || device.GetMediaIdentity() == mIdentity[slot]) continue;
        // The medium was removed or exchanged.
        device.ForgetFiles();
        RemoveDeviceFiles(slot, true);
        // Must come before MountNewMedia, which passes over present devices. Clearing the flag
        // here lets an exchanged card be dropped and mounted again in the same poll.
        device.SetPresent(false);
        device.SetFormatted(false);
        device.SetFreeBytes(0);
        NotifyDeviceChange(slot);
    }
    MountNewMedia();
}

void tStorageManager::MountNewMedia() {
    tStorageLock storage;
    tMutexLock lock(mMutex);
    for (int16_t slot = 0; slot < mDeviceCount; ++slot)
        if (!mDevices[slot]->Present()) mDevices[slot]->PollMedia();
    bool catalogued = false;
    for (int16_t slot = 0; slot < mDeviceCount; ++slot) {
        tStorageDevice& device = *mDevices[slot];
        if (device.Present() || !device.IsMediaReady()) continue;
        device.Mount();
        if (!device.Present()) continue;
        const int32_t identity = device.GetMediaIdentity();
        if (identity == -1) {
            // The device stays present but its files are not catalogued and no notice goes out.
            // With 0 stored, the next poll that reads any other identity, -1 included, drops the
            // device and tries the mount again.
            mIdentity[slot] = 0;
            continue;
        }
        mIdentity[slot] = identity;
        NotifyDevice(slot);
        AddDeviceFiles(slot);
        catalogued = true;
    }
    // One status notice covers all devices mounted in this pass, and it goes out after their files
    // are in the catalogue.
    if (catalogued) NotifyStatus();
}

void tStorageManager::SetMapFolders(const tString folders[kMapFolderCount]) {
    {
        tStorageLock storage;
        tMutexLock lock(mMutex);
        // The folders are stored before the files are catalogued again, so that a device looking
        // them up finds the new ones.
        for (int16_t i = 0; i < kMapFolderCount; ++i) mMapFolders[i] = folders[i];
        for (int16_t slot = 0; slot < mDeviceCount; ++slot) {
            tStorageDevice& device = *mDevices[slot];
            if (device.Kind() != tStorageDevice::kKindSpiCard && device.Kind() != 7) continue;
            // The card's files are catalogued again with new ids; the FAT volume device applies
            // the folders in its own file scan.
            RemoveDeviceFiles(slot, false);
            AddDeviceFiles(slot);
        }
    }
    // Stands in for the notices suppressed above: subscribers get one, after all cards are done
    // and the locks are released.
    NotifyStatus();
}

void tStorageManager::ShowCardActivity(int16_t symbol) {
    tCardActivityDrawer drawer;
    {
        tKernelLock lock;
        // Test and set happen under one lock, so two tasks cannot both draw; later calls return
        // here. The drawer is copied and called after the release, so that drawing does not run
        // under the kernel lock.
        if (mCardActivityShown) return;
        mCardActivityShown = 1;
        drawer = gDrawer;
    }
    if (drawer) drawer(symbol, kActivityX, kActivityY);
}
