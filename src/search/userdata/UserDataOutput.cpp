/*
 * Turns values and records into little-endian bytes and hands them to whichever output the encoder
 * was given. The larger encoder methods are built from the smaller ones, so a waypoint becomes a
 * fixed run of Point, Int32, Text and UInt16 calls whose order is the layout itself. The two forms
 * differ only in Bool and Text. No method returns a result: a buffer that is full is seen
 * afterwards through Overflowed().
 */
#include "search/userdata/UserDataOutput.h"

#include <algorithm>
#include <cstring>

#include "base/streams/Stream.h"

void tStreamOutput::Put(const uint8_t* bytes, int32_t count) {
    for (int32_t i = 0; i < count; ++i) mStream.WriteUInt8(bytes[i]);
}

void tBufferOutput::Put(const uint8_t* bytes, int32_t count) {
    // Comparing with the room left avoids a sum that could overflow. Once one write is dropped,
    // later ones are too, even if they would fit, so the buffer holds an unbroken start of the
    // data.
    if (mOverflowed || count > mCapacity - mLength) {
        mOverflowed = true;
        return;
    }
    if (count > 0) std::memcpy(mBuffer + mLength, bytes, static_cast<size_t>(count));
    mLength += count;
}

void tUserDataEncoder::UInt16(uint16_t value) {
    // Low byte first: 0x1234 goes out as 34 12.
    const uint8_t bytes[2] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8)};
    mOut.Put(bytes, 2);
}

void tUserDataEncoder::Int32(int32_t value) {
    // Shifting the unsigned copy gives the two's complement bytes of a negative value: -2 goes out
    // as FE FF FF FF.
    const auto v = static_cast<uint32_t>(value);
    const uint8_t bytes[4] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8),
                              static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 24)};
    mOut.Put(bytes, 4);
}

void tUserDataEncoder::Bool(bool value) {
    const uint8_t set = mForm == tUserDataForm::kFile ? 1 : 0xFF;
    const uint8_t byte = value ? set : 0;
    mOut.Put(&byte, 1);
}

void tUserDataEncoder::Text(const tString& text) {
    if (mForm == tUserDataForm::kBlock) {
        // One character code per cell; the glyph sets are not kept.
        Int32(text.Length());
        for (int32_t i = 0; i < text.Length(); ++i) {
            const uint8_t code = tChar16::Code(text.At(i));
            mOut.Put(&code, 1);
        }
        return;
    }
    tRefPtr<char> markup;
    // The clamped length is both announced and written, so count and bytes agree; a negative
    // result gives an empty text.
    const int32_t length = std::clamp(text.ToMarkupText(&markup), 0, kUserDataMaxFileText);
    Int32(length);
    if (length > 0) mOut.Put(reinterpret_cast<const uint8_t*>(markup.Get()), length);
}

void tUserDataEncoder::Point(const tMercatorPoint& point) {
    Int32(point.mY);
    Int32(point.mX);
}

void tUserDataEncoder::Waypoint(const tWaypoint& waypoint) {
    Point(waypoint.mPosition);
    Int32(waypoint.mAltitude);
    Text(waypoint.mName);
    Text(waypoint.mComment);
    Int32(waypoint.mTime);
    Int32(waypoint.mSymbol);
    UInt16(static_cast<uint16_t>(waypoint.mKind));
}

void tUserDataEncoder::Icon(const tIcon& icon) {
    Point(icon.mPosition);
    Int32(icon.mSymbol);
}
