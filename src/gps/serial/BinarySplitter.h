// The binary splitter of port 0: received bytes collect in a 512-byte buffer, from which the
// frames of the binary receiver protocol are cut (sync word 0x81FF, id, word count, flags,
// header check, then the data words and a data check). A "$" found while the sink allows it
// ends the binary mode. The SerialServer runs it on port 0's reader thread (inside the
// kernel); tests, the fuzz target and the benchmark run it alone.
#pragma once

#include <cstdint>

class tBinarySplitter {
public:
    static constexpr int32_t kSize = 512;
    static constexpr int32_t kHeaderBytes = 10;
    // A frame's data must be shorter than this.
    static constexpr int32_t kDataLimit = 500;

    class tSink {
    public:
        virtual ~tSink() = default;
        // One frame whose checks hold: the 10 header bytes, then (with data) the data words
        // and the data check. Little-endian words.
        virtual void OnFrame(const uint8_t* frame, int32_t length) = 0;
        // Whether a "$" may end the binary mode now (no good frame for a while).
        virtual bool MayLeaveBinary() = 0;
    };

    enum class tState : uint8_t { kHunt, kHeader, kData };

    // Takes a chunk of any size: what fits in the buffer is appended and split, then the rest,
    // so that only a frame that overflows by itself is lost. Returns true when a "$" ended the
    // binary mode: the buffer is then empty and the rest of the chunk is not taken.
    bool Add(const uint8_t* data, int32_t count, tSink& sink);
    void Clear();

    tState State() const { return mState; }
    int32_t Length() const { return mEnd - mStart; }

private:
    // Runs the state machine over the buffer; true when it ended the binary mode.
    bool _Split(tSink& sink);
    uint16_t _Word(int32_t index) const;
    void _Drop(int32_t count) { mStart += count; }

    uint8_t mBuffer[kSize];
    int32_t mStart = 0;  // the buffered bytes are mBuffer[mStart .. mEnd)
    int32_t mEnd = 0;
    tState mState = tState::kHunt;
    int32_t mDataLength = 0;  // bytes, of the header in hand
};
