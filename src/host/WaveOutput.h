// The host's wave output: 16-bit stereo PCM at 8000 frames per second, fed with buffers that
// the output hands back (marks done and signals the caller's event) once the device has taken
// them, never to read them again. With no sound device the open fails and the caller drops its
// buffers.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "host/HostEvent.h"

struct tWaveBuffer {
    const int16_t* mSamples = nullptr;  // interleaved left/right values
    int32_t mCount = 0;                 // values, two per frame
    std::atomic<bool> mDone{true};      // set by the output when it hands the buffer back
};

class tWaveOutput {
public:
    static constexpr int32_t kSampleRate = 8000;
    static constexpr int32_t kChannels = 2;
    static constexpr int32_t kBitsPerSample = 16;

    virtual ~tWaveOutput() = default;

    // Gets the device ready for the first sound where that takes long (connecting to a sound
    // server); returns at once.
    virtual void Prepare() {}
    // Opens the device; done will be signalled on every buffer handed back. False when there
    // is no device.
    virtual bool Open(tHostEvent* done) = 0;
    // Queues the buffer (its mDone must be clear); false when it was not queued.
    virtual bool Write(tWaveBuffer* buffer) = 0;
    // Stops playing and hands back every queued buffer before returning, without waiting for
    // anything that may need the kernel.
    virtual void Reset() = 0;
    virtual void Close() = 0;
};

// The environment setting that sends the sound to a WAV file instead of the sound device.
inline constexpr const char* kWavOutputVariable = "EMULATOR_AUDIO_WAV";

// A WAV-file output when EMULATOR_AUDIO_WAV names a file, else the default sound device.
std::unique_ptr<tWaveOutput> CreateWaveOutput();
