// The one request message of the DataStorage family (id 143): a 512-byte block and an int16
// value. The store accepts it and does nothing with it; no component sends it.
#pragma once

#include <cstdint>

#include "kernel/messages/Message.h"
#include "kernel/servers/ServerIds.h"

class tDataBlockMessage : public tMessage {
public:
    static constexpr int16_t kId = 143;
    static constexpr int32_t kBlockBytes = 512;

    tDataBlockMessage() : tMessage(kDataStorageId, kId) {}

    uint8_t mBlock[kBlockBytes] = {};
    int16_t mValue = 0;
};
