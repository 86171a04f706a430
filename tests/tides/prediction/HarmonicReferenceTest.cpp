// The predictor against the independent minute-by-minute computation of
// harmonic_reference.py: three reference stations (semidiurnal, mixed, diurnal) and a
// subordinate one over the days of January 2024, with and without daylight saving.
#include <gtest/gtest.h>

#include <cmath>

#include "tides/prediction/TideRig.h"

namespace ref = harmonic_reference;

// Predicts each reference day through the tide rig and compares events and samples with the tables
// of harmonic_reference. A day points into flat tables with firstEvent and firstSample, and its
// case gives the station, the header type and the daylight saving offset. Kinds and times must
// match exactly, heights to 0.001.
TEST(HarmonicReference, DaysAgreeWithTheIndependentComputation) {
    const tYearFactorsRecord row = tide_rig::YearRow(ref::kYear);
    int32_t checkedEvents = 0;
    for (const ref::tDay& day : ref::kDays) {
        const ref::tCase& c = ref::kCases[day.caseIndex];
        const tTideHeaderRecord header =
            c.subordinate ? tide_rig::SubordinateHeader() : tide_rig::ReferenceHeader();
        const tRefPtr<tTideStation> reply = tide_rig::PredictDay(
            header, tide_rig::Constants(c.station), &row, day.dayStart, c.dstOffset, ref::kSamples);
        ASSERT_TRUE(reply);
        const tTidePrediction& p = reply->mPrediction;
        SCOPED_TRACE(testing::Message() << "case " << day.caseIndex << " day " << day.dayStart);
        // The prediction holds at most five events, so further ones in the reference day are not
        // compared.
        ASSERT_EQ(p.mEventCount, std::min(day.eventCount, 5));
        for (int32_t i = 0; i < p.mEventCount; ++i) {
            const ref::tEvent& expected = ref::kEvents[day.firstEvent + i];
            EXPECT_EQ(p.mEvents[i].mKind, expected.kind) << i;
            EXPECT_EQ(p.mEvents[i].mTime, expected.time) << i;
            EXPECT_NEAR(p.mEvents[i].mHeight, expected.height, 0.001) << i;
            ++checkedEvents;
        }
        ASSERT_EQ(p.mSampleCount, ref::kSamples);
        for (int32_t i = 0; i < ref::kSamples; ++i) {
            EXPECT_EQ(p.mSamples[i].mKind, tTideEvent::kSample);
            // Samples are 15 minutes apart, the first at the day's start.
            EXPECT_EQ(p.mSamples[i].mTime, day.dayStart + i * 15 * 60);
            EXPECT_NEAR(p.mSamples[i].mHeight, ref::kSampleHeights[day.firstSample + i], 0.001)
                << i;
        }
    }
    // Guards against passing with hardly any events compared.
    EXPECT_GT(checkedEvents, 400);
}
