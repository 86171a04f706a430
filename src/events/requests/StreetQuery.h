// The place and postal-code filter of the street and intersection searches. The place is used
// only when mAnyPlace is false, the postal code only when mAnyPostalCode is false.
#pragma once

#include "base/text/String.h"
#include "events/requests/SearchName.h"

class tStream;

struct tStreetQuery {
    bool mAnyPlace = false;
    tSearchName mPlace;
    bool mAnyPostalCode = false;
    tString mPostalCode;

    bool operator==(const tStreetQuery& other) const = default;

    // Any place as one byte, the four texts of the place, any postal code as one byte, the
    // postal code.
    void WriteTo(tStream& stream) const;
    void ReadFrom(tStream& stream);
};
