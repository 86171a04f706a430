#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "FakeWaveOutput.h"
#include "SettingsRecords.h"
#include "events/alarms/EventsLinks.h"
#include "events/audio/Audio.h"
#include "events/audio/AudioClient.h"
#include "support/KernelHarness.h"

namespace {

tRefPtr<tToneSequence> Sequence(std::initializer_list<tRefPtr<tToneStep>> steps) {
    tRefPtr<tToneSequence> sequence = MakeRef<tToneSequence>();
    for (const tRefPtr<tToneStep>& step : steps) sequence->AppendStep(step);
    return sequence;
}

tRefPtr<tToneSequence> Looping() {
    return Sequence({tToneStep::LoopStart(), tToneStep::Tone(1000, 100), tToneStep::Tone(500, 100),
                     tToneStep::LoopBack(-1)});
}

class AudioTest : public testing::Test {
protected:
    void SetUp() override {
        auto output = std::make_unique<tFakeWaveOutput>();
        mOutput = output.get();
        mAudio->SetWaveOutput(std::move(output));
    }

    int32_t Play(tRefPtr<tToneSequence> sequence, int32_t mode = 0) {
        int32_t handle = -2;
        RunInTask([&] { handle = mAudio->PlaySequence(sequence, mode); });
        return handle;
    }
    void Stop(int32_t handle) {
        RunInTask([&] { mAudio->StopSequence(handle); });
    }
    // The device hands back its oldest buffer and the host thread refills.
    void PlayOneBuffer() {
        mOutput->HandBack();
        tKernelHarness harness;
        harness.Interrupt([&] { mAudio->Refill(); });
    }

    std::unique_ptr<tAudio> mAudio = std::make_unique<tAudio>();
    tFakeWaveOutput* mOutput = nullptr;
};

TEST_F(AudioTest, LoopingSequenceKeepsItsBuffersQueuedUntilStopped) {
    const int32_t handle = Play(Looping());
    EXPECT_EQ(handle, 0);
    // The play queues while the step to walk has a successor (both tones), then one more.
    EXPECT_EQ(mOutput->mWritten.size(), 3u);
    EXPECT_EQ(mOutput->mQueued.size(), 3u);
    for (int i = 0; i < 7; ++i) PlayOneBuffer();
    EXPECT_EQ(mOutput->mWritten.size(), 10u);
    EXPECT_EQ(mOutput->mQueued.size(), 3u);
    // 100 ms tones alternate: 800 frames each.
    for (const std::vector<int16_t>& buffer : mOutput->mWritten) EXPECT_EQ(buffer.size(), 1600u);

    Stop(handle + 1);  // not the playing handle
    EXPECT_TRUE(mAudio->Playing());
    Stop(handle);
    EXPECT_FALSE(mAudio->Playing());
    EXPECT_FALSE(mOutput->mOpen);
    EXPECT_TRUE(mOutput->mQueued.empty());
    EXPECT_EQ(mAudio->PlayHandle(), -1);
    EXPECT_FALSE(mAudio->PlayingSequence());
    for (int32_t i = 0; i < tAudio::kBufferCount; ++i) EXPECT_TRUE(mAudio->BufferDone(i));
    // A refill after the stop makes nothing.
    PlayOneBuffer();
    EXPECT_EQ(mOutput->mWritten.size(), 10u);
}

TEST_F(AudioTest, FiniteSequencePlaysItsTailAndClosesTheOutput) {
    // The key click with the construction envelope: rest, tone, then the release tail.
    Play(Sequence({tToneStep::Tone(0, 10), tToneStep::Tone(2048, 50)}));
    ASSERT_EQ(mOutput->mWritten.size(), 2u);
    EXPECT_EQ(mOutput->mWritten[0].size(), 2u * 80);
    EXPECT_EQ(mOutput->mWritten[1].size(), 2u * 440);
    PlayOneBuffer();
    ASSERT_EQ(mOutput->mWritten.size(), 3u);
    EXPECT_EQ(mOutput->mWritten[2].size(), 2u * 400);
    EXPECT_TRUE(mOutput->mOpen);
    PlayOneBuffer();
    PlayOneBuffer();
    EXPECT_FALSE(mOutput->mOpen);
    EXPECT_FALSE(mAudio->Playing());
    EXPECT_EQ(mAudio->EnvelopeState(), kEnvelopeIdle);
}

TEST_F(AudioTest, StartUpSequenceOnlySetsTheEnvelope) {
    tRefPtr<tToneSequence> start = Sequence({tToneStep::Envelope(0, 1024, 0, 1024, 0)});
    Play(start);
    EXPECT_EQ(mOutput->mOpens, 0);
    EXPECT_EQ(mAudio->EnvelopeState(), kEnvelopeEnded);
    EXPECT_EQ(mAudio->PlayingSequence(), start);

    // The click now has no tail: the output closes once its two buffers are back.
    Play(Sequence({tToneStep::Tone(0, 10), tToneStep::Tone(2048, 50)}));
    ASSERT_EQ(mOutput->mWritten.size(), 2u);
    EXPECT_EQ(mOutput->mWritten[1].size(), 2u * 400);
    PlayOneBuffer();
    EXPECT_EQ(mOutput->mWritten.size(), 2u);
    PlayOneBuffer();
    EXPECT_FALSE(mOutput->mOpen);
}

TEST_F(AudioTest, NewSequenceReplacesTheOldAndPlayIfIdleIsRefused) {
    const int32_t first = Play(Looping());
    tRefPtr<tToneSequence> second = Looping();
    const int32_t secondHandle = Play(second);
    EXPECT_EQ(secondHandle, first + 1);
    EXPECT_EQ(mOutput->mResets, 1);  // the old one stopped at once
    EXPECT_EQ(mAudio->PlayingSequence(), second);

    EXPECT_EQ(Play(Looping(), tAudio::kPlayIfIdle), -1);
    EXPECT_EQ(mAudio->PlayingSequence(), second);
    Stop(-1);  // the refused play's handle does nothing
    EXPECT_TRUE(mAudio->Playing());

    Stop(secondHandle);
    EXPECT_GE(Play(Sequence({tToneStep::Tone(1000, 10)}), tAudio::kPlayIfIdle), 0);
}

TEST_F(AudioTest, LoopCountThreePlaysItsBodyThreeTimes) {
    Play(Sequence({tToneStep::Envelope(0, 1024, 0, 1024, 0), tToneStep::LoopStart(),
                   tToneStep::Tone(1000, 10), tToneStep::LoopBack(3), tToneStep::Tone(500, 20)}));
    for (int i = 0; i < 10; ++i) PlayOneBuffer();
    std::vector<size_t> sizes;
    for (const std::vector<int16_t>& buffer : mOutput->mWritten) sizes.push_back(buffer.size());
    EXPECT_EQ(sizes, (std::vector<size_t>{160, 160, 160, 320}));
    EXPECT_FALSE(mOutput->mOpen);
}

TEST_F(AudioTest, WithoutADeviceTheBuffersAreDroppedAndTheNextPlayTriesAgain) {
    auto silent = std::make_unique<tFakeWaveOutput>(false);
    tFakeWaveOutput* output = silent.get();
    mAudio->SetWaveOutput(std::move(silent));
    const int32_t handle = Play(Looping());
    EXPECT_GE(handle, 0);
    EXPECT_TRUE(output->mWritten.empty());
    EXPECT_FALSE(mAudio->OutputOpen());
    const int32_t opens = output->mOpens;
    EXPECT_GT(opens, 0);
    Play(Looping());
    EXPECT_GT(output->mOpens, opens);
    Stop(handle + 1);
    EXPECT_FALSE(mAudio->Playing());
}

TEST_F(AudioTest, SequenceWithoutStepsPlaysNothing) {
    Play(MakeRef<tToneSequence>());
    EXPECT_EQ(mOutput->mOpens, 0);
    EXPECT_TRUE(mOutput->mWritten.empty());
}

TEST(AudioSettings, MissingOrShortRecordsGetTheirDefaultsWrittenBack) {
    tRecords records;
    tAudioSettings settings;
    settings.volume = 7;
    tAudioClient().GetAudioSettings(&settings);
    EXPECT_EQ(settings.volume, 1024);
    EXPECT_EQ(records.mRecords[3], (std::vector<uint8_t>{1, 1, 0x00, 0x04, 0, 0}));

    records.mRecords[3] = {0, 1, 0x00, 0x02};
    tAudioClient().GetAudioSettings(&settings);
    EXPECT_EQ(settings.keySounds, 0);
    EXPECT_EQ(settings.volume, 512);
    EXPECT_EQ(settings.soundStyle, 0);
    EXPECT_EQ(records.mRecords[3], (std::vector<uint8_t>{0, 1, 0x00, 0x02, 0, 0}));

    // The style reads back sign-extended.
    records.mRecords[3] = {1, 0, 0x00, 0x01, 0xFF, 0xFF};
    tAudioClient().GetAudioSettings(&settings);
    EXPECT_EQ(settings.alarmSounds, 0);
    EXPECT_EQ(settings.volume, 256);
    EXPECT_EQ(settings.soundStyle, -1);

    tToneRecord tone;
    tAudioClient().GetToneRecord(&tone);
    EXPECT_EQ(tone.values[0], 0xFFFD);
    EXPECT_EQ(records.mRecords[104],
              (std::vector<uint8_t>{0xFD, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    tone.values[6] = 0x1234;
    tAudioClient().SetToneRecord(tone);
    tToneRecord back;
    tAudioClient().GetToneRecord(&back);
    EXPECT_EQ(back.values[6], 0x1234);
}

class tRecordingLinks : public tEventsLinks {
public:
    void SetSoundParameters(const tAudioSettings& settings) override {
        mSoundParameters = settings;
    }
    tAudioSettings mSoundParameters{0, 0, 0, 0};
};

TEST(AudioSettings, SettingStoresTellsTheOthersAndAppliesTheVolume) {
    tRecords records;
    tRecordingLinks links;
    RegisterEventsLinks(&links);
    tAudioSettings settings;
    settings.volume = 512;
    settings.soundStyle = 2;
    RunInTask([&] { tAudioClient().SetAudioSettings(settings); });
    EXPECT_EQ(records.mRecords[3], (std::vector<uint8_t>{1, 1, 0x00, 0x02, 2, 0}));
    EXPECT_EQ(links.mSoundParameters.volume, 512);
    EXPECT_EQ(links.GetAudioOptions().soundStyle, 2);
    EXPECT_EQ(Audio().Volume(), 512);

    // Out of range volumes are clamped.
    settings.volume = 40000;
    RunInTask([&] { tAudioClient().SetAudioSettings(settings); });
    EXPECT_EQ(Audio().Volume(), 1024);
    RegisterEventsLinks(nullptr);
}

}  // namespace
