// A stream that writes into memory, doubling its buffer whenever a write finds it full; reads
// find no more data than was set.
#pragma once

#include <cstdint>
#include <vector>

#include "base/streams/Stream.h"

class tVectorStream : public tStream {
public:
    explicit tVectorStream(size_t firstBytes = 64);
    bool Refill() override { return false; }
    bool Flush() override;
    std::vector<uint8_t> Written() const;

private:
    std::vector<uint8_t> mStorage;
};
