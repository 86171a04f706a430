// Chart tide predictions against the independent reference computation, and the rules of the
// time base, the New Year, subordinate stations and the entry points' refusals.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "PredictionFixture.h"
#include "StationFixture.h"
#include "charts/stations/ChartPrediction.h"
#include "charts/stations/EngineTime.h"
#include "charts/stations/HarmonicConstants.h"
#include "charts/stations/PredictionSetUp.h"

namespace {

using namespace stationtest;

class ChartTides : public StationImage {
protected:
    ChartTides() {
        // This is EXPECT and not ASSERT because a fatal GoogleTest assertion returns from the
        // function, which a constructor does not allow. A failed opening is reported, but the test
        // body still runs.
        EXPECT_EQ(Open(ReferenceDb(), mDb), kChartSuccess);
        StationDbSetHostZone(mDb, ref::kHostZoneHhmmss);
    }
    tChartStationDb mDb;
};

TEST_F(ChartTides, EventsAgreeWithTheReference) {
    int32_t days = 0;
    for (const ref::tDay& day : ref::kDays) {
        tEngineTideEvent events[kTideEventsPerDay];
        // The reference table counts stations from 0 and the database from 1, hence the added one.
        ASSERT_EQ(ChartTideEvents(mDb, day.station + 1, day.date, events), kChartSuccess)
            << day.date;
        int32_t n = 0;
        for (const tEngineTideEvent& e : events) {
            // Slots without an event are marked kTideInvalid and skipped, so n counts only real
            // events and keeps in step with the reference list.
            if (e.mKind == kTideInvalid) continue;
            ASSERT_LT(n, day.eventCount) << day.date;
            const ref::tEvent& expected = ref::kEvents[day.firstEvent + n++];
            EXPECT_EQ(e.mKind, expected.kind) << day.date;
            // Event times are compared to within a minute, in keeping with the rounding that
            // RoundToMinute does.
            EXPECT_NEAR(HhmmssToSeconds(e.mTime), expected.offset, 60) << day.date;
            EXPECT_NEAR(e.mHeight, expected.height, 0.01) << day.date;
        }
        // The reference may list more events for a day than the array has slots, so the expected
        // count is capped.
        EXPECT_EQ(n, std::min(day.eventCount, kTideEventsPerDay)) << day.station << " " << day.date;
        ++days;
    }
    // The fixed count keeps a shortened reference table from passing with fewer days checked.
    EXPECT_EQ(days, 30);
}

TEST_F(ChartTides, SeriesAgreeWithTheReferenceAndRunPastMidnight) {
    for (const ref::tDay& day : ref::kDays) {
        tEngineTideEvent samples[80];
        ASSERT_EQ(ChartTideSeries(mDb, day.station + 1, day.date, 0, 25, 8, samples, 80),
                  kChartSuccess);
        for (int32_t i = 0; i < 62; ++i) {
            EXPECT_NEAR(samples[i].mHeight, ref::kSamples[day.firstSample + i], 0.01)
                << day.date << " " << i;
            // Samples are 24 minutes apart. The last one, number 61, is at 61 * 24 = 1464 minutes,
            // or 24:24:00, so times run on past 240000 and do not start again at zero.
            EXPECT_EQ(samples[i].mTime, SecondsToHhmmss(i * 24 * 60));
            // The kind of a sample gives the sign of its height, with zero counted as rising. It
            // does not compare neighbouring samples.
            EXPECT_EQ(samples[i].mKind,
                      samples[i].mHeight >= 0 ? kTideSampleRising : kTideSampleFalling);
        }
        EXPECT_EQ(samples[61].mTime, 242400);
        EXPECT_EQ(samples[62].mKind, kTideInvalid);  // untouched
    }
    tEngineTideEvent now;
    ASSERT_EQ(ChartTideNow(mDb, kSemidiurnal, ref::kDays[0].date, 0, &now), kChartSuccess);
    EXPECT_NEAR(now.mHeight, ref::kSamples[0], 0.01);
}

// An exact half minute goes down, so 90 gives 60 while 91 gives 120. Negative times go to the
// nearest minute too: -29 gives 0 and -31 gives -60.
TEST_F(ChartTides, RoundingToTheMinute) {
    struct tCase {
        int64_t seconds;
        int64_t rounded;
    } cases[] = {{90, 60}, {91, 120}, {60, 60}, {119, 120}, {0, 0}, {-29, 0}, {-31, -60}};
    for (const tCase& c : cases) EXPECT_EQ(RoundToMinute(c.seconds), c.rounded) << c.seconds;
}

TEST_F(ChartTides, EntryPointRefusals) {
    tEngineTideEvent events[kTideEventsPerDay];
    tEngineTideEvent sample;
    // The calls run while the array is being built and share the same output buffers, so only
    // their statuses can be compared afterwards.
    struct tCase {
        const char* what;
        tChartStatus status;
        tChartStatus expected;
    } cases[] = {
        {"29 February of 23", ChartTideEvents(mDb, kSemidiurnal, 290223, events),
         kStationBadDateTime},
        {"29 February of 24", ChartTideEvents(mDb, kSemidiurnal, 290224, events), kChartSuccess},
        {"time 24:00", ChartTideNow(mDb, kSemidiurnal, 10324, 240000, &sample),
         kStationBadDateTime},
        {"year 2040", ChartTideNow(mDb, kSemidiurnal, 10340, 0, &sample), kStationBadDateTime},
        {"step 0", ChartTideSeries(mDb, kSemidiurnal, 10324, 0, 25, 0, events, 5),
         kStationZeroStep},
        {"a secondary port without its standard port",
         ChartTideEvents(mDb, kFourConstituent, 10324, events), kStationUnknownFlags},
        {"short record", ChartTideEvents(mDb, kShortRecord, 10324, events), kStationValueMissing},
        {"a stream station", ChartTideEvents(mDb, kCurrent, 10324, events), kStationKindMismatch},
        {"after the data", ChartTideEvents(mDb, kSemidiurnal, 20126, events), kStationYearOutside},
        // 1 January takes the year before, 2022, which the table does not hold.
        {"1 January 2023", ChartTideEvents(mDb, kSemidiurnal, 10123, events), kStationYearOutside},
        {"2 January 2023", ChartTideEvents(mDb, kSemidiurnal, 20123, events), kChartSuccess},
    };
    for (const tCase& c : cases) EXPECT_EQ(c.status, c.expected) << c.what;
    // These flag combinations are written into an otherwise unchanged record, and each must be
    // refused rather than handled as a similar known method.
    for (uint32_t flags : {0x30u, 0xA0u, 0xF0u}) {
        tStationDbSpec spec = ReferenceDb();
        spec.stations[kFourConstituent - 1].tide->flags = static_cast<uint16_t>(flags);
        tChartStationDb db;
        ASSERT_EQ(Open(spec, db), kChartSuccess);
        EXPECT_EQ(ChartTideEvents(db, kFourConstituent, 10324, events), kStationUnknownFlags)
            << flags;
    }
}

TEST_F(ChartTides, TooManyConstituents) {
    tStationDbSpec spec = ReferenceDb();
    // The count is checked in two places: here for the table of the database, and below for the
    // constituents of a single station.
    spec.tableCount = 151;
    tChartStationDb db;
    ASSERT_EQ(Open(spec, db), kChartSuccess);
    tEngineTideEvent sample;
    EXPECT_EQ(ChartTideNow(db, kSemidiurnal, 10324, 0, &sample), kStationTooManyConstituents);
    spec = ReferenceDb();
    std::vector<std::pair<float, float>> many(151, {0.01f, 0.f});
    spec.stations[0].tide->data = HarmonicTideData(0, 1.f, many);
    ASSERT_EQ(Open(spec, db), kChartSuccess);
    EXPECT_EQ(ChartTideNow(db, kSemidiurnal, 10324, 0, &sample), kStationTooManyConstituents);
}

TEST_F(ChartTides, NewYearBlendsTheTwoYears) {
    tHarmonicSet set;
    tSubordinatePart part;
    int32_t item = 0;
    ASSERT_EQ(StationDbMapKey(mDb, 13, &item), kChartSuccess);
    mDb.mKindFilter = 5;
    uint32_t offset = 0;
    ASSERT_EQ(StationItemValue(mDb, kMixed, item, &offset), kChartSuccess);
    ASSERT_EQ(LoadHarmonicTide(mDb, item, offset, 2023, set, part), kChartSuccess);
    ASSERT_TRUE(set.mHasNext);
    const double boundary = static_cast<double>(set.mYearStart[1]);
    // This gives the plain sum of one year, with time counted from the start of that year. It is
    // the yardstick for where blending starts and stops.
    auto own = [&](int32_t year, double utc) {
        return HarmonicSum(set, 0, year, utc - static_cast<double>(set.mYearStart[year]), 0);
    };
    double v[3] = {};
    // The blend covers an hour on each side of the boundary. At 3601 seconds the value must equal
    // one year's own sum, and at the boundary itself the mean of both.
    ASSERT_EQ(HarmonicAtTime(set, 0, boundary - 3601, 0, v), kChartSuccess);
    EXPECT_DOUBLE_EQ(v[0], own(0, boundary - 3601));
    ASSERT_EQ(HarmonicAtTime(set, 0, boundary + 3601, 0, v), kChartSuccess);
    EXPECT_DOUBLE_EQ(v[0], own(1, boundary + 3601));
    ASSERT_EQ(HarmonicAtTime(set, 0, boundary, 0, v), kChartSuccess);
    EXPECT_NEAR(v[0], (own(0, boundary) + own(1, boundary)) / 2, 1e-12);
    // The blend is smooth: its slope matches the difference quotient.
    double before[2] = {}, after[2] = {};
    ASSERT_EQ(HarmonicAtTime(set, 0, boundary - 1800, 1, before), kChartSuccess);
    ASSERT_EQ(HarmonicAtTime(set, 0, boundary - 1200, 1, after), kChartSuccess);
    // Order 1 also fills the slope in the second element. The rise over 600 seconds is compared
    // with the mean of the slopes at both ends; a blend that left out the change of its own
    // weights would not fit.
    EXPECT_NEAR((after[0] - before[0]) / 600, (before[1] + after[1]) / 2, 5e-7);
    // Outside the two loaded years.
    EXPECT_EQ(HarmonicAtTime(set, 0, static_cast<double>(set.mYearStart[0]) - 1, 0, v),
              kStationSearchFailed);
    // The second year, 2024, has 366 days, so 367 days after its start is past the loaded data.
    EXPECT_EQ(HarmonicAtTime(set, 0, boundary + 367 * 86400.0, 0, v), kStationSearchFailed);

    // 31 December with the host in the station's zone: the last hour of the date blends.
    StationDbSetHostZone(mDb, -50000);
    tEngineTideEvent events[kTideEventsPerDay];
    ASSERT_EQ(ChartTideEvents(mDb, kMixed, 311223, events), kChartSuccess);
    EXPECT_NE(events[0].mKind, kTideInvalid);
    tEngineTideEvent late;
    // At 23:30 in the station's zone the time is 1800 seconds before the boundary, inside the
    // blended hour.
    ASSERT_EQ(ChartTideNow(mDb, kMixed, 311223, 233000, &late), kChartSuccess);
    double blended = 0;
    ASSERT_EQ(HarmonicValue(set, 0, boundary - 1800, &blended), kChartSuccess);
    EXPECT_DOUBLE_EQ(late.mHeight, blended);
    // HarmonicSum leaves out the factor and the mean level, so they are applied here. The
    // difference proves that the blend took effect at this time.
    EXPECT_NE(late.mHeight, set.mD[0] * own(0, boundary - 1800) + set.mMean[0]);
}

TEST_F(ChartTides, SubordinateEventsFollowTheReference) {
    tEngineTideEvent reference[kTideEventsPerDay];
    tEngineTideEvent subordinate[kTideEventsPerDay];
    tEngineTideEvent partial[kTideEventsPerDay];
    ASSERT_EQ(ChartTideEvents(mDb, kMixed, 50324, reference), kChartSuccess);
    ASSERT_EQ(ChartTideEvents(mDb, kSubordinateTide, 50324, subordinate), kChartSuccess);
    ASSERT_EQ(ChartTideEvents(mDb, kNoLowWaterCorrection, 50324, partial), kChartSuccess);
    int32_t matched = 0;
    int32_t lows = 0;
    for (const tEngineTideEvent& r : reference) {
        if (r.mKind == kTideInvalid) continue;
        const bool high = r.mKind == kTideHighWater;
        // High waters come 90 minutes earlier and low waters two hours later than at the
        // reference. A high water of 2.0 at 06:00 becomes 2.0 * 0.9 + 0.2 = 2.0 at 04:30.
        const int32_t time = HhmmssToSeconds(r.mTime) + (high ? -5400 : 7200);
        const double height = high ? r.mHeight * 0.9 + 0.2 : r.mHeight * 1.1 - 0.1;
        for (const tEngineTideEvent& s : subordinate) {
            if (s.mKind == r.mKind && std::abs(HhmmssToSeconds(s.mTime) - time) <= 60) {
                EXPECT_NEAR(s.mHeight, height, 0.002);
                ++matched;
            }
        }
    }
    // Not every event needs a partner, since the shift can move one over midnight into another
    // date.
    EXPECT_GE(matched, 2);
    for (const tEngineTideEvent& p : partial) {
        EXPECT_NE(p.mKind, kTideLowWater);
        // A low water without its correction is marked invalid but keeps a height, which tells it
        // from an empty slot.
        if (p.mKind == kTideInvalid && p.mHeight != 0) ++lows;
    }
    EXPECT_GE(lows, 1);  // the low waters, without their correction
    // Heights between the corrected extremes.
    tEngineTideEvent samples[62];
    ASSERT_EQ(ChartTideSeries(mDb, kSubordinateTide, 50324, 0, 25, 8, samples, 62), kChartSuccess);
    for (const tEngineTideEvent& s : samples) {
        EXPECT_GT(s.mHeight, -1.0);
        EXPECT_LT(s.mHeight, 3.5);
    }
    tEngineTideEvent now;
    // A single height cannot be given without the low water correction, so this call fails where
    // the day's events still succeed.
    EXPECT_EQ(ChartTideNow(mDb, kNoLowWaterCorrection, 50324, 120000, &now), kStationValueMissing);
}

}  // namespace
