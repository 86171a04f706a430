/*
 * Builds the class and text tables as compile-time constants and answers lookups on them. Class
 * rows are indexed by code and attribute rows are scanned, while class names, definitions and
 * enumeration texts share one table reached through ChartText. Their indexes are computed: an
 * enumeration value is added to its attribute's base, a class code is doubled and added to a class
 * base. The bases and index constants therefore have to agree with the entry tables.
 */
#include "charts/engine/s57/S57Catalogue.h"

#include <array>

#include "charts/engine/s57/S57AttributeRows.h"
#include "charts/engine/s57/S57CatalogueTexts.h"
#include "charts/engine/s57/S57ClassRows.h"
#include "charts/engine/s57/texts/S57EnumTexts.h"

namespace {

constexpr int32_t kClassTexts = 1245;        // name and definition of classes 0 to 159
// Lowered by twice 200 so that the full class code can be doubled: class 200 gives 1165 + 400 =
// 1565, right after 1564, the definition of class 159.
constexpr int32_t kVendorClassTexts = 1165;  // the same for classes 200 to 214
constexpr int32_t kFirstVendorClass = 200;
constexpr int32_t kUnknownClass = 214;
constexpr int32_t kLastS57Class = 159;
constexpr int32_t kNotAvailable = 254;
constexpr int32_t kUnknownValue = 255;

// A code without an entry keeps a row whose slots are all 0, so no attribute is found for it.
// Evaluated at compile time, where an entry code past the array stops the build.
constexpr std::array<tS57ClassRow, kS57ClassRowCount> BuildClassRows() {
    std::array<tS57ClassRow, kS57ClassRowCount> rows{};
    for (tS57ClassRow& row : rows) row = tS57ClassRow{"undef ", 0, 0, 0, 0, 0, {}};
    for (const tS57ClassEntry& entry : kS57ClassEntries) rows[entry.code] = entry.row;
    return rows;
}

// An index that no table fills stays null. Where two tables give the same index, the later loop
// wins.
constexpr std::array<const char*, kChartTextCount> BuildTexts() {
    std::array<const char*, kChartTextCount> texts{};
    texts[0] = "";
    texts[1] = "ERROR TEXT (ENGLISH)";
    texts[2] = "Data not available";
    texts[3] = "Unknown";
    for (const tS57TextEntry& entry : kS57EnumTexts) texts[entry.index] = entry.text;
    for (const tS57TextEntry& entry : kS57VendorEnumTexts) texts[entry.index] = entry.text;
    for (const tS57ClassTexts& c : kS57ClassTexts) {
        const int32_t at = c.code < kFirstVendorClass ? kClassTexts + 2 * c.code
                                                      : kVendorClassTexts + 2 * c.code;
        texts[at] = c.name;
        texts[at + 1] = c.definition;
    }
    return texts;
}

constexpr auto kClassRows = BuildClassRows();
constexpr auto kTexts = BuildTexts();

// The text bases of the enumeration attributes in rising order, so that a value can be held
// to its own attribute's range.
struct tBases {
    std::array<uint16_t, kS57AttributeRowCount> bases{};
    int32_t count = 0;
};

constexpr tBases MakeBases() {
    tBases b;
    for (const tS57AttributeRow& row : kS57AttributeRows) {
        if ((row.type != 'E' && row.type != 'L') || row.parameter == 0) continue;
        // Insertion sort: with 40 and 70 held, 55 moves 70 up and lands between them. Equal bases
        // stay side by side, and _LastValue steps over them.
        int32_t at = b.count++;
        for (; at > 0 && b.bases[at - 1] > row.parameter; --at) b.bases[at] = b.bases[at - 1];
        b.bases[at] = row.parameter;
    }
    return b;
}

constexpr tBases kBases = MakeBases();

// The highest value with a text of its own: up to the next larger base (or the table's last
// enumeration text).
int32_t _LastValue(int32_t base) {
    // A base is the index of value 0, which has no text, so the value that lands on the next base
    // still belongs to this attribute: with bases 40 and 46, values 1 to 6 take indexes 41 to 46.
    for (int32_t i = 0; i < kBases.count; ++i)
        if (kBases.bases[i] > base) return kBases.bases[i] - base;
    return kS57LastEnumText - base;
}

// Codes between the two ranges must not reach the first formula: 1245 + 2 * 160 is 1565, already
// the name of class 200.
int32_t _ClassTextIndex(int32_t code) {
    if (code >= 0 && code <= kLastS57Class) return kClassTexts + 2 * code;
    if (code >= kFirstVendorClass && code <= kUnknownClass) return kVendorClassTexts + 2 * code;
    return kVendorClassTexts + 2 * kUnknownClass;
}

// Indexed by unit number, so the order is fixed and the nulls hold the places of unnamed units.
constexpr const char* kUnitNames[] = {nullptr, "Minutes", "Meters", "Feet",  "Fathoms", nullptr,
                                      nullptr, "NM",      "Knots",  "Tonne", "Seconds"};

}  // namespace

// The cast keeps any code within the 256 rows: 256 wraps to 0 and -1 to 255.
const tS57ClassRow& S57ClassRow(int32_t code) { return kClassRows[static_cast<uint8_t>(code)]; }

const char* S57ClassName(int32_t code) { return ChartText(_ClassTextIndex(code)); }

const char* S57ClassDefinition(int32_t code) { return ChartText(_ClassTextIndex(code) + 1); }

const tS57AttributeRow* S57AttributeRow(int32_t code) {
    // Row 0 is left out and a row with code 0 ends the scan, so code 0 gives null.
    for (int32_t i = 1; i < kS57AttributeRowCount && kS57AttributeRows[i].code != 0; ++i)
        if (kS57AttributeRows[i].code == code) return &kS57AttributeRows[i];
    return nullptr;
}

char S57AttributeType(int32_t code) {
    const tS57AttributeRow* row = S57AttributeRow(code);
    return row ? row->type : 0;
}

int32_t S57AttributeScale(int32_t code, int32_t* divisor, int32_t* unit, int32_t* unitClass) {
    const tS57AttributeRow* row = S57AttributeRow(code);
    // The outputs are left untouched on this path.
    if (!row) return -1;
    *divisor = row->parameter;
    *unit = row->unit;
    *unitClass = row->unitClass;
    return 0;
}

const char* S57EnumText(int32_t code, int32_t value) {
    const tS57AttributeRow* row = S57AttributeRow(code);
    if (!row || row->parameter == 0 || (row->type != 'E' && row->type != 'L')) return nullptr;
    if (value == 0) return nullptr;
    // The two reserved values are tested ahead of the range, so they get their text even for an
    // attribute with few values.
    if (value == kNotAvailable) return ChartText(2);
    if (value == kUnknownValue) return ChartText(3);
    if (value < 0 || value > _LastValue(row->parameter)) return nullptr;
    return ChartText(row->parameter + value);
}

int32_t S57AttributeSlot(int32_t classCode, int32_t code) {
    const tS57ClassRow& row = S57ClassRow(classCode);
    for (int32_t slot = 0; slot < kS57Slots && row.slots[slot] != 0; ++slot)
        if (row.slots[slot] == code) return slot;
    return -1;
}

int32_t S57SlotAttribute(int32_t classCode, int32_t slot) {
    // Looks at the one slot asked for, so a code stored behind an empty slot is returned here,
    // while S57AttributeSlot does not find it.
    if (slot < 0 || slot >= kS57Slots) return 0;
    return S57ClassRow(classCode).slots[slot];
}

const char* S57UnitName(int32_t unit) {
    if (unit < 0 || unit >= static_cast<int32_t>(std::size(kUnitNames))) return nullptr;
    return kUnitNames[unit];
}

const char* ChartText(int32_t index) {
    if (index < 0 || index >= kChartTextCount) return nullptr;
    return kTexts[index];
}
