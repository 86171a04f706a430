#include "base/streams/ByteStream.h"

#include <algorithm>
#include <cstring>

tByteStream::tByteStream() {
    // Bytes already written are never swapped out for a scratch block: a write that cannot
    // be placed is dropped and the overflow state tells the writer.
    mKeepsWindow = true;
}

bool tByteStream::Refill() {
    mEndOfData = 1;
    return false;
}

bool tByteStream::Flush() {
    bool outsideBuffer = mSize > 0 && mData != mGrown.Get();
    if (!outsideBuffer && mSize < kMaxBytes && Grow(mSize == 0 ? kFirstBytes : kMaxBytes))
        return true;
    mOverflow = 1;
    return false;
}

bool tByteStream::Grow(int16_t n) {
    if (n < 0) return false;
    if (mSize >= n) {
        mSize = n;
        mReadPosition = std::min(mReadPosition, mSize);
        mWritePosition = std::min(mWritePosition, mSize);
        return true;
    }
    auto* block = static_cast<uint8_t*>(MemAllocArray(n, 1));
    if (!block) return false;
    // The bytes so far come from the window, which is the grown buffer of this stream.
    if (mData && mSize > 0) std::memcpy(block, mData, mSize);
    std::memset(block + mSize, 0, n - mSize);
    tRefPtr<uint8_t> old = std::move(mGrown);
    mGrown.Reset(block);
    ReplaceBuffer(block, n);
    return true;
}
