#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "base/streams/ByteStream.h"
#include "events/alarms/AlarmSounds.h"
#include "events/audio/ToneSequence.h"

namespace {

// The steps of a sequence as "t440/200", "L", "B-1", "e0,1024,0,1024,0", "s2048>1024/100".
std::string Describe(const tToneSequence& sequence) {
    std::string text;
    for (const tToneStep* step = sequence.Next(nullptr); step; step = sequence.Next(step)) {
        if (!text.empty()) text += ' ';
        switch (step->mKind) {
            case kToneStepTone:
                text +=
                    "t" + std::to_string(step->mFrequency) + "/" + std::to_string(step->mDuration);
                break;
            case kToneStepLoopStart:
                text += "L";
                break;
            case kToneStepLoopBack:
                text += "B" + std::to_string(step->mCount);
                break;
            case kToneStepEnvelope:
                text += "e" + std::to_string(step->mAttackTime) + "," +
                        std::to_string(step->mAttackLevel) + "," +
                        std::to_string(step->mDecayTime) + "," +
                        std::to_string(step->mSustainLevel) + "," +
                        std::to_string(step->mReleaseTime);
                break;
            case kToneStepSweep:
                text += "s" + std::to_string(step->mFrequency) + ">" +
                        std::to_string(step->mEndFrequency) + "/" + std::to_string(step->mDuration);
                break;
        }
    }
    return text;
}

tRefPtr<tToneSequence> Read(const std::vector<int16_t>& values) {
    std::vector<uint8_t> bytes;
    for (int16_t v : values) {
        bytes.push_back(static_cast<uint8_t>(v));
        bytes.push_back(static_cast<uint8_t>(static_cast<uint16_t>(v) >> 8));
    }
    tByteStream stream;
    stream.SetBuffer(bytes.data(), static_cast<int32_t>(bytes.size()));
    tRefPtr<tToneSequence> sequence;
    ReadToneSequence(stream, &sequence);
    return sequence;
}

TEST(ToneSequence, AppendLinksBothWaysAndCounts) {
    tRefPtr<tToneSequence> sequence = MakeRef<tToneSequence>();
    sequence->AppendStep(tToneStep::Tone(440, 100));
    sequence->AppendStep(tToneStep::LoopStart());
    sequence->AppendStep(tToneStep::LoopBack(3));
    EXPECT_EQ(sequence->Count(), 3);
    EXPECT_EQ(sequence->First()->mKind, kToneStepTone);
    EXPECT_EQ(sequence->Last()->mKind, kToneStepLoopBack);
    EXPECT_EQ(sequence->Last()->mPrevious->mPrevious, sequence->First());
    EXPECT_EQ(sequence->First()->mPrevious, nullptr);
    sequence->Clear();
    EXPECT_EQ(sequence->Count(), 0);
    EXPECT_EQ(sequence->First(), nullptr);
    EXPECT_EQ(sequence->Next(nullptr), nullptr);
}

TEST(ToneSequence, ClearingReleasesEveryStep) {
    tRefPtr<tToneSequence> sequence = MakeRef<tToneSequence>();
    tRefPtr<tToneStep> kept = tToneStep::Tone(1, 1);
    sequence->AppendStep(kept);
    for (int i = 0; i < 2000; ++i) sequence->AppendStep(tToneStep::Tone(2, 2));
    const int32_t inUse = MemBytesInUse();
    sequence = nullptr;
    EXPECT_LT(MemBytesInUse(), inUse);
    EXPECT_EQ(kept->mNext, nullptr);
}

TEST(ToneSequence, ReadsTheStreamForm) {
    struct tCase {
        std::vector<int16_t> values;
        std::string steps;
    };
    const tCase cases[] = {
        {{0, 440, 200, 5}, "t440/200"},
        {{3, 10, 1024, 20, 512, 30, 0, 880, 50, 5}, "e10,1024,20,512,30 t880/50"},
        {{1, 0, 1000, 100, 2, -1, 5}, "L t1000/100 B-1"},
        {{4, 256, 1024, 100, 5}, "s256>1024/100"},
        // Steps after the end record are not read.
        {{0, 440, 200, 5, 0, 880, 100}, "t440/200"},
        // A record of an unknown kind adds nothing.
        {{9, 0, 440, 200, 5}, "t440/200"},
        // Without an end record the data's end ends the sequence; a cut record is dropped.
        {{0, 440, 200, 0, 880}, "t440/200"},
        {{}, ""},
        {{3, 10, 1024}, ""},
    };
    for (const tCase& c : cases) {
        tRefPtr<tToneSequence> sequence = Read(c.values);
        ASSERT_TRUE(sequence);
        EXPECT_EQ(Describe(*sequence), c.steps);
    }
}

TEST(AlarmSounds, BuildsTheRowsSoundForTheStyle) {
    struct tCase {
        int32_t row, style;
        std::string steps;
    };
    const tCase cases[] = {
        {9, 0, "t2048/100 t1024/100"},
        {9, 1, "s2048>1024/100"},
        {9, 2, "t2048/100 t1024/100"},
        {11, 1, "s1024>2048/100"},
        {5, 0, ""},
        {5, 2, ""},
        {7, 1, "L s1024>967/300 B-1"},
        {15, 0, "L t512/50 t574/50 t645/50 t683/50 t0/200 B-1"},
        {17, 1, "L s574>683/300 t0/100 t683/100 t0/200 B-1"},
        {20, 2, "t1024/128 t1024/128"},
        {27, 0, "s512>1534/128 t0/128 t2048/128"},
        {28, 0, "s2048>1534/128 t0/128 t512/128"},
        {31, 1, "t0/0"},
        // Out of range: style 0, row 0.
        {9, 3, "t2048/100 t1024/100"},
        {9, -1, "t2048/100 t1024/100"},
        {38, 1, ""},
        {-1, 0, ""},
    };
    for (const tCase& c : cases) {
        tRefPtr<tToneSequence> sequence;
        BuildAlarmToneSequence(c.row, c.style, &sequence);
        ASSERT_TRUE(sequence);
        EXPECT_EQ(Describe(*sequence), c.steps) << c.row << "/" << c.style;
    }
}

// The four tunes: their structure, and every note on the equal-tempered scale.
TEST(AlarmSounds, TunesMeetTheirShape) {
    struct tCase {
        int32_t row;
        int32_t steps, notes, rests;
        int32_t lowest, highest;
        int32_t shortest, longest;
        int32_t pass;
    };
    const tCase cases[] = {
        {14, 112, 93, 19, 256, 1024, 128, 2048, 46080},
        {15, 388, 320, 68, 287, 767, 128, 1024, 59520},
        {17, 58, 51, 7, 256, 645, 128, 2048, 33792},
        {23, 79, 79, 0, 287, 645, 128, 896, 16384},
    };
    for (const tCase& c : cases) {
        tRefPtr<tToneSequence> sequence;
        BuildAlarmToneSequence(c.row, 2, &sequence);
        ASSERT_EQ(sequence->Count(), c.steps + 2);
        EXPECT_EQ(sequence->First()->mKind, kToneStepLoopStart);
        EXPECT_EQ(sequence->Last()->mKind, kToneStepLoopBack);
        EXPECT_EQ(sequence->Last()->mCount, -1);
        int32_t notes = 0, rests = 0, pass = 0;
        int32_t lowest = 1 << 30, highest = 0, shortest = 1 << 30, longest = 0;
        for (const tToneStep* step = sequence->First()->mNext.Get(); step != sequence->Last();
             step = step->mNext.Get()) {
            ASSERT_EQ(step->mKind, kToneStepTone);
            pass += step->mDuration;
            shortest = std::min<int32_t>(shortest, step->mDuration);
            longest = std::max<int32_t>(longest, step->mDuration);
            if (step->mFrequency == 0) {
                ++rests;
                continue;
            }
            ++notes;
            lowest = std::min<int32_t>(lowest, step->mFrequency);
            highest = std::max<int32_t>(highest, step->mFrequency);
            // Within a hertz of 256 × 2^(n/12) for a whole n.
            const double semitones = 12.0 * std::log2(step->mFrequency / 256.0);
            const double nearest = 256.0 * std::exp2(std::round(semitones) / 12.0);
            EXPECT_LT(std::abs(nearest - step->mFrequency), 1.0) << step->mFrequency;
        }
        EXPECT_EQ(notes, c.notes) << c.row;
        EXPECT_EQ(rests, c.rests) << c.row;
        EXPECT_EQ(lowest, c.lowest) << c.row;
        EXPECT_EQ(highest, c.highest) << c.row;
        EXPECT_EQ(shortest, c.shortest) << c.row;
        EXPECT_EQ(longest, c.longest) << c.row;
        EXPECT_EQ(pass, c.pass) << c.row;
    }
}

}  // namespace
