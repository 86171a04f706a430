// The day's rules that the reference computation does not single out: the edges of the day,
// daylight saving, the sample steps, flat and empty stations, and the record bounds.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "events/requests/DaySampleOffsets.h"
#include "tides/prediction/ConstituentSpeeds.h"
#include "tides/prediction/TideConstants.h"
#include "tides/prediction/TideCurve.h"
#include "tides/prediction/TideDay.h"
#include "tides/prediction/TideExtremes.h"
#include "tides/prediction/TideRig.h"

namespace {

namespace ref = harmonic_reference;

constexpr int32_t kDay = 86400;

int32_t _Seconds(int16_t year, int16_t month, int16_t day) {
    tDateTime date;
    date.mYear = year;
    date.mMonth = month;
    date.mDay = day;
    return date.ToSeconds();
}

// A year row of factor 1 and argument 0 for every slot.
tYearFactorsRecord _NeutralRow(uint16_t year) {
    tYearFactorsRecord row;
    row.mYear = year;
    row.mValid = 1;
    row.mPairs = tRefArray<tStationPair>::Make(tConstituentSpeeds::kSlots);
    for (int32_t i = 0; i < tConstituentSpeeds::kSlots; ++i) row.mPairs[i] = {1.0, 0.0};
    return row;
}

// A station of one constituent slot with the amplitude and phase.
tTideConstantsRecord _OneSlot(int32_t slot, double amplitude, double phase, double datum = 2.0) {
    std::vector<tStationPair> pairs(static_cast<size_t>(slot) + 1);
    pairs[static_cast<size_t>(slot)] = {amplitude, phase};
    tTideConstantsRecord record;
    record.mDatum = datum;
    record.mPairs = tide_rig::Pairs(pairs);
    record.mCount = static_cast<uint16_t>(pairs.size());
    return record;
}

}  // namespace

// An M2 high water placed at 00:00 of 10 January: that day reports it first, the day before
// does not (it belongs to the next day).
TEST(TideDay, HighWaterAtMidnightBelongsToTheDayItStarts) {
    const int32_t day = _Seconds(2024, 1, 10);
    const double minute = (day - _Seconds(2024, 1, 1)) / 60.0;
    const double speed = 28.9841042 * std::numbers::pi / 180.0 / 60.0;
    const double phase = std::fmod(speed * minute, 2.0 * std::numbers::pi);
    const tYearFactorsRecord row = _NeutralRow(2024);
    const tTideConstantsRecord station = _OneSlot(0, 3.0, phase);

    const tRefPtr<tTideStation> today =
        tide_rig::PredictDay(tide_rig::ReferenceHeader(), station, &row, day, 0, 98);
    ASSERT_GE(today->mPrediction.mEventCount, 1);
    EXPECT_EQ(today->mPrediction.mEvents[0].mKind, tTideEvent::kHighWater);
    EXPECT_EQ(today->mPrediction.mEvents[0].mTime, day);
    EXPECT_NEAR(today->mPrediction.mEvents[0].mHeight, 5.0 * 0.3048, 1e-4);

    const tRefPtr<tTideStation> before =
        tide_rig::PredictDay(tide_rig::ReferenceHeader(), station, &row, day - kDay, 0, 98);
    const tTidePrediction& p = before->mPrediction;
    ASSERT_GE(p.mEventCount, 3);
    EXPECT_LT(p.mEvents[p.mEventCount - 1].mTime, day);
    EXPECT_EQ(p.mEvents[p.mEventCount - 1].mKind, tTideEvent::kLowWater);
}

// The same standard-time curve one hour later on the clock.
TEST(TideDay, DaylightSavingMovesEventsAndSamplesAnHourLater) {
    const int32_t day = _Seconds(2024, 1, 15);
    const tYearFactorsRecord row = tide_rig::YearRow(ref::kYear);
    const tTideConstantsRecord station = tide_rig::Constants(1);
    const auto standard =
        tide_rig::PredictDay(tide_rig::ReferenceHeader(), station, &row, day, 0, 98);
    const auto summer =
        tide_rig::PredictDay(tide_rig::ReferenceHeader(), station, &row, day, 3600, 98);
    const tTidePrediction& s = standard->mPrediction;
    const tTidePrediction& d = summer->mPrediction;
    for (int32_t i = 0; i < s.mEventCount; ++i) {
        if (s.mEvents[i].mTime >= day + kDay - 3600) continue;
        bool found = false;
        for (int32_t j = 0; j < d.mEventCount; ++j)
            found |= d.mEvents[j].mTime == s.mEvents[i].mTime + 3600 &&
                     d.mEvents[j].mKind == s.mEvents[i].mKind &&
                     d.mEvents[j].mHeight == s.mEvents[i].mHeight;
        EXPECT_TRUE(found) << i;
    }
    ASSERT_EQ(d.mSampleCount, 98);
    for (int32_t i = 4; i < 96; ++i) {
        EXPECT_EQ(d.mSamples[i].mTime, s.mSamples[i].mTime);
        EXPECT_NEAR(d.mSamples[i].mHeight, s.mSamples[i - 4].mHeight, 1e-6) << i;
    }
}

TEST(TideDay, SampleStepsSpreadTheCountOverTheDay) {
    struct tCase {
        int32_t n;
        int32_t last;      // offset of the last sample, minutes
        int32_t steps[4];  // the first steps
    };
    const tCase kCases[] = {
        {98, 1455, {15, 15, 15, 15}},
        {180, 1432, {8, 8, 8, 8}},
        {87, 1419, {17, 16, 17, 16}},
        {96, 1425, {15, 15, 15, 15}},
    };
    for (const tCase& c : kCases) {
        std::vector<int32_t> offsets(static_cast<size_t>(c.n));
        DaySampleOffsets(c.n, offsets.data());
        EXPECT_EQ(offsets[0], 0) << c.n;
        EXPECT_EQ(offsets.back(), c.last) << c.n;
        for (int32_t i = 0; i < 4; ++i) EXPECT_EQ(offsets[i + 1] - offsets[i], c.steps[i]) << c.n;
    }
}

// With 98 samples the last two (24:00 and 24:15) lie past the day's series and come from the
// single-time height, as the present height does.
TEST(TideDay, SamplesPastTheSeriesComeFromTheSingleTimeHeight) {
    const int32_t day = _Seconds(2024, 1, 20);
    const tYearFactorsRecord row = tide_rig::YearRow(ref::kYear);
    const tTideConstantsRecord station = tide_rig::Constants(0);
    const auto reply =
        tide_rig::PredictDay(tide_rig::ReferenceHeader(), station, &row, day, 3600, 98);
    const tTidePrediction& p = reply->mPrediction;
    ASSERT_EQ(p.mSampleCount, 98);
    EXPECT_EQ(p.mSamples[96].mTime, day + kDay);
    EXPECT_EQ(p.mSamples[97].mTime, day + kDay + 900);
    tMapStationPredictor predictor;
    for (int32_t i : {96, 97}) {
        tTideEvent present, high, low;
        ASSERT_TRUE(predictor.PredictTideNow(tide_rig::ReferenceHeader(), station, &row,
                                             tDateTime(p.mSamples[i].mTime - 3600), &present, &high,
                                             &low));
        EXPECT_EQ(p.mSamples[i].mHeight, present.mHeight) << i;
    }

    const auto fine = tide_rig::PredictDay(tide_rig::ReferenceHeader(), station, &row, day, 0, 180);
    ASSERT_EQ(fine->mPrediction.mSampleCount, 180);
    for (int32_t i = 0; i < 180; ++i) EXPECT_EQ(fine->mPrediction.mSamples[i].mTime, day + i * 480);
}

// A flat curve (no slot above 1e-7) has no turn: the searches give up, the reference day has
// samples at the datum and no events, and a subordinate day on it is empty.
TEST(TideDay, FlatStationHasSamplesAtTheDatumAndNoEvents) {
    const int32_t day = _Seconds(2024, 3, 1);
    const tYearFactorsRecord row = _NeutralRow(2024);
    const tTideConstantsRecord flat = _OneSlot(3, 5e-8, 1.0, 4.0);
    const auto reference =
        tide_rig::PredictDay(tide_rig::ReferenceHeader(), flat, &row, day, 0, 98);
    EXPECT_EQ(reference->mPrediction.mEventCount, 0);
    ASSERT_EQ(reference->mPrediction.mSampleCount, 98);
    for (int32_t i = 0; i < 98; ++i)
        EXPECT_NEAR(reference->mPrediction.mSamples[i].mHeight, 4.0 * 0.3048, 1e-6);

    const auto subordinate =
        tide_rig::PredictDay(tide_rig::SubordinateHeader(), flat, &row, day, 0, 98);
    EXPECT_EQ(subordinate->mPrediction.mEventCount, 0);
    EXPECT_EQ(subordinate->mPrediction.mSampleCount, 0);

    tTideEvent present, high, low;
    tMapStationPredictor predictor;
    EXPECT_FALSE(predictor.PredictTideNow(tide_rig::ReferenceHeader(), flat, &row, tDateTime(day),
                                          &present, &high, &low));
    EXPECT_FALSE(predictor.PredictTideNow(tide_rig::SubordinateHeader(), flat, &row, tDateTime(day),
                                          &present, &high, &low));
}

// Without a year row for the year there is no prediction: the page shows "No Data".
TEST(TideDay, NoYearRowGivesAnEmptyReplyAndNoPresentHeight) {
    const int32_t day = _Seconds(2024, 1, 5);
    const auto reply = tide_rig::PredictDay(tide_rig::ReferenceHeader(), tide_rig::Constants(0),
                                            nullptr, day, 0, 98, 7);
    EXPECT_EQ(reply->mNumber, 7);
    EXPECT_EQ(reply->mPrediction.mEventCount, 0);
    EXPECT_EQ(reply->mPrediction.mSampleCount, 0);
    EXPECT_TRUE(reply->mPrediction.mName == tString("Test Station"));
    tTideEvent present, high, low;
    tMapStationPredictor predictor;
    EXPECT_FALSE(predictor.PredictTideNow(tide_rig::ReferenceHeader(), tide_rig::Constants(0),
                                          nullptr, tDateTime(day), &present, &high, &low));
}

// A constants record may claim more pairs than there are slots: only the first 128 are used.
TEST(TideDay, ConstantsBeyond128PairsAreLeftOut) {
    tTideConstantsRecord wide = tide_rig::Constants(0);
    std::vector<tStationPair> pairs(200, tStationPair{50.0, 1.0});
    for (int32_t j = 0; j < ref::kConstituents; ++j) pairs[static_cast<size_t>(j)] = wide.mPairs[j];
    for (int32_t j = ref::kConstituents; j < 128; ++j) pairs[static_cast<size_t>(j)] = {};
    wide.mPairs = tide_rig::Pairs(pairs);
    wide.mCount = 200;
    tTideConstants constants;
    ASSERT_TRUE(constants.Load(wide));
    EXPECT_EQ(constants.mCount, 128);

    const int32_t day = _Seconds(2024, 1, 8);
    const tYearFactorsRecord row = tide_rig::YearRow(ref::kYear);
    const auto fromWide = tide_rig::PredictDay(tide_rig::ReferenceHeader(), wide, &row, day, 0, 98);
    const auto fromPlain =
        tide_rig::PredictDay(tide_rig::ReferenceHeader(), tide_rig::Constants(0), &row, day, 0, 98);
    EXPECT_EQ(fromWide->mPrediction.mEventCount, fromPlain->mPrediction.mEventCount);
    for (int32_t i = 0; i < 98; ++i)
        EXPECT_EQ(fromWide->mPrediction.mSamples[i], fromPlain->mPrediction.mSamples[i]);
}

// Time differences can bring two corrected events to one time: the curve starts there instead
// of dividing by zero.
TEST(TideDay, InterpolationBetweenEventsOfOneTimeTakesTheFirst) {
    tTideEventVector events;
    events.Append(tTideEvent{tTideEvent::kHighWater, 2.0f, 1000});
    events.Append(tTideEvent{tTideEvent::kLowWater, 0.5f, 1000});
    events.Append(tTideEvent{tTideEvent::kHighWater, 2.5f, 5000});
    tTideEvent previous, next;
    const tTideEvent at = InterpolateTideAt(events, 1000, &previous, &next);
    EXPECT_EQ(at.mKind, tTideEvent::kFalling);
    EXPECT_EQ(at.mHeight, 2.0f);
    EXPECT_EQ(at.mTime, 1000);
    EXPECT_EQ(next.mTime, 1000);
    const tTideEvent rising = InterpolateTideAt(events, 3000);
    EXPECT_EQ(rising.mKind, tTideEvent::kRising);
    EXPECT_NEAR(rising.mHeight, 1.5f, 1e-6);
}

// The present height of a reference station lies between the day's high and low waters.
TEST(TideNow, ReferenceStationGivesItsHeightTrendAndTheExtremesAround) {
    const tYearFactorsRecord row = tide_rig::YearRow(ref::kYear);
    tMapStationPredictor predictor;
    for (const ref::tDay& day : ref::kDays) {
        const ref::tCase& c = ref::kCases[day.caseIndex];
        if (c.subordinate || c.dstOffset != 0 || day.eventCount < 3) continue;
        const ref::tEvent& first = ref::kEvents[day.firstEvent];
        const ref::tEvent& second = ref::kEvents[day.firstEvent + 1];
        const int32_t between = (first.time + second.time) / 2;
        tTideEvent present, high, low;
        ASSERT_TRUE(predictor.PredictTideNow(tide_rig::ReferenceHeader(),
                                             tide_rig::Constants(c.station), &row,
                                             tDateTime(between), &present, &high, &low));
        const ref::tEvent& h = first.kind == 1 ? first : second;
        const ref::tEvent& l = first.kind == 1 ? second : first;
        EXPECT_EQ(high.mTime, h.time);
        EXPECT_EQ(low.mTime, l.time);
        EXPECT_NEAR(high.mHeight, h.height, 0.001);
        EXPECT_NEAR(low.mHeight, l.height, 0.001);
        EXPECT_EQ(present.mKind, first.kind == 1 ? tTideEvent::kFalling : tTideEvent::kRising);
        EXPECT_EQ(present.mTime, between);
    }
}

// A subordinate station's present height is interpolated between its corrected extremes.
TEST(TideNow, SubordinateStationInterpolatesBetweenCorrectedExtremes) {
    const tYearFactorsRecord row = tide_rig::YearRow(ref::kYear);
    tMapStationPredictor predictor;
    for (const ref::tDay& day : ref::kDays) {
        const ref::tCase& c = ref::kCases[day.caseIndex];
        if (!c.subordinate || c.dstOffset != 0 || day.eventCount < 3) continue;
        const ref::tEvent& first = ref::kEvents[day.firstEvent];
        tTideEvent present, high, low;
        ASSERT_TRUE(predictor.PredictTideNow(tide_rig::SubordinateHeader(),
                                             tide_rig::Constants(c.station), &row,
                                             tDateTime(first.time), &present, &high, &low));
        EXPECT_NEAR(present.mHeight, first.height, 0.001);
        // The event at the time is the later of the two around it.
        const tTideEvent& at = first.kind == 1 ? high : low;
        EXPECT_EQ(at.mTime, first.time);
        EXPECT_NEAR(at.mHeight, first.height, 0.001);
    }
}

// A plateau (two equal minutes at the top) ends the rise at its first minute. A constant term
// of 1e9 feet (a slot of speed 0) rounds the small M2 curve on it to steps of about 1.2e-7, so
// that the two minutes nearest some high waters are equal; the case searched for has a strict
// rise for an hour, two equal minutes and a strict fall.
TEST(TideDay, PlateauEndsARiseAtItsFirstMinute) {
    tConstituentSpeeds speeds;
    speeds.mYear = 2024;
    speeds.mLoaded = true;
    const int32_t start = _Seconds(2024, 1, 10);
    const int32_t end = start + kDay - 1;
    int32_t plateaus = 0;
    for (int32_t trial = 0; trial < 400 && plateaus < 3; ++trial) {
        tTideConstants constants;
        constants.mCount = 125;
        constants.mPairs = tRefArray<tTidePair>::Make(125);
        constants.mPairs[0] = {1e-3f, 0.0157f * static_cast<float>(trial)};
        constants.mPairs[124] = {1e9f, 0.0f};
        const tTideCurve curve(speeds, constants);
        const int64_t first = curve.MinuteOf(start);
        for (int64_t m = first + 61; m < first + 1430; ++m) {
            bool clean = curve.Sum(m) == curve.Sum(m + 1);
            for (int64_t k = m - 60; clean && k < m; ++k) clean = curve.Sum(k) < curve.Sum(k + 1);
            for (int64_t k = m + 1; clean && k < m + 60; ++k)
                clean = curve.Sum(k) > curve.Sum(k + 1);
            if (!clean) continue;
            tTideEventVector events;
            FindTideExtremes(curve, start, end, &events);
            bool found = false;
            for (int32_t i = 0; i < events.Count(); ++i)
                found |= events.ValueAt(i).mKind == tTideEvent::kHighWater &&
                         events.ValueAt(i).mTime == curve.SecondsOf(m);
            EXPECT_TRUE(found) << "trial " << trial << " minute " << m;
            ++plateaus;
        }
    }
    EXPECT_GT(plateaus, 0);
}

// Damaged constants can make the curve turn twice within a quarter of an hour: an M8 term whose
// slope nearly cancels the M2 slope. The search after the first of two such extremes must not
// step back over it (it would find the turns before it again and never end): the extremes come
// in time order, alternate, and each is a true extreme of the minute curve.
TEST(TideDay, TurnsWithinAQuarterHourEndTheSearch) {
    tConstituentSpeeds speeds;
    speeds.mYear = 2024;
    speeds.mLoaded = true;
    const int32_t start = _Seconds(2024, 1, 10);
    const int32_t end = start + 3 * kDay - 1;
    constexpr int32_t kM8 = 35;
    const double balance = 28.9841042 / 115.9364169;
    int32_t closePairs = 0;
    for (int32_t trial = 0; trial < 60; ++trial) {
        tTideConstants constants;
        constants.mCount = kM8 + 1;
        constants.mPairs = tRefArray<tTidePair>::Make(kM8 + 1);
        constants.mPairs[0] = {4.0f, 0.0f};
        constants.mPairs[kM8] = {static_cast<float>(4.0 * balance * (1.0005 + trial * 0.0005)),
                                 0.11f * static_cast<float>(trial)};
        const tTideCurve curve(speeds, constants);
        tTideEventVector events;
        FindTideExtremes(curve, start, end, &events);
        ASSERT_LT(events.Count(), 3 * 1440) << trial;
        for (int32_t i = 0; i < events.Count(); ++i) {
            const tTideEvent& event = events.ValueAt(i);
            const int64_t m = curve.MinuteOf(event.mTime);
            const bool high = event.mKind == tTideEvent::kHighWater;
            EXPECT_TRUE(high ? curve.Sum(m) > curve.Sum(m - 1) && curve.Sum(m) >= curve.Sum(m + 1)
                             : curve.Sum(m) < curve.Sum(m - 1) && curve.Sum(m) <= curve.Sum(m + 1))
                << "trial " << trial << " event " << i;
            if (i == 0) continue;
            const tTideEvent& before = events.ValueAt(i - 1);
            ASSERT_GT(event.mTime, before.mTime) << "trial " << trial << " event " << i;
            EXPECT_NE(event.mKind, before.mKind) << "trial " << trial << " event " << i;
            if (event.mTime - before.mTime <= 16 * 60) ++closePairs;
        }
    }
    EXPECT_GT(closePairs, 0);
}
