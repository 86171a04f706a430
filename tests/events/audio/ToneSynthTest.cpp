#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "base/numeric/NumericHelpers.h"
#include "events/audio/ToneSynth.h"

namespace {

// What a tone at these block levels must be, frame by frame: sin(phase) × (level - 1),
// shifted left by 4 and arithmetically right by 16 in 32-bit arithmetic, on both channels.
struct tExpectedTone {
    int32_t frequency;
    int32_t phase = 0;

    std::vector<int16_t> Blocks(const std::vector<int32_t>& levels) {
        std::vector<int16_t> values;
        const int32_t increment = frequency * 368640 / 8000;
        for (int32_t level : levels) {
            for (int i = 0; i < 40; ++i) {
                const int32_t v =
                    static_cast<int32_t>(static_cast<uint32_t>(IntSinDeg(phase >> 10) * (level - 1))
                                         << 4) >>
                    16;
                values.push_back(static_cast<int16_t>(v));
                values.push_back(static_cast<int16_t>(v));
                phase += increment;
                if (phase > 368640) phase -= 368640;
            }
        }
        return values;
    }
};

std::vector<int32_t> Ramp(int32_t first, int32_t step, int32_t count) {
    std::vector<int32_t> levels;
    for (int32_t i = 0; i < count; ++i) levels.push_back(first + i * step);
    return levels;
}

class ToneSynthTest : public testing::Test {
protected:
    // The next buffer, or nothing (with made = false).
    std::vector<int16_t> Next(bool* made = nullptr) {
        const int32_t values = mSynth.Produce(mBuffer.data());
        if (made) *made = values != tToneSynth::kNoBuffer;
        if (values == tToneSynth::kNoBuffer) return {};
        return std::vector<int16_t>(mBuffer.begin(), mBuffer.begin() + values);
    }

    void Play(std::initializer_list<tRefPtr<tToneStep>> steps) {
        tRefPtr<tToneSequence> sequence = MakeRef<tToneSequence>();
        for (const tRefPtr<tToneStep>& step : steps) sequence->AppendStep(step);
        mSynth.Start(sequence);
    }

    // The envelope the start-up sequence sets: full level at once, no release.
    void StartUpEnvelope() {
        Play({tToneStep::Envelope(0, 1024, 0, 1024, 0)});
        bool made = true;
        Next(&made);
        EXPECT_FALSE(made);
    }

    tToneSynth mSynth;
    std::vector<int16_t> mBuffer = std::vector<int16_t>(tToneSynth::kMaxValues);
};

TEST_F(ToneSynthTest, KeyClickWithTheConstructionEnvelope) {
    Play({tToneStep::Tone(0, 10), tToneStep::Tone(2048, 50)});
    EXPECT_EQ(Next(), std::vector<int16_t>(2 * 80, 0));  // 10 ms at level 0

    tExpectedTone tone{2048};
    std::vector<int32_t> levels = Ramp(102, 102, 10);  // 102 .. 1020
    levels.push_back(1024);
    EXPECT_EQ(Next(), tone.Blocks(levels));
    EXPECT_EQ(mSynth.State(), kEnvelopeEnded);

    // The release tail: from 1024 by 102 per block over 50 ms.
    EXPECT_EQ(Next(), tone.Blocks(Ramp(1024, -102, 10)));
    bool made = true;
    Next(&made);
    EXPECT_FALSE(made);
    EXPECT_FALSE(mSynth.HasWork());
}

TEST_F(ToneSynthTest, KeyClickWithTheStartUpEnvelope) {
    StartUpEnvelope();
    EXPECT_EQ(mSynth.State(), kEnvelopeEnded);
    Play({tToneStep::Tone(0, 10), tToneStep::Tone(2048, 50)});
    EXPECT_EQ(Next(), std::vector<int16_t>(2 * 80, 0));
    tExpectedTone tone{2048};
    EXPECT_EQ(Next(), tone.Blocks(std::vector<int32_t>(10, 1024)));
    // No tail: the release time is 0.
    bool made = true;
    Next(&made);
    EXPECT_FALSE(made);
    EXPECT_EQ(mSynth.State(), kEnvelopeIdle);
}

TEST_F(ToneSynthTest, ToneOf128MsIs26BlocksWithPeaksOf16368) {
    StartUpEnvelope();
    Play({tToneStep::Tone(1024, 128)});
    const std::vector<int16_t> values = Next();
    EXPECT_EQ(values.size(), 2u * 26 * 40);
    EXPECT_EQ(values, tExpectedTone{1024}.Blocks(std::vector<int32_t>(26, 1024)));
    int32_t high = 0, low = 0;
    for (int16_t v : values) {
        high = std::max<int32_t>(high, v);
        low = std::min<int32_t>(low, v);
    }
    // Full scale is ±16368; this tone's phase walk meets 270° but never 90° exactly.
    EXPECT_EQ(low, -16368);
    EXPECT_GE(high, 16365);
    EXPECT_LE(high, 16368);

    // 2000 Hz steps a quarter turn per frame: 0°, 90°, 180°, 270°.
    Play({tToneStep::Tone(2000, 5)});
    const std::vector<int16_t> quarter = Next();
    ASSERT_GE(quarter.size(), 8u);
    EXPECT_EQ((std::vector<int16_t>(quarter.begin(), quarter.begin() + 8)),
              (std::vector<int16_t>{0, 0, 16368, 16368, 0, 0, -16368, -16368}));
}

TEST_F(ToneSynthTest, LongToneIsCappedAtOneBuffer) {
    StartUpEnvelope();
    Play({tToneStep::Tone(512, 2048), tToneStep::Tone(1024, 5)});
    EXPECT_EQ(Next().size(), 2u * 10000);  // 1250 of 2048 ms
    EXPECT_EQ(Next().size(), 2u * 40);     // then the next step
}

TEST_F(ToneSynthTest, RestContinuesThePreviousRelease) {
    // The rest lets the tone's 50 ms release run on at the tone's frequency for 30 ms.
    Play({tToneStep::Envelope(0, 1024, 0, 1024, 50), tToneStep::Tone(1000, 5),
          tToneStep::Tone(0, 30)});
    tExpectedTone tone{1000};
    EXPECT_EQ(Next(), tone.Blocks({1024}));
    EXPECT_EQ(Next(), tone.Blocks(Ramp(922, -102, 6)));
}

TEST_F(ToneSynthTest, SweepRisesFromStartToEnd) {
    StartUpEnvelope();
    Play({tToneStep::Sweep(256, 1024, 100)});
    const std::vector<int16_t> values = Next();
    ASSERT_EQ(values.size(), 2u * 800);
    // Zero crossings of the first and last 20 ms: about 2 × 256 × 0.02 and 2 × 1024 × 0.02.
    auto crossings = [&](size_t first) {
        int32_t n = 0;
        for (size_t f = first + 1; f < first + 160; ++f)
            if ((values[2 * f] >= 0) != (values[2 * f - 2] >= 0)) ++n;
        return n;
    };
    EXPECT_NEAR(crossings(0), 12, 3);
    EXPECT_NEAR(crossings(640), 39, 4);
}

TEST_F(ToneSynthTest, SweepWithoutDurationIsSkipped) {
    StartUpEnvelope();
    Play({tToneStep::Sweep(256, 1024, 0), tToneStep::Tone(1024, 10)});
    EXPECT_EQ(Next(), tExpectedTone{1024}.Blocks({1024, 1024}));
}

// Loops: the number of 5 ms tone buffers a sequence makes before it ends (or 100 = still going).
int32_t PassesOf(int16_t count) {
    tToneSynth synth;
    tRefPtr<tToneSequence> sequence = MakeRef<tToneSequence>();
    sequence->AppendStep(tToneStep::LoopStart());
    sequence->AppendStep(tToneStep::Tone(1000, 5));
    sequence->AppendStep(tToneStep::LoopBack(count));
    synth.Start(sequence);
    std::vector<int16_t> buffer(tToneSynth::kMaxValues);
    int32_t tones = 0;
    while (tones < 100 && synth.HasWork()) {
        if (synth.Produce(buffer.data()) > 0 && synth.State() != kEnvelopeIdle) ++tones;
        if (synth.State() == kEnvelopeEnded) break;
    }
    return tones;
}

TEST(ToneSynthLoops, LoopCountsPlayTheirPasses) {
    EXPECT_EQ(PassesOf(3), 3);
    EXPECT_EQ(PassesOf(2), 2);
    EXPECT_EQ(PassesOf(-1), 100);
    // 0 and 1 play the body once.
    EXPECT_EQ(PassesOf(1), 1);
    EXPECT_EQ(PassesOf(0), 1);
}

TEST_F(ToneSynthTest, SilentLoopPassEndsTheSequence) {
    for (int16_t count : {int16_t{-1}, int16_t{5}}) {
        // A loop without steps, and one whose only tone makes nothing.
        Play({tToneStep::LoopStart(), tToneStep::LoopBack(count)});
        bool made = true;
        Next(&made);
        EXPECT_FALSE(made);
        EXPECT_EQ(mSynth.State(), kEnvelopeEnded);

        Play({tToneStep::LoopStart(), tToneStep::Tone(0, 0), tToneStep::LoopBack(count)});
        EXPECT_EQ(Next().size(), 0u);
        Next(&made);
        EXPECT_EQ(mSynth.State(), kEnvelopeEnded);
    }
}

TEST_F(ToneSynthTest, VolumeScalesAndIsClamped) {
    mSynth.SetVolume(512);
    EXPECT_EQ(mSynth.AttackLevel(), 512);
    EXPECT_EQ(mSynth.SustainLevel(), 512);
    Play({tToneStep::Envelope(0, 1024, 0, 1024, 0), tToneStep::Tone(1024, 5)});
    EXPECT_EQ(Next(), tExpectedTone{1024}.Blocks({512}));

    mSynth.SetVolume(5000);
    EXPECT_EQ(mSynth.Volume(), 1024);
    EXPECT_EQ(mSynth.AttackLevel(), 1024);
    mSynth.SetVolume(-3);
    EXPECT_EQ(mSynth.Volume(), 0);
    EXPECT_EQ(mSynth.SustainLevel(), 0);
}

TEST_F(ToneSynthTest, OversizedEnvelopeLevelsWrapLikeThe32BitArithmetic) {
    // Levels beyond full scale from a user sound record must not break the synthesiser.
    Play({tToneStep::Envelope(0, 65535, 0, 65535, 0), tToneStep::Tone(1000, 10)});
    EXPECT_EQ(Next().size(), 2u * 80);
}

}  // namespace
