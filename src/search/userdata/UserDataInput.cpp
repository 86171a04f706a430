/*
 * Decodes user data from a memory buffer or a file into waypoints, icons and trail chunks. Both
 * sources refuse a read longer than what is left without moving, and the decoder's methods build
 * on that by stopping at the first read that fails. After a false result the output may be partly
 * filled and the source may stand in the middle of a record, so decoding cannot simply go on from
 * there.
 */
#include "search/userdata/UserDataInput.h"

#include <cstring>
#include <vector>

#include "storage/flash/FileStream.h"

bool tBufferInput::Read(uint8_t* out, int32_t count) {
    // Comparing with the bytes left avoids the sum mPosition + count, which a huge count could
    // overflow.
    if (count < 0 || count > mLength - mPosition) return false;
    if (count > 0) std::memcpy(out, mData + mPosition, static_cast<size_t>(count));
    mPosition += count;
    return true;
}

bool tBufferInput::Rewind() {
    mPosition = 0;
    return true;
}

bool tFileInput::Read(uint8_t* out, int32_t count) {
    if (count < 0 || count > mStream.BytesLeft()) return false;
    mStream.ReadBytes(out, count);
    return true;
}

int64_t tFileInput::BytesLeft() const { return mStream.BytesLeft(); }

bool tFileInput::Rewind() {
    mStream.Seek(0);
    return mStream.Position() == 0;
}

// The low byte comes first: 0x34, 0x12 gives 0x1234.
bool tUserDataDecoder::UInt16(uint16_t* out) {
    uint8_t bytes[2];
    if (!mIn.Read(bytes, 2)) return false;
    *out = static_cast<uint16_t>(bytes[0] | bytes[1] << 8);
    return true;
}

// Each byte is widened to unsigned before its shift, so a high top byte does not overflow a signed
// int; four 0xFF bytes give -1.
bool tUserDataDecoder::Int32(int32_t* out) {
    uint8_t b[4];
    if (!mIn.Read(b, 4)) return false;
    *out = static_cast<int32_t>(uint32_t{b[0]} | uint32_t{b[1]} << 8 | uint32_t{b[2]} << 16 |
                                uint32_t{b[3]} << 24);
    return true;
}

// Any non-zero byte is true, which covers the 1 of the file form and the 0xFF of the block form.
bool tUserDataDecoder::Bool(bool* out) {
    uint8_t byte = 0;
    if (!mIn.Read(&byte, 1)) return false;
    *out = byte != 0;
    return true;
}

bool tUserDataDecoder::Text(tString* out) {
    int32_t n = 0;
    // The length is checked before the buffer is allocated, so a damaged one cannot ask for more
    // memory than the input has bytes.
    if (!Int32(&n) || n < 0 || n > mIn.BytesLeft()) return false;
    if (mForm == tUserDataForm::kFile && n > kUserDataMaxFileText) return false;
    std::vector<uint8_t> bytes(static_cast<size_t>(n));
    if (!mIn.Read(bytes.data(), n)) return false;
    // Both forms convert the bytes by the markup rule.
    *out = n == 0 ? tString() : tString(reinterpret_cast<const char*>(bytes.data()), n);
    return true;
}

bool tUserDataDecoder::Point(tMercatorPoint* out) { return Int32(&out->mY) && Int32(&out->mX); }

bool tUserDataDecoder::Waypoint(tWaypoint* out) {
    uint16_t kind = 0;
    // The order of these calls is the record's layout and must not change.
    if (!Point(&out->mPosition) || !Int32(&out->mAltitude) || !Text(&out->mName) ||
        !Text(&out->mComment) || !Int32(&out->mTime) || !Int32(&out->mSymbol) || !UInt16(&kind))
        return false;
    out->mKind = static_cast<int16_t>(kind);
    return true;
}

bool tUserDataDecoder::Icon(tIcon* out) { return Point(&out->mPosition) && Int32(&out->mSymbol); }

bool tUserDataDecoder::Chunk(tTrailPoints* out, int32_t max) {
    uint16_t raw = 0;
    if (!UInt16(&raw)) return false;
    // Read as signed, so a raw 65535 becomes -1 and is refused below.
    const int32_t count = static_cast<int16_t>(raw);
    if (count < 1 || count > kUserDataMaxChunkPoints || count > max ||
        int64_t{count} * kUserDataPointBytes > mIn.BytesLeft())
        return false;
    out->SetCount(static_cast<int16_t>(count));
    // Confirms that the points were really allocated before the loop writes through them.
    if (out->Count() != count || !out->Points()) return false;
    for (int16_t i = 0; i < count; ++i) {
        tMercatorPoint point;
        bool joined = false;
        if (!Point(&point) || !Bool(&joined)) return false;
        out->Points()[i] = point;
        out->SetPointFlag(i, joined);
    }
    return true;
}
