// The feeding logic of the wave output: queues the buffers written to the output, passes their
// samples to the sink as the sink makes room, and hands each buffer back once the sink has
// taken all of it, so a buffer is never read after that.
// Silence follows every sound: at least 10 ms, which pushes the last frames through the sound
// server's resampler, and as much as fills the sink's buffer, since a sink that ran dry (after a
// sound shorter than its buffer, or in the middle of one whose driver was held up) waits for a
// full buffer before it starts playing again. The silence starts only on a visit after the one that
// found the queue empty (which the driver makes soon), so it never comes between two buffers of one
// sound written one after the other. A sound that finds the sink nearly empty is preceded by
// silence too: a sound server that restarts a stream may skip the first few milliseconds it is
// given. Queue and Drop are called from any thread; Pump only from the sink's driver.
#pragma once

#include <array>
#include <cstdint>
#include <mutex>

#include "host/HostEvent.h"
#include "host/WaveOutput.h"
#include "host/WaveSink.h"

class tWaveFeed {
public:
    static constexpr int32_t kFrameBytes = tWaveOutput::kChannels * tWaveOutput::kBitsPerSample / 8;
    // More than the Audio server ever has queued.
    static constexpr int32_t kMaxQueued = 8;
    // The most taken from the queue for one write to the sink.
    static constexpr int32_t kChunkBytes = 4096;
    // The least silence after a sound: 10 ms, more than a resampler holds back.
    static constexpr int32_t kMinTailBytes = tWaveOutput::kSampleRate / 100 * kFrameBytes;

    // The event set whenever a buffer is handed back (nullptr: none).
    void SetDoneEvent(tHostEvent* done);
    // The size of the sink's buffer, up to which a short sound is followed by silence.
    void SetTailBytes(int32_t bytes);
    // The silence before a sound that starts a sink found nearly empty (less what the sound
    // begins with): as much as the sound server may skip of what starts it again.
    void SetLeadBytes(int32_t bytes);

    // Queues the buffer; false when kMaxQueued are queued.
    bool Queue(tWaveBuffer* buffer);
    // Hands back every queued buffer at once; what the sink has taken plays on.
    void Drop();

    // Writes to the sink as much as it takes now. True while there is more to write, so that
    // the driver visits the sink again once it has played some of its buffer.
    bool Pump(tWaveSink& sink);
    bool Busy() const;
    // True when the last Pump found the queue empty and silence is still to follow the sound:
    // the next visit should come soon, before the sink plays out what it holds.
    bool AwaitsTail() const;

private:
    // Each with mMutex held.
    int32_t _Take(char* out, int32_t room);
    // The silence the buffer begins with, up to mLeadBytes.
    int32_t _QuietBytes(const tWaveBuffer& buffer) const;
    void _HandBack(tWaveBuffer* buffer);

    mutable std::mutex mMutex;
    std::array<tWaveBuffer*, kMaxQueued> mQueue{};  // a ring, oldest at mFirst
    int32_t mFirst = 0;
    int32_t mCount = 0;
    int32_t mOffset = 0;  // bytes of the oldest buffer already taken
    int32_t mTailBytes = 0;
    // Passed since the feed last ran dry (at most mTailBytes): a sink that took mTailBytes
    // since then is playing.
    int32_t mRunBytes = 0;
    int32_t mTailOwed = 0;    // silence still to pass after the last sound
    bool mRanDry = false;     // the last Pump left the queue empty, and nothing came since
    bool mTailSized = false;  // the silence after the sound was sized to the sink's room
    bool mNewRun = false;     // the queue was empty and all silence passed when the sound came
    int32_t mLeadBytes = 0;
    int32_t mLeadOwed = 0;  // silence still to pass before the sound
    tHostEvent* mDone = nullptr;

    // Taken from the queue but not yet written (the sink took less): only Pump's thread.
    std::array<char, kChunkBytes> mChunk{};
    int32_t mChunkStart = 0;
    int32_t mChunkEnd = 0;
};
