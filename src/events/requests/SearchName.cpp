#include "events/requests/SearchName.h"

#include "events/requests/StreetName.h"

bool tSearchName::operator==(const tSearchName& other) const {
    return mCity == other.mCity && mCounty == other.mCounty && mState == other.mState &&
           mCountry == other.mCountry;
}

int32_t tSearchName::Compare(const tSearchName& other) const {
    if (int32_t order = mCity.CompareN(other.mCity, kWholeText)) return order;
    if (int32_t order = mCountry.CompareN(other.mCountry, kWholeText)) return order;
    return mState.CompareN(other.mState, kWholeText);
}

void tSearchName::Clear() { *this = tSearchName(); }

void tSearchName::WriteTo(tStream& stream) const {
    mCity.WriteTo(stream);
    mCounty.WriteTo(stream);
    mState.WriteTo(stream);
    mCountry.WriteTo(stream);
}

void tSearchName::ReadFrom(tStream& stream) {
    mCity.ReadFrom(stream);
    mCounty.ReadFrom(stream);
    mState.ReadFrom(stream);
    mCountry.ReadFrom(stream);
}
