// The fixed case and collation tables of the text cells, indexed by glyph set × 256 + code,
// and the collation helpers built on them (sorting, letter-by-letter entry).
#pragma once

#include <array>
#include <cstdint>

// The key of a cell without a place in the collation order.
inline constexpr uint16_t kNoCollationPlace = 32767;

extern const std::array<uint8_t, 512> kLowerCaseTable;
extern const std::array<uint8_t, 512> kUpperCaseTable;
// Sort keys: letters of both cases share a key, accented letters sit next to their base
// letter, blanks and punctuation come before digits and digits before letters. The Russian
// letters of glyph set 1 follow the Latin ones in their alphabet order.
extern const std::array<uint16_t, 512> kCollationTable;

// Cells of a glyph set other than 0 and 1 are looked up as set 1.
inline int32_t CaseTableIndex(uint16_t cell) { return ((cell & 0xFF) ? 256 : 0) + (cell >> 8); }
// The cell with its code lower- or upper-cased; the glyph set is kept.
inline uint16_t LowerCell(uint16_t cell) {
    return static_cast<uint16_t>(kLowerCaseTable[CaseTableIndex(cell)] << 8 | (cell & 0xFF));
}
inline uint16_t UpperCell(uint16_t cell) {
    return static_cast<uint16_t>(kUpperCaseTable[CaseTableIndex(cell)] << 8 | (cell & 0xFF));
}
inline uint16_t CollationKey(uint16_t cell) { return kCollationTable[CaseTableIndex(cell)]; }

// Compares n cells by their collation keys: -1, 0 or 1 at the first difference.
int32_t CompareCollation(const uint16_t* a, const uint16_t* b, int32_t n);
// The cell with the smallest key above the cell's key (a cell without a place counts as key
// 1), scanning set 0 then set 1, codes 0 to 255; the first wins among equal keys.
uint16_t NextCollationCell(uint16_t cell);
// The cell with the largest key below the cell's key (key 0 counts as 32766).
uint16_t PreviousCollationCell(uint16_t cell);
