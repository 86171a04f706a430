// DataSearch reply 73: one tidal-current station's day, answering request 72. The current
// predictor and the chart host build it, DataSearch posts an empty one when it has no station to
// predict, and the query broker keeps the reply to its latest request; the current page copies the
// prediction out under the broker's mutex. The request number is the reply's mNumber.
#pragma once

#include <cstdint>

#include "events/requests/CurrentPrediction.h"
#include "events/requests/DataSearchLinks.h"

class tCurrentStation : public tDataSearchReply {
public:
    static constexpr int16_t kMessageId = 73;
    // Time-out of the post to the requester.
    static constexpr int32_t kPostTimeout = 12000;

    tCurrentStation() : tDataSearchReply(kMessageId) {}

    // Copies the request number and every slot of the prediction; the message header stays.
    tCurrentStation& operator=(const tCurrentStation& other);

    tCurrentPrediction mPrediction;
};

// Posts a freshly constructed reply (eleven empty events, 180 empty
// samples) carrying the number to the address: the answer to a request with no station behind it.
void PostEmptyCurrentStation(uint16_t number, const tMailboxAddress& replyTo);
// Posts a built reply to the address; the caller keeps its reference.
void PostCurrentStation(tRefPtr<tCurrentStation> reply, const tMailboxAddress& replyTo);
