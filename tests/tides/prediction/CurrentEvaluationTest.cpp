// The current at one time and over a series: classification, directions, the scan's events
// and the sign of the day.
#include <gtest/gtest.h>

#include "tides/prediction/CurrentDaySeries.h"
#include "tides/prediction/CurrentRig.h"

namespace rig = current_rig;
using K = tCurrentEvent;

namespace {

// Checks the path from a station model to a signed day. Raw records go through the rig's station
// and its model to CurrentAlongAxisAt, CurrentVectorAt and ComputeCurrentSeries, with inputs
// simple enough to work out the answers by hand. The later tests skip the harmonics: _Series
// supplies chosen speeds, ScanCurrentSeries finds the events in them, and SignCurrentSeries needs
// those events to give the same series its signs. The model passed to the last two then only
// describes the station, such as its component kind and its flood and ebb directions.
const int32_t kJanuary = rig::Seconds(2024, 1, 10);

// A series of hand-made records a minute apart.
tCurrentSeries _Series(const std::vector<tCurrentEvent>& records) {
    tCurrentSeries series;
    series.mRecords = tRefArray<tCurrentEvent>::Make(static_cast<int32_t>(records.size()));
    for (size_t i = 0; i < records.size(); ++i) {
        series[static_cast<int32_t>(i)] = records[i];
        // The time is set from the position, so the tests can leave it 0 in their records: record
        // 599 stands at kJanuary + 599 * 60.
        series[static_cast<int32_t>(i)].mTime = kJanuary + 60 * static_cast<int32_t>(i);
    }
    return series;
}

// A two-component station of means only (no harmonics): the vector is (x, y).
tCurrentConstantsRecord _Means(int32_t kind, double x, double y, int16_t flood) {
    // Amplitude 0 silences the harmonic part, so the result is the same at any time and equals the
    // two means.
    tCurrentConstantsRecord raw =
        rig::AlongAxis(x, 0.0, 0.0, flood, static_cast<int16_t>(flood + 180));
    raw.mComponentKind = static_cast<uint8_t>(kind);
    raw.mMeanMinor = y;
    return raw;
}

}  // namespace

// Zero has no sign to go by, and the test fixes the choice: it counts as flood and takes the flood
// direction, 45, not direction 0.
TEST(CurrentEvaluation, ExactlyZeroIsFlooding) {
    const rig::tStation station(rig::AlongAxis(0.0, 0.0, 0.0, 45, 225));
    const tCurrentModel model = station.Model();
    ASSERT_TRUE(model.IsReady());
    const tCurrentEvent value = CurrentAlongAxisAt(model, kJanuary);
    EXPECT_EQ(value.mKind, K::kFlooding);
    EXPECT_EQ(value.mSpeed, 0.0f);
    EXPECT_EQ(value.mDirection, 45.0f);

    // A mean of -1.25 comes back as speed +1.25: the sign moves into the kind and the direction.
    // Only SignCurrentSeries and CurrentAt give negative speeds in these tests.
    const rig::tStation ebbing(rig::AlongAxis(-1.25, 0.0, 0.0, 45, 225));
    const tCurrentEvent ebb = CurrentAlongAxisAt(ebbing.Model(), kJanuary);
    EXPECT_EQ(ebb.mKind, K::kEbbing);
    EXPECT_FLOAT_EQ(ebb.mSpeed, 1.25f);
    EXPECT_EQ(ebb.mDirection, 225.0f);
}

// The angle runs from +x towards +y, so (0, 1) is 90 and (0, -1) is 270. Kind 2 adds the flood
// direction: (2, 0) with flood 90 gives 0 + 90 = 90, while kind 1 ignores it. A current along +x
// is reported as 360, which keeps it apart from the zero vector's 0.
TEST(CurrentEvaluation, VectorDirections) {
    const struct {
        int32_t kind;
        double x, y;
        int16_t flood;
        double speed, direction;
    } cases[] = {
        {2, 2.0, 0.0, 90, 2.0, 90.0},   // along the flood, turned to it
        {1, 2.0, 0.0, 90, 2.0, 360.0},  // as it stands: along +x is 360
        {1, 0.0, -1.0, 0, 1.0, 270.0},
        {1, 0.0, 0.0, 0, 0.0, 0.0},
        {1, 0.0, 1.0, 0, 1.0, 90.0},
        {1, -1.0, 1.0, 0, std::sqrt(2.0), 135.0},
        {1, 1.0, -1.0, 0, std::sqrt(2.0), 315.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.direction);
        const rig::tStation station(_Means(c.kind, c.x, c.y, c.flood));
        const tCurrentEvent vector = CurrentVectorAt(station.Model(), kJanuary);
        // A vector alone does not tell flood from ebb, so the kind stays empty until events around
        // it decide.
        EXPECT_EQ(vector.mKind, K::kEmpty);
        EXPECT_NEAR(vector.mSpeed, c.speed, 1e-5);
        EXPECT_NEAR(vector.mDirection, c.direction, 1e-4);
        EXPECT_EQ(vector.mTime, kJanuary);
    }
}

// The result is the smaller way round and does not depend on the order: 350 and 10 differ by 340,
// and 360 - 340 = 20. Opposite directions give the largest value, 180.
TEST(CurrentEvaluation, ShortestAngles) {
    EXPECT_EQ(tCurrentModel::Angle(350, 10), 20);
    EXPECT_EQ(tCurrentModel::Angle(10, 350), 20);
    EXPECT_EQ(tCurrentModel::Angle(0, 180), 180);
    EXPECT_EQ(tCurrentModel::Angle(90, 100), 10);
}

// The end is exclusive for both computing and trimming: an hour gives 60 records, the last at
// minute 59, and trimming to 600..1200 seconds keeps minutes 10 to 19. The phase puts the M2 crest
// on the first record, so its speed is the whole amplitude, 2.0.
TEST(CurrentEvaluation, SeriesHoldsOneClassifiedRecordAMinute) {
    const rig::tStation station(rig::AlongAxis(0.0, 2.0, rig::M2CrestPhase(kJanuary)));
    const tCurrentModel model = station.Model();
    const tCurrentSeries series = ComputeCurrentSeries(model, kJanuary, kJanuary + 3600);
    ASSERT_EQ(series.Count(), 60);
    EXPECT_EQ(series[0].mKind, K::kFlooding);
    EXPECT_NEAR(series[0].mSpeed, 2.0, 1e-5);
    EXPECT_EQ(series[59].mTime, kJanuary + 59 * 60);
    const tCurrentSeries trimmed = TrimCurrentSeries(series, kJanuary + 600, kJanuary + 1200);
    ASSERT_EQ(trimmed.Count(), 10);
    EXPECT_EQ(trimmed[0].mTime, kJanuary + 600);
}

TEST(CurrentEvaluation, ASignChangeGivesASlackAtTheLastMinuteBeforeIt) {
    const rig::tStation station(rig::AlongAxis(0.0, 1.0, 0.0, 45, 225));
    std::vector<tCurrentEvent> records;
    for (int32_t m = 0; m < 1200; ++m) {
        // The flood falls from 1.0 to 1/600 at minute 599, and the ebb starts with the same 1/600
        // at minute 600. Neither minute is exactly zero, so the slack has to come from the change
        // of kind.
        if (m < 600)
            records.push_back({K::kFlooding, (600 - m) / 600.0f, 45.0f, 0});
        else
            records.push_back({K::kEbbing, (m - 599) / 600.0f, 225.0f, 0});
    }
    tCurrentSeries series = _Series(records);
    tCurrentEventVector events;
    ScanCurrentSeries(station.Model(), series, &events);
    // The slack is the only event: the strongest speeds, at minutes 0 and 1199, lie at the ends of
    // the series and are not reported as maxima.
    ASSERT_EQ(events.Count(), 1);
    const tCurrentEvent slack = events.ValueAt(0);
    EXPECT_EQ(slack.mKind, K::kSlackBeforeEbb);
    EXPECT_EQ(slack.mTime, kJanuary + 599 * 60);
    EXPECT_FLOAT_EQ(slack.mSpeed, 1 / 600.0f);
    EXPECT_EQ(slack.mDirection, 45.0f);
    // The series is changed in place, and the sign turns between the slack's minute, 599, and the
    // next.
    SignCurrentSeries(station.Model(), events, &series);
    EXPECT_GT(series[599].mSpeed, 0.0f);
    EXPECT_LT(series[600].mSpeed, 0.0f);
}

// Runs with records already classified (kind 0) and with unclassified vectors (kind 1), since both
// must date the maximum alike. For kind 1 the direction, 90, matches the station's flood and makes
// it a maximum flood.
TEST(CurrentEvaluation, APlateauEndsARiseAtItsFirstMinute) {
    for (const int32_t kind : {0, 1}) {
        SCOPED_TRACE(kind);
        tCurrentConstantsRecord raw = rig::AlongAxis(0.0, 1.0, 0.0, 90, 270);
        raw.mComponentKind = static_cast<uint8_t>(kind);
        const rig::tStation station(raw);
        std::vector<tCurrentEvent> records;
        for (int32_t m = 0; m < 100; ++m) {
            // Minutes 50 and 51 are both 1.0 and minute 52 is 0.99, so the maximum could be dated
            // to either minute of the plateau; the first is expected.
            const float speed = m <= 50 ? m / 50.0f : m == 51 ? 1.0f : (151 - m) / 100.0f;
            records.push_back({kind == 0 ? K::kFlooding : K::kEmpty, speed, 90.0f, 0});
        }
        tCurrentEventVector events;
        ScanCurrentSeries(station.Model(), _Series(records), &events);
        ASSERT_GE(events.Count(), 1);
        EXPECT_EQ(events.ValueAt(0).mKind, K::kMaximumFlood);
        EXPECT_EQ(events.ValueAt(0).mTime, kJanuary + 50 * 60);
    }
}

TEST(CurrentEvaluation, ATwoComponentDipWithoutTurningIsNoSlack) {
    tCurrentConstantsRecord raw = rig::AlongAxis(0.0, 1.0, 0.0, 90, 270);
    raw.mComponentKind = 1;
    const rig::tStation station(raw);
    std::vector<tCurrentEvent> records;
    for (int32_t m = 0; m < 300; ++m) {
        float speed;
        if (m <= 100)
            speed = 1.0f + m / 100.0f;  // up to 2.0
        else if (m <= 150)
            speed = 2.0f - (m - 100) / 100.0f;  // down to 1.5
        else if (m <= 200)
            speed = 1.5f + (m - 150) / 50.0f;  // up to 2.5
        else
            speed = 2.5f - (m - 200) / 100.0f;
        // Turning 5 degrees: less than the slack's 10.
        records.push_back({K::kEmpty, speed, m < 150 ? 90.0f : 95.0f, 0});
    }
    tCurrentEventVector events;
    ScanCurrentSeries(station.Model(), _Series(records), &events);
    // The rise to 2.0 at minute 100 is a maximum too, but with no slack between them the two
    // belong to one flood, and only the stronger, 2.5 at minute 200, is reported.
    ASSERT_EQ(events.Count(), 1);
    EXPECT_EQ(events.ValueAt(0).mKind, K::kMaximumFlood);
    EXPECT_FLOAT_EQ(events.ValueAt(0).mSpeed, 2.5f);
    EXPECT_EQ(events.ValueAt(0).mTime, kJanuary + 200 * 60);
}

TEST(CurrentEvaluation, TwoComponentSignFollowsTheNextEvent) {
    tCurrentConstantsRecord raw = rig::AlongAxis(0.0, 1.0, 0.0, 90, 270);
    raw.mComponentKind = 1;
    const rig::tStation station(raw);
    tCurrentSeries series = _Series(std::vector<tCurrentEvent>(6, {K::kEmpty, 1.0f, 90.0f, 0}));
    tCurrentEventVector none;
    // With no events there is nothing to take a sign from, and the records stay unclassified and
    // positive.
    SignCurrentSeries(station.Model(), none, &series);
    EXPECT_EQ(series[0].mKind, K::kEmpty);
    EXPECT_EQ(series[0].mSpeed, 1.0f);

    tCurrentEventVector events;
    events.Append(tCurrentEvent{K::kMaximumEbb, 1.0f, 270.0f, kJanuary + 60});
    events.Append(tCurrentEvent{K::kSlackBeforeFlood, 0.1f, 270.0f, kJanuary + 180});
    events.Append(tCurrentEvent{K::kMaximumFlood, 1.0f, 90.0f, kJanuary + 240});
    SignCurrentSeries(station.Model(), events, &series);
    // Every record points along the flood, 90, yet the first three become ebb: the events decide,
    // not the direction. Minute 2 is before the slack before flood and still ebbs; minute 3, the
    // slack's own, already floods. Minute 5 has no event after it and keeps the flood of the last
    // one.
    const int32_t kinds[] = {K::kEbbing,   K::kEbbing,   K::kEbbing,
                             K::kFlooding, K::kFlooding, K::kFlooding};
    for (int32_t m = 0; m < 6; ++m) {
        EXPECT_EQ(series[m].mKind, kinds[m]) << m;
        EXPECT_EQ(series[m].mSpeed, kinds[m] == K::kEbbing ? -1.0f : 1.0f) << m;
    }
}
