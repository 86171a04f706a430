/*
 * Turns an icon into stream bytes and back; both functions must keep the same field order to
 * match.
 */
#include "storage/userdata/Icon.h"

#include "base/streams/Stream.h"

void SerializeIcon(tStream& stream, const tIcon& icon) {
    SerializeMercatorPoint(stream, icon.mPosition);
    stream.WriteInt32(icon.mSymbol);
}

void DeserializeIcon(tStream& stream, tIcon* icon) {
    DeserializeMercatorPoint(stream, &icon->mPosition);
    stream.ReadInt32(&icon->mSymbol);
}
