// The Audio server (server 3): plays one tone sequence at a time on the host's wave output. A
// new sequence replaces the one playing; a looping one plays until stopped. Play and stop run
// in the callers' tasks under the server's mutex and the kernel lock; the host thread
// "AudioThread" refills the five buffers as the output hands them back, inside an interrupt
// entry, so refills never overlap a play or a stop.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>

#include "events/audio/ToneSynth.h"
#include "host/HostEvent.h"
#include "host/WaveOutput.h"
#include "kernel/messages/MailboxAddress.h"
#include "kernel/tasks/KernelMutex.h"

class tAudio {
public:
    static constexpr int32_t kBufferCount = 5;
    static constexpr int32_t kNoHandle = -1;
    // A play mode that leaves a sequence already playing alone.
    static constexpr int32_t kPlayIfIdle = 1;

    tAudio();
    ~tAudio();
    tAudio(const tAudio&) = delete;
    tAudio& operator=(const tAudio&) = delete;

    // Replaces the sequence playing and returns its handle; kNoHandle when the play mode is
    // kPlayIfIdle and a sequence plays.
    int32_t PlaySequence(tRefPtr<tToneSequence> sequence, int32_t playMode);
    // Silences the sequence of that handle; any other handle is ignored.
    void StopSequence(int32_t handle);
    // Returns when no play or stop runs.
    void WaitIdle();
    // Volume in 1/1024 of full scale, clamped to 0..1024.
    void SetVolume(int32_t volume);

    // The host thread's work after the output handed buffers back (inside IrqEnter).
    void Refill();

    // Replaces the wave output (closed first). Without one, the first open makes the host's.
    void SetWaveOutput(std::unique_ptr<tWaveOutput> output);
    // The host thread: started by the Audio task, which also has the wave output made and
    // prepared then; stopping is for test programs.
    void StartHostThread();
    void StopHostThread();

    // Read under the kernel lock.
    bool Playing() const;
    uint16_t Volume() const;
    int32_t PlayHandle() const;
    tRefPtr<tToneSequence> PlayingSequence() const;
    int32_t EnvelopeState() const;
    bool OutputOpen() const;
    bool BufferDone(int32_t index) const;

    tMailboxAddress mAddress;

private:
    // Each with the kernel lock held.
    void _ProduceAndWrite();
    void _Write(int32_t values);
    void _StopOutput();
    void _CloseWhenDrained();
    void _HostThread();

    uint16_t mVolume = tToneSynth::kFullVolume;
    tToneSynth mSynth;
    uint8_t mPlaying = 0;
    int32_t mPlayHandle = kNoHandle;
    int32_t mHandleCounter = 0;
    tKernelMutex mMutex{"Audio"};

    std::unique_ptr<tWaveOutput> mOutput;
    bool mOutputOpen = false;
    std::array<tWaveBuffer, kBufferCount> mHeaders;
    int32_t mNextBuffer = 0;
    std::array<std::array<int16_t, tToneSynth::kMaxValues>, kBufferCount> mSamples{};

    tHostEvent mEvent;
    std::thread mThread;
    std::atomic<bool> mThreadStop{false};
};

tAudio& Audio();

// The task table row "Audio" (priority 210): registers server 3, starts the host thread and
// then drops whatever arrives at its mailbox.
void AudioTask(int32_t argument);
