// Waypoints from received NMEA sentences: "WPL" waypoints, and distress calls ("DSC") with their
// expansions ("DSE"), which add to a pending waypoint until the last expansion arrives. GPS
// feeds it the lines that "NMEA Input" lets through and creates the waypoints it returns.
#pragma once

#include <cstdint>
#include <string>

#include "base/geo/Position.h"
#include "base/time/DateTime.h"
#include "storage/userdata/Waypoint.h"

class tNmeaWaypoints {
public:
    static constexpr int32_t kWplSymbol = 10000;
    static constexpr int32_t kManOverboardSymbol = 110;  // category "12"
    static constexpr int32_t kDistressSymbol = 112;
    static constexpr int32_t kMaxExpansionPairs = 10;
    // Names match when the first characters of their notes do too.
    static constexpr int32_t kNoteMatchLength = 8;

    // Results of the distress decoders.
    enum tResult : int32_t { kDropped = 0, kMoreToCome = 1, kLast = 2 };

    // A "WPL" line: false when its position is bad. The creation time is in seconds since
    // 2000.
    static bool DecodeWpl(const std::string& line, int32_t time, tWaypoint* out);
    // A "DSC" line; lastUtc is the UTC date-time of the last time notice (the call's time is
    // taken on its date). Language chooses the note's text.
    static int32_t DecodeDsc(const std::string& line, const tDateTime& lastUtc, int32_t language,
                             tWaypoint* out, tPosition* position);
    // A "DSE" line added to the waypoint at the position; kDropped when it names another
    // station.
    static int32_t DecodeDse(const std::string& line, int32_t language, tWaypoint* waypoint,
                             tPosition* position);

    // ---- The pending distress waypoint ------------------------------------------------------
    // A "DSC" line: clears the pending name, decodes the call, and either keeps it pending
    // (an expansion follows; false) or returns it in out to be created now (true).
    bool OnDsc(const std::string& line, const tDateTime& lastUtc, int32_t language, tWaypoint* out);
    // A "DSE" line: false when nothing is pending or the line is not the last of the call;
    // true with the completed waypoint in out to be created in place of an earlier one of the
    // same name and note start.
    bool OnDse(const std::string& line, int32_t language, tWaypoint* out);

    const tWaypoint& Pending() const { return mPending; }
    bool HasPending() const { return !mPending.mName.IsEmpty(); }

private:
    tWaypoint mPending;
    tPosition mPendingPosition;  // radians; the waypoint's Mercator point follows it
};
