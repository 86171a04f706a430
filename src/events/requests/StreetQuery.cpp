#include "events/requests/StreetQuery.h"

#include "base/streams/Stream.h"

void tStreetQuery::WriteTo(tStream& stream) const {
    stream.WriteBool(mAnyPlace);
    mPlace.WriteTo(stream);
    stream.WriteBool(mAnyPostalCode);
    mPostalCode.WriteTo(stream);
}

void tStreetQuery::ReadFrom(tStream& stream) {
    stream.ReadBool(&mAnyPlace);
    mPlace.ReadFrom(stream);
    stream.ReadBool(&mAnyPostalCode);
    mPostalCode.ReadFrom(stream);
}
