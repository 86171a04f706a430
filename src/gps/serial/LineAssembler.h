// The NMEA line assembly of one serial port: received bytes collect in a 328-byte buffer, and
// each text from a "$" up to the next carriage return leaves it as one sentence. The
// SerialServer runs one per port on the port's reader thread (inside the kernel); tests, the
// fuzz target and the benchmark run it alone.
#pragma once

#include <cstdint>

class tLineAssembler {
public:
    static constexpr int32_t kSize = 328;
    // What is kept of a "$" without a carriage return once the buffer holds this much.
    static constexpr int32_t kKeep = 82;

    // One sentence: from its "$" up to, not including, its carriage return.
    using tOnLine = void (*)(void* context, const uint8_t* line, int32_t length);

    // Takes a chunk of any size: what fits in the buffer is appended and cut into sentences,
    // then the rest, so that only a line that overflows by itself is cut. Returns true when
    // the buffer is left holding no "$" (it is then empty).
    bool Add(const uint8_t* data, int32_t count, tOnLine onLine, void* context);
    void Clear() { mLength = 0; }

    int32_t Length() const { return mLength; }
    const uint8_t* Data() const { return mBuffer; }

private:
    // Cuts the sentences out of the buffer; true when no "$" is left.
    bool _Cut(tOnLine onLine, void* context);

    uint8_t mBuffer[kSize];
    int32_t mLength = 0;
};
