// The feeding logic of the wave output: queues the buffers written to the output, passes their
// samples to the sink as the sink makes room, and hands each buffer back once the sink has
// taken all of it, so a buffer is never read after that. After the last sound it passes
// silence until the sink's whole buffer has been filled once more: a sink that waits for a
// filled buffer before it plays then plays even the shortest sound whole, and stops only once
// everything before the silence has played. Queue and Drop are called from any thread; Pump
// only from the thread that drives the sink.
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

    // The event set whenever a buffer is handed back (nullptr: none).
    void SetDoneEvent(tHostEvent* done);
    // The silence that follows the last sound: the size of the sink's buffer.
    void SetTailBytes(int32_t bytes);

    // Queues the buffer; false when kMaxQueued are queued.
    bool Queue(tWaveBuffer* buffer);
    // Hands back every queued buffer at once; what the sink has taken plays on.
    void Drop();

    // Writes to the sink as much as it takes now. True while there is more to write, so that
    // the driver visits the sink again once it has played some of its buffer.
    bool Pump(tWaveSink& sink);
    bool Busy() const;

private:
    // Each with mMutex held.
    int32_t _Take(char* out, int32_t room);
    void _HandBack(tWaveBuffer* buffer);

    mutable std::mutex mMutex;
    std::array<tWaveBuffer*, kMaxQueued> mQueue{};  // a ring, oldest at mFirst
    int32_t mFirst = 0;
    int32_t mCount = 0;
    int32_t mOffset = 0;  // bytes of the oldest buffer already taken
    int32_t mTailBytes = 0;
    int32_t mTailOwed = 0;  // silence still to pass after the last sound
    tHostEvent* mDone = nullptr;

    // Taken from the queue but not yet written (the sink took less): only Pump's thread.
    std::array<char, kChunkBytes> mChunk{};
    int32_t mChunkStart = 0;
    int32_t mChunkEnd = 0;
};
