#include "events/requests/StreetName.h"

#include "base/streams/Stream.h"

bool tStreetName::operator==(const tStreetName& other) const {
    return mName == other.mName && mType == other.mType && mPrefix == other.mPrefix &&
           mSuffix == other.mSuffix;
}

int32_t tStreetName::Compare(const tStreetName& other) const {
    if (int32_t order = mName.CompareN(other.mName, kWholeText)) return order;
    if (int32_t order = mType.CompareN(other.mType, kWholeText)) return order;
    if (mPrefix != other.mPrefix) return mPrefix < other.mPrefix ? -1 : 1;
    if (mSuffix != other.mSuffix) return mSuffix < other.mSuffix ? -1 : 1;
    return 0;
}

void tStreetName::Clear() {
    mName = tString();
    mType = tString();
    mPrefix = 0;
    mSuffix = 0;
}

void tStreetName::WriteTo(tStream& stream) const {
    mName.WriteTo(stream);
    mType.WriteTo(stream);
    stream.WriteUInt8(static_cast<uint8_t>(mPrefix));
    stream.WriteUInt8(static_cast<uint8_t>(mSuffix));
}

void tStreetName::ReadFrom(tStream& stream) {
    mName.ReadFrom(stream);
    mType.ReadFrom(stream);
    uint8_t prefix = static_cast<uint8_t>(mPrefix);
    uint8_t suffix = static_cast<uint8_t>(mSuffix);
    stream.ReadUInt8(&prefix).ReadUInt8(&suffix);
    mPrefix = prefix;
    mSuffix = suffix;
}
