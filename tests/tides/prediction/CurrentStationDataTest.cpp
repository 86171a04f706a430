// The current station records: loading the raw header and constants, and the event list's
// growth.
#include <gtest/gtest.h>

#include "tides/prediction/CurrentEventVector.h"
#include "tides/prediction/CurrentRig.h"

namespace rig = current_rig;

// Checks what the predictor's inputs look like once loaded, and how the list of its results makes
// room. Raw headers become signed second differences and a reference flag; raw constants become
// separate major and minor arrays of 37 pairs, where the component kind decides whether the minor
// one exists. Each test changes one field of a rig record, loads it and reads the fields back.
TEST(CurrentStationData, ListGrowsByHalfAndOne) {
    tCurrentEventVector list;
    // Growth happens only when the list is full, by half the capacity rounded down and one: 0 to
    // 1, 1 to 2, 2 + 1 + 1 = 4. The fourth record still fits.
    const int32_t capacities[] = {1, 2, 4, 4};
    for (int32_t expected : capacities) {
        ASSERT_TRUE(list.Append(tCurrentEvent{}));
        EXPECT_EQ(list.Capacity(), expected);
    }
    tCurrentEventVector written;
    // Writing past the end extends the list: index 9 makes the count 10 and the capacity 10 + 5 =
    // 15. The slots skipped on the way hold no record.
    ASSERT_TRUE(written.SetAt(9, MakeRef<tCurrentEvent>()));
    EXPECT_EQ(written.Count(), 10);
    EXPECT_EQ(written.Capacity(), 15);
    EXPECT_FALSE(written.At(3));
}

// Hours and minutes are added as they stand, so the hour's sign does not spread to the minutes: 1
// and -30 give 3600 - 1800 = 1800 seconds.
TEST(CurrentStationData, TimeDifferencesCarryTheirOwnSigns) {
    const struct {
        int8_t hours, minutes;
        int32_t seconds;
    } cases[] = {{-1, -30, -5400}, {1, -30, 1800}, {0, 0, 0}, {2, 30, 9000}};
    for (const auto& c : cases) {
        tCurrentStationHeader header;
        header.Load(rig::Header(false, {c.hours, c.minutes, c.hours, c.minutes, c.hours, c.minutes,
                                        c.hours, c.minutes}));
        EXPECT_EQ(header.SlackFloodDifference(), c.seconds);
        EXPECT_EQ(header.MaxFloodDifference(), c.seconds);
        EXPECT_EQ(header.SlackEbbDifference(), c.seconds);
        EXPECT_EQ(header.MaxEbbDifference(), c.seconds);
    }
}

// Type 2 loads without error, directions included, but is not a reference station.
TEST(CurrentStationData, OnlyTypeOneIsAReferenceStation) {
    for (const auto& [type, reference] : {std::pair{1, 1}, std::pair{2, 0}, std::pair{0, 0}}) {
        tCurrentHeaderRecord raw = rig::Header(true);
        raw.mType = static_cast<uint8_t>(type);
        tCurrentStationHeader header;
        EXPECT_TRUE(header.Load(raw));
        EXPECT_EQ(header.mReference, reference) << type;
        EXPECT_EQ(header.mFloodDirection, 10);
        EXPECT_EQ(header.mEbbDirection, 190);
    }
}

TEST(CurrentStationData, ComponentKindZeroLoadsTheMajorPairsOnly) {
    tCurrentConstantsRecord raw = rig::AlongAxis(0.25, 1.5, 0.5);
    // This pair lies in the minor half, 37 to 73, and must be ignored although it is present.
    raw.mPairs[40] = {7.0, 1.0};
    tCurrentConstants constants;
    ASSERT_TRUE(constants.Load(raw));
    EXPECT_EQ(constants.mMajorCount, 37);
    EXPECT_EQ(constants.mMinorCount, 0);
    EXPECT_FALSE(constants.mMinor);
    EXPECT_FLOAT_EQ(constants.mMajor[0].mAmplitude, 1.5f);
    EXPECT_FLOAT_EQ(constants.mMeanMajor, 0.25f);
}

TEST(CurrentStationData, TwoComponentsTakeTheMinorPairsFromPair37) {
    tCurrentConstantsRecord raw = rig::AlongAxis(0.25, 1.5, 0.5);
    raw.mComponentKind = 2;
    raw.mMeanMinor = -0.5;
    raw.mPairs[37] = {0.75, 2.0};
    tCurrentConstants constants;
    ASSERT_TRUE(constants.Load(raw));
    EXPECT_EQ(constants.mMinorCount, 37);
    EXPECT_FLOAT_EQ(constants.mMinor[0].mAmplitude, 0.75f);
    EXPECT_FLOAT_EQ(constants.mMinor[0].mPhase, 2.0f);
    EXPECT_FLOAT_EQ(constants.mMeanMinor, -0.5f);
}

// Both arrays keep their full length however few raw pairs there are. Three pairs fill major 0 to
// 2; the rest of the major array and the whole minor one, which would start at pair 37, get
// amplitude 0.
TEST(CurrentStationData, MissingRawPairsHaveAmplitudeZero) {
    tCurrentConstantsRecord raw = rig::AlongAxis(0.0, 1.0, 0.0);
    raw.mComponentKind = 1;
    raw.mPairs = rig::Pairs({{1.0, 0.1}, {2.0, 0.2}, {3.0, 0.3}});
    tCurrentConstants constants;
    ASSERT_TRUE(constants.Load(raw));
    EXPECT_FLOAT_EQ(constants.mMajor[2].mAmplitude, 3.0f);
    EXPECT_FLOAT_EQ(constants.mMajor[3].mAmplitude, 0.0f);
    EXPECT_FLOAT_EQ(constants.mMinor[0].mAmplitude, 0.0f);
    EXPECT_FLOAT_EQ(constants.mMinor[36].mAmplitude, 0.0f);
}

TEST(CurrentStationData, ReloadingReplacesBothArrays) {
    tCurrentConstantsRecord raw = rig::AlongAxis(0.0, 1.0, 0.0);
    raw.mComponentKind = 2;
    tCurrentConstants constants;
    ASSERT_TRUE(constants.Load(raw));
    // Holding the first arrays shows that the load made new ones and let go of the old.
    const tRefArray<tCurrentPair> oldMajor = constants.mMajor;
    // Going from kind 2 to kind 0 must also drop the minor array, or the second station would keep
    // the first one's minor axis.
    ASSERT_TRUE(constants.Load(rig::AlongAxis(0.0, 2.0, 0.0)));
    // The old array is still held, so its memory cannot be reused and differing addresses do prove
    // a new array. Its amplitude stays 1.0 below, so a holder is not affected by the reload.
    EXPECT_NE(constants.mMajor.Get(), oldMajor.Get());
    EXPECT_FALSE(constants.mMinor);
    EXPECT_EQ(constants.mMinorCount, 0);
    EXPECT_FLOAT_EQ(constants.mMajor[0].mAmplitude, 2.0f);
    EXPECT_FLOAT_EQ(oldMajor[0].mAmplitude, 1.0f);
}
