// The engine's built-in S-57 catalogues: object classes (8-bit engine codes, alphabetical by
// acronym, upper-case S-57 acronyms first, then the vendor's lower-case ones) with the
// attribute slots that cells' presence masks refer to, attributes (engine codes 1 to 201) with
// their type letters, and the engine's text table (class names, enumeration texts). Constant
// data; chart files never change it. Used by the object walk, the presentation and the report.
#pragma once

#include <cstdint>

inline constexpr int32_t kS57ClassRowCount = 256;
inline constexpr int32_t kS57AttributeRowCount = 202;
inline constexpr int32_t kS57Slots = 64;
inline constexpr int32_t kChartTextCount = 1595;
// Enumeration texts take indexes 4 to this one.
inline constexpr int32_t kS57LastEnumText = 1244;

struct tS57ClassRow {
    char acronym[7];
    uint8_t point;
    uint8_t line;
    uint8_t area;
    uint8_t catalogueNumber;  // carried with the row; nothing reads them
    uint8_t group;
    uint16_t slots[kS57Slots];  // attribute codes in slot order; 0 empty
};
static_assert(sizeof(tS57ClassRow) == 140);

struct tS57AttributeRow {
    char acronym[8];
    uint16_t code;
    char type;  // 'A' to 'T': the stored encoding
    uint8_t unit;
    uint8_t unitClass;
    uint8_t reserved;
    uint16_t parameter;  // E and L: base of the enumeration texts; numbers: divisor
};
static_assert(sizeof(tS57AttributeRow) == 16);

// One entry of the engine's text table, as the tables list them.
struct tS57TextEntry {
    uint16_t index;
    const char* text;
};

const tS57ClassRow& S57ClassRow(int32_t code);
// Codes without a row (160 to 199, 215 and above) give class 214's "Unknown code" and
// "UNKNOWN S57 CODE": class codes come from chart files.
const char* S57ClassName(int32_t code);
const char* S57ClassDefinition(int32_t code);

// Null when no row holds the code.
const tS57AttributeRow* S57AttributeRow(int32_t code);
// The type letter; 0 for a code outside the catalogue.
char S57AttributeType(int32_t code);
// 0 with the row's parameter, unit and unit class; -1 for a code outside the catalogue.
int32_t S57AttributeScale(int32_t code, int32_t* divisor, int32_t* unit, int32_t* unitClass);
// The text of value of an enumeration attribute (E or L): null for value 0, for an unknown or
// non-enumeration attribute, and for a value past the attribute's own text range; "Data not
// available" for 254, "Unknown" for 255.
const char* S57EnumText(int32_t code, int32_t value);
// The slot of the attribute in the class row, -1 when absent (the scan stops at an empty slot).
int32_t S57AttributeSlot(int32_t classCode, int32_t code);
// The attribute code in the slot; 0 for an empty slot or a slot of 64 or more.
int32_t S57SlotAttribute(int32_t classCode, int32_t slot);
// The name of a unit number as the report shows it; null for units without a name.
const char* S57UnitName(int32_t unit);

// Entry i of the engine's text table; null for an empty entry or an index outside it.
const char* ChartText(int32_t index);
