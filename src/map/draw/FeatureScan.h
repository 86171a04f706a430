// The bounds of a loop over the feature records of a block: the data end clamped to the file,
// and a record that does not move the stream, or moves it past the file, ends the loop.
#pragma once

#include <algorithm>
#include <cstdint>

#include "storage/flash/FileStream.h"

class tFeatureScan {
public:
    tFeatureScan(const tFileStream& stream, int32_t dataEnd)
        : mStream(stream), mEnd(std::min(dataEnd, stream.FileSize())) {}

    // Another record starts before the end.
    bool More() {
        mBefore = mStream.Position();
        return mBefore < mEnd;
    }
    // The record just read moved the stream on and stayed inside the file.
    bool Advanced() const {
        return mStream.Position() > mBefore && mStream.Position() <= mStream.FileSize();
    }

private:
    const tFileStream& mStream;
    int32_t mEnd;
    int32_t mBefore = 0;
};
