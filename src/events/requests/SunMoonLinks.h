// What EventGenerator needs of the SunMoon server (server 21): the two posted calculations. The
// reply (SunMoon message 0 or 1) comes back to the address with the same request number.
// SunMoon registers its implementation; the default one posts nothing.
#pragma once

#include <cstdint>

#include "base/geo/MercatorPoint.h"
#include "base/time/DateTime.h"
#include "kernel/messages/Message.h"
#include "kernel/servers/ServerIds.h"

// A calculation's arguments.
struct tSunMoonQuery {
    tMercatorPoint mPosition;
    tDateTime mDate;
    int32_t mParameter = 0;
};

enum tSunMoonMessageId : int16_t { kSunTimesMessage = 0, kMoonTimesMessage = 1 };

// SunMoon message 0: sun times.
class tSunTimesMessage : public tMessage {
public:
    tSunTimesMessage() : tMessage(kSunMoonId, kSunTimesMessage) {}
    uint16_t mNumber = 0;
    tDateTime mRise;
    tDateTime mSet;
    int16_t mValue = 0;
};

// SunMoon message 1: moon times and phase.
class tMoonTimesMessage : public tMessage {
public:
    tMoonTimesMessage() : tMessage(kSunMoonId, kMoonTimesMessage) {}
    uint16_t mNumber = 0;
    tDateTime mRise;
    tDateTime mSet;
    int16_t mValue = 0;
    double mPhase = 0.0;
    uint8_t mByte = 0;
};

class tSunMoonLinks {
public:
    virtual ~tSunMoonLinks() = default;
    // SunMoon requests 2 and 3.
    virtual void RequestSunTimes(uint16_t /*number*/, const tSunMoonQuery& /*query*/,
                                 const tMailboxAddress& /*replyTo*/) {}
    virtual void RequestMoonTimes(uint16_t /*number*/, const tSunMoonQuery& /*query*/,
                                  const tMailboxAddress& /*replyTo*/) {}
};

tSunMoonLinks& SunMoonLinks();
// Null restores the default. The object must outlive its registration.
void RegisterSunMoonLinks(tSunMoonLinks* links);
