// Tidal-stream tables: rates by the spring-neap fraction, the hour entries around the standard
// port's high waters, the reads at the table's ends and across the gap between two tables, the
// day's events, and a year of days whose curve and present value turn at the listed slacks.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <utility>
#include <vector>

#include "FourConstituentFixture.h"
#include "StationFixture.h"
#include "charts/stations/ChartPrediction.h"
#include "charts/stations/ChartStationDay.h"
#include "charts/stations/EngineTime.h"
#include "charts/stations/MoonPhases.h"
#include "charts/stations/TidalStreamTable.h"

namespace {

using namespace fourtest;

class StreamTables : public stationtest::StationImage {
protected:
    StreamTables() {
        EXPECT_EQ(ReadFourConstituentPort(SingleSet(tConstants{}), 0x80, &mWork.mStandard.mPort),
                  kChartSuccess);
        EXPECT_EQ(ReadStreamTable(StreamTable(StreamEntries()), &mWork.mTable), kChartSuccess);
    }
    // The first high water after t.
    double HighWaterAfter(double t) {
        for (int32_t i = 0; i < 4; ++i) {
            double h = 0, time = 0;
            uint8_t kind = 0;
            EXPECT_EQ(FindTurn(mWork.mStandard, t, &h, &kind, &time), kChartSuccess);
            if (kind == kTideHighWater) return time;
            t = time + 3600;
        }
        return 0;
    }
    void Rates(double t, double rates[kStreamHours]) {
        double fraction = 0;
        int32_t next = 0;
        ASSERT_EQ(SpringNeapFraction(t, &fraction, &next), kChartSuccess);
        ASSERT_EQ(StreamRates(mWork.mTable, fraction, next, rates), kChartSuccess);
    }
    tStreamWork mWork;
};

TEST_F(StreamTables, RatesBlendSpringsAndNeaps) {
    double rates[kStreamHours];
    const auto entries = StreamEntries();
    // Just after a full moon with a quarter next: x near 1, nearly spring rates.
    ASSERT_EQ(StreamRates(mWork.mTable, 1.0, kMoonLastQuarter, rates), kChartSuccess);
    EXPECT_NEAR(rates[1], entries[1].spring, 1e-6);
    ASSERT_EQ(StreamRates(mWork.mTable, 1.0, kMoonFull, rates), kChartSuccess);
    EXPECT_NEAR(rates[1], entries[1].neap, 1e-6);
    ASSERT_EQ(StreamRates(mWork.mTable, 0.25, kMoonFirstQuarter, rates), kChartSuccess);
    EXPECT_NEAR(rates[1], 0.75 * entries[1].neap + 0.25 * entries[1].spring, 1e-6);
    // A table without variation, and one with a negative rate.
    tStreamTable flat = mWork.mTable;
    for (double& r : flat.mSpring) r = 1.0;
    EXPECT_EQ(StreamRates(flat, 0.5, kMoonNew, rates), kStationStreamNoVariation);
    tStreamTable negative = mWork.mTable;
    negative.mNeap[4] = -0.1;
    EXPECT_EQ(StreamRates(negative, 0.5, kMoonNew, rates), kStationValueMissing);
}

TEST_F(StreamTables, TwoHoursAfterHighWaterReadsThePlusTwoEntry) {
    const double high = HighWaterAfter(1584230400);
    double rates[kStreamHours];
    Rates(high + 7200, rates);
    tEngineCurrentEvent event;
    ASSERT_EQ(StreamNow(mWork, high + 7200, &event, kCurrentStreamTable), kChartSuccess);
    EXPECT_NEAR(event.mSpeed, rates[8], 1e-9);
    EXPECT_NEAR(event.mDirection, 80, 1e-9);
    EXPECT_EQ(event.mState, kCurrentStreamTable);
    // Half an hour later, halfway to the +3 entry.
    ASSERT_EQ(StreamNow(mWork, high + 9000, &event, kCurrentStreamTable), kChartSuccess);
    EXPECT_NEAR(event.mDirection, 85, 1e-9);
}

TEST_F(StreamTables, OffsetsPastTheTableTakeItsEnds) {
    const double high = HighWaterAfter(1584230400);
    double rates[kStreamHours];
    Rates(high + 6 * 3600, rates);
    tEngineCurrentEvent event;
    ASSERT_EQ(StreamNow(mWork, high + 6 * 3600, &event, kCurrentStreamTable), kChartSuccess);
    EXPECT_NEAR(event.mSpeed, rates[12], 1e-9);
    EXPECT_NEAR(event.mDirection, 120, 1e-9);
    ASSERT_EQ(StreamNow(mWork, high + 6.2 * 3600, &event, kCurrentStreamTable), kChartSuccess);
    EXPECT_GE(event.mDirection, 0);
    EXPECT_LE(event.mDirection, 120);
    // Direct reads beyond either end.
    double speed = 0, direction = 0;
    StreamAt(mWork.mTable, rates, {-7.5}, &speed, &direction);
    EXPECT_EQ(direction, 0);
    EXPECT_EQ(speed, rates[0]);
    StreamAt(mWork.mTable, rates, {6.0}, &speed, &direction);
    EXPECT_EQ(direction, 120);
    StreamAt(mWork.mTable, rates, {9.0}, &speed, &direction);
    EXPECT_EQ(speed, rates[12]);
    // Half-way through a gap of an hour between the +6 hours of one high water and the -6 hours
    // of the next: half-way from the +6 entry to the -6 entry.
    StreamAt(mWork.mTable, rates, {6.5, 1.0}, &speed, &direction);
    EXPECT_NEAR(speed, (rates[12] + rates[0]) / 2, 1e-12);
    EXPECT_NEAR(direction, 60, 1e-12);
}

TEST_F(StreamTables, DayEventsThroughTheEntryPoint) {
    tChartStationDb db;
    ASSERT_EQ(Open(FourDb(), db), kChartSuccess);
    StationDbSetHostZone(db, 0);
    tEngineCurrentEvent events[kCurrentEventsPerDay];
    ASSERT_EQ(ChartCurrentEvents(db, kStream, 150320, events), kChartSuccess);
    int32_t n = 0;
    int32_t lastTime = -1;
    uint8_t lastState = kCurrentNone;
    for (const tEngineCurrentEvent& e : events) {
        if (e.mState == kCurrentNone) continue;
        ++n;
        EXPECT_LE(e.mState, kCurrentSlackBeforeEbb);
        EXPECT_NE(e.mState, lastState);
        EXPECT_GT(e.mTime, lastTime);
        EXPECT_LT(e.mTime, 240000);
        lastTime = e.mTime;
        lastState = e.mState;
    }
    EXPECT_GE(n, 6);
    tEngineCurrentEvent now;
    ASSERT_EQ(ChartCurrentNow(db, kStream, 150320, 120000, &now), kChartSuccess);
    EXPECT_EQ(now.mState, kCurrentStreamTable);
    tEngineCurrentEvent series[40];
    ASSERT_EQ(ChartCurrentSeries(db, kStream, 150320, 0, 25, 20, series, 40), kChartSuccess);
    // The date begins inside an ebb: its first slack (02:36) is a slack before flood.
    EXPECT_EQ(series[0].mState, kCurrentEbbing);
    EXPECT_EQ(series[24].mTime, 240000);
}

TEST_F(StreamTables, ADegenerateTableKeepsItsFloodSide) {
    // The smallest rate at +6 hours leaves no hour after it for the flood maximum.
    auto entries = StreamEntries();
    entries[12].spring = 0.05f;
    entries[12].neap = 0.02f;
    ASSERT_EQ(ReadStreamTable(StreamTable(entries), &mWork.mTable), kChartSuccess);
    tEngineCurrentEvent events[kCurrentEventsPerDay];
    EXPECT_EQ(StreamEvents(mWork, 1584230400, events), kStationDegenerateStream);
    int32_t n = 0;
    for (const tEngineCurrentEvent& e : events) {
        if (e.mState == kCurrentNone) continue;
        ++n;
        EXPECT_TRUE(e.mState == kCurrentMaxFlood || e.mState == kCurrentSlackBeforeFlood);
    }
    EXPECT_GT(n, 0);
}

// The day's curve as the reply carries it: a sample ebbs (kind 1, speed below 0) from a slack
// before ebb of the day's own events to the next slack before flood and floods (kind 2, speed
// above 0) elsewhere, so that the curve crosses the slack line at the slack times the day lists.
// Before the day's first slack the stream runs as that slack ends it: 15 March 2020 begins
// inside an ebb, 19 March inside a flood; the last samples (up to 24:00) keep the last slack's.
TEST_F(StreamTables, TheDaysSamplesEbbFromASlackBeforeEbbToTheNextSlackBeforeFlood) {
    using K = tCurrentEvent;
    tChartStationDb db;
    ASSERT_EQ(Open(FourDb(), db), kChartSuccess);
    StationDbSetHostZone(db, 0);
    const struct {
        int32_t date, samples;
        bool beginsInAnEbb;
    } days[] = {{150320, 87, true}, {190320, 179, false}};
    for (const auto& day : days) {
        const int32_t start = stationtest::SecondsOfDate(day.date);
        tCurrentPrediction c;
        ASSERT_EQ(ChartCurrentDay(db, kStream, start, day.samples, &c), kChartSuccess);
        ASSERT_EQ(c.mSampleCount, day.samples);
        std::vector<std::pair<int32_t, int32_t>> slacks;  // time, kind
        for (int32_t i = 0; i < c.mEventCount; ++i)
            if (c.mEvents[i].mKind == K::kSlackBeforeFlood ||
                c.mEvents[i].mKind == K::kSlackBeforeEbb)
                slacks.push_back({c.mEvents[i].mTime, c.mEvents[i].mKind});
        ASSERT_GE(slacks.size(), 3u) << day.date;
        EXPECT_EQ(slacks[0].second == K::kSlackBeforeFlood, day.beginsInAnEbb) << day.date;
        int32_t ebbs = 0;
        for (int32_t j = 0; j < c.mSampleCount; ++j) {
            const tCurrentEvent& sample = c.mSamples[j];
            bool ebb = slacks[0].second == K::kSlackBeforeFlood;
            for (const auto& [time, kind] : slacks)
                if (time <= sample.mTime) ebb = kind == K::kSlackBeforeEbb;
            ebbs += ebb;
            EXPECT_EQ(sample.mKind, ebb ? K::kEbbing : K::kFlooding) << day.date << " " << j;
            EXPECT_EQ(sample.mSpeed < 0, ebb) << day.date << " " << j;
            EXPECT_GT(std::fabs(sample.mSpeed), 0.0f) << day.date << " " << j;
        }
        EXPECT_GT(ebbs, day.samples / 3) << day.date;
        EXPECT_LT(ebbs, day.samples * 2 / 3) << day.date;
    }
}

// A degenerate table lists its flood side only (slacks before flood and maximum floods): with no
// slack before ebb its day floods throughout.
TEST_F(StreamTables, ADegenerateTablesDayFloodsThroughout) {
    auto entries = StreamEntries();
    entries[12].spring = 0.05f;
    entries[12].neap = 0.02f;
    tStationDbSpec spec = FourDb();
    spec.stations[kStream - 1].stream->data = StreamTable(entries);
    tChartStationDb db;
    ASSERT_EQ(Open(spec, db), kChartSuccess);
    StationDbSetHostZone(db, 0);
    tCurrentPrediction c;
    ASSERT_EQ(ChartCurrentDay(db, kStream, stationtest::SecondsOfDate(150320), 87, &c),
              kChartSuccess);
    ASSERT_GT(c.mEventCount, 0);
    for (int32_t i = 0; i < c.mEventCount; ++i)
        EXPECT_TRUE(c.mEvents[i].mKind == tCurrentEvent::kSlackBeforeFlood ||
                    c.mEvents[i].mKind == tCurrentEvent::kMaximumFlood);
    ASSERT_EQ(c.mSampleCount, 87);
    for (int32_t j = 0; j < c.mSampleCount; ++j) {
        EXPECT_EQ(c.mSamples[j].mKind, tCurrentEvent::kFlooding) << j;
        EXPECT_GE(c.mSamples[j].mSpeed, 0.0f) << j;
    }
}

// A table whose slacks are not half-way between its maxima and whose slack rates are 0: slack
// before flood 5 hours before high water, an hour before the maximum flood; slack before ebb an
// hour after high water, three hours before the maximum ebb.
std::array<tStreamEntry, 13> AsymmetricEntries() {
    return StreamEntriesOf(
        {0.4f, 0.0f, 2.0f, 1.6f, 1.2f, 0.8f, 0.4f, 0.0f, 0.8f, 1.5f, 1.9f, 1.2f, 0.7f});
}

// Every day of a year, at the sample chart's stream (the fixture's table) and at the asymmetric
// one: the day's curve as the current page draws it crosses its line between the two samples
// around each slack it lists and nowhere else, and the present value (which the map's arrow
// shows) is at its least at each slack, with the rate the slack lists: 0 where the table's
// slack rate is 0.
TEST_F(StreamTables, TheDaysCurveAndThePresentValueTurnAtTheListedSlacksAllYear) {
    using K = tCurrentEvent;
    constexpr int32_t kSamples = 87;  // the current page's
    // A sample lies within a minute of its column's time and is read from the engine's series
    // every 3 minutes.
    constexpr int32_t kGrid = 5 * 60;
    constexpr int32_t kNear = 15 * 60;
    constexpr double kSince1970 = 946684800;  // seconds to 2000-01-01
    const struct {
        const char* name;
        std::array<tStreamEntry, 13> entries;
        bool zeroSlacks;
    } stations[] = {{"sample", StreamEntries(), false}, {"asymmetric", AsymmetricEntries(), true}};
    for (const auto& station : stations) {
        SCOPED_TRACE(station.name);
        tStationDbSpec spec = FourDb();
        spec.stations[kStream - 1].stream->data = StreamTable(station.entries);
        tChartStationDb db;
        ASSERT_EQ(Open(spec, db), kChartSuccess);
        StationDbSetHostZone(db, 0);
        // The present value as the map's arrow shows it, and the same read from one table and
        // standard port kept across the year (which finds each high water once).
        const auto present = [&](int32_t t) {
            tCurrentEvent now;
            EXPECT_TRUE(ChartCurrentNowAt(db, kStream, t, &now)) << t;
            return std::fabs(now.mSpeed);
        };
        tStreamWork work = mWork;
        EXPECT_EQ(ReadStreamTable(StreamTable(station.entries), &work.mTable), kChartSuccess);
        const auto rate = [&](int32_t t) {
            tEngineCurrentEvent now;
            EXPECT_EQ(StreamNow(work, kSince1970 + t, &now, kCurrentStreamTable), kChartSuccess);
            return now.mSpeed;
        };
        const int32_t first = stationtest::SecondsOfDate(10126);
        int32_t slackCount = 0;
        for (int32_t day = 0; day < 365; ++day) {
            const int32_t start = first + day * 86400;
            tCurrentPrediction c;
            ASSERT_EQ(ChartCurrentDay(db, kStream, start, kSamples, &c), kChartSuccess) << day;
            ASSERT_EQ(c.mSampleCount, kSamples);
            std::vector<const tCurrentEvent*> slacks;
            for (int32_t i = 0; i < c.mEventCount; ++i)
                if (c.mEvents[i].mKind == K::kSlackBeforeFlood ||
                    c.mEvents[i].mKind == K::kSlackBeforeEbb)
                    slacks.push_back(&c.mEvents[i]);
            ASSERT_GE(slacks.size(), 3u) << day;
            // The crossings: the columns around each (the page draws sample j in column j of its
            // 24-hour axis), and a listed slack between them (to the engine's step), turning the
            // stream the way the slack says.
            const auto column = [&](int32_t j) { return start + j * 86400 / kSamples; };
            std::vector<bool> crossed(slacks.size(), false);
            for (int32_t j = 0; j + 1 < kSamples; ++j) {
                const tCurrentEvent& a = c.mSamples[j];
                const tCurrentEvent& b = c.mSamples[j + 1];
                if (a.mKind == b.mKind) continue;
                bool listed = false;
                for (size_t k = 0; k < slacks.size(); ++k) {
                    const int32_t t = slacks[k]->mTime;
                    if (t <= column(j) - kGrid || t > column(j + 1) + kGrid) continue;
                    listed = true;
                    crossed[k] = true;
                    EXPECT_EQ(b.mKind == K::kEbbing, slacks[k]->mKind == K::kSlackBeforeEbb)
                        << "day " << day << " at " << (t - start) / 60 << " min";
                }
                EXPECT_TRUE(listed) << "day " << day << ": the curve crosses between minutes "
                                    << (column(j) - start) / 60 << " and "
                                    << (column(j + 1) - start) / 60 << " without a slack";
            }
            for (size_t k = 0; k < slacks.size(); ++k) {
                const int32_t t = slacks[k]->mTime;
                if (t <= column(0) || t > column(kSamples - 1) - kGrid) continue;
                ++slackCount;
                EXPECT_TRUE(crossed[k])
                    << "day " << day << ": the curve does not cross at the slack"
                    << " at minute " << (t - start) / 60;
                const double here = rate(t);
                if (k == 0) {
                    EXPECT_NEAR(present(t), here, 1e-6) << "day " << day;
                }
                EXPECT_NEAR(here, std::fabs(slacks[k]->mSpeed), 0.02)
                    << "day " << day << " at minute " << (t - start) / 60;
                if (station.zeroSlacks) {
                    EXPECT_LT(here, 0.02) << "day " << day;
                }
                for (int32_t d : {-kNear, -60, 60, kNear})
                    EXPECT_LT(here, rate(t + d))
                        << "day " << day << " at minute " << (t - start) / 60 << " " << d << " s";
            }
        }
        // Nearly four slacks a day.
        EXPECT_GT(slackCount, 365 * 3);
    }
}

}  // namespace
