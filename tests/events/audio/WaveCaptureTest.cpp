#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "events/audio/Audio.h"
#include "host/QtWaveOutput.h"
#include "host/WavFileOutput.h"
#include "support/KernelHarness.h"

namespace {

// Passes everything to the real output; signals when the output is closed and when a number
// of buffers has been written.
class tClosingWatch : public tWaveOutput {
public:
    explicit tClosingWatch(std::unique_ptr<tWaveOutput> inner) : mInner(std::move(inner)) {}
    bool Open(tHostEvent* done) override { return mInner->Open(done); }
    bool Write(tWaveBuffer* buffer) override {
        if (++mWrites == mWritesWanted) mWritten.Set();
        return mInner->Write(buffer);
    }
    void Reset() override { mInner->Reset(); }
    void Close() override {
        mInner->Close();
        mClosed.Set();
    }

    std::unique_ptr<tWaveOutput> mInner;
    tHostEvent mClosed;
    std::atomic<int32_t> mWrites{0};
    int32_t mWritesWanted = -1;
    tHostEvent mWritten;
};

std::unique_ptr<tWaveOutput> WavOutput(const std::string& path) {
    setenv(kWavOutputVariable, path.c_str(), 1);
    std::unique_ptr<tWaveOutput> output = CreateWaveOutput();
    unsetenv(kWavOutputVariable);
    return output;
}

// The value after "name:" in sox's stat report; NaN when absent.
double StatValue(const std::string& report, const std::string& name) {
    const size_t at = report.find(name);
    if (at == std::string::npos) return std::nan("");
    const size_t colon = report.find(':', at);
    return std::strtod(report.c_str() + colon + 1, nullptr);
}

std::string RunCommand(const std::string& command) {
    std::string output;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char chunk[256];
        while (size_t n = std::fread(chunk, 1, sizeof chunk, pipe)) output.append(chunk, n);
        pclose(pipe);
    }
    return output;
}

TEST(WaveCapture, EnvironmentSelectsTheWavFileAndSoxMeasuresTheTone) {
    if (std::system("command -v sox > /dev/null 2>&1") != 0) GTEST_SKIP() << "sox is missing";
    const std::string path = testing::TempDir() + "events_capture.wav";
    std::remove(path.c_str());
    std::unique_ptr<tWaveOutput> output = WavOutput(path);
    ASSERT_NE(dynamic_cast<tWavFileOutput*>(output.get()), nullptr);

    auto watch = std::make_unique<tClosingWatch>(std::move(output));
    tClosingWatch* watched = watch.get();
    auto audio = std::make_unique<tAudio>();
    audio->SetWaveOutput(std::move(watch));
    audio->StartHostThread();
    bool closed = false;
    RunInTask([&] {
        tRefPtr<tToneSequence> sequence = MakeRef<tToneSequence>();
        sequence->AppendStep(tToneStep::Envelope(0, 1024, 0, 1024, 0));
        sequence->AppendStep(tToneStep::Tone(1000, 500));
        sequence->AppendStep(tToneStep::Tone(0, 100));
        sequence->AppendStep(tToneStep::Tone(1000, 250));
        audio->PlaySequence(sequence, 0);
        // The audio thread refills and closes the output once everything has been played.
        closed = watched->mClosed.WaitFor(10000);
    });
    audio->StopHostThread();
    ASSERT_TRUE(closed);
    EXPECT_FALSE(audio->Playing());

    const std::string report = RunCommand("sox '" + path + "' -n stat 2>&1");
    // 850 ms of 8000 stereo frames: 500 ms tone, 100 ms rest, 250 ms tone.
    EXPECT_DOUBLE_EQ(StatValue(report, "Samples read"), 2 * 6800.0) << report;
    EXPECT_NEAR(StatValue(report, "Length (seconds)"), 0.85, 1e-6) << report;
    // Full scale of the synthesiser: 16368 of 32768.
    EXPECT_NEAR(StatValue(report, "Maximum amplitude"), 16368.0 / 32768, 1.0 / 32768) << report;
    EXPECT_NEAR(StatValue(report, "Minimum amplitude"), -16368.0 / 32768, 1.0 / 32768) << report;
    // The dominant frequency of the first tone on one channel (sox's estimate at this rate
    // reads about 3 % low).
    const std::string first = RunCommand("sox '" + path + "' -n remix 1 trim 0 0.5 stat 2>&1");
    EXPECT_NEAR(StatValue(first, "Rough   frequency"), 1000, 50) << first;
    // The rest is silent but for the ±16 that level 0 leaves of the tone's phase.
    const std::string rest = RunCommand("sox '" + path + "' -n trim 0.51 0.08 stat 2>&1");
    EXPECT_LE(StatValue(rest, "Maximum amplitude"), 16.0 / 32768) << rest;
    std::remove(path.c_str());
}

// The WAV file hands buffers back at once, so the audio thread refills a looping sequence as
// fast as it can while the task stops it: the stop must neither wait for the thread nor race
// with it.
TEST(WaveCapture, StopWhileTheAudioThreadRefillsReturnsAndSilences) {
    const std::string path = testing::TempDir() + "events_loop.wav";
    auto watch = std::make_unique<tClosingWatch>(WavOutput(path));
    tClosingWatch* watched = watch.get();
    watched->mWritesWanted = 40;
    auto audio = std::make_unique<tAudio>();
    audio->SetWaveOutput(std::move(watch));
    audio->StartHostThread();
    bool refilled = false;
    RunInTask([&] {
        tRefPtr<tToneSequence> sequence = MakeRef<tToneSequence>();
        sequence->AppendStep(tToneStep::LoopStart());
        sequence->AppendStep(tToneStep::Tone(800, 20));
        sequence->AppendStep(tToneStep::Tone(1200, 20));
        sequence->AppendStep(tToneStep::LoopBack(-1));
        const int32_t handle = audio->PlaySequence(sequence, 0);
        refilled = watched->mWritten.WaitFor(10000);
        audio->StopSequence(handle);
        EXPECT_FALSE(audio->Playing());
    });
    const int32_t writes = watched->mWrites.load();
    audio->StopHostThread();
    EXPECT_TRUE(refilled);
    EXPECT_GE(writes, 40);
    EXPECT_EQ(watched->mWrites.load(), writes);
    std::remove(path.c_str());
}

TEST(WaveCapture, WithoutASoundDeviceTheUnitRunsOnSilently) {
    if (tQtWaveOutput::DeviceAvailable()) GTEST_SKIP() << "a sound device is present";
    tQtWaveOutput device;
    tHostEvent done;
    EXPECT_FALSE(device.Open(&done));
    EXPECT_FALSE(device.Write(nullptr));

    // The default output with no WAV file named: Qt's, which cannot open.
    unsetenv(kWavOutputVariable);
    auto audio = std::make_unique<tAudio>();
    RunInTask([&] {
        tRefPtr<tToneSequence> sequence = MakeRef<tToneSequence>();
        sequence->AppendStep(tToneStep::Tone(1000, 100));
        const int32_t handle = audio->PlaySequence(sequence, 0);
        EXPECT_GE(handle, 0);
        EXPECT_FALSE(audio->OutputOpen());
        audio->StopSequence(handle);
        EXPECT_FALSE(audio->Playing());
    });
}

}  // namespace
