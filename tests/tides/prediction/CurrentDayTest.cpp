// A current station's day and present current: the edges of the day, daylight saving, the
// sample steps, subordinate corrections, the reply, and a month of a reference station against
// a plain per-minute computation.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "events/requests/CurrentStation.h"
#include "events/requests/DaySampleOffsets.h"
#include "kernel/messages/Mailbox.h"
#include "tides/prediction/CurrentDay.h"
#include "tides/prediction/CurrentEventSearch.h"
#include "tides/prediction/CurrentPredictor.h"
#include "tides/prediction/CurrentRig.h"
#include "tides/prediction/HarmonicReference.h"
#include "tides/prediction/TideRig.h"

namespace rig = current_rig;
namespace ref = harmonic_reference;
using K = tCurrentEvent;

namespace {

// Midnight at the start of the day, in seconds. The tests place crests and sample times relative
// to it.
const int32_t kDayStart = rig::Seconds(2024, 1, 10);

struct tDayResult {
    tCurrentEventVector events;
    tCurrentEventVector samples;
};

// The day start is given in clock time and the daylight-saving shift in seconds, so a summer day
// passes both a start an hour later and a shift of 3600.
tDayResult _Day(const rig::tStation& station, int32_t dayStart, int32_t dst, int32_t samples) {
    tDayResult day;
    PredictCurrentDay(station.Model(), station.header, dayStart, dst, samples, &day.events,
                      &day.samples);
    return day;
}

// The prediction posts its reply to the local mailbox, so it has to run before the message is
// taken out. The result is null if the message is of another type. A function that returns a value
// cannot use ASSERT_TRUE, hence EXPECT_TRUE.
tRefPtr<tCurrentStation> _Reply(const rig::tStation& station, int32_t dayStart, int32_t dst,
                                int16_t samples) {
    tMailbox box;
    EXPECT_TRUE(PredictCurrentStation(station.speeds, station.header, station.constants,
                                      tString("RACE POINT"), tDateTime(dayStart), dst, samples, 7,
                                      box.Address()));
    tRefPtr<tMessage> message;
    box.Get(&message);
    return tRefPtr<tCurrentStation>(dynamic_cast<tCurrentStation*>(message.Get()));
}

}  // namespace

TEST(CurrentDay, SampleSteps) {
    int32_t offsets[180];
    // The expected offsets for 87 samples lie 16.5 minutes apart with halves rounded up: 16.5
    // gives 17, 33 stays, 49.5 gives 50, and 86 * 16.5 is 1419. With 180 samples the step is a
    // whole 8 minutes, which fills the 1440 minutes of the day.
    DaySampleOffsets(87, offsets);
    EXPECT_EQ(offsets[1], 17);
    EXPECT_EQ(offsets[2], 33);
    EXPECT_EQ(offsets[3], 50);
    EXPECT_EQ(offsets[86], 1419);
    DaySampleOffsets(180, offsets);
    for (int32_t i = 0; i < 180; ++i) EXPECT_EQ(offsets[i], 8 * i);
}

// A maximum is recognised by comparing a minute with the one after it. Minute 1438 still has 1439
// as its neighbour within the day; minute 1439 has none. The month test below ends its own search
// at the same minute.
TEST(CurrentDay, AMaximumAt2358IsInTheDayAndAt2359IsNot) {
    for (const auto& [minute, listed] : {std::pair{1438, true}, std::pair{1439, false}}) {
        const int32_t crest = kDayStart + minute * 60;
        const rig::tStation station(rig::AlongAxis(0.0, 2.0, rig::M2CrestPhase(crest)));
        const tDayResult day = _Day(station, kDayStart, 0, 87);
        ASSERT_GT(day.events.Count(), 0);
        const tCurrentEvent last = day.events.ValueAt(day.events.Count() - 1);
        // When the crest is not listed, the day's last event must differ from it in kind or in
        // time, so one comparison serves both cases.
        EXPECT_EQ(last.mKind == K::kMaximumFlood && last.mTime == crest, listed) << minute;
    }
}

TEST(CurrentDay, DaylightSavingShowsTheStandardCurveAnHourLater) {
    const int32_t crest = kDayStart + 12 * 3600;
    const rig::tStation station(rig::AlongAxis(0.1, 2.0, rig::M2CrestPhase(crest)));
    const tDayResult standard = _Day(station, kDayStart, 0, 180);
    const tDayResult summer = _Day(station, kDayStart + 3600, 3600, 180);
    // Both windows begin at the same standard instant: the same events and samples, the
    // daylight-saving ones an hour later on the clock.
    ASSERT_EQ(standard.events.Count(), summer.events.Count());
    for (int32_t i = 0; i < standard.events.Count(); ++i) {
        EXPECT_EQ(standard.events.ValueAt(i).mKind, summer.events.ValueAt(i).mKind);
        EXPECT_EQ(standard.events.ValueAt(i).mTime + 3600, summer.events.ValueAt(i).mTime);
    }
    ASSERT_EQ(summer.samples.Count(), 180);
    EXPECT_EQ(summer.samples.ValueAt(0).mTime, kDayStart + 3600);
    // 180 samples stand 8 minutes, or 480 seconds, apart. The shift moves the times on the clock
    // but not the spacing or the speeds.
    EXPECT_EQ(summer.samples.ValueAt(1).mTime - summer.samples.ValueAt(0).mTime, 480);
    EXPECT_FLOAT_EQ(summer.samples.ValueAt(5).mSpeed, standard.samples.ValueAt(5).mSpeed);
}

TEST(CurrentDay, SubordinateSearchWidensByTheLargestDifference) {
    // Maximum flood 2 h 30 min, slacks −1 h: the reference events reach 2 h 30 min beyond the
    // window on either side.
    const rig::tStation station(rig::AlongAxis(0.0, 2.0, 1.0),
                                rig::Header(false, {-1, 0, 2, 30, -1, 0, 0, 0}, 1.0f, 1.0f));
    // Marked as a reference station, the events come back uncorrected, while the time differences
    // still in the header decide how far the search reaches. That lets the widened window be
    // measured directly.
    const tCurrentModel model = station.Model();
    tCurrentStationHeader reference = station.header;
    reference.mReference = 1;
    const int32_t start = kDayStart, end = kDayStart + rig::kDay;
    tCurrentEventVector around;
    CorrectSubordinateCurrentEvents(model, reference, start, end, &around);
    ASSERT_GE(around.Count(), 4);
    // 9000 seconds is 2 h 30 min. Exactly one event lies before the widened window: the first is
    // earlier than its start, the second is not, give or take a minute. Events of this curve are
    // about 3 h 6 min apart, so the second has to come within 4 hours of that start.
    EXPECT_LT(around.ValueAt(0).mTime, start - 9000);
    EXPECT_GT(around.ValueAt(around.Count() - 1).mTime, end + 9000);
    EXPECT_GT(around.ValueAt(1).mTime, start - 9000 - 60);
    EXPECT_LT(around.ValueAt(1).mTime, start - 9000 + 4 * 3600);
}

// The header lists hours and minutes for slack before flood, maximum flood, slack before ebb and
// maximum ebb, in that order: here +30 min, +1 h, -30 min and -1 h. The last two numbers are the
// speed factors for flood and ebb.
TEST(CurrentDay, SubordinateEventsAreMovedScaledAndGivenTheStationsDirections) {
    const rig::tStation station(rig::AlongAxis(0.0, 2.0, 1.0),
                                rig::Header(false, {0, 30, 1, 0, 0, -30, -1, 0}, 0.5f, 2.0f));
    // The same search as a reference station: the events as they are.
    tCurrentStationHeader reference = station.header;
    reference.mReference = 1;
    tCurrentEventVector plain, corrected;
    // Start and end are the same instant, yet events on both sides of it are still returned. Both
    // calls use the same differences and so the same reach, which lets the two lists be compared
    // index by index.
    CorrectSubordinateCurrentEvents(station.Model(), reference, kDayStart, kDayStart, &plain);
    CorrectSubordinateCurrentEvents(station.Model(), station.header, kDayStart, kDayStart,
                                    &corrected);
    ASSERT_GE(plain.Count(), 3);
    ASSERT_EQ(corrected.Count(), plain.Count());
    for (int32_t i = 0; i < plain.Count(); ++i) {
        const tCurrentEvent a = plain.ValueAt(i);
        const tCurrentEvent b = corrected.ValueAt(i);
        EXPECT_EQ(a.mKind, b.mKind);
        // Each kind has its own time difference, but only the maxima are scaled: a flood of 2.0
        // becomes 1.0 and an ebb of 2.0 becomes 4.0. Maxima take the station's own direction,
        // while a slack before flood has speed and direction 0.
        switch (a.mKind) {
            case K::kMaximumFlood:
                EXPECT_EQ(b.mTime, a.mTime + 3600);
                EXPECT_FLOAT_EQ(b.mSpeed, a.mSpeed * 0.5f);
                EXPECT_EQ(b.mDirection, 10.0f);
                break;
            case K::kMaximumEbb:
                EXPECT_EQ(b.mTime, a.mTime - 3600);
                EXPECT_FLOAT_EQ(b.mSpeed, a.mSpeed * 2.0f);
                EXPECT_EQ(b.mDirection, 190.0f);
                break;
            case K::kSlackBeforeFlood:
                EXPECT_EQ(b.mTime, a.mTime + 1800);
                EXPECT_EQ(b.mSpeed, 0.0f);
                EXPECT_EQ(b.mDirection, 0.0f);
                break;
            default:
                EXPECT_EQ(b.mTime, a.mTime - 1800);
                break;
        }
    }
}

TEST(CurrentDay, ASlackMovedPastTheNextMaximumKeepsTheListOrder) {
    // The slack before ebb comes about 3 h 6 min after the maximum flood and as long before the
    // maximum ebb; moved 4 hours later it passes that maximum.
    const rig::tStation station(rig::AlongAxis(0.0, 2.0, 1.0),
                                rig::Header(false, {0, 0, 0, 0, 4, 0, 0, 0}));
    tCurrentEventVector corrected;
    CorrectSubordinateCurrentEvents(station.Model(), station.header, kDayStart,
                                    kDayStart + 2 * rig::kDay, &corrected);
    // The shifted slack lands about 54 minutes after the maximum ebb that follows it in the list.
    // Events are not sorted again after correction, so code that walks the list cannot assume
    // rising times.
    bool passed = false;
    for (int32_t i = 0; i + 1 < corrected.Count(); ++i)
        if (corrected.ValueAt(i).mKind == K::kSlackBeforeEbb &&
            corrected.ValueAt(i + 1).mKind == K::kMaximumEbb)
            passed |= corrected.ValueAt(i).mTime > corrected.ValueAt(i + 1).mTime;
    EXPECT_TRUE(passed);
    const tDayResult day = _Day(station, kDayStart, 0, 87);
    ASSERT_EQ(day.samples.Count(), 87);
    // Interpolating across such a pair meets an interval of negative length. The samples must stay
    // finite; the limit of 20 is far above the curve's amplitude of 2 and catches only a runaway
    // result.
    for (int32_t i = 0; i < 87; ++i) {
        EXPECT_TRUE(std::isfinite(day.samples.ValueAt(i).mSpeed));
        EXPECT_LE(std::fabs(day.samples.ValueAt(i).mSpeed), 20.0f);
    }
}

// Two events of one time leave an interval of zero length, which cannot be divided by. The first
// event's speed is taken as it is, and the kind becomes flooding instead of maximum flood.
TEST(CurrentDay, InterpolationBetweenEventsOfOneTimeTakesTheFirst) {
    tCurrentEventVector events;
    events.Append(tCurrentEvent{K::kMaximumFlood, 2.0f, 10.0f, kDayStart});
    events.Append(tCurrentEvent{K::kSlackBeforeEbb, 0.0f, 0.0f, kDayStart});
    const tCurrentEvent value = InterpolateCurrentAt(events, kDayStart);
    EXPECT_EQ(value.mKind, K::kFlooding);
    EXPECT_EQ(value.mSpeed, 2.0f);

    // Moving the slack an hour later gives three events in rising order, so that 5400 falls midway
    // between the slack at 3600 and the ebb at 7200. The ebb's speed of 3.0 is stored as a
    // magnitude; the interpolated value carries the sign, giving -1.5.
    events.SetAt(
        1, MakeRef<tCurrentEvent>(tCurrentEvent{K::kSlackBeforeEbb, 0.0f, 0.0f, kDayStart + 3600}));
    events.Append(tCurrentEvent{K::kMaximumEbb, 3.0f, 190.0f, kDayStart + 7200});
    // Halfway from the slack to the maximum ebb: half the speed, ebbing.
    const tCurrentEvent ebbing = InterpolateCurrentAt(events, kDayStart + 5400);
    EXPECT_EQ(ebbing.mKind, K::kEbbing);
    EXPECT_NEAR(ebbing.mSpeed, -1.5, 1e-5);
    EXPECT_EQ(ebbing.mDirection, 190.0f);
}

TEST(CurrentDay, PresentCurrent) {
    const int32_t crest = kDayStart + 6 * 3600;
    const rig::tStation reference(rig::AlongAxis(0.0, 2.0, rig::M2CrestPhase(crest)));
    const rig::tStation subordinate(rig::AlongAxis(0.0, 2.0, rig::M2CrestPhase(crest)),
                                    rig::Header(false, {0, 0, 0, 0, 0, 0, 0, 0}));
    // A steady current of 0.5 has neither slack nor turn. The reference station still has a
    // present value, flooding because it is positive, but the subordinate station has none and the
    // call returns false.
    const rig::tStation flatSubordinate(rig::AlongAxis(0.5, 0.0, 0.0), rig::Header(false));
    const rig::tStation flatReference(rig::AlongAxis(0.5, 0.0, 0.0));
    rig::tStation noYear(rig::AlongAxis(0.0, 2.0, 0.0));
    // The loaded flag alone decides this case: the speeds and constants are in place, yet without
    // a loaded year there is no prediction.
    noYear.speeds.mLoaded = false;
    const struct {
        const rig::tStation* station;
        bool result;
        int32_t kind;
    } cases[] = {
        {&reference, true, K::kFlooding},     {&subordinate, true, K::kFlooding},
        {&flatReference, true, K::kFlooding}, {&flatSubordinate, false, K::kEmpty},
        {&noYear, false, K::kEmpty},
    };
    for (const auto& c : cases) {
        tCurrentEvent present;
        EXPECT_EQ(PredictCurrentNow(c.station->speeds, c.station->header, c.station->constants,
                                    tDateTime(crest), &present),
                  c.result);
        // On failure the output event is not examined, so the kind listed for those cases is not
        // compared.
        if (c.result) {
            EXPECT_EQ(present.mKind, c.kind);
            EXPECT_EQ(present.mTime, crest);
        }
    }
    // With all time differences zero, the subordinate station's interpolated value at the crest
    // must equal the maximum itself, 2.0.
    tCurrentEvent present;
    ASSERT_TRUE(PredictCurrentNow(subordinate.speeds, subordinate.header, subordinate.constants,
                                  tDateTime(crest), &present));
    EXPECT_NEAR(present.mSpeed, 2.0, 1e-3);
}

TEST(CurrentDay, TheReplyCarriesElevenEventsOfTheTwoSubordinateDays) {
    const rig::tStation station(rig::AlongAxis(0.0, 2.0, 1.0), rig::Header(false));
    const tRefPtr<tCurrentStation> reply = _Reply(station, kDayStart, 0, 87);
    ASSERT_TRUE(reply);
    const tCurrentPrediction& p = reply->mPrediction;
    EXPECT_EQ(reply->mNumber, 7);
    EXPECT_EQ(p.mEventCount, 11);
    EXPECT_EQ(p.mSampleCount, 87);
    // The last of the 87 samples is at minute 1419, which is 23:39, not at the end of the day. The
    // entry after it stays empty, so readers have to go by the count.
    EXPECT_EQ(p.mSamples[86].mTime, kDayStart + 1419 * 60);
    EXPECT_EQ(p.mSamples[0].mKind, K::kSample);
    EXPECT_EQ(p.mSamples[0].mDirection, 0.0f);
    EXPECT_EQ(p.mSamples[87].mKind, K::kEmpty);
    // The check begins at index 1 because the first event may lie before the day, where it serves
    // as the left end for interpolation.
    for (int32_t i = 1; i < p.mEventCount; ++i) EXPECT_GE(p.mEvents[i].mTime, kDayStart);

    // A station without any current still gets a reply, with both counts at zero, so a requester
    // is not left waiting.
    rig::tStation flat(rig::AlongAxis(0.0, 0.0, 0.0), rig::Header(false));
    const tRefPtr<tCurrentStation> empty = _Reply(flat, kDayStart, 0, 87);
    EXPECT_EQ(empty->mPrediction.mEventCount, 0);
    EXPECT_EQ(empty->mPrediction.mSampleCount, 0);
}

TEST(CurrentDay, AReferenceMonthAgreesWithAPlainPerMinuteComputation) {
    // The semidiurnal reference station's constants as a one-component current, in knots.
    const ref::tStation& s = ref::kStations[0];
    tCurrentConstantsRecord raw;
    raw.mFloodDirection = 30;
    raw.mEbbDirection = 210;
    // The mean is added to every value, so floods are stronger and last longer than ebbs, and the
    // slacks are not evenly spaced.
    raw.mMeanMajor = 0.15;
    std::vector<tStationPair> pairs;
    for (int32_t j = 0; j < ref::kConstituents; ++j)
        pairs.push_back({s.amplitudes[j] / 65536.0 / 2.0, s.phases[j] / 65536.0});
    raw.mPairs = rig::Pairs(pairs);
    const tYearFactorsRecord row = tide_rig::YearRow(ref::kYear);
    const rig::tStation station(raw, rig::Header(true), row);
    const int32_t yearStart = rig::Seconds(2024, 1, 1);

    // The plain way: every term at every minute from the published speeds.
    const auto value = [&](int64_t t) {
        // Mean, amplitudes, factors and phases go through float before the sum, as the predictor
        // holds its year factors and arguments in float. The expected values then carry the same
        // rounding.
        double sum = static_cast<float>(raw.mMeanMajor);
        for (int32_t j = 0; j < ref::kConstituents; ++j) {
            const double a = static_cast<float>(pairs[j].mFirst);
            if (!(std::fabs(a) > 1e-7)) continue;
            const double f = static_cast<float>(row.mPairs[j].mFirst);
            double p =
                static_cast<float>(row.mPairs[j].mSecond) - static_cast<float>(pairs[j].mSecond);
            // Adding a full turn brings a negative phase into the range from 0 to 2 pi and leaves
            // the cosine as it was.
            if (p < 0) p += 2 * std::numbers::pi;
            // The published speeds are in degrees per hour and t is in minutes. The first
            // constituent's 28.984 degrees become 0.50587 radians per hour, or 0.008431 per
            // minute.
            const double w = ref::kPublishedSpeeds[j] * std::numbers::pi / 180.0 / 60.0;
            sum += f * a * std::cos(w * static_cast<double>(t) + p);
        }
        return sum;
    };
    for (int32_t d = 1; d <= 31; ++d) {
        SCOPED_TRACE(d);
        const int32_t dayStart = rig::Seconds(2024, 1, static_cast<int16_t>(d));
        // Minutes are counted from the start of the year, the instant to which the year's
        // arguments belong. The second of January starts at 1440.
        const int64_t first = (dayStart - yearStart) / 60;
        std::vector<double> v;
        for (int64_t t = first - 1; t <= first + 1441; ++t) v.push_back(value(t));
        // v[k + 1] is minute k of the day. Slacks: the last minute before a sign change;
        // maxima: a turn of the magnitude between them.
        std::vector<std::pair<int32_t, int32_t>> expected;  // kind, minute
        // The last k is 1438, whose following minute is 1439. A sign change is tested first, so a
        // minute is never both slack and maximum. A maximum also needs a previous minute of the
        // day, hence k > 0, and one on the same side of zero.
        for (int32_t k = 0; k < 1439; ++k) {
            const double here = v[k + 1], next = v[k + 2], before = v[k];
            if ((here >= 0) != (next >= 0))
                expected.push_back({here >= 0 ? K::kSlackBeforeEbb : K::kSlackBeforeFlood, k});
            else if (k > 0 && std::fabs(here) >= std::fabs(before) &&
                     std::fabs(next) <= std::fabs(here) && (here >= 0) == (before >= 0))
                expected.push_back({here >= 0 ? K::kMaximumFlood : K::kMaximumEbb, k});
        }
        const tDayResult day = _Day(station, dayStart, 0, 180);
        std::vector<std::pair<int32_t, int32_t>> got;
        for (int32_t i = 0; i < day.events.Count(); ++i) {
            const tCurrentEvent e = day.events.ValueAt(i);
            got.push_back({e.mKind, (e.mTime - dayStart) / 60});
            // Maxima report their speed without a sign, so they are compared with the magnitude;
            // the samples further down keep the sign.
            if (e.mKind == K::kMaximumFlood || e.mKind == K::kMaximumEbb) {
                EXPECT_NEAR(e.mSpeed, std::fabs(v[(e.mTime - dayStart) / 60 + 1]), 1e-3);
            }
        }
        // Kinds, minutes and order must all agree exactly; only the speeds have a tolerance.
        EXPECT_EQ(got, expected);
        // Sample i stands at minute 8 * i, and v begins one minute before the day, hence the index
        // 8 * i + 1.
        for (int32_t i = 0; i < day.samples.Count(); ++i) {
            EXPECT_NEAR(day.samples.ValueAt(i).mSpeed, v[8 * i + 1], 1e-3) << i;
        }
    }
}
