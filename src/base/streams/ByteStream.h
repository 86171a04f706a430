// The growable memory stream of settings records and message payloads: it grows to 256 and
// then 4096 bytes on its writes, and raises its end-of-data flag when a read runs past the
// bytes it holds, which tells a loader that a record was shorter than expected.
#pragma once

#include "base/streams/Stream.h"

class tByteStream : public tStream {
public:
    tByteStream();
    ~tByteStream() override = default;

    // Sets the end-of-data flag: a memory stream has nothing more to read.
    bool Refill() override;
    // Grows the buffer (to 256 bytes, then 4096); false at 4096 bytes or more, or over an
    // outside buffer, with the overflow state set.
    bool Flush() override;

    // Makes the window n bytes long: a larger owned buffer keeps the bytes so far. False when
    // the heap has no block of n bytes.
    bool Grow(int16_t n);

    // Set when a read ran past the data; never cleared by the stream.
    bool EndOfData() const { return mEndOfData != 0; }
    // Set when a write found no room and was dropped; the bytes written before are intact.
    bool Overflowed() const { return mOverflow != 0; }

    static constexpr int16_t kFirstBytes = 256;
    static constexpr int16_t kMaxBytes = 4096;

private:
    tRefPtr<uint8_t> mGrown;
    uint8_t mEndOfData = 0;
    uint8_t mOverflow = 0;
};
