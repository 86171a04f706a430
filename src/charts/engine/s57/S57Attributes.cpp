/*
 * Turns the packed attribute bytes of a chart object into typed values. The presence mask tells
 * which slots of the object's class carry a value, the catalogue maps a slot to an attribute code
 * and the code to a type letter, and the letter decides how the bytes are read. Values lie back to
 * back, so the place of one is known once those of the lower slots have been read or skipped.
 * S57NextAttribute keeps its place in the object view and needs a call with first set to start;
 * S57FindAttribute works on a cursor of its own and leaves a running walk alone.
 */
#include "charts/engine/s57/S57Attributes.h"

#include "charts/engine/s57/S57Catalogue.h"

namespace {

constexpr uint8_t kMetres = 2;
constexpr uint8_t kSameAsBefore = 255;

// The letters refused here are those the decoder's switch sends to its default. The two must stay
// in step, because _SkipValue takes a letter that passes this test and has no case of its own for
// a two-byte value. Type 0, given for a code outside the catalogue, lies below 'A' and is refused
// too.
bool _Unsupported(char type) {
    return type < 'A' || type > 'T' || type == 'C' || type == 'F' || type == 'Q' || type == 'R';
}

// Both ends count, so levels 3 to 7 give 5 entries, and a maximum below the minimum gives 0. The
// cap keeps _ReadLevels inside the levels array; _SkipValue counts with this method too, so
// reading and skipping consume the same bytes.
int32_t _LevelCount(const tS57ObjectView& object) {
    const int32_t n = int32_t{object.levelMax} - object.levelMin + 1;
    if (n <= 0) return 0;
    return n > kS57MaxLevelEntries ? kS57MaxLevelEntries : n;
}

// Takes the raw stored number, before any divisor, as a scaled mark could not be told from an
// ordinary value. The numeric cases fill the value first, so a reserved status comes with the mark
// still in it: check the status before using the number.
tChartStatus _Reserved(uint32_t stored, uint32_t notAvailable, uint32_t unknown) {
    if (stored == notAvailable) return kS57NotAvailable;
    if (stored == unknown) return kS57UnknownValue;
    return kChartSuccess;
}

// Length byte and bytes (types A, L, S): 255 not available, 254 unknown, neither with bytes.
tChartStatus _ReadCounted(tChartCursor& cursor, tS57AttributeValue* value) {
    const uint8_t n = ChartReadU8(cursor);
    if (const tChartStatus s = _Reserved(n, 255, 254); s != kChartSuccess) return s;
    value->count = n;
    // At most 253 bytes get here, which fits the buffer. The value was cleared before the read, so
    // a zero follows the last byte.
    for (int32_t i = 0; i < n; ++i) value->bytes[i] = ChartReadU8(cursor);
    return kChartSuccess;
}

// The caller has to read the flags first to spot a repeat, so four bytes are left to read here.
// The offsets are signed: a stored 254 becomes -2.
void _ReadLevelEntry(tChartCursor& cursor, uint8_t flags, tS57LevelEntry* entry) {
    entry->flags = flags;
    entry->placement = ChartReadU16(cursor);
    entry->x = static_cast<int8_t>(ChartReadU8(cursor));
    entry->y = static_cast<int8_t>(ChartReadU8(cursor));
}

// One entry per display level from the highest down; a 255 repeats the entry before it. The
// first entry is always read whole.
void _ReadLevels(const tS57ObjectView& object, tChartCursor& cursor, tS57AttributeValue* value) {
    const int32_t n = _LevelCount(object);
    for (int32_t i = 0; i < n; ++i) {
        const uint8_t flags = ChartReadU8(cursor);
        // A repeat takes one byte and a whole entry five, so three levels stored as whole, repeat,
        // whole take 5 + 1 + 5 = 11 bytes.
        if (i > 0 && flags == kSameAsBefore) {
            value->levels[i] = value->levels[i - 1];
        } else {
            _ReadLevelEntry(cursor, flags, &value->levels[i]);
        }
    }
    value->count = n;
}

// A divisor of 0 means unscaled: 125 gives 12.5 with divisor 10 and stays 125 with 0.
double _Divided(double stored, int32_t divisor) { return divisor ? stored / divisor : stored; }

// Moves the cursor past one value without decoding it. The byte counts must match what
// S57ReadAttributeValue consumes for the same letter, or the values behind it are read from the
// wrong place.
tChartStatus _SkipValue(char type, const tS57ObjectView& object, tChartCursor& cursor) {
    if (_Unsupported(type)) return kS57BadAttribute;
    switch (type) {
        case 'A':
        case 'L':
        case 'S': {
            const uint8_t n = ChartReadU8(cursor);
            if (n != 255 && n != 254) ChartCursorSkip(cursor, n);
            break;
        }
        case 'D': {
            const int32_t n = _LevelCount(object);
            // The first entry is whole: flags, two bytes of placement, x and y.
            if (n > 0) ChartCursorSkip(cursor, 5);
            for (int32_t i = 1; i < n; ++i)
                if (ChartReadU8(cursor) != kSameAsBefore) ChartCursorSkip(cursor, 4);
            break;
        }
        case 'E':
            ChartCursorSkip(cursor, 1);
            break;
        case 'I':
        case 'K':
        case 'M':
        case 'P':
            ChartCursorSkip(cursor, 4);
            break;
        // B, G, H, J, N, O and T, which take two bytes.
        default:
            ChartCursorSkip(cursor, 2);
            break;
    }
    return kChartSuccess;
}

}  // namespace

// Slots run from the high bit down, but in the second word the low half comes first: slots 32 to
// 47 are bits 15 to 0 of mask[1], slots 48 to 63 are bits 31 to 16.
bool S57SlotPresent(int32_t slot, const uint32_t mask[2]) {
    if (slot < 0 || slot >= kS57Slots) return false;
    if (slot < 32) return (mask[0] >> (31 - slot)) & 1;
    if (slot < 48) return (mask[1] >> (47 - slot)) & 1;
    return (mask[1] >> (79 - slot)) & 1;
}

int32_t S57NextPresentSlot(int32_t slot, const tS57ObjectView& object) {
    for (int32_t s = slot < 0 ? 0 : slot; s < kS57Slots; ++s)
        if (S57SlotPresent(s, object.mask)) return s;
    return kS57Slots;
}

// kS57BadAttribute and kS57NotInCatalogue leave the value cleared and the cursor where it was; a
// reserved value is consumed like an ordinary one.
tChartStatus S57ReadAttributeValue(int32_t code, const tS57ObjectView& object, tChartCursor& cursor,
                                   tS57AttributeValue* value) {
    *value = tS57AttributeValue{};
    if (code == 0) return kS57BadAttribute;
    const tS57AttributeRow* row = S57AttributeRow(code);
    if (!row) return kS57NotInCatalogue;
    value->code = static_cast<int16_t>(code);
    // The object's own depth unit replaces the metres label only; the number is not converted.
    value->unit = row->unit == kMetres && object.depthUnit != 0 ? object.depthUnit : row->unit;
    const int32_t divisor = row->parameter;
    switch (row->type) {
        case 'A':
        case 'S':
            value->kind = kS57ByteString;
            return _ReadCounted(cursor, value);
        case 'L':
            value->kind = kS57ByteList;
            return _ReadCounted(cursor, value);
        case 'B':
        case 'T':
        case 'G': {
            value->kind = row->type == 'G' ? kS57Code : kS57TextReference;
            value->integer = ChartReadU16(cursor);
            return _Reserved(static_cast<uint32_t>(value->integer), 1, 2);
        }
        case 'D':
            value->kind = kS57LevelList;
            _ReadLevels(object, cursor, value);
            return kChartSuccess;
        case 'E':
            value->kind = kS57Enum;
            value->integer = ChartReadU8(cursor);
            return _Reserved(static_cast<uint32_t>(value->integer), 255, 254);
        case 'H':
        case 'J': {
            const uint16_t stored = ChartReadU16(cursor);
            value->kind = kS57Real;
            value->real = _Divided(stored, divisor);
            return row->type == 'H' ? _Reserved(stored, 32767, 32766)
                                    : _Reserved(stored, 65535, 65534);
        }
        case 'K':
        case 'M': {
            // K and M differ in sign: the stored 4294967286 stays as it is for K but is -10 for M,
            // which divisor 10 turns into -1.0.
            const uint32_t stored = ChartReadU32(cursor);
            value->kind = kS57Real;
            value->real = row->type == 'K' ? _Divided(stored, divisor)
                                           : _Divided(static_cast<int32_t>(stored), divisor);
            return row->type == 'K' ? _Reserved(stored, 4294967295u, 4294967294u)
                                    : _Reserved(stored, 2147483647u, 2147483646u);
        }
        case 'I': {
            const int32_t stored = static_cast<int32_t>(ChartReadU32(cursor));
            value->kind = kS57Signed;
            // INT32_MIN / -1 cannot happen: divisors are positive.
            value->integer = divisor ? stored / divisor : stored;
            return _Reserved(static_cast<uint32_t>(stored), 2147483647u, 2147483646u);
        }
        case 'N': {
            const uint16_t stored = ChartReadU16(cursor);
            value->kind = kS57Signed;
            value->integer = divisor ? stored / divisor : stored;
            return kChartSuccess;
        }
        case 'O':
        case 'P': {
            const uint32_t stored = row->type == 'O' ? ChartReadU16(cursor) : ChartReadU32(cursor);
            // Divided while still unsigned, so that values above 2147483647 come out right.
            // Undivided, 4294967290 lands in the signed field as -6 and has to be cast back to
            // uint32_t.
            const uint32_t quotient = divisor ? stored / static_cast<uint32_t>(divisor) : stored;
            value->kind = kS57Unsigned;
            value->integer = static_cast<int32_t>(quotient);
            return row->type == 'O' ? _Reserved(stored, 65535, 65534)
                                    : _Reserved(stored, 4294967295u, 4294967294u);
        }
        default:
            *value = tS57AttributeValue{};
            return kS57BadAttribute;
    }
}

tChartStatus S57NextAttribute(tS57ObjectView& object, tS57AttributeValue* value, bool first) {
    if (first) {
        object.readPosition = object.dataPosition;
        object.slot = -1;
    }
    *value = tS57AttributeValue{};
    // At the end neither slot nor readPosition changes, so a further call gives
    // kS57NoMoreAttributes again.
    const int32_t slot = S57NextPresentSlot(object.slot + 1, object);
    if (slot >= kS57Slots) return kS57NoMoreAttributes;
    const int32_t code = S57SlotAttribute(object.classCode, slot);
    // Stored before the empty-slot return, so that the next call moves on. An empty slot counts as
    // having no bytes, hence readPosition stays.
    object.slot = slot;
    if (code == 0) return kS57EmptySlot;
    tChartCursor cursor;
    ChartCursorInit(cursor, object.handle, object.readPosition);
    const tChartStatus status = S57ReadAttributeValue(code, object, cursor, value);
    object.readPosition = cursor.mPosition;
    return status;
}

tChartStatus S57FindAttribute(const tS57ObjectView& object, tS57AttributeValue* value,
                              int32_t code) {
    *value = tS57AttributeValue{};
    if (object.attributeCount == 0) return kS57NoAttributes;
    const int32_t wanted = S57AttributeSlot(object.classCode, code);
    // Absence is settled from the class row and the mask, before anything is read from the chart.
    if (wanted < 0 || !S57SlotPresent(wanted, object.mask)) return kS57NotPresent;
    tChartCursor cursor;
    ChartCursorInit(cursor, object.handle, object.dataPosition);
    for (int32_t slot = 0; slot < kS57Slots; ++slot) {
        if (!S57SlotPresent(slot, object.mask)) continue;
        const int32_t stored = S57SlotAttribute(object.classCode, slot);
        if (stored == 0) continue;
        if (stored == code) return S57ReadAttributeValue(code, object, cursor, value);
        // Without a known length the start of the next value is lost, so the search ends here even
        // though the wanted attribute is marked present.
        if (const tChartStatus s = _SkipValue(S57AttributeType(stored), object, cursor);
            s != kChartSuccess) {
            return s;
        }
    }
    return kS57NotFound;
}

// Flags 0xA7 give bit7 1, mode 1, bit4 0 and level 7; placement 1626 gives symbol set 3 and
// rotation 90, as 3 * 512 + 90 = 1626.
tS57LevelFields S57UnpackLevelEntry(const tS57LevelEntry& entry) {
    tS57LevelFields f;
    f.mode = (entry.flags >> 5) & 3;
    f.level = entry.flags & 15;
    f.bit4 = (entry.flags >> 4) & 1;
    f.bit7 = (entry.flags >> 7) & 1;
    f.symbolSet = (entry.placement >> 9) & 31;
    f.rotation = entry.placement & 511;
    f.x = entry.x;
    f.y = entry.y;
    return f;
}
