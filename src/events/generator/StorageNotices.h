// tStorageNoticeState: connects EventGenerator to the storage manager once Flash is located,
// and reacts to its device notices (a device mounted, also one per device already mounted at
// connection): refreshes the display, sounds the device-inserted alarm for cards and opens the
// icon notice popup.
#pragma once

#include <cstdint>

#include "kernel/messages/MailboxAddress.h"
#include "kernel/tasks/KernelMutex.h"

// What the notices use of the storage manager and the alarms; the default reaches the real
// Flash client, map-folder record and Alarms server.
class tStorageNoticeLinks {
public:
    virtual ~tStorageNoticeLinks() = default;
    virtual void AddListeners(int16_t key, const tMailboxAddress& address);
    // Type -1 for a device the storage manager does not know.
    virtual void GetDeviceInfo(int16_t slot, int32_t* type, bool* present, bool* formatted);
    virtual void RewriteMapDirectories();
    virtual int32_t QueueFileCopy(int32_t sourceId, int16_t slot, const tMailboxAddress& progress,
                                  int32_t* newId);
    virtual void RaiseAlarm(int32_t alarmId);
};

class tStorageNoticeState {
public:
    static constexpr int16_t kListenerKey = 0;
    static constexpr int32_t kDeviceInsertedAlarm = 27;
    static constexpr int32_t kIconNoticeCategory = 1;
    static constexpr int32_t kIconNoticeId = 20;

    explicit tStorageNoticeState(tStorageNoticeLinks& links) : mLinks(links) {}

    // Start-up step when Flash is located.
    void Connect(const tMailboxAddress& address);
    // Storage-manager message 19.
    void OnDeviceNotice(int16_t key, int16_t slot);
    int32_t QueueFileCopy(int32_t sourceId, int16_t slot, int32_t* newId);

private:
    tStorageNoticeLinks& mLinks;
    tKernelMutex mMutex{"StorageNotices"};
    tMailboxAddress mAddress = kNoMailbox;
};
