// A chart station's day as the reply records carry it: the engine sampling, the event
// conversions, the extremes found in the samples and their fallback rules, the curve, and the
// days that give no result.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "FourConstituentFixture.h"
#include "PredictionFixture.h"
#include "StationFixture.h"
#include "charts/stations/ChartStationDay.h"
#include "charts/stations/EngineTime.h"

namespace {

using namespace stationtest;

// Follows a station's day from its parts to the whole: how many samples the engine is asked for,
// how one engine event becomes a host event, how turns are found in a run of samples, and then
// complete days from ChartTideDay and ChartCurrentDay. The first tests use hand-made values, while
// the later ones open a station database and set its host zone before predicting. Engine times are
// hhmmss within a date, whereas host records hold seconds, so comparisons add the start of the
// day. Tide kinds also differ by one, because the host keeps 0 for an empty slot.
TEST(ChartStationSampling, StepAndCount) {
    struct tCase {
        int32_t wanted;
        bool ok;
        int32_t h, e, u;
    } cases[] = {{200, true, 179, 4, 125}, {179, true, 179, 4, 125}, {60, true, 60, 10, 50},
                 {100, true, 100, 5, 100}, {49, true, 49, 20, 25},   {1, true, 1, 500, 1},
                 {0, false, 0, 0, 0},      {-3, false, 0, 0, 0}};
    // More than 179 wanted is cut to 179. In the accepted rows step times count is 500, and the
    // count stays within what was wanted: 60 gives 50 samples of step 10, but 49 has to drop to 25
    // of step 20. A refusal must also leave the three fields at zero.
    for (const tCase& c : cases) {
        tEngineSampling s;
        EXPECT_EQ(EngineSampling(c.wanted, &s), c.ok) << c.wanted;
        EXPECT_EQ(s.mWanted, c.h) << c.wanted;
        EXPECT_EQ(s.mStep, c.e) << c.wanted;
        EXPECT_EQ(s.mCount, c.u) << c.wanted;
    }
}

TEST(ChartStationEvents, Conversions) {
    const int32_t day = 86400 * 1000 + 3600;  // a reference inside a day: its date is used
    const int32_t start = 86400 * 1000;
    struct tTideCase {
        uint8_t kind;
        int32_t expected;
    } tides[] = {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {5, 6}, {6, 0}, {7, 0}};
    for (const tTideCase& c : tides) {
        // 134512 is 13:45:12, so the expected time is 49500 seconds after the start of the day,
        // not after the 01:00 reference passed in.
        const tTideEvent e = ChartTideEventToHost({c.kind, 134512, 1.25}, day);
        EXPECT_EQ(e.mKind, c.expected) << int{c.kind};
        // An invalid event must convert to a wholly default record, with no height or time left
        // over from the input.
        if (c.kind == kTideInvalid) {
            EXPECT_EQ(e, tTideEvent{});
            continue;
        }
        // Another kind that maps to 0 is checked for its kind alone.
        if (c.expected == 0) continue;
        EXPECT_FLOAT_EQ(e.mHeight, 1.25f);
        EXPECT_EQ(e.mTime, start + 13 * 3600 + 45 * 60);  // seconds dropped
    }
    struct tCurrentCase {
        uint8_t state;
        int32_t kind;
        float sign;
    } currents[] = {{0, 4, 1}, {1, 5, -1}, {2, 6, 1}, {3, 7, -1}, {4, 2, 1},
                    {5, 1, -1}, {6, 0, 1}, {7, 3, 1}, {8, 0, 0}};
    // The host carries the sense of the stream in the sign of the speed. States 1, 3 and 5 turn
    // 1.5 into -1.5, while the direction stays at 45. The time 61500 is 06:15:00 with its leading
    // zero lost.
    for (const tCurrentCase& c : currents) {
        const tCurrentEvent e = ChartCurrentEventToHost({c.state, 61500, 45.0, 1.5}, day);
        EXPECT_EQ(e.mKind, c.kind) << int{c.state};
        if (c.state == kCurrentNone) {
            EXPECT_EQ(e, tCurrentEvent{});
            continue;
        }
        EXPECT_FLOAT_EQ(e.mSpeed, 1.5f * c.sign) << int{c.state};
        EXPECT_FLOAT_EQ(e.mDirection, 45.0f);
        EXPECT_EQ(e.mTime, start + 6 * 3600 + 15 * 60);
    }
}

// Samples lie 12 minutes apart, so index 3 is at 003600. All are marked rising even where the
// heights fall, so the turns expected below have to come from the heights.
std::vector<tEngineTideEvent> Samples(const std::vector<double>& heights) {
    std::vector<tEngineTideEvent> samples;
    for (size_t i = 0; i < heights.size(); ++i)
        samples.push_back({kTideSampleRising, SecondsToHhmmss(static_cast<int32_t>(i) * 720),
                           heights[i]});
    return samples;
}

TEST(ChartStationEvents, ExtremesOfTheSamples) {
    // When only one kind of turn is found, an end of the run supplies the other, and slots stay in
    // time order. In 2, 1, 0.5, 1, 2, 3 the last sample beats the first and follows the low as the
    // high. In 0, 1, 2, 3, 2.5 the first sample is the lower end, so it becomes the low and goes
    // before the high.
    struct tCase {
        const char* what;
        std::vector<double> heights;
        std::vector<std::pair<uint8_t, double>> expected;  // kinds and heights of the slots
    } cases[] = {
        {"a high and a low", {1, 2, 3, 2, 1, 0, 1}, {{0, 3}, {1, 0}}},
        {"only rising after one low", {2, 1, 0.5, 1, 2, 3}, {{1, 0.5}, {0, 3}}},
        {"only falling after one high", {1, 2, 3, 2, 1}, {{0, 3}, {1, 1}}},
        {"rising then a high, the first sample lower",
         {0, 1, 2, 3, 2.5},
         {{1, 0}, {0, 3}}},
        {"falling then a low, the first sample higher", {3, 2, 1, 2, 2.5}, {{0, 3}, {1, 1}}},
        {"highs of 2.000 and 2.010 without a low between",
         {1, 2.000, 1.995, 2.010, 1.0, 0.5, 1.0},
         {{0, 2.000}, {1, 0.5}}},
        {"neither", {1, 1.5, 2, 2.5, 3}, {}},
    };
    // The dip to 1.995 between 2.000 and 2.010 is too slight to count as a low; the first high is
    // kept and the second is not reported. A run without a turn gives no events at all, since the
    // ends only complete a turn that was found.
    for (const tCase& c : cases) {
        const auto samples = Samples(c.heights);
        tEngineTideEvent events[kTideEventsPerDay];
        TideExtremesFromSamples(samples.data(), static_cast<int32_t>(samples.size()), events);
        // Slots past the expected ones are checked too, so an extra turn fails the case.
        for (size_t i = 0; i < kTideEventsPerDay; ++i) {
            if (i < c.expected.size()) {
                EXPECT_EQ(events[i].mKind, c.expected[i].first) << c.what << " slot " << i;
                EXPECT_DOUBLE_EQ(events[i].mHeight, c.expected[i].second) << c.what << " " << i;
            } else {
                EXPECT_EQ(events[i].mKind, kTideInvalid) << c.what << " slot " << i;
            }
        }
    }
}

TEST(ChartStationEvents, ValidSamplesEndAtAnEmptyKind) {
    auto samples = Samples({1, 2, 3, 4});
    EXPECT_EQ(ValidTideSamples(samples.data(), 4), 4);
    // Counting stops at the first bad kind: sample 3 is still good but no longer counts, which
    // leaves 2.
    samples[2].mKind = 0;
    EXPECT_EQ(ValidTideSamples(samples.data(), 4), 2);
    // A kind above the known range ends the run just as 0 does.
    samples[1].mKind = 8;
    EXPECT_EQ(ValidTideSamples(samples.data(), 4), 1);
}

// Gives each test a freshly opened reference database in the reference's host zone. Tests on the
// four-constituent database open their own and set its zone to 0, leaving mDb unused.
class ChartStationDays : public StationImage {
protected:
    ChartStationDays() {
        EXPECT_EQ(Open(ReferenceDb(), mDb), kChartSuccess);
        StationDbSetHostZone(mDb, ref::kHostZoneHhmmss);
    }
    tChartStationDb mDb;
};

TEST_F(ChartStationDays, TideDayOfAHarmonicStation) {
    const ref::tDay& day = ref::kDays[0];
    tTidePrediction p;
    // The reference table counts stations from 0, the engine from 1.
    ASSERT_EQ(ChartTideDay(mDb, day.station + 1, SecondsOfDate(day.date), 179, &p), kChartSuccess);
    EXPECT_EQ(p.mName, tString("Semidiurnal"));
    EXPECT_EQ(p.mSampleCount, 179);
    EXPECT_EQ(p.mEventCount, 5);
    const int32_t start = SecondsOfDate(day.date);
    for (int32_t j = 0; j < 179; ++j) {
        EXPECT_EQ(p.mSamples[j].mKind, tTideEvent::kSample);
        EXPECT_GE(p.mSamples[j].mTime, start);
        EXPECT_LE(p.mSamples[j].mTime, start + 25 * 3600);
        // Equal neighbouring times are allowed; going backwards is not.
        if (j > 0) {
            EXPECT_GE(p.mSamples[j].mTime, p.mSamples[j - 1].mTime);
        }
    }
    // The day's turns agree with the engine's events to a sample step.
    tEngineTideEvent events[kTideEventsPerDay];
    ASSERT_EQ(ChartTideEvents(mDb, day.station + 1, day.date, events), kChartSuccess);
    int32_t compared = 0;
    for (const tTideEvent& e : p.mEvents) {
        if (e.mKind == tTideEvent::kEmpty) continue;
        for (const tEngineTideEvent& x : events) {
            // Host kinds are one above engine kinds, hence the subtraction. The 720 seconds are
            // one engine step for 179 samples, the furthest a sampled turn should lie from the
            // computed one.
            if (x.mKind != e.mKind - 1 ||
                std::abs(start + HhmmssToSeconds(x.mTime) - e.mTime) > 720)
                continue;
            EXPECT_NEAR(x.mHeight, e.mHeight, 0.05);
            ++compared;
        }
    }
    // Events without a partner are skipped above, so this count stops the test passing with
    // nothing compared.
    EXPECT_GE(compared, 3);
}

TEST_F(ChartStationDays, DaysWithoutAResult) {
    const int32_t day = SecondsOfDate(ref::kDays[0].date);
    tTidePrediction p;
    // No such station; a single engine sample; no sample wanted.
    EXPECT_NE(ChartTideDay(mDb, 99, day, 179, &p), kChartSuccess);
    EXPECT_EQ(p.mSampleCount, 0);
    for (const tTideEvent& e : p.mEvents) EXPECT_EQ(e.mKind, tTideEvent::kEmpty);
    // A separate record is used, so its emptiness is not inherited from the failed call before.
    // EngineSampling accepts 1, as step 500 and count 1, but a day cannot be made from that single
    // sample.
    tTidePrediction one;
    EXPECT_NE(ChartTideDay(mDb, kSemidiurnal, day, 1, &one), kChartSuccess);
    EXPECT_EQ(one.mSampleCount, 0);
    for (const tTideEvent& e : one.mEvents) EXPECT_EQ(e.mKind, tTideEvent::kEmpty);
    tCurrentPrediction c;
    EXPECT_NE(ChartCurrentDay(mDb, 99, day, 179, &c), kChartSuccess);
    EXPECT_EQ(c.mSampleCount, 0);
    EXPECT_EQ(c.mEventCount, 0);
    // A failing series: the record is cut short.
    EXPECT_NE(ChartTideDay(mDb, kShortRecord, day, 179, &p), kChartSuccess);
    EXPECT_EQ(p.mSampleCount, 0);
}

TEST_F(ChartStationDays, CurrentDayAndPresentValues) {
    const int32_t day = SecondsOfDate(ref::kDays[0].date);
    tCurrentPrediction c;
    ASSERT_EQ(ChartCurrentDay(mDb, kCurrent, day, 60, &c), kChartSuccess);
    EXPECT_EQ(c.mSampleCount, 60);
    EXPECT_GT(c.mEventCount, 0);
    // The events fill the front of the array without gaps, so mEventCount is enough to walk them.
    for (int32_t i = 0; i < c.mEventCount; ++i) EXPECT_NE(c.mEvents[i].mKind, 0);
    for (int32_t j = 0; j < 60; ++j)
        EXPECT_TRUE(c.mSamples[j].mKind == tCurrentEvent::kFlooding ||
                    c.mSamples[j].mKind == tCurrentEvent::kEbbing);
    // Sixty samples lie 24 minutes apart, from 00:00 to 23:36, each in its column of the day.
    for (int32_t j = 0; j < 60; ++j) EXPECT_EQ(c.mSamples[j].mTime, day + 24 * 60 * j) << j;
    tCurrentEvent now;
    ASSERT_TRUE(ChartCurrentNowAt(mDb, kCurrent, day + 3600, &now));
    EXPECT_EQ(now.mKind, tCurrentEvent::kMaximumFlood);
    // Host speeds are negative on the ebb, so a flood must not be below zero.
    EXPECT_GE(now.mSpeed, 0);
    tTideEvent height, high, low;
    ASSERT_TRUE(ChartTideNowAt(mDb, kSemidiurnal, day + 7200, &height));
    EXPECT_TRUE(height.mKind == tTideEvent::kRising || height.mKind == tTideEvent::kFalling);
    ASSERT_TRUE(ChartTideExtremesAt(mDb, kSemidiurnal, day + 7200, &high, &low));
    EXPECT_EQ(high.mKind, tTideEvent::kHighWater);
    EXPECT_EQ(low.mKind, tTideEvent::kLowWater);
    // The high and low must enclose the height at the same moment, 02:00.
    EXPECT_GE(high.mHeight, height.mHeight);
    EXPECT_LE(low.mHeight, height.mHeight);
    // The present-value calls report failure as false, not as a status code.
    EXPECT_FALSE(ChartTideNowAt(mDb, 99, day, &height));
}

TEST_F(ChartStationDays, FourConstituentAndStreamTableDays) {
    tChartStationDb db;
    ASSERT_EQ(Open(fourtest::FourDb(), db), kChartSuccess);
    StationDbSetHostZone(db, 0);
    const int32_t day = SecondsOfDate(150320);
    // Three different tide stations must all yield a full day through the same call.
    for (int32_t station : {fourtest::kStandard, fourtest::kMonthly, fourtest::kSecondaryPort}) {
        tTidePrediction p;
        ASSERT_EQ(ChartTideDay(db, station, day, 179, &p), kChartSuccess) << station;
        EXPECT_EQ(p.mSampleCount, 179);
        EXPECT_NE(p.mEvents[0].mKind, tTideEvent::kEmpty);
    }
    tCurrentPrediction c;
    ASSERT_EQ(ChartCurrentDay(db, fourtest::kStream, day, 179, &c), kChartSuccess);
    EXPECT_EQ(c.mSampleCount, 179);
    EXPECT_GE(c.mEventCount, 6);
    // Sample 5 (00:12) lies before the date's first slack, a slack before flood: in an ebb.
    EXPECT_EQ(c.mSamples[5].mKind, tCurrentEvent::kEbbing);
}

// The tide page draws sample j in column j of its day, 15 minutes a column for its 98 samples:
// each sample lies at its column's time, and each of the day's high and low waters (found among
// the engine's half-hourly samples) is the height of its own column.
TEST_F(ChartStationDays, TheTideCurveLiesInTheColumnsOfTheDay) {
    tChartStationDb db;
    ASSERT_EQ(Open(fourtest::FourDb(), db), kChartSuccess);
    StationDbSetHostZone(db, 0);
    // The dates are 15 March 2020 and two successive days, 18 and 19 December 2026.
    for (int32_t date : {150320, 181226, 191226}) {
        const int32_t day = SecondsOfDate(date);
        tTidePrediction p;
        ASSERT_EQ(ChartTideDay(db, fourtest::kStandard, day, 98, &p), kChartSuccess) << date;
        ASSERT_EQ(p.mSampleCount, 98);
        // Column 97 is at 87300 seconds, 24:15, so the curve runs slightly past midnight.
        for (int32_t j = 0; j < 98; ++j) EXPECT_EQ(p.mSamples[j].mTime, day + 900 * j) << j;
        int32_t extremes = 0;
        for (const tTideEvent& e : p.mEvents) {
            if (e.mKind != tTideEvent::kHighWater && e.mKind != tTideEvent::kLowWater) continue;
            ++extremes;
            const int32_t j = (e.mTime - day) / 900;
            // The division above drops any remainder, so an event between columns would be
            // compared with the wrong sample. A turn at 06:30 is 23400 seconds in, exactly column
            // 26.
            ASSERT_EQ((e.mTime - day) % 900, 0) << date;
            // Heights must be identical, not merely close: the curve has to pass through the very
            // sample that was chosen as the turn.
            EXPECT_EQ(p.mSamples[j].mHeight, e.mHeight) << date << " column " << j;
        }
        EXPECT_GE(extremes, 3) << date;
    }
}

}  // namespace
