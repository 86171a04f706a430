// The notices that the storage manager posts to its subscribers; each carries the key the
// subscriber registered with.
#pragma once

#include <cstdint>

#include "kernel/messages/Message.h"
#include "kernel/servers/ServerIds.h"

// The catalogue changed: files added, removed or renamed, volumes formatted.
class tStorageStatusNotice : public tMessage {
public:
    static constexpr int16_t kId = 14;
    explicit tStorageStatusNotice(int16_t key) : tMessage(kFlashId, kId), mKey(key) {}
    int16_t mKey;
};

// A device was mounted or its volume name changed.
class tStorageDeviceNotice : public tMessage {
public:
    static constexpr int16_t kId = 19;
    tStorageDeviceNotice(int16_t key, int16_t slot)
        : tMessage(kFlashId, kId), mKey(key), mSlot(slot) {}
    int16_t mKey;
    int16_t mSlot;
};

// A mounted medium was removed or exchanged.
class tStorageDeviceChangeNotice : public tMessage {
public:
    static constexpr int16_t kId = 22;
    tStorageDeviceChangeNotice(int16_t key, int16_t slot)
        : tMessage(kFlashId, kId), mKey(key), mSlot(slot) {}
    int16_t mKey;
    int16_t mSlot;
};
