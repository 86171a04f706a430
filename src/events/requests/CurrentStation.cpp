#include "events/requests/CurrentStation.h"

#include "kernel/messages/Mailbox.h"

tCurrentStation& tCurrentStation::operator=(const tCurrentStation& other) {
    if (this != &other) {
        mNumber = other.mNumber;
        mPrediction = other.mPrediction;
    }
    return *this;
}

void PostCurrentStation(tRefPtr<tCurrentStation> reply, const tMailboxAddress& replyTo) {
    tRefPtr<tMessage> message(reply.Get());
    if (message) tMailbox::Post(&replyTo, &message, tCurrentStation::kPostTimeout);
}

void PostEmptyCurrentStation(uint16_t number, const tMailboxAddress& replyTo) {
    tRefPtr<tCurrentStation> reply = MakeRef<tCurrentStation>();
    if (!reply) return;
    reply->mNumber = number;
    PostCurrentStation(reply, replyTo);
}
