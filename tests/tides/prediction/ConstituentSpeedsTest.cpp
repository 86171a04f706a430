/*
 * Checks the table of constituent speeds, held in radians per hour, and the loading of one year's
 * factors and arguments into it. The constructors fill the speeds; a loader then writes the year,
 * its validity, the node factors and the arguments, sets the loaded flag and leaves the speeds as
 * they were. The rows are built in memory, with a different value in each slot, so that a shifted
 * slot shows.
 */
#include <gtest/gtest.h>

#include <numbers>

#include "tides/prediction/ConstituentSpeeds.h"
#include "tides/prediction/HarmonicReference.h"
#include "tides/prediction/YearFactors.h"

namespace {

// Pair i holds factor 1 + i/1000 and argument i/100: slot 127 has 1.127 and slot 5 has 0.05. With
// no pairs the array stays as constructed.
tYearFactorsRecord _Row(uint16_t year, uint8_t valid, int32_t pairs) {
    tYearFactorsRecord row;
    row.mYear = year;
    row.mValid = valid;
    if (pairs > 0) {
        row.mPairs = tRefArray<tStationPair>::Make(pairs);
        for (int32_t i = 0; i < pairs; ++i) row.mPairs[i] = {1.0 + i / 1000.0, i / 100.0};
    }
    return row;
}

}  // namespace

TEST(ConstituentSpeeds, SlotOneIsM2AndTheLastFourAreZero) {
    const tConstituentSpeeds speeds;
    EXPECT_NEAR(speeds.mSpeeds[0], 0.505868049031117, 1e-15);
    for (int32_t slot = 124; slot < 128; ++slot) EXPECT_EQ(speeds.mSpeeds[slot], 0.0) << slot;
    EXPECT_FALSE(speeds.mLoaded);
}

TEST(ConstituentSpeeds, BothConstructorsFillTheSameSpeeds) {
    const tConstituentSpeeds tides;
    const tConstituentSpeeds currents{tConstituentSpeeds::tForCurrents{}};
    for (int32_t slot = 0; slot < tConstituentSpeeds::kSlots; ++slot)
        EXPECT_EQ(tides.mSpeeds[slot], currents.mSpeeds[slot]) << slot;
}

// The first 37 slots against the independent table of the published speeds.
TEST(ConstituentSpeeds, StandardConstituentsAgreeWithThePublishedSpeeds) {
    const tConstituentSpeeds speeds;
    for (int32_t slot = 0; slot < harmonic_reference::kConstituents; ++slot)
        EXPECT_NEAR(speeds.mSpeeds[slot] * 180.0 / std::numbers::pi,
                    harmonic_reference::kPublishedSpeeds[slot], 1e-9)
            << "slot " << slot + 1;
}

TEST(YearFactors, BothLoadersStoreYearValidityFactorsAndArgumentsButNotSpeeds) {
    struct tCase {
        uint8_t validByte;
        uint8_t valid;
    };
    // Only a validity byte of 1 is stored as valid: 2 becomes 0. An invalid row still loads, with
    // true returned and the loaded flag set.
    for (const tCase& c : {tCase{1, 1}, tCase{0, 0}, tCase{2, 0}}) {
        for (auto load : {&tYearFactors::LoadForTides, &tYearFactors::LoadForCurrents}) {
            tConstituentSpeeds speeds;
            const tConstituentSpeeds untouched;
            EXPECT_TRUE(load(&speeds, _Row(2024, c.validByte, 128)));
            EXPECT_EQ(speeds.mYear, 2024);
            EXPECT_EQ(speeds.mValid, c.valid) << int{c.validByte};
            EXPECT_TRUE(speeds.mLoaded);
            EXPECT_FLOAT_EQ(speeds.mNodeFactors[127], 1.127f);
            EXPECT_FLOAT_EQ(speeds.mArguments[5], 0.05f);
            for (int32_t slot = 0; slot < tConstituentSpeeds::kSlots; ++slot)
                EXPECT_EQ(speeds.mSpeeds[slot], untouched.mSpeeds[slot]);
        }
    }
}

// A short row is not read past its end: its missing slots take factor 1 and argument 0.
TEST(YearFactors, ShortRowLeavesTheMissingSlotsNeutral) {
    for (int32_t pairs : {0, 37, 127}) {
        tConstituentSpeeds speeds;
        // The nines stand for an earlier year's values: the loader itself has to overwrite the
        // slots that the row lacks, or they would remain.
        for (float& f : speeds.mNodeFactors) f = 9.0f;
        for (float& a : speeds.mArguments) a = 9.0f;
        tYearFactors::LoadForTides(&speeds, _Row(2030, 1, pairs));
        for (int32_t slot = 0; slot < tConstituentSpeeds::kSlots; ++slot) {
            if (slot < pairs) {
                EXPECT_FLOAT_EQ(speeds.mNodeFactors[slot], 1.0f + slot / 1000.0f);
            } else {
                EXPECT_EQ(speeds.mNodeFactors[slot], 1.0f) << pairs << " " << slot;
                EXPECT_EQ(speeds.mArguments[slot], 0.0f) << pairs << " " << slot;
            }
        }
    }
}
