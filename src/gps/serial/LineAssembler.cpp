/*
 * Turns chunks of serial bytes into lines: each round of Add fills the buffer, and _Cut hands on
 * the complete lines and moves the unfinished rest to the front for the next round. The callback
 * runs inside Add with a pointer into the buffer, so it must take what it needs before it returns.
 */
#include "gps/serial/LineAssembler.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr uint8_t kStart = '$';
constexpr uint8_t kCarriageReturn = 13;

}  // namespace

bool tLineAssembler::Add(const uint8_t* data, int32_t count, tOnLine onLine, void* context) {
    bool noStart = mLength == 0;
    while (count > 0) {
        // Cutting leaves at most kKeep bytes, so every round takes part of the chunk.
        const int32_t n = std::min(count, kSize - mLength);
        std::memcpy(mBuffer + mLength, data, static_cast<size_t>(n));
        mLength += n;
        data += n;
        count -= n;
        noStart = _Cut(onLine, context);
    }
    return noStart;
}

bool tLineAssembler::_Cut(tOnLine onLine, void* context) {
    int32_t first = 0;  // what lies before has been handed on or dropped
    for (;;) {
        const uint8_t* end = mBuffer + mLength;
        const auto* start =
            static_cast<const uint8_t*>(std::memchr(mBuffer + first, kStart, mLength - first));
        if (start == nullptr) {
            mLength = 0;
            return true;
        }
        const auto* cr = static_cast<const uint8_t*>(
            std::memchr(start + 1, kCarriageReturn, static_cast<size_t>(end - start - 1)));
        if (cr == nullptr) break;
        onLine(context, start, static_cast<int32_t>(cr - start));
        first = static_cast<int32_t>(cr - mBuffer) + 1;
    }
    int32_t held = mLength - first;
    // With 100 bytes held from offset 0, first becomes 18 and the last 82 stay, which leaves room
    // for 246 more.
    if (held >= kKeep) {
        first = mLength - kKeep;
        held = kKeep;
    }
    std::memmove(mBuffer, mBuffer + first, static_cast<size_t>(held));
    mLength = held;
    return false;
}
