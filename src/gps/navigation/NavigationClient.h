// The client of Navigation (server 16). Every operation runs in the caller's task on the one
// Navigation server under its lock; none sends a message or returns a result.
#pragma once

#include <cstdint>

#include "base/geo/Position.h"
#include "kernel/servers/ServerProxy.h"

class tNavigationClient : public tServerProxy {
public:
    explicit tNavigationClient(const tMailboxAddress* reply = nullptr);

    void SetLeg(const tPosition& start, const tPosition& destination, bool immediate);
    void Stop();
    void SetSimulatorSteering(bool on);
    // Navigation message 0; a full list (20) ignores the request.
    void Subscribe(uint16_t key, const tMailboxAddress* mailbox);
    void Unsubscribe(uint16_t key, const tMailboxAddress* mailbox);
    void MarkFixLost();
};
