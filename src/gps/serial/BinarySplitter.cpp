#include "gps/serial/BinarySplitter.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr uint8_t kSync0 = 0xFF;  // the sync word 0x81FF, low byte first
constexpr uint8_t kSync1 = 0x81;
constexpr uint8_t kStart = '$';
// A frame with data: header, data words, data check.
constexpr int32_t kCheckBytes = 2;

}  // namespace

void tBinarySplitter::Clear() {
    mStart = mEnd = 0;
    mState = tState::kHunt;
    mDataLength = 0;
}

uint16_t tBinarySplitter::_Word(int32_t index) const {
    const uint8_t* p = mBuffer + mStart + 2 * index;
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}

bool tBinarySplitter::Add(const uint8_t* data, int32_t count, tSink& sink) {
    while (count > 0) {
        if (mStart > 0) {
            std::memmove(mBuffer, mBuffer + mStart, static_cast<size_t>(mEnd - mStart));
            mEnd -= mStart;
            mStart = 0;
        }
        // Splitting leaves less than a whole buffer, so every round takes part of the chunk.
        const int32_t n = std::min(count, kSize - mEnd);
        std::memcpy(mBuffer + mEnd, data, static_cast<size_t>(n));
        mEnd += n;
        data += n;
        count -= n;
        if (_Split(sink)) return true;
    }
    return false;
}

bool tBinarySplitter::_Split(tSink& sink) {
    tState before;
    do {
        before = mState;
        switch (mState) {
            case tState::kHunt:
                while (mEnd - mStart >= 2) {
                    const uint8_t b0 = mBuffer[mStart];
                    const uint8_t b1 = mBuffer[mStart + 1];
                    if (b0 == kSync0 && b1 == kSync1) {
                        mState = tState::kHeader;
                        break;
                    }
                    if ((b0 == kStart || b1 == kStart) && sink.MayLeaveBinary()) {
                        Clear();
                        return true;
                    }
                    _Drop(1);
                }
                break;
            case tState::kHeader: {
                if (mEnd - mStart < kHeaderBytes) break;
                mDataLength = 2 * _Word(2);
                uint16_t sum = 0;
                for (int32_t i = 0; i < 5; ++i) sum = static_cast<uint16_t>(sum + _Word(i));
                if (sum == 0 && mDataLength < kDataLimit) {
                    mState = tState::kData;
                } else {
                    _Drop(2);
                    mState = tState::kHunt;
                }
                break;
            }
            case tState::kData: {
                const int32_t length =
                    mDataLength == 0 ? kHeaderBytes : kHeaderBytes + mDataLength + kCheckBytes;
                if (mEnd - mStart < length) break;
                if (mDataLength > 0) {
                    uint16_t sum = 0;
                    for (int32_t i = 0; i <= mDataLength / 2; ++i)
                        sum = static_cast<uint16_t>(sum + _Word(5 + i));
                    if (sum != 0) {
                        _Drop(2);
                        mState = tState::kHunt;
                        break;
                    }
                }
                const uint8_t* frame = mBuffer + mStart;
                _Drop(length);
                mState = tState::kHunt;
                sink.OnFrame(frame, length);
                break;
            }
        }
    } while (mState != before || (mState == tState::kHunt && mEnd - mStart >= 2));
    return false;
}
