// The stepped event searches: the window's edges, the previous and next event, and currents
// that never turn.
#include <gtest/gtest.h>

#include "tides/prediction/CurrentDaySeries.h"
#include "tides/prediction/CurrentEventSearch.h"
#include "tides/prediction/CurrentRig.h"

namespace rig = current_rig;
using K = tCurrentEvent;

namespace {

// Runs the searches that step through a model without a ready series, and CurrentAt, which needs
// the events around a time to tell flood from ebb. The stations carry little more than M2, with
// its phase chosen so that a crest falls exactly on kCrest; expected event times can therefore be
// stated to the minute. One test also scans a computed series and compares its events with those
// the search found.
const int32_t kCrest = rig::Seconds(2024, 1, 10, 6, 0);

tCurrentEventVector _Find(const tCurrentModel& model, int32_t start, int32_t end) {
    tCurrentEventVector events;
    FindCurrentEvents(model, start, end, &events);
    return events;
}

// Looks for the exact minute and kind, as the two-hour windows say nothing about what else may be
// found in them.
bool _HasMaximumAt(const tCurrentEventVector& events, int32_t time) {
    for (int32_t i = 0; i < events.Count(); ++i)
        if (events.ValueAt(i).mKind == K::kMaximumFlood && events.ValueAt(i).mTime == time)
            return true;
    return false;
}

}  // namespace

TEST(CurrentSearch, TheWindowKeepsTheMinuteAfterItsEndAndDropsTheNext) {
    const rig::tStation station(rig::AlongAxis(0.0, 2.0, rig::M2CrestPhase(kCrest)));
    const tCurrentModel model = station.Model();
    // The window runs from its start to one minute past its end, both included. With the end at
    // crest - 60 the crest is end + 60 and is kept; with the end at crest - 120 it is end + 120
    // and is dropped.
    const struct {
        int32_t start, end;
        bool found;
    } cases[] = {
        {kCrest - 7200, kCrest - 60, true},    // the crest is the end's minute plus one
        {kCrest - 7200, kCrest - 120, false},  // two minutes past the end
        {kCrest, kCrest + 7200, true},         // the window's first minute
        {kCrest + 60, kCrest + 7200, false},   // the minute before the window
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.end - kCrest);
        EXPECT_EQ(_HasMaximumAt(_Find(model, c.start, c.end), kCrest), c.found);
    }
}

TEST(CurrentSearch, SearchesAgreeWithTheSeries) {
    const rig::tStation station(rig::AlongAxis(0.3, 2.0, rig::M2CrestPhase(kCrest)));
    const tCurrentModel model = station.Model();
    const int32_t start = kCrest - 3 * 3600, end = kCrest + 30 * 3600;
    // The scan judges a minute by its neighbours, so the series starts a minute early. Its end is
    // exclusive, so the last record is at end + 60, the last minute the search may report.
    const tCurrentSeries series = ComputeCurrentSeries(model, start - 60, end + 120);
    tCurrentEventVector scanned;
    ScanCurrentSeries(model, series, &scanned);
    const tCurrentEventVector found = _Find(model, start, end);
    // M2 repeats about every 12.4 hours with two slacks and two maxima each time, so 33 hours hold
    // about ten events.
    ASSERT_GE(found.Count(), 8);
    int32_t matched = 0;
    for (int32_t i = 0; i < found.Count(); ++i) {
        const tCurrentEvent event = found.ValueAt(i);
        for (int32_t j = 0; j < scanned.Count(); ++j) {
            const tCurrentEvent s = scanned.ValueAt(j);
            if (s.mKind == event.mKind && s.mTime == event.mTime) ++matched;
        }
    }
    // The searches and the scan agree on every event both see.
    EXPECT_GE(matched, found.Count() - 1);

    tCurrentEvent previous, next;
    ASSERT_TRUE(FindPreviousCurrentEvent(model, kCrest + 1800, &previous));
    EXPECT_EQ(previous.mKind, K::kMaximumFlood);
    EXPECT_EQ(previous.mTime, kCrest);
    EXPECT_NEAR(previous.mSpeed, 2.3, 1e-4);
    ASSERT_TRUE(FindNextCurrentEvent(model, kCrest - 1800, &next));
    EXPECT_EQ(next.mKind, K::kMaximumFlood);
    EXPECT_EQ(next.mTime, kCrest);
    // Starting a minute past the crest leaves the crest out. The current 0.3 + 2 cos a is zero
    // where cos a = -0.15, at about 98.6 degrees, and M2 takes about 3.4 hours to get there; hence
    // the bounds of 3 and 4 hours.
    ASSERT_TRUE(FindNextCurrentEvent(model, kCrest + 60, &next));
    EXPECT_EQ(next.mKind, K::kSlackBeforeEbb);
    EXPECT_GT(next.mTime, kCrest + 3 * 3600);
    EXPECT_LT(next.mTime, kCrest + 4 * 3600);
}

// With mean 3 and amplitude 1 the current stays between 2 and 4 and has no slack to stop at. The
// results of the first two calls are not checked: the point is that the searches return at all,
// for one and two components.
TEST(CurrentSearch, ACurrentThatNeverTurnsEnds) {
    const struct { double mean, amplitude; } cases[] = {{0.0, 0.0}, {3.0, 1.0}, {-3.0, 1.0}};
    for (const auto& c : cases) {
        for (const int32_t kind : {0, 1}) {
            SCOPED_TRACE(c.mean);
            tCurrentConstantsRecord raw = rig::AlongAxis(c.mean, c.amplitude, 0.0, 0, 180);
            raw.mComponentKind = static_cast<uint8_t>(kind);
            const rig::tStation station(raw);
            const tCurrentModel model = station.Model();
            tCurrentEvent event;
            FindPreviousCurrentEvent(model, kCrest, &event);
            FindNextCurrentEvent(model, kCrest, &event);
            tCurrentEventVector around;
            FindCurrentEventsAround(model, kCrest, kCrest + rig::kDay, &around);
            // A constant zero current has neither turns nor maxima, so the list stays empty and
            // the search reports failure.
            if (c.amplitude == 0.0) {
                EXPECT_EQ(around.Count(), 0);
                EXPECT_FALSE(FindNextCurrentEvent(model, kCrest, &event));
            }
        }
    }
}

TEST(CurrentSearch, ClassifiedVectorTakesTheStreamOfTheEventsAround) {
    // A rotary current: x = 2 cos M2, y = 0.2 sin M2 (flood along 0, ebb along 180).
    tCurrentConstantsRecord raw = rig::AlongAxis(0.0, 2.0, rig::M2CrestPhase(kCrest), 0, 180);
    raw.mComponentKind = 1;
    // Pair 37 is the minor axis's M2. The extra quarter turn in the phase makes its cosine a sine,
    // so the vector rotates and its speed never falls below 0.2.
    raw.mPairs[37] = {0.2, rig::M2CrestPhase(kCrest) + std::numbers::pi / 2};
    const rig::tStation station(raw);
    const tCurrentModel model = station.Model();
    const tCurrentEvent flood = CurrentAt(model, kCrest + 600);
    EXPECT_EQ(flood.mKind, K::kFlooding);
    EXPECT_GT(flood.mSpeed, 1.9f);
    // Half an M2 period is 180 / 28.984 = 6.21 hours, which turns the vector round. CurrentAt,
    // unlike CurrentVectorAt, then returns a classified record with a negative speed for the ebb.
    const int32_t halfPeriod = static_cast<int32_t>(180.0 / rig::kM2 * 3600.0);
    const tCurrentEvent ebb = CurrentAt(model, kCrest + halfPeriod + 600);
    EXPECT_EQ(ebb.mKind, K::kEbbing);
    EXPECT_LT(ebb.mSpeed, -1.9f);
    EXPECT_NEAR(ebb.mDirection, 180.0, 10.0);
}
