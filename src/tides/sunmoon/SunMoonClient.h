// The client side of SunMoon: posts the sun and moon calculations to the server's mailbox.
// SunMoon registers it as EventGenerator's sun/moon link when it starts.
#pragma once

#include <cstdint>

#include "events/requests/SunMoonLinks.h"
#include "kernel/messages/MailboxAddress.h"

class tSunMoonClient : public tSunMoonLinks {
public:
    void RequestSunTimes(uint16_t number, const tSunMoonQuery& query,
                         const tMailboxAddress& replyTo) override;
    void RequestMoonTimes(uint16_t number, const tSunMoonQuery& query,
                          const tMailboxAddress& replyTo) override;
};
