#include "events/requests/TideStation.h"

#include "kernel/messages/Mailbox.h"

tTideStation& tTideStation::operator=(const tTideStation& other) {
    if (this != &other) {
        mNumber = other.mNumber;
        mPrediction = other.mPrediction;
    }
    return *this;
}

void PostTideStation(tRefPtr<tTideStation> reply, const tMailboxAddress& replyTo) {
    tRefPtr<tMessage> message(reply.Get());
    if (message) tMailbox::Post(&replyTo, &message, tTideStation::kPostTimeout);
}

void PostEmptyTideStation(uint16_t number, const tMailboxAddress& replyTo) {
    tRefPtr<tTideStation> reply = MakeRef<tTideStation>();
    if (!reply) return;
    reply->mNumber = number;
    PostTideStation(reply, replyTo);
}
