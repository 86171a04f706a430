// A user waypoint as the record store, the user-data file, the event service and the pages hand
// it around: position, altitude, name, a comment of up to three lines separated by "~", creation
// time, map symbol and the kind that tells user-made waypoints from program-made ones.
#pragma once

#include <cstdint>

#include "base/geo/MercatorPoint.h"
#include "base/text/String.h"

class tStream;

struct tWaypoint {
    tMercatorPoint mPosition;
    int32_t mAltitude = 0;
    tString mName;
    tString mComment;   // lines separated by the "~" cell of glyph set 0
    int32_t mTime = 0;  // seconds since 2000-01-01 00:00:00
    int32_t mSymbol = 0;
    int32_t mKind = 0;  // 0 made by the user; other values made by the program

    bool operator==(const tWaypoint& other) const;

    // The comment up to its first "~" (all of it without one).
    void GetCommentPart0(tString* out) const;
    // Between the first and second "~"; empty with fewer than two.
    void GetCommentPart1(tString* out) const;
    // After the second "~" up to the third or the end; empty with fewer than two.
    void GetCommentPart2(tString* out) const;
};

// Stream form of the user-data file: position (y, x), altitude, name, comment, time, symbol as
// int32 or text; the kind as int16 (its low 16 bits, read back sign-extended).
void SerializeWaypoint(tStream& stream, const tWaypoint& waypoint);
void DeserializeWaypoint(tStream& stream, tWaypoint* waypoint);
