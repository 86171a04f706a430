// The NMEA 0183 output sentences: builders that turn the navigation monitor's values into the
// text of one sentence each, from "$" to the last field (SerialServer appends the checksum as
// it writes them to port 1), and the output round that EventGenerator's pacing runs through
// the navigation monitor.
#pragma once

#include <cstdint>
#include <functional>

#include "base/geo/Position.h"
#include "base/text/String.h"
#include "base/time/DateTime.h"
#include "events/navigation/NavigationLinks.h"

class tNmeaOutput {
public:
    // Sentence flags of the output word (settings record 19's first field).
    enum : int32_t {
        kGll = 0x01,
        kRmb = 0x02,
        kRmc = 0x04,
        kApb = 0x08,
        kGga = 0x10,
        kGsa = 0x20,
        kGsv = 0x40,
    };
    // The satellites that the GSV sentences list at most: the rows of the satellite table.
    static constexpr int32_t kMaxGsvSatellites = tGpsSatelliteData::kCount;

    // One output round: the sentences the flags choose, in the order APB, GLL, RMB, RMC, GGA,
    // GSA, GSV, each handed to send. Of the GSV texts the first always goes, the second when it
    // is not empty, the third when the second went and it is not empty. With simulated values
    // the satellites are the simulator's sky, else the receiver's.
    static void Send(int32_t flags, const tNmeaOutputInputs& in,
                     const std::function<void(const tString&)>& send);

    // Route positions are the route indices of the waypoints (-1: none); the sentences
    // number them from 1. Without navigation APB and RMB are all empty fields.
    static void BuildApbSentence(const tNavigationValues& values, bool arrived, bool passed,
                                 int16_t destination, tString* out);
    static void BuildGllSentence(const tNavigationValues& values, const tDateTime& utc,
                                 tString* out);
    static void BuildRmbSentence(const tNavigationValues& values, bool arrived, bool passed,
                                 int16_t origin, int16_t destination,
                                 const tPosition& destinationPosition, tString* out);
    // The variation in radians, east positive. Without a fix the speed and course are empty.
    static void BuildRmcSentence(const tNavigationValues& values, const tDateTime& utc,
                                 double variation, tString* out);
    // The satellites in use are the tracked channels, or the receiver's own count where it
    // gives one. The correction age (seconds) and station id are written only for a
    // differential fix, and each only when known (not kNoCorrectionAge, kNoStationId).
    static void BuildGgaSentence(const tNavigationValues& values, const tDateTime& utc,
                                 const tGpsSatelliteData& satellites, int16_t correctionAge,
                                 int16_t stationId, tString* out);
    static void BuildGsaSentence(const tNavigationValues& values,
                                 const tGpsSatelliteData& satellites, tString* out);
    // Up to three sentences of the satellites in view, four to a sentence, each with the
    // signal of its channel (empty without one); the texts after the last sentence are empty.
    // At most kMaxGsvSatellites are listed; the count in view is the table's, also when it is
    // larger.
    static void BuildGsvSentence(const tGpsSatelliteData& satellites, tString out[3]);
};
