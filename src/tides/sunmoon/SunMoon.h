// SunMoon (server 21, stackless): answers each sun request with sunrise and sunset and each
// moon request with moonrise, moonset, the illuminated fraction and whether the moon waxes, as
// one reply message to the request's reply address. It keeps nothing between requests.
#pragma once

#include "events/requests/SunMoonLinks.h"
#include "kernel/memory/RefPtr.h"
#include "kernel/messages/MailboxAddress.h"
#include "kernel/messages/Message.h"
#include "kernel/servers/StacklessServerRecord.h"

// The stackless entry: opens the mailbox, registers server 21 and the sun/moon link.
void SunMoonEntry(tStacklessServerRecord* record);
// The handler of the server's mailbox: requests 2 and 3; anything else is ignored.
void SunMoonDispatch(tRefPtr<tMessage>* message);
// The server's mailbox address; kNoMailbox before the entry ran.
tMailboxAddress SunMoonMailboxAddress();

// The two calculations; each returns the reply it posted (tests).
class tSunMoonRequestMessage;
tRefPtr<tSunTimesMessage> ComputeSunTimes(const tSunMoonRequestMessage& request);
tRefPtr<tMoonTimesMessage> ComputeMoonTimes(const tSunMoonRequestMessage& request);
