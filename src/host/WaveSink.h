// What the wave feed writes into: a sound device's stream of 16-bit stereo frames that takes
// data as it has room for it. The Qt audio sink is one; tests use sinks with their own clocks.
#pragma once

#include <cstdint>

class tWaveSink {
public:
    virtual ~tWaveSink() = default;

    // Bytes the sink takes now without waiting.
    virtual int64_t BytesFree() = 0;
    // Writes up to bytes and returns how many it took (0 when none).
    virtual int64_t Write(const char* data, int64_t bytes) = 0;
};
