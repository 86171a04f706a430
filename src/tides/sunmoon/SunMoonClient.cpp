#include "tides/sunmoon/SunMoonClient.h"

#include "kernel/messages/Mailbox.h"
#include "tides/sunmoon/SunMoon.h"
#include "tides/sunmoon/SunMoonRequestMessage.h"

namespace {

constexpr int32_t kPostTimeoutMs = 12000;

void _Post(int16_t id, uint16_t number, const tSunMoonQuery& query,
           const tMailboxAddress& replyTo) {
    const tMailboxAddress server = SunMoonMailboxAddress();
    tRefPtr<tMessage> message = MakeRef<tSunMoonRequestMessage>(id, number, query, replyTo);
    if (message) tMailbox::Post(&server, &message, kPostTimeoutMs);
}

}  // namespace

void tSunMoonClient::RequestSunTimes(uint16_t number, const tSunMoonQuery& query,
                                     const tMailboxAddress& replyTo) {
    _Post(tSunMoonRequestMessage::kSunId, number, query, replyTo);
}

void tSunMoonClient::RequestMoonTimes(uint16_t number, const tSunMoonQuery& query,
                                      const tMailboxAddress& replyTo) {
    _Post(tSunMoonRequestMessage::kMoonId, number, query, replyTo);
}
