// SunMoon requests 2 (sun times) and 3 (moon times): the calculation's arguments and where the
// answer goes.
#pragma once

#include <cstdint>

#include "events/requests/SunMoonLinks.h"
#include "kernel/messages/MailboxAddress.h"
#include "kernel/messages/Message.h"
#include "kernel/servers/ServerIds.h"

class tSunMoonRequestMessage : public tMessage {
public:
    static constexpr int16_t kSunId = 2;
    static constexpr int16_t kMoonId = 3;

    tSunMoonRequestMessage(int16_t id, uint16_t number, const tSunMoonQuery& query,
                           const tMailboxAddress& replyTo)
        : tMessage(kSunMoonId, id), mNumber(number), mQuery(query), mReplyTo(replyTo) {}

    uint16_t mNumber;
    tSunMoonQuery mQuery;  // mParameter: the UTC offset in seconds (local minus UTC)
    tMailboxAddress mReplyTo;
};
