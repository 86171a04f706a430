// Chart current predictions: a one-component station against the independent reference, a
// rotary two-component stream, subordinate streams, the direction correction, and two tasks
// predicting at once.
#include <gtest/gtest.h>

#include <cmath>
#include <thread>

#include "PredictionFixture.h"
#include "StationFixture.h"
#include "charts/stations/ChartPrediction.h"
#include "charts/stations/EngineTime.h"

namespace {

using namespace stationtest;

// Runs the current engine on a station image and checks its events, its series and its single-time
// values against reference figures and against each other. The fixture opens the reference
// database and sets the host zone before a test body starts, and predictions then read both
// through mDb. Dates are integers in ddmmyy form and times in hhmmss form, so the tests convert to
// seconds before they compare or shift times. A fresh fixture object is built for each test, which
// lets one test change mDb without disturbing the next.
class ChartCurrents : public StationImage {
protected:
    ChartCurrents() {
        // A fatal ASSERT returns from its function and so cannot be used in a constructor; a
        // failed open is therefore recorded here without stopping the test.
        EXPECT_EQ(Open(ReferenceDb(), mDb), kChartSuccess);
        StationDbSetHostZone(mDb, ref::kHostZoneHhmmss);
    }
    tChartStationDb mDb;
};

TEST_F(ChartCurrents, MaximaAndSlacksAgreeWithTheReference) {
    int32_t checked = 0;
    // Adding 10000 moves a ddmmyy date on by one day, so this covers 1 to 10 March 2024. The trick
    // holds only inside a month.
    for (int32_t date = 10324; date <= 100324; date += 10000) {
        tEngineCurrentEvent events[kCurrentEventsPerDay];
        ASSERT_EQ(ChartCurrentEvents(mDb, kCurrent, date, events), kChartSuccess) << date;
        int32_t n = 0;
        for (const ref::tCurrentEvent& expected : ref::kCurrentEvents) {
            if (expected.date != date) continue;
            // Reference rows are matched by position, so they must stand in the engine's order.
            // The bound is asserted before the slot is read.
            ASSERT_LT(n, kCurrentEventsPerDay);
            const tEngineCurrentEvent& e = events[n++];
            EXPECT_EQ(e.mState, expected.state) << date << " " << n;
            EXPECT_NEAR(HhmmssToSeconds(e.mTime), expected.offset, 60) << date << " " << n;
            // States 0 and 1 are the maxima, setting 45 on the flood and 225 on the ebb. The other
            // states are compared by state and time only.
            if (expected.state <= 1) {
                EXPECT_NEAR(e.mSpeed, expected.speed, 0.01) << date;
                EXPECT_EQ(e.mDirection, expected.state == 0 ? 45 : 225);
            }
            ++checked;
        }
        // n carries on from the last matched row, so a surplus event from the engine fails here.
        for (; n < kCurrentEventsPerDay; ++n) EXPECT_EQ(events[n].mState, kCurrentNone);
    }
    // Without this, a table holding no rows for these dates would pass. More than 40 in ten days
    // means over four events a day.
    EXPECT_GT(checked, 40);
}

TEST_F(ChartCurrents, NowAndSeriesOfADirectStream) {
    tEngineCurrentEvent records[62];
    // A step of 8 puts the records 24 minutes apart, the 1440 seconds used below.
    ASSERT_EQ(ChartCurrentSeries(mDb, kCurrent, 30324, 0, 25, 8, records, 62), kChartSuccess);
    for (int32_t i = 0; i < 62; ++i) {
        const tEngineCurrentEvent& r = records[i];
        EXPECT_TRUE(r.mState == kCurrentFlooding || r.mState == kCurrentEbbing);
        // Speed has no sign in engine records; the sense of the stream is in the state and the
        // direction.
        EXPECT_GE(r.mSpeed, 0);
        EXPECT_EQ(r.mDirection, r.mState == kCurrentFlooding ? 45 : 225);
        EXPECT_EQ(r.mTime, SecondsToHhmmss(i * 1440));
        tEngineCurrentEvent now;
        // Record 60 is at 60 * 1440 = 86400 seconds, which is 240000 and no longer a time of this
        // date, so the last two records are not asked of ChartCurrentNow.
        if (i < 60) {
            ASSERT_EQ(ChartCurrentNow(mDb, kCurrent, 30324, r.mTime, &now), kChartSuccess);
            EXPECT_EQ(now.mSpeed, r.mSpeed);
        }
    }
}

TEST_F(ChartCurrents, RotaryStreamTurnsAndLabelsItsSlacks) {
    tEngineCurrentEvent events[kCurrentEventsPerDay];
    ASSERT_EQ(ChartCurrentEvents(mDb, kRotary, 50324, events), kChartSuccess);
    int32_t maxima = 0;
    for (int32_t i = 0; i < kCurrentEventsPerDay && events[i].mState != kCurrentNone; ++i) {
        const tEngineCurrentEvent& e = events[i];
        if (e.mState == kCurrentMaxFlood || e.mState == kCurrentMaxEbb) {
            ++maxima;
            // The major axis runs 045 to 225 degrees, turned a little by the minor component.
            const double axis = e.mState == kCurrentMaxFlood ? 45 : 225;
            // The remainder folds the difference into -180 to 180, so directions either side of
            // north compare properly: 350 against 45 gives 305, folded to -55.
            EXPECT_LT(std::fabs(std::remainder(e.mDirection - axis, 360.0)), 30) << i;
            EXPECT_GT(e.mSpeed, 1.5);
            // A slack is named after the maximum that follows it, so the label is checked looking
            // back from that maximum. The day may also open with a maximum, hence the test on i.
            if (i > 0 && (events[i - 1].mState == kCurrentSlackBeforeFlood ||
                          events[i - 1].mState == kCurrentSlackBeforeEbb)) {
                EXPECT_EQ(events[i - 1].mState, e.mState == kCurrentMaxFlood
                                                    ? kCurrentSlackBeforeFlood
                                                    : kCurrentSlackBeforeEbb);
            }
        }
        if (i > 0) {
            EXPECT_GT(events[i].mTime, events[i - 1].mTime);
        }
    }
    EXPECT_GE(maxima, 3);
    EXPECT_LE(maxima, 4);
    tEngineCurrentEvent now;
    ASSERT_EQ(ChartCurrentNow(mDb, kRotary, 50324, 120000, &now), kChartSuccess);
    EXPECT_GE(now.mDirection, 0);
    EXPECT_LT(now.mDirection, 360);
}

TEST_F(ChartCurrents, SubordinateStreamsFollowTheirReference) {
    tEngineCurrentEvent reference[kCurrentEventsPerDay];
    tEngineCurrentEvent subordinate[kCurrentEventsPerDay];
    ASSERT_EQ(ChartCurrentEvents(mDb, kCurrent, 60324, reference), kChartSuccess);
    ASSERT_EQ(ChartCurrentEvents(mDb, kSubordinateCurrent, 60324, subordinate), kChartSuccess);
    int32_t matched = 0;
    for (const tEngineCurrentEvent& r : reference) {
        // The subordinate flood is expected 45 minutes before the reference one, within a minute:
        // 063000 is looked for at 054500. Its speed is scaled by 1.2, so 1.5 becomes 1.8, and it
        // has its own direction, 90, in place of the reference's 45.
        if (r.mState != kCurrentMaxFlood) continue;
        for (const tEngineCurrentEvent& s : subordinate)
            if (s.mState == kCurrentMaxFlood &&
                std::abs(HhmmssToSeconds(s.mTime) - (HhmmssToSeconds(r.mTime) - 45 * 60)) <= 60) {
                EXPECT_NEAR(s.mSpeed, r.mSpeed * 1.2, 0.001);
                EXPECT_EQ(s.mDirection, 90);
                ++matched;
            }
    }
    // One match is enough because the shift can push a flood out of the day: 003000 less 45
    // minutes falls on the previous date.
    EXPECT_GE(matched, 1);
    tEngineCurrentEvent now;
    ASSERT_EQ(ChartCurrentNow(mDb, kSubordinateCurrent, 60324, 120000, &now), kChartSuccess);
    EXPECT_GE(now.mSpeed, 0);
    EXPECT_LT(now.mSpeed, 2);
}

TEST_F(ChartCurrents, DirectionCorrection) {
    struct tCase {
        double correction;
        double direction;
        double expected;
    } cases[] = {{0, 45, 45}, {10, 45, 55}, {-50, 45, 355}, {400, 45, 85},
                 {10, 0, 0},  {10, -1, -1}, {350, 20, 10}};
    // Sums wrap into the circle: 45 - 50 gives 355 and 45 + 400 gives 85. A direction of 0 or
    // below comes back uncorrected, which keeps the 0 of a slack from turning into a bearing.
    for (const tCase& c : cases) {
        mDb.mDirectionCorrection = c.correction;
        EXPECT_DOUBLE_EQ(ApplyDirectionOffset(mDb, c.direction), c.expected) << c.correction;
    }
    mDb.mDirectionCorrection = 10;
    tEngineCurrentEvent events[kCurrentEventsPerDay];
    ASSERT_EQ(ChartCurrentEvents(mDb, kCurrent, 30324, events), kChartSuccess);
    for (const tEngineCurrentEvent& e : events) {
        const double expected = e.mState == kCurrentMaxFlood ? 55
                                : e.mState == kCurrentMaxEbb ? 235
                                                             : 0;
        if (e.mState != kCurrentNone) {
            EXPECT_EQ(e.mDirection, expected);
        }
    }
}

TEST_F(ChartCurrents, Refusals) {
    tEngineCurrentEvent events[kCurrentEventsPerDay];
    EXPECT_EQ(ChartCurrentEvents(mDb, kSemidiurnal, 30324, events), kStationKindMismatch);
    EXPECT_EQ(ChartCurrentSeries(mDb, kCurrent, 30324, 0, 25, 0, events, 11), kStationZeroStep);
    // 300225 reads as 30 February 2025, a day that does not exist.
    EXPECT_EQ(ChartCurrentEvents(mDb, kCurrent, 300224 + 1, events), kStationBadDateTime);
    tStationDbSpec spec = ReferenceDb();
    // Station numbers count from 1 while the spec's list counts from 0. The altered spec goes into
    // a database of its own, leaving mDb as it was.
    spec.stations[kCurrent - 1].stream->flags = 0x20;
    tChartStationDb db;
    ASSERT_EQ(Open(spec, db), kChartSuccess);
    EXPECT_EQ(ChartCurrentEvents(db, kCurrent, 30324, events), kStationUnknownFlags);
    for (const tEngineCurrentEvent& e : events) EXPECT_EQ(e.mState, kCurrentNone);
}

// Two tasks predicting at once (a drawing task pre-empting a search in the middle of a
// prediction) share no state: each gets what it gets alone.
TEST_F(ChartCurrents, ConcurrentPredictionsMatchTheirLoneResults) {
    // The database is passed by value, so each task works on its own copy and writes to its own
    // vector. What remains to be tested is state hidden inside the prediction code.
    auto tides = [&](tChartStationDb db, std::vector<double>& out) {
        for (int32_t date = 10324; date <= 50324; date += 10000) {
            tEngineTideEvent events[kTideEventsPerDay];
            ChartTideEvents(db, kSubordinateTide, date, events);
            for (const auto& e : events) out.push_back(e.mHeight), out.push_back(e.mTime);
        }
    };
    auto streams = [&](tChartStationDb db, std::vector<double>& out) {
        for (int32_t date = 10324; date <= 50324; date += 10000) {
            tEngineCurrentEvent events[kCurrentEventsPerDay];
            ChartCurrentEvents(db, kRotary, date, events);
            for (const auto& e : events) out.push_back(e.mSpeed), out.push_back(e.mTime);
            tEngineTideEvent now;
            ChartTideNow(db, kMixed, date, 101010, &now);
            out.push_back(now.mHeight);
        }
    };
    std::vector<double> aloneA, aloneB, togetherA, togetherB;
    // The lone runs finish before a thread starts, which makes them a fair yardstick. The
    // comparison below is exact, since the same arithmetic must give the same doubles.
    tides(mDb, aloneA);
    streams(mDb, aloneB);
    std::thread a([&] { tides(mDb, togetherA); });
    std::thread b([&] { streams(mDb, togetherB); });
    a.join();
    b.join();
    EXPECT_EQ(togetherA, aloneA);
    EXPECT_EQ(togetherB, aloneB);
}

}  // namespace
