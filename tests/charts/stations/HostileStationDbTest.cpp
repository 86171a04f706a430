// Station databases are outside input: a database with any one byte changed, cut short, or
// with record sizes of 0, cyclic label groups, short records and offsets outside their
// sections never crashes or hangs the lookups and predictions (run under the address
// sanitizer and the CTest time-out).
#include <gtest/gtest.h>

#include <array>

#include "StationFixture.h"
#include "charts/stations/ChartPrediction.h"
#include "charts/stations/StationInfoTree.h"

namespace {

using stationtest::StationImage;

// Builds a small valid database, damages its bytes and runs the library over the result. SmallDb
// describes a harmonic tide station, a two-component stream and a subordinate tide station;
// Exercise calls the lookups and predictions on them and ignores every status. For damaged images
// there is thus no wrong answer: only a crash, a sanitizer report or a time-out fails the test. A
// separate test first shows that the undamaged database predicts, and the last one checks the
// exact status for records that are too short.
tStationDbSpec SmallDb() {
    tStationDbSpec spec;
    spec.firstYear = 2023;
    spec.years = 2;
    spec.constituents = {{28.984104f, {{10.f, 1.0f}, {40.f, 1.0f}}},
                         {15.041069f, {{20.f, 1.1f}, {50.f, 1.1f}}}};
    // The two groups name each other as parent, so even the undamaged database holds a cycle for
    // the label walk to end.
    spec.groups = {{"G", 2}, {"H", 1}};
    spec.items = {{"Tide", 1}, {"Stream", 2}};
    tStationSpec tide;
    tide.name = "Tide";
    tide.x = 100, tide.y = 100;
    tide.tide = tStationRecordSpec{0, HarmonicTideData(0, 1.f, {{1.f, 10.f}, {0.3f, 40.f}})};
    tStationSpec stream;
    stream.name = "Stream";
    stream.kind = 6;
    stream.stream =
        tStationRecordSpec{0x0C, HarmonicCurrentData(0, 30.f, 210.f, 0.f, {{1.f, 0.f}, {0.2f, 0.f}},
                                                     0.f, {{0.3f, 90.f}, {0.1f, 0.f}})};
    tStationSpec subordinate = tide;
    subordinate.name = "Sub";
    // Stations are numbered from 1, so this is "Tide", the first in the list. The record below
    // names it again as its last value.
    subordinate.reference = 1;
    const uint32_t corrections[6] = {F32Bits(10.f), F32Bits(1.f), F32Bits(0.f),
                                     F32Bits(20.f), F32Bits(1.f), F32Bits(0.f)};
    subordinate.tide = tStationRecordSpec{0, SubordinateTideData(0, corrections), 1};
    spec.stations = {tide, stream, subordinate};
    return spec;
}

// Every lookup and one prediction of each kind on every station.
void Exercise(tChartStationDb& db) {
    StationDbReady(db);
    StationDbSetKind(db, kStationKindAny);
    tStationRange range;
    int32_t list[8];
    int32_t count = 0;
    StationsInRect(db, {-1000000, -1000000, 1000000, 1000000}, true, range, list, 8, &count);
    // The first and third bounds are swapped here, giving an inverted rectangle.
    StationsInRect(db, {1000000, -1000000, -1000000, 1000000}, true, range, list, 8, &count);
    StationDbSelectStrings(db, 1);
    // The database has stations 1 to 3, so 0 and 4 try the numbers just outside; damaged counts
    // may move that limit.
    for (int32_t n = 0; n <= 4; ++n) {
        StationDbSetKind(db, kStationKindAny);
        int32_t kind = 0, x = 0, y = 0, reference = 0;
        char name[16];
        StationKind(db, n, &kind);
        StationName(db, n, name, sizeof name);
        StationPositionAdjusted(db, n, &x, &y);
        StationReference(db, n, &reference);
        // The output arrays are kept small and local, so that a write past their end is caught by
        // the address sanitizer.
        std::array<tInfoTreeNode, 8> nodes;
        tInfoTree tree{0, -1, nodes};
        StationInfoTree(db, n, tree);
        tInfoNodeRef pairs[8];
        InfoTreeTopNodes(tree, pairs, 8, &count);
        // With two groups and two items, ids 0 and 3 lie outside the valid range on either side.
        for (int32_t id = 0; id <= 3; ++id) {
            InfoNodeText(db, kInfoNodeGroup, id, name, sizeof name);
            InfoNodeText(db, kInfoNodeItem, id, name, sizeof name);
        }
        tEngineTideEvent tides[kTideEventsPerDay];
        ChartTideEvents(db, n, 150623, tides);
        tEngineTideEvent samples[4];
        ChartTideSeries(db, n, 150623, 0, 1, 5, samples, 4);
        tEngineCurrentEvent currents[kCurrentEventsPerDay];
        ChartCurrentEvents(db, n, 150623, currents);
        ChartCurrentNow(db, n, 150623, 120000, currents);
    }
}

using HostileStationDb = StationImage;

TEST_F(HostileStationDb, SoundDatabaseWorks) {
    tChartStationDb db;
    // Without this baseline the damage tests could pass simply because every image was refused on
    // opening.
    ASSERT_EQ(Open(SmallDb(), db), kChartSuccess);
    // The filter stays at 5 for all three calls, yet the stream station of kind 6 must still
    // predict.
    db.mKindFilter = 5;
    tEngineTideEvent tides[kTideEventsPerDay];
    EXPECT_EQ(ChartTideEvents(db, 1, 150623, tides), kChartSuccess);
    EXPECT_EQ(ChartTideEvents(db, 3, 150623, tides), kChartSuccess);
    tEngineCurrentEvent currents[kCurrentEventsPerDay];
    EXPECT_EQ(ChartCurrentEvents(db, 2, 150623, currents), kChartSuccess);
}

TEST_F(HostileStationDb, EveryChangedByteIsSurvived) {
    const std::vector<uint8_t> sound = WriteStationDb(SmallDb());
    for (size_t at = 0; at < sound.size(); ++at) {
        // The three values give empty counts and offsets, very large ones, and ones slightly
        // wrong. For a byte of 0xFF the last wraps round to 0.
        for (uint8_t value : {uint8_t{0}, uint8_t{0xFF}, static_cast<uint8_t>(sound[at] + 1)}) {
            // Starts again from the sound bytes, so exactly one position is changed at a time.
            mImage = sound;
            mImage[at] = value;
            stationtest::gImage = &mImage;
            tChartStationDb db;
            StationDbInit(db);
            StationDbSetSource(db, kStationSourceOwnBase, 0);
            // Refusing to open is an accepted result; what does open must survive every call.
            if (StationDbOpen(db, 0) == kChartSuccess) Exercise(db);
        }
    }
}

TEST_F(HostileStationDb, CutShortIsSurvived) {
    const std::vector<uint8_t> sound = WriteStationDb(SmallDb());
    // Starts with an empty image. The reader callback gives 0 for bytes past the end, so a cut
    // database looks like one that continues with zeros, while the size callback reports the true
    // length. Steps of 7 keep the run short and still cut inside fields.
    for (size_t size = 0; size < sound.size(); size += 7) {
        mImage.assign(sound.begin(), sound.begin() + static_cast<std::ptrdiff_t>(size));
        stationtest::gImage = &mImage;
        tChartStationDb db;
        StationDbInit(db);
        StationDbSetSource(db, kStationSourceOwnBase, 0);
        if (StationDbOpen(db, 0) == kChartSuccess) Exercise(db);
    }
}

TEST_F(HostileStationDb, ShortHarmonicRecordsAnswerValueMissing) {
    tStationDbSpec spec = SmallDb();
    // The writer still produces a consistent database around the shortened data, so opening
    // succeeds and the error must come from reading the record. Treating the absent values as zero
    // would give a plausible but false prediction.
    spec.stations[0].tide->data.resize(20);
    spec.stations[1].stream->data.resize(46);
    tChartStationDb db;
    ASSERT_EQ(Open(spec, db), kChartSuccess);
    tEngineTideEvent tides[kTideEventsPerDay];
    EXPECT_EQ(ChartTideEvents(db, 1, 150623, tides), kStationValueMissing);
    tEngineCurrentEvent currents[kCurrentEventsPerDay];
    EXPECT_EQ(ChartCurrentEvents(db, 2, 150623, currents), kStationValueMissing);
}

}  // namespace
