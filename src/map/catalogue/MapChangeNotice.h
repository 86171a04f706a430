// The notice the map catalogue posts to its subscribers around a rebuild: phase 1 before the
// maps change, phase 0 after; both carry the same generation.
#pragma once

#include <cstdint>

#include "kernel/messages/Message.h"
#include "kernel/servers/ServerIds.h"

class tMapChangeNotice : public tMessage {
public:
    static constexpr int16_t kId = 19;
    static constexpr uint8_t kAboutToChange = 1;
    static constexpr uint8_t kChanged = 0;

    tMapChangeNotice(uint16_t key, int32_t generation, uint8_t phase)
        : tMessage(kDatabaseId, kId), mKey(key), mGeneration(generation), mPhase(phase) {}

    uint16_t mKey;
    int32_t mGeneration;
    uint8_t mPhase;
};
