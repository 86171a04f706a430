// Records of the generated reference stations (HarmonicReference.h) in the raw form the map-file
// readers give them, and a run of the map-station predictor that takes its posted reply back.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "events/requests/TideStation.h"
#include "kernel/messages/Mailbox.h"
#include "map/stations/TideConstantsRecord.h"
#include "map/stations/TideHeaderRecord.h"
#include "map/stations/YearFactorsRecord.h"
#include "tides/prediction/HarmonicReference.h"
#include "tides/prediction/MapStationPredictor.h"

namespace tide_rig {

namespace ref = harmonic_reference;

// Copies the vector into the counted array type that the records hold; the order stays, since a
// pair's position is its constituent slot.
inline tRefArray<tStationPair> Pairs(const std::vector<tStationPair>& pairs) {
    tRefArray<tStationPair> array =
        tRefArray<tStationPair>::Make(static_cast<int32_t>(pairs.size()));
    for (size_t i = 0; i < pairs.size(); ++i) array[static_cast<int32_t>(i)] = pairs[i];
    return array;
}

// The station argument indexes kStations directly and must be in its range. The reference numbers
// are integers with 16 fraction bits, so 98304 becomes 98304 / 65536 = 1.5, and the division is
// exact in a double.
inline tTideConstantsRecord Constants(int32_t station) {
    const ref::tStation& s = ref::kStations[station];
    std::vector<tStationPair> pairs;
    for (int32_t j = 0; j < ref::kConstituents; ++j)
        pairs.push_back({s.amplitudes[j] / 65536.0, s.phases[j] / 65536.0});
    tTideConstantsRecord record;
    record.mDatum = s.datum / 65536.0;
    record.mPairs = Pairs(pairs);
    record.mCount = static_cast<uint16_t>(pairs.size());
    return record;
}

// Builds the row for one year from the same 16-bit fractions as Constants. A year that is not in
// the table gives a default record, with neither pairs nor year set.
inline tYearFactorsRecord YearRow(int32_t year) {
    tYearFactorsRecord row;
    for (const ref::tYearRow& r : ref::kYearRows) {
        if (r.year != year) continue;
        std::vector<tStationPair> pairs;
        for (int32_t j = 0; j < ref::kConstituents; ++j)
            pairs.push_back({r.factors[j] / 65536.0, r.arguments[j] / 65536.0});
        row.mYear = static_cast<uint16_t>(year);
        row.mValid = 1;
        row.mPairs = Pairs(pairs);
    }
    return row;
}

// A flag of 1 marks a reference station, whose tides come from its own constants; the tests use 0
// for a subordinate one.
inline tTideHeaderRecord ReferenceHeader() {
    tTideHeaderRecord header;
    header.mFlag = 1;
    header.mValues[0] = 1.0f;
    header.mValues[2] = 1.0f;
    return header;
}

// Corrections for a station derived from a reference station: separate time differences for high
// and low water, and four values.
inline tTideHeaderRecord SubordinateHeader() {
    const ref::tSubordinate& s = ref::kSubordinate;
    tTideHeaderRecord header;
    header.mFlag = 0;
    header.mHighHours = s.highHours;
    header.mHighMinutes = s.highMinutes;
    header.mLowHours = s.lowHours;
    header.mLowMinutes = s.lowMinutes;
    // These values have 8 fraction bits, not 16: 256 stands for 1.0 and 384 for 1.5.
    for (int32_t i = 0; i < 4; ++i) header.mValues[i] = s.values[i] / 256.0f;
    return header;
}

// Runs PredictTideStation as DataSearch does and returns the reply posted to a mailbox.
inline tRefPtr<tTideStation> PredictDay(const tTideHeaderRecord& header,
                                        const tTideConstantsRecord& constants,
                                        const tYearFactorsRecord* row, int32_t dayStart,
                                        int32_t dst, int16_t samples, uint16_t number = 1) {
    // Mailbox and predictor are new for each run, so no reply or state carries over from an
    // earlier call.
    tMailbox box;
    tMapStationPredictor predictor;
    predictor.PredictTideStation(header, constants, row, tString("TEST STATION"),
                                 tDateTime(dayStart), dst, samples, number, box.Address());
    tRefPtr<tMessage> message;
    box.Get(&message);
    // The cast gives null for a message of another type, and the caller then gets an empty
    // pointer. The returned pointer is built before the local message reference goes away, so the
    // reply keeps an owner throughout.
    auto* reply = dynamic_cast<tTideStation*>(message.Get());
    return tRefPtr<tTideStation>(reply);
}

}  // namespace tide_rig
