// The one text type of the unit software: reference-counted 16-bit cells (character code and
// glyph set, see Char16.h) on the unit heap. Texts are built from 8-bit markup ("|1|" selects
// glyph set 1, "|0|" set 0), compared and case-mapped through the fixed tables of
// CaseTables.h, and converted to and from numbers. Every text owns its cells (copies copy).
// A text never exceeds kMaxLength cells; indexes and ranges outside it are clamped.
#pragma once

#include <cstdint>
#include <utility>

#include "base/text/Char16.h"
#include "kernel/memory/RefPtr.h"

class tStream;

// Decodes count bytes of 8-bit markup text into at most maxCells cells; returns the number
// of cells.
int32_t ConvertMarkupText(const uint8_t* bytes, int32_t count, uint16_t* cells, int32_t maxCells);

class tString {
public:
    static constexpr int32_t kMaxLength = 32767;
    // The longest 8-bit text of the stream form.
    static constexpr int32_t kMaxStreamBytes = 1024;

    tString() = default;
    // From 8-bit markup text: up to its NUL when count is negative (null gives an empty
    // text), else exactly count bytes with trailing cells of code 0 dropped.
    tString(const char* text, int32_t count = -1);
    // One character of glyph set 0.
    explicit tString(char c);
    // One raw cell.
    explicit tString(uint16_t cell);
    tString(const tString& other);
    tString(tString&& other) noexcept
        : mCells(std::move(other.mCells)),
          mLength(std::exchange(other.mLength, 0)),
          mCapacity(std::exchange(other.mCapacity, 0)) {}
    // Decimal text, "," between groups of three digits when thousands is set.
    tString(int16_t value, bool thousands);
    tString(int32_t value, bool thousands);
    // Fixed-point text with the given decimals (0 to 9), rounded half away from zero.
    tString(float value, int16_t decimals);
    tString(double value, int16_t decimals);
    ~tString() = default;

    tString& operator=(const tString& other);
    tString& operator=(tString&& other) noexcept {
        if (this != &other) {
            mCells = std::move(other.mCells);
            mLength = std::exchange(other.mLength, 0);
            mCapacity = std::exchange(other.mCapacity, 0);
        }
        return *this;
    }

    int16_t Length() const { return mLength; }
    bool IsEmpty() const { return mLength == 0; }
    int16_t Capacity() const { return mCapacity; }
    // The cell at index; 0 outside the text.
    uint16_t At(int32_t index) const;
    // The cells (null when the capacity is 0).
    const uint16_t* Cells() const { return mCells.Get(); }

    // Length 0; the buffer is kept.
    void Clear() { mLength = 0; }
    // Reallocates to exactly capacity cells (0 releases the buffer), cutting the length when
    // smaller. False when no buffer could be had; the text is then unchanged.
    bool Reserve(int32_t capacity);
    // Removes cells first..last inclusive (clamped to the text); nothing when last < first.
    void DeleteRange(int32_t first, int32_t last);
    // Inserts before the cell at index (clamped to 0..length).
    void Insert(int32_t index, const tString& text);
    void InsertRepeated(int32_t count, uint16_t cell, int32_t index);
    // Replaces every occurrence of a cell.
    void ReplaceCell(uint16_t oldCell, uint16_t newCell);
    // Pads on the left with cell up to width, or cuts the length to width when longer.
    void PadLeft(int32_t width, uint16_t cell);
    // Cells first..last inclusive (clamped to the text) into out; empty when last < first.
    void Mid(tString* out, int32_t first, int32_t last) const;

    tString operator+(const tString& right) const;
    tString& operator+=(const tString& text);
    // Appends one raw cell.
    tString& operator+=(uint16_t cell);
    // A char would become a raw cell of code 0: use AppendChar.
    tString& operator+=(char) = delete;
    // Appends one 8-bit character of glyph set 0.
    void AppendChar(char c);
    // Appends the decimal text (no separators); returns the number of cells added.
    int32_t AppendInt(int32_t value);
    // Appends exactly width cells: the decimal text padded on the left with fill (after a
    // leading "-"), or its first width cells when longer.
    void AppendIntPadded(int32_t value, int32_t width, char fill);
    // Sets the text to the first length raw cells (at most kMaxLength), written into the buffer
    // the text has when it is large enough.
    void AssignCells(const uint16_t* cells, int32_t length) {
        _Assign(cells, length < kMaxLength ? length : kMaxLength);
    }
    // Takes a counted cell buffer made by NewCellBuffer holding length cells.
    void SetBuffer(tRefPtr<uint16_t> cells, int32_t length);

    // Index of the first occurrence of a cell, or -1.
    int32_t Find(uint16_t cell) const;
    // Index of the n-th occurrence (from 1), or -1.
    int32_t FindNth(uint16_t cell, int32_t n) const;
    // First index at or after start where sub occurs, or -1.
    int32_t Find(const tString& sub, int32_t start) const;
    bool operator==(const tString& other) const;
    bool operator!=(const tString& other) const { return !(*this == other); }
    // Collation order over the first n cells; when those are equal, a text that ends first
    // orders first. -1, 0 or 1.
    int32_t CompareN(const tString& other, int32_t n) const;
    // Collation order in which digit runs compare by value ("file9" before "file10").
    int32_t CompareNatural(const tString& other) const;

    // The integer in the first 14 cells (signs and blanks before the digits, "," anywhere);
    // saturates at the int32 range. 0 without digits.
    int32_t ParseInt() const;
    int32_t ToInt() const { return ParseInt(); }
    // The decimal number in the first 25 cells.
    double ParseDouble() const;
    double ToDouble() const { return ParseDouble(); }
    // The 8-bit markup text (NUL-terminated) in a counted buffer; returns its length.
    int32_t ToMarkupText(tRefPtr<char>* out) const;
    void ToLower();
    void ToUpper();
    // Upper-cases the first cell and every cell after a cell without case, lower-cases the
    // rest.
    void CapitalizeWords();
    // CRC-16 of the cells' bytes in memory order (glyph set byte first).
    uint16_t Crc16() const;

    // Stream form: int32 length (0 to 1024), then the markup bytes. A longer text keeps its
    // first 1024 bytes; a stored length outside 0..1024 reads as an empty text.
    void WriteTo(tStream& stream) const;
    void ReadFrom(tStream& stream);

private:
    // Makes room for needed cells, allocating newCapacity (at least needed, at most
    // kMaxLength) when the buffer is too small. False when no buffer could be had.
    bool _Ensure(int32_t needed, int32_t newCapacity);
    void _Assign(const uint16_t* cells, int32_t length);

    tRefPtr<uint16_t> mCells;
    int16_t mLength = 0;
    int16_t mCapacity = 0;
};

// A counted buffer of capacity cells on the unit heap (null when exhausted).
tRefPtr<uint16_t> NewCellBuffer(int32_t capacity);

// Deleter of a counted heap array of texts (scalar or array form), for RefRelease.
void DeleteStringArray(void* first);
