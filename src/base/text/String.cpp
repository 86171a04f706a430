/*
 * Implements a text of 16-bit cells in a buffer with its own length and capacity. There is no
 * terminator, so mLength alone says where the text ends, and an empty text may have no buffer.
 * Edits that lengthen a text go through _Ensure, which keeps the content, while copying goes
 * through _Assign, which replaces it. Byte strings with glyph set markers enter through
 * ConvertMarkupText and leave through ToMarkupText, and the stream methods use that byte form.
 * Equality and searching compare exact cells, while ordering uses collation keys.
 */
#include "base/text/String.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "base/streams/Checksum.h"
#include "base/streams/Stream.h"
#include "base/text/CaseTables.h"
#include "base/text/StringFormat.h"

namespace {

constexpr uint16_t _Cell(char c) { return tChar16::Make(static_cast<uint8_t>(c)); }

}  // namespace

// Reads "|digit|" as a switch of glyph set that yields no cell, and returns the number of cells
// written. "|1|A|0|B" gives two cells, A in set 1 and B in set 0. Text before the first marker is
// in set 0.
int32_t ConvertMarkupText(const uint8_t* bytes, int32_t count, uint16_t* cells, int32_t maxCells) {
    int32_t n = 0;
    uint8_t glyphSet = 0;
    for (int32_t j = 0; j < count && n < maxCells;) {
        // All three bytes of a marker must lie within count; otherwise the bar is an ordinary
        // character.
        if (bytes[j] == '|' && j + 2 < count && bytes[j + 1] >= '0' && bytes[j + 1] <= '9' &&
            bytes[j + 2] == '|') {
            int digit = bytes[j + 1] - '0';
            // Digits 2 to 9 select set 0, so the cells made here are only ever in set 0 or 1.
            glyphSet = digit <= 1 ? static_cast<uint8_t>(digit) : 0;
            j += 3;
            continue;
        }
        cells[n++] = tChar16::Make(bytes[j], glyphSet);
        ++j;
    }
    return n;
}

tRefPtr<uint16_t> NewCellBuffer(int32_t capacity) {
    if (capacity <= 0) return nullptr;
    return tRefPtr<uint16_t>(static_cast<uint16_t*>(MemAllocArray(capacity, sizeof(uint16_t))));
}

void DeleteStringArray(void* first) {
    if (!first) return;
    // An array keeps its element count (0 or more) just before the first element; a single
    // object has its (negative) reference word there.
    if (MemArrayCount(first) >= 0)
        MemDeleteArray(static_cast<tString*>(first));
    else
        MemDelete(static_cast<tString*>(first));
}

// Makes room for needed cells and keeps the content. newCapacity is only a wish, raised to needed
// and cut to kMaxLength. On false the text is unchanged, so callers can simply give up the edit.
bool tString::_Ensure(int32_t needed, int32_t newCapacity) {
    if (needed <= mCapacity) return true;
    if (needed > kMaxLength) return false;
    newCapacity = std::clamp(newCapacity, needed, kMaxLength);
    tRefPtr<uint16_t> cells = NewCellBuffer(newCapacity);
    if (!cells) return false;
    if (mLength > 0) std::memcpy(cells.Get(), mCells.Get(), mLength * sizeof(uint16_t));
    // The old buffer is let go only after its cells have been copied.
    mCells = std::move(cells);
    mCapacity = static_cast<int16_t>(newCapacity);
    return true;
}

// Replaces the content and reuses the buffer when it is large enough. If a larger one cannot be
// had, the text ends up empty instead of keeping its old content.
void tString::_Assign(const uint16_t* cells, int32_t length) {
    if (length <= 0) {
        mCells = nullptr;
        mLength = mCapacity = 0;
        return;
    }
    if (length > mCapacity) {
        tRefPtr<uint16_t> fresh = NewCellBuffer(length);
        if (!fresh) {
            mCells = nullptr;
            mLength = mCapacity = 0;
            return;
        }
        mCells = std::move(fresh);
        mCapacity = static_cast<int16_t>(length);
    }
    std::memmove(mCells.Get(), cells, length * sizeof(uint16_t));
    mLength = static_cast<int16_t>(length);
}

// A positive count gives the number of bytes, which may include zeros; a negative one means that
// the text ends at its first zero byte.
tString::tString(const char* text, int32_t count) {
    if (!text || count == 0) return;
    bool counted = count > 0;
    if (!counted) count = static_cast<int32_t>(strnlen(text, 0x7FFFFFFF));
    if (count == 0) return;
    // A marker takes three bytes and gives no cell, so the cells never outnumber the bytes.
    int32_t capacity = std::min(count, kMaxLength);
    mCells = NewCellBuffer(capacity);
    if (!mCells) return;
    mCapacity = static_cast<int16_t>(capacity);
    int32_t n =
        ConvertMarkupText(reinterpret_cast<const uint8_t*>(text), count, mCells.Get(), capacity);
    // Zero codes at the end of a counted text are treated as padding: "ABC" followed by two zeros,
    // count 5, gives length 3. Zeros further inside stay.
    if (counted)
        while (n > 0 && tChar16::Code(mCells.Get()[n - 1]) == 0) --n;
    mLength = static_cast<int16_t>(n);
}

tString::tString(char c) : tString(_Cell(c)) {}

tString::tString(uint16_t cell) {
    if (_Ensure(1, 1)) {
        mCells.Get()[0] = cell;
        mLength = 1;
    }
}

// Copies the cells instead of sharing the buffer, because methods such as ToUpper and ReplaceCell
// change them in place.
tString::tString(const tString& other) { _Assign(other.Cells(), other.mLength); }

tString::tString(int16_t value, bool thousands) {
    // The longest value, -32,768 with its separator, takes 7 cells.
    if (_Ensure(7, 7))
        mLength = static_cast<int16_t>(FormatInt16Cells(mCells.Get(), value, thousands));
}

tString::tString(int32_t value, bool thousands) {
    // The longest value, -2,147,483,648 with its separators, takes 14 cells.
    if (_Ensure(14, 14))
        mLength = static_cast<int16_t>(FormatInt32Cells(mCells.Get(), value, thousands));
}

tString::tString(float value, int16_t decimals) : tString(static_cast<double>(value), decimals) {}

tString::tString(double value, int16_t decimals) {
    int32_t capacity = std::clamp<int32_t>(decimals, 0, 9) + 15;
    if (_Ensure(capacity, capacity))
        mLength = static_cast<int16_t>(FormatFixedCells(mCells.Get(), value, decimals));
}

tString& tString::operator=(const tString& other) {
    if (this != &other) _Assign(other.Cells(), other.mLength);
    return *this;
}

// An index outside the text reads as 0, so callers may look past either end without checking
// first.
uint16_t tString::At(int32_t index) const {
    return index >= 0 && index < mLength ? mCells.Get()[index] : 0;
}

// Sets the capacity exactly, downwards too: a text longer than the new capacity loses its end, and
// 0 releases the buffer. A failed allocation leaves the text as it was.
bool tString::Reserve(int32_t capacity) {
    capacity = std::clamp(capacity, 0, kMaxLength);
    if (capacity == 0) {
        mCells = nullptr;
        mLength = mCapacity = 0;
        return true;
    }
    tRefPtr<uint16_t> cells = NewCellBuffer(capacity);
    if (!cells) return false;
    int32_t kept = std::min<int32_t>(mLength, capacity);
    if (kept > 0) std::memcpy(cells.Get(), mCells.Get(), kept * sizeof(uint16_t));
    mCells = std::move(cells);
    mCapacity = static_cast<int16_t>(capacity);
    mLength = static_cast<int16_t>(kept);
    return true;
}

// Both ends are included and are cut to the text. Deleting 2 to 4 from 10 cells moves the last 5
// down to index 2 and leaves 7; the capacity stays.
void tString::DeleteRange(int32_t first, int32_t last) {
    first = std::max(first, 0);
    last = std::min<int32_t>(last, mLength - 1);
    if (last < first) return;
    uint16_t* cells = mCells.Get();
    std::memmove(cells + first, cells + last + 1, (mLength - last - 1) * sizeof(uint16_t));
    mLength = static_cast<int16_t>(mLength - (last - first + 1));
}

void tString::Insert(int32_t index, const tString& text) {
    // When the result would exceed kMaxLength, the end of the inserted text is dropped, not the
    // end of this one.
    int32_t added = std::min<int32_t>(text.mLength, kMaxLength - mLength);
    if (added <= 0) return;
    index = std::clamp<int32_t>(index, 0, mLength);
    // Copy first: text may be this text.
    tString source(text);
    if (!_Ensure(mLength + added, mLength + added)) return;
    uint16_t* cells = mCells.Get();
    // The tail moves up before the gap is filled; the two areas can overlap, hence memmove.
    std::memmove(cells + index + added, cells + index, (mLength - index) * sizeof(uint16_t));
    std::memcpy(cells + index, source.Cells(), added * sizeof(uint16_t));
    mLength = static_cast<int16_t>(mLength + added);
}

void tString::InsertRepeated(int32_t count, uint16_t cell, int32_t index) {
    int32_t added = std::min<int32_t>(count, kMaxLength - mLength);
    if (added <= 0) return;
    index = std::clamp<int32_t>(index, 0, mLength);
    if (!_Ensure(mLength + added, mLength + added)) return;
    uint16_t* cells = mCells.Get();
    std::memmove(cells + index + added, cells + index, (mLength - index) * sizeof(uint16_t));
    std::fill(cells + index, cells + index + added, cell);
    mLength = static_cast<int16_t>(mLength + added);
}

// The whole cell has to match, so the same code in another glyph set is left alone.
void tString::ReplaceCell(uint16_t oldCell, uint16_t newCell) {
    uint16_t* cells = mCells.Get();
    for (int32_t i = 0; i < mLength; ++i)
        if (cells[i] == oldCell) cells[i] = newCell;
}

// The result has exactly width cells: a longer text is cut at its right end, so "12345" at width 3
// becomes "123".
void tString::PadLeft(int32_t width, uint16_t cell) {
    width = std::clamp(width, 0, kMaxLength);
    if (width <= mLength) {
        mLength = static_cast<int16_t>(width);
        return;
    }
    int32_t added = width - mLength;
    if (!_Ensure(width, width)) return;
    uint16_t* cells = mCells.Get();
    std::memmove(cells + added, cells, mLength * sizeof(uint16_t));
    std::fill(cells, cells + added, cell);
    mLength = static_cast<int16_t>(width);
}

void tString::Mid(tString* out, int32_t first, int32_t last) const {
    first = std::max(first, 0);
    last = std::min<int32_t>(last, mLength - 1);
    if (last < first) {
        out->Clear();
        return;
    }
    // The part is built separately so that out may be this text.
    tString part;
    part._Assign(Cells() + first, last - first + 1);
    *out = std::move(part);
}

tString tString::operator+(const tString& right) const {
    tString result(*this);
    result += right;
    return result;
}

tString& tString::operator+=(const tString& text) {
    int32_t added = std::min<int32_t>(text.mLength, kMaxLength - mLength);
    if (added <= 0) return *this;
    if (mLength + added > mCapacity) {
        // Copy first: text may be this text, whose buffer is about to be replaced.
        tString source(text);
        // Three spare cells let a few short additions follow without a new buffer.
        if (!_Ensure(mLength + added, mLength + added + 3)) return *this;
        std::memcpy(mCells.Get() + mLength, source.Cells(), added * sizeof(uint16_t));
    } else {
        std::memmove(mCells.Get() + mLength, text.Cells(), added * sizeof(uint16_t));
    }
    mLength = static_cast<int16_t>(mLength + added);
    return *this;
}

tString& tString::operator+=(uint16_t cell) {
    // Growing by half keeps appending cell by cell from copying the text each time: a full buffer
    // of 10 cells asks for 16. At kMaxLength the cell is dropped.
    if (!_Ensure(mLength + 1, mLength + mLength / 2 + 1)) return *this;
    mCells.Get()[mLength++] = cell;
    return *this;
}

void tString::AppendChar(char c) { *this += _Cell(c); }

// Returns how many cells were added, which is 0 when there is no room or no memory.
int32_t tString::AppendInt(int32_t value) {
    uint16_t digits[14];
    int32_t n = std::min<int32_t>(FormatInt32Cells(digits, value, false), kMaxLength - mLength);
    if (n <= 0 || !_Ensure(mLength + n, mLength + 14)) return 0;
    std::memcpy(mCells.Get() + mLength, digits, n * sizeof(uint16_t));
    mLength = static_cast<int16_t>(mLength + n);
    return n;
}

// Adds exactly width cells, or fewer where kMaxLength leaves less room. A number that is too long
// keeps only its first width cells.
void tString::AppendIntPadded(int32_t value, int32_t width, char fill) {
    width = std::clamp<int32_t>(width, 0, kMaxLength - mLength);
    if (width == 0 || !_Ensure(mLength + width, mLength + std::max(width, 14))) return;
    uint16_t digits[14];
    int32_t n = FormatInt32Cells(digits, value, false);
    uint16_t* out = mCells.Get() + mLength;
    if (n >= width) {
        std::memcpy(out, digits, width * sizeof(uint16_t));
    } else {
        // The sign goes before the fill: -5 at width 4 with fill '0' has n = 2 and gap = 2 and
        // gives "-005".
        int32_t sign = digits[0] == _Cell('-') ? 1 : 0;
        int32_t gap = width - n;
        if (sign) out[0] = digits[0];
        std::fill(out + sign, out + sign + gap, _Cell(fill));
        std::memcpy(out + sign + gap, digits + sign, (n - sign) * sizeof(uint16_t));
    }
    mLength = static_cast<int16_t>(mLength + width);
}

void tString::SetBuffer(tRefPtr<uint16_t> cells, int32_t length) {
    // The capacity comes from the allocation's own element count, so the buffer must be an array
    // allocation like those of NewCellBuffer. It is read before cells is moved from.
    int32_t capacity = cells ? std::min(MemArrayCount(cells.Get()), kMaxLength) : 0;
    mCells = std::move(cells);
    mCapacity = static_cast<int16_t>(capacity);
    mLength = static_cast<int16_t>(std::clamp(length, 0, capacity));
}

int32_t tString::Find(uint16_t cell) const { return FindNth(cell, 1); }

// n counts from 1; with 0 or less the countdown does not reach 0 at a match, and the result is -1.
int32_t tString::FindNth(uint16_t cell, int32_t n) const {
    const uint16_t* cells = Cells();
    for (int32_t i = 0; i < mLength; ++i)
        if (cells[i] == cell && --n == 0) return i;
    return -1;
}

// An empty sub is found at start itself, provided start is not past the end of the text.
int32_t tString::Find(const tString& sub, int32_t start) const {
    start = std::max(start, 0);
    const uint16_t* cells = Cells();
    for (int32_t i = start; i + sub.mLength <= mLength; ++i)
        if (sub.mLength == 0 ||
            std::memcmp(cells + i, sub.Cells(), sub.mLength * sizeof(uint16_t)) == 0)
            return i;
    return -1;
}

// Case and glyph set count here, so "a" and "A" differ although CompareN puts them level. The
// length test keeps memcmp away from a text without a buffer.
bool tString::operator==(const tString& other) const {
    return mLength == other.mLength &&
           (mLength == 0 || std::memcmp(Cells(), other.Cells(), mLength * sizeof(uint16_t)) == 0);
}

// Looks at no more than n cells, and a text that ends before that sorts first: "AB" against "ABC"
// gives -1 for n = 3 but 0 for n = 2.
int32_t tString::CompareN(const tString& other, int32_t n) const {
    n = std::max(n, 0);
    int32_t m = std::min({n, static_cast<int32_t>(mLength), static_cast<int32_t>(other.mLength)});
    int32_t result = CompareCollation(Cells(), other.Cells(), m);
    if (result != 0 || m == n) return result;
    if (mLength > m) return 1;
    if (other.mLength > m) return -1;
    return 0;
}

namespace {

// The digit run at position: its significant digits (leading zeros skipped; an all-zero
// run keeps its last "0") and the position after it. A position without a digit gives an
// empty run.
struct tDigitRun {
    const uint16_t* digits;
    int32_t count;
    int32_t end;
};

tDigitRun _ScanDigitRun(const uint16_t* cells, int32_t length, int32_t position) {
    int32_t end = position;
    while (end < length && tChar16::IsDigit(cells[end])) ++end;
    // Stopping at end - 1 keeps one digit: "007" gives the run "7" and "000" gives "0", both with
    // count 1. The run points into the text's buffer and holds only while that stays unchanged.
    int32_t first = position;
    while (first < end - 1 && tChar16::Code(cells[first]) == '0') ++first;
    return {cells + first, end - first, end};
}

}  // namespace

// Compares digit runs by value and everything else by collation key, so "A9" comes before "A10",
// while "A07" and "A7" are equal.
int32_t tString::CompareNatural(const tString& other) const {
    const uint16_t* a = Cells();
    const uint16_t* b = other.Cells();
    int32_t i = 0, j = 0;
    while (i < mLength && j < other.mLength) {
        // One digit is enough to enter here. The side without one has an empty run and sorts
        // first, so equal counts mean two real runs and both positions move on.
        if (tChar16::IsDigit(a[i]) || tChar16::IsDigit(b[j])) {
            tDigitRun ra = _ScanDigitRun(a, mLength, i);
            tDigitRun rb = _ScanDigitRun(b, other.mLength, j);
            if (ra.count != rb.count) return ra.count > rb.count ? 1 : -1;
            // With leading zeros gone, more digits mean a larger number, and for equal counts the
            // first different digit decides. No number is formed, so long runs cannot overflow.
            int32_t result = CompareCollation(ra.digits, rb.digits, ra.count);
            if (result != 0) return result;
            i = ra.end;
            j = rb.end;
            continue;
        }
        uint16_t ka = CollationKey(a[i]);
        uint16_t kb = CollationKey(b[j]);
        if (ka != kb) return ka > kb ? 1 : -1;
        ++i;
        ++j;
    }
    bool aEnded = i >= mLength;
    bool bEnded = j >= other.mLength;
    if (aEnded && bEnded) return 0;
    return aEnded ? -1 : 1;
}

// Reads a number from the start of the text and stops at the first cell that cannot belong to it:
// "1,234 m" gives 1234. Without digits the result is 0.
int32_t tString::ParseInt() const {
    const uint16_t* cells = Cells();
    // 14 cells are enough for -2,147,483,648 with its separators, and they also bound the digits
    // array.
    int32_t limit = std::min<int32_t>(mLength, 14);
    // Digits in reading order; the value is formed from them afterwards.
    int32_t digits[14];
    int32_t count = 0;
    for (int32_t i = 0; i < limit; ++i) {
        uint16_t cell = cells[i];
        if (tChar16::GlyphSet(cell) != 0) break;
        uint8_t code = tChar16::Code(cell);
        if (code >= '0' && code <= '9') {
            digits[count++] = code - '0';
        } else if (code == ',') {
            continue;
        } else if ((code == ' ' || code == '+' || code == '-') && count == 0) {
            continue;
        } else {
            break;
        }
    }
    // Up to 14 digits fit in int64; the result saturates at the int32 range.
    int64_t magnitude = 0;
    for (int32_t i = 0; i < count; ++i) magnitude = magnitude * 10 + digits[i];
    bool negative = mLength > 0 && cells[0] == _Cell('-');
    // The negation is done in 64 bits because the magnitude of INT32_MIN does not fit in int32_t.
    if (negative) return static_cast<int32_t>(std::max<int64_t>(-magnitude, INT32_MIN));
    return static_cast<int32_t>(std::min<int64_t>(magnitude, INT32_MAX));
}

// Commas are skipped before the decimal point and end the number after it; a second point ends it
// too. There is no exponent form, so reading stops at an 'e'.
double tString::ParseDouble() const {
    const uint16_t* cells = Cells();
    int32_t limit = std::min<int32_t>(mLength, 25);
    double integer = 0;
    double fraction = 0;
    double weight = 0.1;
    bool point = false;
    bool anyDigit = false;
    for (int32_t i = 0; i < limit; ++i) {
        uint16_t cell = cells[i];
        if (tChar16::GlyphSet(cell) != 0) break;
        uint8_t code = tChar16::Code(cell);
        if (code >= '0' && code <= '9') {
            anyDigit = true;
            if (point) {
                // Each decimal counts a tenth of the one before: "2.75" adds 7 × 0.1 and then 5 ×
                // 0.01 to the integer part 2.
                fraction += (code - '0') * weight;
                weight /= 10;
            } else {
                integer = integer * 10 + (code - '0');
            }
        } else if (code == '.' && !point) {
            point = true;
        } else if (code == ',' && !point) {
            continue;
        } else if ((code == ' ' || code == '+' || code == '-') && !anyDigit && !point) {
            continue;
        } else {
            break;
        }
    }
    double value = integer + fraction;
    return mLength > 0 && cells[0] == _Cell('-') ? -value : value;
}

int32_t tString::ToMarkupText(tRefPtr<char>* out) const {
    // At worst each cell changes the glyph set and needs a three-byte marker plus its code; the
    // last byte is the terminator.
    int32_t size = 4 * mLength + 1;
    tRefPtr<char> buffer(static_cast<char*>(MemAllocArray(size, 1)));
    *out = buffer;
    if (!buffer) return 0;
    char* text = buffer.Get();
    int32_t n = 0;
    // Starts from set 0 as ConvertMarkupText does, so a text wholly in set 0 gets no marker.
    uint8_t glyphSet = 0;
    for (int32_t i = 0; i < mLength; ++i) {
        uint16_t cell = mCells.Get()[i];
        uint8_t set = tChar16::GlyphSet(cell);
        if (set != glyphSet) {
            text[n++] = '|';
            text[n++] = static_cast<char>('0' + std::min<uint8_t>(set, 9));
            text[n++] = '|';
            glyphSet = set;
        }
        text[n++] = static_cast<char>(tChar16::Code(cell));
    }
    text[n] = 0;
    // The returned length leaves out the terminator. Callers need it because a cell with code 0
    // puts a zero byte inside the text.
    return n;
}

void tString::ToLower() {
    for (int32_t i = 0; i < mLength; ++i) mCells.Get()[i] = LowerCell(mCells.Get()[i]);
}

void tString::ToUpper() {
    for (int32_t i = 0; i < mLength; ++i) mCells.Get()[i] = UpperCell(mCells.Get()[i]);
}

void tString::CapitalizeWords() {
    uint16_t* cells = mCells.Get();
    bool upper = true;
    for (int32_t i = 0; i < mLength; ++i) {
        uint16_t original = cells[i];
        cells[i] = upper ? UpperCell(original) : LowerCell(original);
        // A cell whose two forms are equal has no case, such as a blank, and the next cell then
        // starts a word: "NEW yORK" becomes "New York". The test uses the original cell, which
        // gives the same answer for either case.
        upper = LowerCell(original) == UpperCell(original);
    }
}

uint16_t tString::Crc16() const {
    // The cells' bytes as they lie in memory: glyph set byte, then code.
    static_assert(std::endian::native == std::endian::little);
    // The leading :: selects the free function, since the plain name would find this method. Each
    // cell counts as two bytes.
    return ::Crc16(reinterpret_cast<const uint8_t*>(Cells()), 2 * mLength);
}

// Writes the number of markup bytes, not of cells, and then the bytes without a terminator. The
// cap is the largest length that ReadFrom accepts.
void tString::WriteTo(tStream& stream) const {
    tRefPtr<char> text;
    int32_t length = std::clamp(ToMarkupText(&text), 0, kMaxStreamBytes);
    stream.WriteInt32(length);
    for (int32_t i = 0; i < length; ++i) stream.WriteUInt8(static_cast<uint8_t>(text.Get()[i]));
}

void tString::ReadFrom(tStream& stream) {
    int32_t length = 0;
    stream.ReadInt32(&length);
    // A length that is not positive or would overrun the local buffer gives an empty text.
    if (length <= 0 || length > kMaxStreamBytes) {
        *this = tString();
        return;
    }
    // The buffer starts zeroed, so bytes that ReadBytes leaves unwritten at the end are dropped by
    // the counted constructor.
    char text[kMaxStreamBytes] = {};
    stream.ReadBytes(text, length);
    *this = tString(text, length);
}
