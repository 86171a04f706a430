// A chart station database holding the independent reference's constituents and stations
// (ChartHarmonicReference.h): three tide stations, a one-component current, subordinate
// stations and a two-component current, for the prediction tests and the benchmark.
#pragma once

#include <vector>

#include "ChartHarmonicReference.h"
#include "support/charts/ChartStationWriter.h"

namespace stationtest {

namespace ref = chart_reference;

// Builds one database from the reference tables so that predictions can be compared with
// independently computed ones. The enumerators are station numbers counted from 1, and ReferenceDb
// must add its stations in exactly this order. Subordinate stations refer to their reference
// station by the same numbers, so inserting a station in the middle means renumbering here as
// well. The last two stations carry a flag and a shortened record that make them differ from
// ordinary harmonic ones.
enum : int32_t {
    kSemidiurnal = 1,
    kMixed = 2,
    kDiurnal = 3,
    kCurrent = 4,
    kSubordinateTide = 5,
    kNoLowWaterCorrection = 6,
    kRotary = 7,
    kSubordinateCurrent = 8,
    kFourConstituent = 9,
    kShortRecord = 10,
};

// The station is an index into the reference table, counted from 0, unlike the station numbers
// above. Pairs are amplitude then phase, in the table's constituent order, which ReferenceDb also
// uses for the speeds; a record has no other link to its constituents.
inline std::vector<std::pair<float, float>> ReferenceConstituents(int32_t station) {
    std::vector<std::pair<float, float>> pairs;
    for (int32_t i = 0; i < ref::kConstituents; ++i)
        pairs.push_back({ref::kStations[station].amplitudes[i], ref::kStations[station].phases[i]});
    return pairs;
}

inline tStationDbSpec ReferenceDb() {
    tStationDbSpec spec;
    spec.firstYear = ref::kFirstYear;
    spec.years = ref::kYears;
    for (int32_t i = 0; i < ref::kConstituents; ++i) {
        tConstituentSpec c;
        c.speed = ref::kSpeeds[i];
        for (int32_t y = 0; y < ref::kYears; ++y)
            c.years.push_back({ref::kYearRows[y][i][0], ref::kYearRows[y][i][1]});
        // The order of these entries decides which constituent each pair in a station's record
        // belongs to.
        spec.constituents.push_back(c);
    }
    const int16_t zone = ref::kStationZoneMinutes;
    auto tide = [&](const char* name, int32_t station) {
        tStationSpec s;
        s.name = name;
        s.kind = 5;
        s.tide = tStationRecordSpec{0, HarmonicTideData(zone, ref::kStations[station].level,
                                                        ReferenceConstituents(station))};
        return s;
    };
    spec.stations.push_back(tide("Semidiurnal", 0));
    spec.stations.push_back(tide("Mixed", 1));
    spec.stations.push_back(tide("Diurnal", 2));
    tStationSpec current;
    current.name = "Current";
    current.kind = 6;
    current.stream = tStationRecordSpec{
        0, HarmonicCurrentData(zone, 45.f, 225.f, ref::kStations[ref::kCurrentStation].level,
                               ReferenceConstituents(ref::kCurrentStation))};
    spec.stations.push_back(current);
    // High waters 90 minutes earlier, x 0.9 + 0.2 m; low waters 2 hours later, x 1.1 - 0.1 m.
    const uint32_t corrections[6] = {F32Bits(-90.f), F32Bits(0.9f), F32Bits(0.2f),
                                     F32Bits(120.f), F32Bits(1.1f), F32Bits(-0.1f)};
    tStationSpec subordinate;
    subordinate.name = "Subordinate";
    subordinate.reference = kMixed;
    // The reference is given both on the station and in its tide record; the two must agree.
    subordinate.tide = tStationRecordSpec{0, SubordinateTideData(zone, corrections), kMixed};
    spec.stations.push_back(subordinate);
    uint32_t noLow[6];
    std::copy(std::begin(corrections), std::end(corrections), noLow);
    // Index 4 is the low water factor, since each water has a time, a factor and an offset. High
    // water corrections stay complete, so only the low waters are affected.
    noLow[4] = kStationNoValueBits;
    tStationSpec partial = subordinate;
    partial.name = "No low water";
    partial.tide = tStationRecordSpec{0, SubordinateTideData(zone, noLow), kMixed};
    spec.stations.push_back(partial);
    // A rotary stream: the major component along 045 degrees, a weaker minor one across it.
    tStationSpec rotary;
    rotary.name = "Rotary";
    rotary.kind = 6;
    // Both components need a pair for every constituent of the database, so they start as full
    // lists of zeros and only the first two entries are set.
    std::vector<std::pair<float, float>> major(ref::kConstituents, {0.f, 0.f});
    std::vector<std::pair<float, float>> minor(ref::kConstituents, {0.f, 0.f});
    major[0] = {2.0f, 30.f};  // M2
    major[1] = {0.4f, 60.f};  // S2
    // The minor phases are 90 degrees behind the major ones, 120 against 30 and 150 against 60, so
    // one component peaks as the other passes zero. For M2 alone the stream turns round an ellipse
    // with speeds from 0.5 to 2.0 and never goes slack.
    minor[0] = {0.5f, 120.f};
    minor[1] = {0.1f, 150.f};
    rotary.stream =
        tStationRecordSpec{0x0C, HarmonicCurrentData(zone, 45.f, 225.f, 0.f, major, 0.f, minor)};
    spec.stations.push_back(rotary);
    // All six values differ, so two of them read in the wrong order would change the result.
    const uint32_t streamCorrections[6] = {F32Bits(-30.f), F32Bits(-45.f), F32Bits(20.f),
                                           F32Bits(10.f),  F32Bits(1.2f),  F32Bits(0.8f)};
    tStationSpec subordinateCurrent;
    subordinateCurrent.name = "Subordinate current";
    subordinateCurrent.kind = 6;
    subordinateCurrent.reference = kCurrent;
    // The directions 090 and 270 differ from the 045 and 225 of the reference station, which shows
    // whose directions a prediction uses.
    subordinateCurrent.stream = tStationRecordSpec{
        0, SubordinateCurrentData(zone, streamCorrections, 90.f, 270.f), kCurrent};
    spec.stations.push_back(subordinateCurrent);
    tStationSpec four = tide("Four constituents", 0);
    // The data is the same as that of the semidiurnal station; only the flag sets the record
    // apart.
    four.tide->flags = 0x20;
    spec.stations.push_back(four);
    tStationSpec shortRecord = tide("Short", 0);
    // Cuts the data after the record has been built, leaving too few bytes for its constituents.
    shortRecord.tide->data.resize(30);
    spec.stations.push_back(shortRecord);
    return spec;
}

}  // namespace stationtest
