/*
 * Decodes the optional header words and the packed point deltas of plain geometry, taking from the
 * stream just what the format bits or the escape byte call for.
 */
#include "map/draw/PlainGeometry.h"

namespace {

// Bit 3 is the sign: 0 to 7 stand for themselves, 8 to 15 for -8 to -1.
int32_t _Nibble(uint32_t v) { return (v & 8) ? static_cast<int32_t>(v & 15) - 16 : static_cast<int32_t>(v & 15); }

}  // namespace

void ReadPlainGeometryHeader(tStream& stream, tPlainGeometry* geometry) {
    uint32_t dropped = 0;
    if (geometry->mFormat & 0x80) {
        stream.ReadVarUInt32(&dropped);
        stream.ReadVarUInt32(&dropped);
    } else if (geometry->mFormat & 0x40) {
        stream.ReadVarUInt32(&dropped);
    }
    if (geometry->mFormat & 0x100) {
        uint32_t value = 0;
        stream.ReadVarUInt32(&value);
        geometry->mValueCount = 1;
        geometry->mValues = tRefArray<int32_t>::Make(1);
        geometry->mValues[0] = static_cast<int32_t>(value);
    }
    if (geometry->mFormat & 0x200) {
        tGeometry table;
        table.mFormat = tGeometry::kValues;
        if (ReadGeometry(stream, table.mFormat, true, &table)) geometry->mValueTable = table;
    }
}

bool ReadPlainDelta(tStream& stream, tPlainDelta* out, bool wide) {
    out->mFirst = 0;
    out->mSecond = 0;
    if (wide) {
        if (stream.BytesLeft() < 4) return false;
        int16_t a = 0;
        int16_t b = 0;
        stream.ReadInt16(&a).ReadInt16(&b);
        out->mFirst = a;
        out->mSecond = b;
        return true;
    }
    if (stream.BytesLeft() < 1) return false;
    uint8_t v = 0;
    stream.ReadUInt8(&v);
    // As nibbles this byte would mean the pair -8, -8, so that pair has to be written in the long
    // form.
    if (v == 0x88) {
        const int64_t before = stream.BytesLeft();
        stream.ReadVarInt32(&out->mFirst).ReadVarInt32(&out->mSecond);
        return stream.BytesLeft() < before;
    }
    // The low nibble comes first: 0x2F gives -1 and 2.
    out->mFirst = _Nibble(v);
    out->mSecond = _Nibble(v >> 4);
    return true;
}
