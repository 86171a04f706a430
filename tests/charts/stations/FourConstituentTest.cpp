// Four-constituent tides against the formulas evaluated independently by a script, secondary
// ports, the moon phases against python3-ephem and the entry points' dispatch to the method.
#include <gtest/gtest.h>

#include <cmath>

#include "FourConstituentFixture.h"
#include "FourConstituentReference.h"
#include "MoonPhaseReference.h"
#include "StationFixture.h"
#include "charts/stations/ChartPrediction.h"
#include "charts/stations/EngineTime.h"
#include "charts/stations/FourConstituentTide.h"
#include "charts/stations/MoonPhases.h"
#include "charts/stations/SecondaryPort.h"
#include "charts/stations/StationMemoryReaders.h"

namespace {

using namespace fourtest;

// Checks four-constituent tides at two levels. Some tests parse a port record with Work and call
// the height, day and turn functions directly on the returned work structure; others build a whole
// database with OpenFour and go through the chart entry points. Expected values come from
// reference tables, from small cases worked by hand, or from the curve itself. The direct tests
// give times as seconds since 1970 in UTC, while the entry points take DDMMYY dates and HHMMSS
// times, so OpenFour sets the host zone to 0 to make the two comparable.
class FourConstituents : public stationtest::StationImage {
protected:
    // A failed ASSERT here leaves only this helper; the calling test runs on, with the failure
    // already recorded.
    void OpenFour() {
        ASSERT_EQ(Open(FourDb(), mDb), kChartSuccess);
        StationDbSetHostZone(mDb, 0);
    }
    // Flags 0x80 read a record with a single set of values, 0x90 one with monthly blocks. The
    // check is an EXPECT because ASSERT cannot be used in a function that returns a value.
    static tFourConstituentWork Work(const std::vector<uint8_t>& data, uint32_t flags = 0x80) {
        tFourConstituentWork work;
        EXPECT_EQ(ReadFourConstituentPort(data, flags, &work.mPort), kChartSuccess);
        return work;
    }
    tChartStationDb mDb;
};

TEST_F(FourConstituents, DayFactorsFollowTheFormulas) {
    for (const auto& row : four_reference::kFactors) {
        tDayFactors f;
        DayFactors(row.year, row.yday, &f);
        for (int32_t k = 0; k < kFourGroups; ++k) {
            // Phases are angles, so the difference is taken the short way round: 359.98 against
            // 0.01 differs by 359.97, which the next line turns into 0.03. Without that step, rows
            // near 0 degrees would fail.
            double d = std::fabs(f.mPhase[k] - row.phase[k]);
            d = std::min(d, 360 - d);
            EXPECT_LT(d, 0.05) << row.year << " " << row.yday << " group " << k;
            EXPECT_NEAR(f.mFactor[k], row.factor[k], 2e-4) << row.year << " " << row.yday;
        }
    }
    // 1 January is day 0; 2005 (c = 105) counts 26 leap days.
    tDayFactors f;
    // With c counted from 1900, the leap days before 2005 are those of 1904 to 2004: (105 - 1) / 4
    // = 26. An extra day here would shift the phases of the whole year.
    DayFactors(2005, 0, &f);
    EXPECT_NEAR(f.mPhase[0], 120.305704, 0.05);
    EXPECT_NEAR(f.mFactor[0], 0.848629, 2e-4);
    // No wrap is needed in this comparison: the value is 0.22 degrees below 360, more than the
    // tolerance of 0.05.
    EXPECT_NEAR(f.mPhase[2], 359.779421, 0.05);
}

TEST_F(FourConstituents, HeightsFollowTheFormulas) {
    tFourConstituentWork work = Work(SingleSet(tConstants{}));
    for (const auto& row : four_reference::kHeights) {
        double h = 0;
        ASSERT_EQ(FourConstituentHeight(work, static_cast<double>(row.seconds), &h),
                  kChartSuccess);
        EXPECT_NEAR(h, row.height, 0.03) << row.seconds;
    }
    // The monthly layout with one value per block gives the same heights.
    const tConstants c;
    // The same constants are written in the other layout, so only the reading of the record
    // differs.
    tFourConstituentWork monthly = Work(MonthlySets(c.levels, Blocks(c)), 0x90);
    for (const auto& row : four_reference::kHeights) {
        double a = 0, b = 0;
        ASSERT_EQ(FourConstituentHeight(work, static_cast<double>(row.seconds), &a), kChartSuccess);
        ASSERT_EQ(FourConstituentHeight(monthly, static_cast<double>(row.seconds), &b),
                  kChartSuccess);
        // Equality here is to a few units in the last place, far tighter than the 0.03 allowed
        // against the table: both layouts must lead to the same arithmetic.
        EXPECT_DOUBLE_EQ(a, b);
    }
}

TEST_F(FourConstituents, MonthlyValuesAndTheirFaults) {
    const tConstants c;
    auto blocks = Blocks(c);
    blocks[2] = std::vector<float>(12, 0.5f);  // H(M2) by month
    blocks[2][2] = 1.5f;                       // March
    tFourConstituentWork work = Work(MonthlySets(c.levels, blocks), 0x90);
    const double march = 1583020800;  // 2020-03-01 00:00 UTC
    // The month comes from the time asked for: an hour after the boundary is 1 March and takes
    // 1.5, an hour before it is 29 February and takes 0.5. Using one work structure for both also
    // shows that the values held in mDay are replaced when the day changes. Both numbers are exact
    // as floats, so they can be compared as equal.
    ASSERT_EQ(FourConstituentDay(work, march + 3600), kChartSuccess);
    EXPECT_DOUBLE_EQ(work.mDay.mH[0], 1.5);
    ASSERT_EQ(FourConstituentDay(work, march - 3600), kChartSuccess);
    EXPECT_DOUBLE_EQ(work.mDay.mH[0], 0.5);
    // A block of fewer values than the month asks for.
    blocks[2].resize(5);
    // Five values cover January to May. 150 days after 1 March is 29 July, month 7, which has no
    // entry, so the height call must report it instead of reading past the block.
    tFourConstituentWork shortBlock = Work(MonthlySets(c.levels, blocks), 0x90);
    double h = 0;
    EXPECT_EQ(FourConstituentHeight(shortBlock, march + 150 * 86400, &h), kStationValueMissing);
    // A count running past the record.
    const std::vector<uint8_t> whole = MonthlySets(c.levels, Blocks(c));
    // Keeps end() - 3 below from pointing before the start of the vector.
    ASSERT_GT(whole.size(), 3u);
    const std::vector<uint8_t> cut(whole.begin(), whole.end() - 3);
    tFourConstituentPort port;
    EXPECT_EQ(ReadFourConstituentPort(cut, 0x90, &port), kStationValueMissing);
    // The record itself is well formed here; the flags alone cause the refusal.
    EXPECT_EQ(ReadFourConstituentPort(SingleSet(c), 0xA0, &port), kStationUnknownFlags);
}

TEST_F(FourConstituents, MeanLevelBySpringNeapDays) {
    const tConstants c;
    auto blocks = Blocks(c);
    // Lag 1 day; entry 1 for more than 7 days, entries 2 to 9 for 0 to 7 days.
    blocks[0] = {1, 9, 2.0f, 2.1f, 2.2f, 2.3f, 2.4f, 2.5f, 2.6f, 2.7f};
    // Entry n is blocks[0][n], with the lag at index 0. So entry 1 is 9, entry 2 is 2.0 for g = 0,
    // and entry 9 is 2.7 for g = 7.
    tFourConstituentWork work = Work(MonthlySets(c.levels, blocks), 0x90);
    // Full moon 2020-03-09 17:48 UT: on 10 March a = 1 day, so g = |1 - 1| = 0: entry 2.
    ASSERT_EQ(FourConstituentDay(work, 1583798400 + 3600), kChartSuccess);
    EXPECT_NEAR(work.mDay.mZ0, 2.0, 1e-6);
    // Leaves the lag and entries 1 to 3, enough for g = 0 and 1. Four days later, on 14 March, a =
    // 5 and g = |5 - 1| = 4, which needs entry 6.
    blocks[0].resize(4);  // the entry a later day needs is missing
    tFourConstituentWork cut = Work(MonthlySets(c.levels, blocks), 0x90);
    double h = 0;
    EXPECT_EQ(FourConstituentHeight(cut, 1583798400 + 4 * 86400, &h), kStationValueMissing);
}

TEST_F(FourConstituents, TurnsAreTheCurvesExtremes) {
    tFourConstituentWork work = Work(SingleSet(tConstants{}));
    double t = 1583020800;
    for (int32_t i = 0; i < 6; ++i) {
        double height = 0, time = 0;
        uint8_t kind = 0;
        // Each search starts from t and must give the next turn. The turn is then compared with
        // the curve ten minutes to either side, so no table of expected turns is needed.
        ASSERT_EQ(FindTurn(work, t, &height, &kind, &time), kChartSuccess);
        double before = 0, after = 0;
        ASSERT_EQ(FourConstituentHeight(work, time - 600, &before), kChartSuccess);
        ASSERT_EQ(FourConstituentHeight(work, time + 600, &after), kChartSuccess);
        if (kind == kTideHighWater) EXPECT_GE(height, std::max(before, after) - 1e-9);
        else EXPECT_LE(height, std::min(before, after) + 1e-9);
        // Turns are reported on whole minutes.
        EXPECT_EQ(static_cast<int64_t>(time) % 60, 0);
        // Starting an hour past the turn keeps the next search from finding the same one again.
        t = time + 3600;
    }
}

TEST_F(FourConstituents, AFlatCurveHasNoTurnAndEnds) {
    OpenFour();
    tEngineTideEvent events[kTideEventsPerDay];
    // With no turn to find, the search has to give up by itself, and the day still counts as a
    // success with each event marked invalid.
    EXPECT_EQ(ChartTideEvents(mDb, kFlat, 150320, events), kChartSuccess);
    for (const tEngineTideEvent& e : events) EXPECT_EQ(e.mKind, kTideInvalid);
    tEngineTideEvent samples[20];
    EXPECT_EQ(ChartTideSeries(mDb, kFlat, 150320, 0, 1, 1, samples, 20), kChartSuccess);
    // Heights do not depend on turns for a standard port, so the series still works and gives the
    // constant level.
    EXPECT_NEAR(samples[0].mHeight, 2.5, 1e-6);
    // A secondary port of a flat standard port has no turns to follow.
    EXPECT_EQ(ChartTideSeries(mDb, kFlatSecondary, 150320, 0, 1, 1, samples, 20),
              kStationValueMissing);
}

TEST_F(FourConstituents, ADiurnalDateLeavesTheLastEventsEmpty) {
    OpenFour();
    tEngineTideEvent events[kTideEventsPerDay];
    // This date has at most three turns, so the unused places at the end must be marked invalid
    // and not left with old contents.
    ASSERT_EQ(ChartTideEvents(mDb, kDiurnal, 150320, events), kChartSuccess);
    EXPECT_EQ(events[3].mKind, kTideInvalid);
    EXPECT_EQ(events[4].mKind, kTideInvalid);
    int32_t valid = 0;
    for (const tEngineTideEvent& e : events) valid += e.mKind != kTideInvalid;
    EXPECT_GE(valid, 1);
}

TEST_F(FourConstituents, StandardPortEventsThroughTheEntryPoint) {
    OpenFour();
    tEngineTideEvent events[kTideEventsPerDay];
    ASSERT_EQ(ChartTideEvents(mDb, kStandard, 150320, events), kChartSuccess);
    int32_t valid = 0;
    // Invalid events are skipped before the comparison, so this start value can never equal the
    // first real kind.
    uint8_t last = kTideInvalid;
    for (const tEngineTideEvent& e : events) {
        if (e.mKind == kTideInvalid) continue;
        ++valid;
        EXPECT_NE(e.mKind, last);  // highs and lows alternate
        last = e.mKind;
        EXPECT_GE(e.mTime, 0);
        // Times are HHMMSS on the date asked for; midnight at its end, 240000, belongs to the next
        // day.
        EXPECT_LT(e.mTime, 240000);
    }
    EXPECT_GE(valid, 3);
    tEngineTideEvent now;
    ASSERT_EQ(ChartTideNow(mDb, kStandard, 150320, 123000, &now), kChartSuccess);
    tFourConstituentWork work = Work(SingleSet(tConstants{}));
    double h = 0;
    // 1584275400 is 1584230400, the start of 15 March, plus 45000 seconds. The entry point must
    // reach the same instant from 150320 and 123000, which holds with the host zone at 0.
    ASSERT_EQ(FourConstituentHeight(work, 1584275400, &h), kChartSuccess);  // 15 March 12:30
    EXPECT_DOUBLE_EQ(now.mHeight, h);
    EXPECT_EQ(now.mTime, 123000);
}

TEST_F(FourConstituents, SpringDifferencesOnly) {
    const tConstants c;
    tFourConstituentPort standard;
    ASSERT_EQ(ReadFourConstituentPort(SingleSet(c), 0x80, &standard), kChartSuccess);
    tSecondaryPort port;
    // The eight time fields hold four for high water and then four for low water. The heights run
    // high water spring, high water neap, low water neap, low water spring, which is why the low
    // water case expects the last one, -0.2.
    const auto data =
        Secondary({Minutes(-20), Minutes(-20), kStationNoValueBits, kStationNoValueBits,
                   Minutes(15), Minutes(15), kStationNoValueBits, kStationNoValueBits},
                  {F32Bits(0.7f), kStationNoValueBits, kStationNoValueBits, F32Bits(-0.2f)});
    ASSERT_EQ(ReadSecondaryPort(data, 0x20, 1.0, &port), kChartSuccess);
    struct tCase {
        uint8_t kind;
        double height;
        double expected;
        double shift;
    } cases[] = {{kTideHighWater, 4.2, 4.2 + 0.7, -1200}, {kTideLowWater, 0.8, 0.8 - 0.2, 900}};
    for (const tCase& k : cases) {
        // SecondaryEvent converts the turn in place, so each case starts from a fresh one. With no
        // neap difference to interpolate towards, the spring one applies whole at any height: 4.2
        // + 0.7 and 20 minutes earlier.
        tFourTurn turn{k.kind, 1584275400, k.height};
        ASSERT_EQ(SecondaryEvent(port, standard, &turn), kChartSuccess);
        EXPECT_EQ(turn.mKind, k.kind);
        EXPECT_NEAR(turn.mHeight, k.expected, 1e-6);
        EXPECT_DOUBLE_EQ(turn.mTime, 1584275400 + k.shift);
    }
    // Neap differences given, a spring one missing: that tide's events are refused.
    const auto partial =
        Secondary({Minutes(-20), Minutes(-20), 0, 0, Minutes(15), Minutes(15), 0, 0},
                  {kStationNoValueBits, F32Bits(0.2f), F32Bits(0.1f), F32Bits(-0.2f)});
    ASSERT_EQ(ReadSecondaryPort(partial, 0x20, 1.0, &port), kChartSuccess);
    tFourTurn high{kTideHighWater, 1584275400, 4.2};
    ASSERT_EQ(SecondaryEvent(port, standard, &high), kChartSuccess);
    // A refused event is not an error: the call succeeds and only the kind becomes invalid, so the
    // other events of the day are kept.
    EXPECT_EQ(high.mKind, kTideInvalid);
    // Low water has both its differences in the same record, so the gap in the high water ones
    // must not affect it.
    tFourTurn low{kTideLowWater, 1584275400, 1.0};
    ASSERT_EQ(SecondaryEvent(port, standard, &low), kChartSuccess);
    EXPECT_EQ(low.mKind, kTideLowWater);
}

TEST_F(FourConstituents, InterpolatedTimeDifferences) {
    const tConstants c;
    tFourConstituentPort standard;
    ASSERT_EQ(ReadFourConstituentPort(SingleSet(c), 0x80, &standard), kChartSuccess);
    tSecondaryPort port;
    // High waters: -30 minutes at 00:00 and 12:00, -50 at 06:00 and 18:00.
    const auto data = Secondary({Minutes(0), Minutes(-30), Minutes(360), Minutes(-50),
                                 Minutes(120), Minutes(20), Minutes(480), Minutes(40)},
                                {F32Bits(0.3f), F32Bits(0.2f), F32Bits(0.1f), F32Bits(0.05f)});
    // Flags 0x28, unlike 0x20 above, make the time fields pairs of a standard time and its
    // difference, both in minutes.
    ASSERT_EQ(ReadSecondaryPort(data, 0x28, 1.0, &port), kChartSuccess);
    const double day = 1584230400;  // 15 March 2020 00:00 UTC
    // Shifts run linearly between the standard times, which repeat every 12 hours. At 03:00 the
    // shift is halfway from -30 to -50, so -40 minutes or -2400 s. At 23:30, 5.5 of the 6 hours
    // from 18:00 to midnight have passed: -50 + 20 * 5.5 / 6 = -31.67 minutes, or -1900 s. That
    // last case checks the interval that closes at the next midnight.
    struct tCase {
        double at;
        double shift;
    } cases[] = {{0, -1800}, {3 * 3600, -2400}, {6 * 3600, -3000}, {9 * 3600, -2400},
                 {15 * 3600, -2400}, {21 * 3600, -2400}, {23.5 * 3600, -1900}};
    for (const tCase& k : cases) {
        tFourTurn turn{kTideHighWater, day + k.at, 3.0};
        ASSERT_EQ(SecondaryEvent(port, standard, &turn), kChartSuccess) << k.at;
        EXPECT_NEAR(turn.mTime - (day + k.at), k.shift, 1e-6) << k.at;
    }
    // Standard times that leave no interval.
    const auto bad = Secondary({Minutes(600), Minutes(-30), Minutes(60), Minutes(-50),
                                Minutes(120), Minutes(20), Minutes(480), Minutes(40)},
                               {F32Bits(0.3f), F32Bits(0.2f), F32Bits(0.1f), F32Bits(0.05f)});
    // Reading accepts these times, 10:00 followed by 01:00; the error appears only when an event
    // is converted, and as a status, not as an invalid kind.
    ASSERT_EQ(ReadSecondaryPort(bad, 0x28, 1.0, &port), kChartSuccess);
    tFourTurn turn{kTideHighWater, day, 3.0};
    EXPECT_EQ(SecondaryEvent(port, standard, &turn), kStationEventWindow);
}

TEST_F(FourConstituents, SecondaryPortHeightsLieBetweenItsTurns) {
    OpenFour();
    tEngineTideEvent events[kTideEventsPerDay];
    ASSERT_EQ(ChartTideEvents(mDb, kSecondaryPort, 150320, events), kChartSuccess);
    tEngineTideEvent samples[80];
    // The loops below read all 80 places. 24 hours in 80 samples is one every 18 minutes, so the
    // 540 seconds used below are half a step.
    ASSERT_EQ(ChartTideSeries(mDb, kSecondaryPort, 150320, 0, 24, 6, samples, 80), kChartSuccess);
    double low = 1e9, high = -1e9;
    for (int32_t i = 0; i < 80; ++i)
        low = std::min(low, samples[i].mHeight), high = std::max(high, samples[i].mHeight);
    for (const tEngineTideEvent& e : events) {
        if (e.mKind == kTideInvalid) continue;
        // The curve meets each converted turn (within a sample step's change).
        double nearest = 1e9;
        // Times are turned into seconds before subtracting, because HHMMSS numbers are not evenly
        // spaced: 125900 and 130000 differ by 4100 but are one minute apart.
        for (int32_t i = 0; i < 80; ++i)
            if (std::abs(HhmmssToSeconds(samples[i].mTime) - HhmmssToSeconds(e.mTime)) <= 540)
                nearest = std::min(nearest, std::fabs(samples[i].mHeight - e.mHeight));
        EXPECT_LT(nearest, 0.15) << e.mTime;
    }
    // Shows that the curve really moves, even if the day had no valid event for the loop above to
    // check.
    EXPECT_GT(high - low, 1.0);
}

TEST_F(FourConstituents, MoonPhasesAgreeWithEphem) {
    for (const auto& row : moon_reference::kPhases) {
        const double jd = row.julian + 2440000;
        // Recovers the lunation number the reference row belongs to. For the full moon of
        // 2020-03-09, (2458918.24 - 2415020.76) / 29.53 is 1486.51; less 2 / 4 for a full moon it
        // rounds to 1486. Without taking off the quarter, the rounding could pick the next
        // lunation.
        const double k = std::round((jd - 2415020.75933) / 29.53058868 - row.type / 4.0);
        EXPECT_NEAR(MoonPhase(k, row.type), jd, 20.0 / 1440) << row.julian << " " << row.type;
    }
    const size_t count = std::size(moon_reference::kPhases);
    const double end2037 = 2465059.5 - 2440000;  // 2037-01-01
    // A step of 3 through a cycle of four phases starts from each type in turn, at a third of the
    // work. The test i + 1 < count keeps the second row inside the table.
    for (size_t i = 0; i + 1 < count; i += 3) {
        const auto& a = moon_reference::kPhases[i];
        const auto& b = moon_reference::kPhases[i + 1];
        if (b.julian > end2037) break;
        // Midway between two neighbouring phases, the later one must be found as next and the
        // earlier as previous, far from either edge.
        const double middle = JulianToSeconds((a.julian + b.julian) / 2 + 2440000);
        double when = 0;
        int32_t type = -1;
        ASSERT_EQ(NextPhase(middle, false, &when, &type), kChartSuccess);
        EXPECT_EQ(type, b.type);
        EXPECT_NEAR(when, JulianToSeconds(b.julian + 2440000), 1200);
        ASSERT_EQ(PreviousPhase(middle, false, &when, &type), kChartSuccess);
        EXPECT_EQ(type, a.type);
        EXPECT_NEAR(when, JulianToSeconds(a.julian + 2440000), 1200);
        // The true argument limits the search to new and full moons, so a quarter that comes first
        // has to be passed over.
        ASSERT_EQ(NextPhase(middle, true, &when, &type), kChartSuccess);
        EXPECT_TRUE(type == kMoonNew || type == kMoonFull);
    }
}

TEST_F(FourConstituents, SpringNeapFraction) {
    // Full moon 2020-03-09 17:48, last quarter 2020-03-16 09:34 UT.
    double fraction = 0;
    int32_t next = -1;
    ASSERT_EQ(SpringNeapFraction(1583971200, &fraction, &next), kChartSuccess);  // 12 March 00:00
    EXPECT_EQ(next, kMoonLastQuarter);
    // The fraction is days to the next phase over the days of the whole interval, in whole days:
    // 2.3 days since the full moon count as 3 and 4.4 days to the quarter as 5, giving 0.625.
    // Exact times would give about 0.66 and fail.
    EXPECT_NEAR(fraction, 5.0 / (3.0 + 5.0), 1e-9);
}

}  // namespace
