/*
 * Compares waypoints, cuts a comment into its three parts and moves a waypoint to and from a
 * stream. The part getters find the separators by their ordinal and copy the cells between them,
 * with inclusive end positions. Writing and reading must go through the fields in the same order,
 * since no field marks are written.
 */
#include "storage/userdata/Waypoint.h"

#include "base/streams/Stream.h"

namespace {

constexpr uint16_t kSeparator = tChar16::Make('~', 0);

}  // namespace

bool tWaypoint::operator==(const tWaypoint& other) const {
    return mPosition == other.mPosition && mAltitude == other.mAltitude && mName == other.mName &&
           mComment == other.mComment && mTime == other.mTime && mSymbol == other.mSymbol &&
           mKind == other.mKind;
}

void tWaypoint::GetCommentPart0(tString* out) const {
    out->Clear();
    const int32_t p1 = mComment.FindNth(kSeparator, 1);
    // In "ab~c~d" the first separator is at 2, so the part is cells 0 to 1. A comment that starts
    // with the separator leaves the part empty.
    if (p1 < 0) {
        *out = mComment;
    } else if (p1 > 0) {
        mComment.Mid(out, 0, p1 - 1);
    }
}

void tWaypoint::GetCommentPart1(tString* out) const {
    out->Clear();
    const int32_t p1 = mComment.FindNth(kSeparator, 1);
    const int32_t p2 = mComment.FindNth(kSeparator, 2);
    if (p1 < 0 || p2 < 0 || p2 == p1 + 1) return;
    mComment.Mid(out, p1 + 1, p2 - 1);
}

void tWaypoint::GetCommentPart2(tString* out) const {
    out->Clear();
    const int32_t p2 = mComment.FindNth(kSeparator, 2);
    if (p2 < 0) return;
    const int32_t p3 = mComment.FindNth(kSeparator, 3);
    const int32_t last = p3 < 0 ? mComment.Length() - 1 : p3 - 1;
    // A separator in the last cell, as in "a~b~", gives last = 3 and a start of 4, so the part
    // stays empty.
    if (last < p2 + 1) return;
    mComment.Mid(out, p2 + 1, last);
}

void SerializeWaypoint(tStream& stream, const tWaypoint& waypoint) {
    SerializeMercatorPoint(stream, waypoint.mPosition);
    stream.WriteInt32(waypoint.mAltitude);
    waypoint.mName.WriteTo(stream);
    waypoint.mComment.WriteTo(stream);
    stream.WriteInt32(waypoint.mTime).WriteInt32(waypoint.mSymbol);
    stream.WriteInt16(static_cast<int16_t>(waypoint.mKind));
}

void DeserializeWaypoint(tStream& stream, tWaypoint* waypoint) {
    DeserializeMercatorPoint(stream, &waypoint->mPosition);
    stream.ReadInt32(&waypoint->mAltitude);
    waypoint->mName.ReadFrom(stream);
    waypoint->mComment.ReadFrom(stream);
    stream.ReadInt32(&waypoint->mTime).ReadInt32(&waypoint->mSymbol);
    ReadInt16AsInt32(stream, &waypoint->mKind);
}
