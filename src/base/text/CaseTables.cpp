/*
 * Builds the case and collation tables at compile time and walks the collation order on them. Each
 * table holds 256 codes for each of two glyph sets, and a cell finds its entry through
 * CaseTableIndex. The case tables start as identity and the collation table as kNoCollationPlace,
 * so a code that no rule mentions keeps itself or stays unplaced. Comparing and stepping read the
 * finished collation table, and _CellOfIndex turns a position found there back into a cell.
 */
#include "base/text/CaseTables.h"

#include <array>

namespace {

struct tCaseTables {
    std::array<uint8_t, 512> lower{};
    std::array<uint8_t, 512> upper{};
};

constexpr tCaseTables _MakeCaseTables() {
    tCaseTables t;
    for (int code = 0; code < 256; ++code) {
        t.lower[code] = t.upper[code] = static_cast<uint8_t>(code);
        t.lower[256 + code] = t.upper[256 + code] = static_cast<uint8_t>(code);
    }
    // Both glyph sets hold the plain Latin letters at their ASCII codes, 0x20 apart: 0x41 lowers
    // to 0x61, and entry 256 + 0x41 does the same for set 1.
    for (int set = 0; set < 2; ++set) {
        int base = set * 256;
        for (int code = 'A'; code <= 'Z'; ++code) {
            t.lower[base + code] = static_cast<uint8_t>(code + 0x20);
            t.upper[base + code + 0x20] = static_cast<uint8_t>(code);
        }
    }
    // Glyph set 0: Latin-1 letters; the multiplication and division signs have no case,
    // 0xDF and 0xFE have no upper form, and 0xFF upper-cases to a plain Y.
    for (int code = 0xC0; code <= 0xDD; ++code) {
        // Skipping 0xD7 leaves 0xF7 alone as well, because one pass writes both directions.
        if (code == 0xD7) continue;
        t.lower[code] = static_cast<uint8_t>(code + 0x20);
        t.upper[code + 0x20] = static_cast<uint8_t>(code);
    }
    // This goes one way only: 0x59 lowers to 0x79, so lower-casing does not bring 0xFF back.
    t.upper[0xFF] = 0x59;
    // Glyph set 1: the Cyrillic block in full, and the letters placed on punctuation and
    // digit codes.
    for (int code = 0xC0; code <= 0xDF; ++code) {
        t.lower[256 + code] = static_cast<uint8_t>(code + 0x20);
        t.upper[256 + code + 0x20] = static_cast<uint8_t>(code);
    }
    // Each pair is {code, result} and serves one direction: {0x40, 0x32} lowers 0x40 to 0x32, and
    // the way back is {0x32, 0x40} in the second list.
    constexpr uint8_t kLowerPairs[][2] = {{0x21, 0x31}, {0x22, 0x33}, {0x24, 0x34}, {0x25, 0x35},
                                          {0x26, 0x37}, {0x40, 0x32}, {0x5E, 0x36}};
    constexpr uint8_t kUpperPairs[][2] = {{0x31, 0x21}, {0x32, 0x40}, {0x33, 0x23}, {0x34, 0x24},
                                          {0x35, 0x25}, {0x36, 0x5E}, {0x37, 0x26}};
    for (const auto& pair : kLowerPairs) t.lower[256 + pair[0]] = pair[1];
    for (const auto& pair : kUpperPairs) t.upper[256 + pair[0]] = pair[1];
    return t;
}

// Ranges of glyph set 0 with their first key and step; every other cell has no place.
struct tCollationRange {
    uint8_t first;
    uint8_t last;
    uint16_t key;
    uint16_t step;
};
// Steps of 10 leave gaps for the accented letters: A is 470 and B 480, so 0xC0 to 0xC4 fit in at
// 472 to 476. The ranges do not overlap, so their order in the list does not matter.
constexpr tCollationRange kCollationRanges[] = {
    {0x00, 0x00, 0, 0},    {0x01, 0x01, 32766, 0}, {0x02, 0x06, 1, 1},    {0x0A, 0x0A, 10, 0},
    {0x0D, 0x0D, 10, 0},   {0x20, 0x2F, 10, 10},   {0x30, 0x39, 370, 10}, {0x3A, 0x40, 170, 10},
    {0x41, 0x4E, 470, 10}, {0x61, 0x6E, 470, 10},  {0x4F, 0x5A, 620, 10}, {0x6F, 0x7A, 620, 10},
    {0x5B, 0x60, 240, 10}, {0x7B, 0x7E, 300, 10},  {0xA1, 0xA1, 340, 0},  {0xB0, 0xB0, 350, 0},
    {0xBF, 0xBF, 360, 0},  {0xC0, 0xC4, 472, 1},   {0xE0, 0xE4, 472, 1},  {0xC5, 0xC5, 760, 0},
    {0xE5, 0xE5, 760, 0},  {0xC6, 0xC6, 740, 0},   {0xE6, 0xE6, 740, 0},  {0xC7, 0xC7, 492, 0},
    {0xE7, 0xE7, 492, 0},  {0xC8, 0xCB, 512, 1},   {0xE8, 0xEB, 512, 1},  {0xCC, 0xCF, 552, 1},
    {0xEC, 0xEF, 552, 1},  {0xD0, 0xD0, 770, 0},   {0xF0, 0xF0, 770, 0},  {0xD1, 0xD1, 610, 0},
    {0xF1, 0xF1, 610, 0},  {0xD2, 0xD6, 622, 1},   {0xF2, 0xF6, 622, 1},  {0xD8, 0xD8, 750, 0},
    {0xF8, 0xF8, 750, 0},  {0xD9, 0xDC, 682, 1},   {0xF9, 0xFC, 682, 1},  {0xDD, 0xDD, 722, 0},
    {0xFD, 0xFD, 722, 0},  {0xDF, 0xDF, 662, 0},   {0xFF, 0xFF, 723, 0},
};

// Glyph set 1 holds the Russian letters at their Windows-1251 codes (А-Я 0xC0-0xDF, а-я
// 0xE0-0xFF, Ё 0xA8, ё 0xB8); they sort after every Latin letter, Ё right after Е.
constexpr uint16_t kCyrillicFirstKey = 800;
// Е has key 850 and Ж 860, so 855 falls between them.
constexpr uint16_t kCyrillicYoKey = kCyrillicFirstKey + 5 * 10 + 5;

constexpr std::array<uint16_t, 512> _MakeCollationTable() {
    std::array<uint16_t, 512> keys{};
    // Zero is a real key, that of code 0 in set 0, so unplaced codes need a value of their own.
    for (auto& key : keys) key = kNoCollationPlace;
    for (const tCollationRange& r : kCollationRanges)
        for (int code = r.first; code <= r.last; ++code)
            keys[code] = static_cast<uint16_t>(r.key + (code - r.first) * r.step);
    for (int code = 0xC0; code <= 0xDF; ++code) {
        const auto key = static_cast<uint16_t>(kCyrillicFirstKey + (code - 0xC0) * 10);
        keys[256 + code] = keys[256 + code + 0x20] = key;
    }
    keys[256 + 0xA8] = keys[256 + 0xB8] = kCyrillicYoKey;
    return keys;
}

constexpr tCaseTables kCaseTables = _MakeCaseTables();

// Undoes CaseTableIndex for an index from 0 to 511: 256 + 0xC0 is 0x1C0 and gives cell 0xC001,
// code 0xC0 of set 1.
uint16_t _CellOfIndex(int32_t index) {
    return static_cast<uint16_t>((index & 0xFF) << 8 | (index >> 8));
}

}  // namespace

constexpr std::array<uint8_t, 512> kLowerCaseTable = kCaseTables.lower;
constexpr std::array<uint8_t, 512> kUpperCaseTable = kCaseTables.upper;
constexpr std::array<uint16_t, 512> kCollationTable = _MakeCollationTable();

// A result of 0 means equal keys, not equal cells: 'a' and 'A' both have key 470.
int32_t CompareCollation(const uint16_t* a, const uint16_t* b, int32_t n) {
    for (int32_t i = 0; i < n; ++i) {
        uint16_t ka = CollationKey(a[i]);
        uint16_t kb = CollationKey(b[i]);
        if (ka != kb) return ka > kb ? 1 : -1;
    }
    return 0;
}

uint16_t NextCollationCell(uint16_t cell) {
    int32_t key = CollationKey(cell);
    // No key lies above 32767, so the search needs a lower start; from 1 it finds code 0x03, whose
    // key is 2.
    if (key == kNoCollationPlace) key = 1;
    int32_t best = -1;
    for (int32_t i = 0; i < 512; ++i)
        if (kCollationTable[i] > key && (best < 0 || kCollationTable[i] < kCollationTable[best]))
            best = i;
    return best < 0 ? cell : _CellOfIndex(best);
}

uint16_t PreviousCollationCell(uint16_t cell) {
    int32_t key = CollationKey(cell);
    // Steps back from the start of the order to its end: the largest key below 32766 is 1110, held
    // first by code 0xDF of set 1.
    if (key == 0) key = 32766;
    int32_t best = -1;
    for (int32_t i = 0; i < 512; ++i)
        if (kCollationTable[i] < key && (best < 0 || kCollationTable[i] > kCollationTable[best]))
            best = i;
    return best < 0 ? cell : _CellOfIndex(best);
}
