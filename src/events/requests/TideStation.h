// DataSearch reply 70: one tide station's day, answering request 69. The tide predictor and
// the chart host build it, DataSearch posts an empty one when it has no station to predict,
// and the query broker keeps the reply to its latest request; the tide page copies the
// prediction out under the broker's mutex. The request number is the reply's mNumber.
#pragma once

#include <cstdint>

#include "events/requests/DataSearchLinks.h"
#include "events/requests/TidePrediction.h"

class tTideStation : public tDataSearchReply {
public:
    static constexpr int16_t kMessageId = 70;
    // Time-out of the post to the requester.
    static constexpr int32_t kPostTimeout = 12000;

    tTideStation() : tDataSearchReply(kMessageId) {}

    // Copies the request number and every slot of the prediction; the message header stays.
    tTideStation& operator=(const tTideStation& other);

    tTidePrediction mPrediction;
};

// Posts a freshly constructed reply (five empty events, no samples) carrying the number to
// the address: the answer to a request with no station behind it.
void PostEmptyTideStation(uint16_t number, const tMailboxAddress& replyTo);
// Posts a built reply to the address; the caller keeps its reference.
void PostTideStation(tRefPtr<tTideStation> reply, const tMailboxAddress& replyTo);
