// Reading the attributes of one chart object: the value decoder by type letter, the walk over
// an object's present attributes in slot order and the search for one attribute. Values are
// read straight from the chart through the read callbacks, so finding one attribute skips the
// ones stored before it. Used by the presentation passes and the object report.
#pragma once

#include <cstdint>

#include "charts/engine/ChartReader.h"
#include "charts/engine/ChartStatus.h"

inline constexpr tChartStatus kS57NoAttributes = 0x10008116;
inline constexpr tChartStatus kS57NotPresent = 0x10008117;
inline constexpr tChartStatus kS57NoMoreAttributes = 0x10008118;
inline constexpr tChartStatus kS57NotAvailable = 0x10008119;
inline constexpr tChartStatus kS57UnknownValue = 0x1000811a;
inline constexpr tChartStatus kS57BadAttribute = 0x811d;
inline constexpr tChartStatus kS57NotInCatalogue = 0x811e;
inline constexpr tChartStatus kS57NotFound = 0x811f;
inline constexpr tChartStatus kS57EmptySlot = 0x8120;

enum tS57ValueKind : uint8_t {
    kS57None = 0,
    kS57Enum = 1,
    kS57ByteList = 2,
    kS57Code = 3,
    kS57Real = 4,
    kS57Signed = 5,
    kS57Unsigned = 6,
    kS57ByteString = 7,
    kS57TextReference = 8,
    kS57LevelList = 9,
};

inline constexpr int32_t kS57MaxValueBytes = 256;
inline constexpr int32_t kS57MaxLevelEntries = 16;

// One entry of a display-level list (type 'D').
struct tS57LevelEntry {
    uint8_t flags = 0;
    int32_t placement = 0;
    int8_t x = 0;
    int8_t y = 0;
};

struct tS57AttributeValue {
    int16_t code = 0;  // 0 when nothing was read
    uint8_t kind = kS57None;
    uint8_t unit = 0;
    int32_t count = 0;  // bytes of kinds 2 and 7, entries of kind 9
    uint8_t bytes[kS57MaxValueBytes] = {};
    int32_t integer = 0;  // kinds 1, 3, 5, 6 (its bit pattern) and 8
    double real = 0;      // kind 4
    tS57LevelEntry levels[kS57MaxLevelEntries] = {};
};

// What the attribute reader needs of the object being examined (the object walk fills it).
struct tS57ObjectView {
    int32_t handle = 0;  // the chart's cursor handle
    uint8_t levelMin = 0;
    uint8_t levelMax = 0;
    uint8_t classCode = 0;
    int16_t attributeCount = 0;  // 0: none
    int32_t dataPosition = 0;    // of the attribute data
    int32_t readPosition = 0;    // of the current walk
    int32_t slot = -1;           // of the current walk; -1 before the first
    uint32_t mask[2] = {};       // presence bits of the class's 64 slots
    uint8_t depthUnit = 0;       // replaces unit 2 (metres) when not 0
};

// The fields of a display-level entry.
struct tS57LevelFields {
    int32_t mode = 0;       // flags bits 5 and 6
    int32_t level = 0;      // flags bits 0 to 3
    int32_t bit4 = 0;       // flags bit 4
    int32_t bit7 = 0;       // flags bit 7
    int32_t symbolSet = 0;  // placement bits 9 to 13
    int32_t rotation = 0;   // placement bits 0 to 8
    int32_t x = 0;
    int32_t y = 0;
};

// Decodes the value of attribute code stored at the cursor and advances it. Reserved values
// give kS57NotAvailable or kS57UnknownValue with the kind set; success otherwise, or
// kS57BadAttribute (code 0, or a type without a stored form), kS57NotInCatalogue.
tChartStatus S57ReadAttributeValue(int32_t code, const tS57ObjectView& object, tChartCursor& cursor,
                                   tS57AttributeValue* value);
// The next present attribute in slot order; first starts a new walk. kS57NoMoreAttributes at
// the end, kS57EmptySlot for a present slot without an attribute code.
tChartStatus S57NextAttribute(tS57ObjectView& object, tS57AttributeValue* value, bool first);
tChartStatus S57FindAttribute(const tS57ObjectView& object, tS57AttributeValue* value,
                              int32_t code);
// The first slot from slot on whose presence bit is set, or 64.
int32_t S57NextPresentSlot(int32_t slot, const tS57ObjectView& object);
bool S57SlotPresent(int32_t slot, const uint32_t mask[2]);
tS57LevelFields S57UnpackLevelEntry(const tS57LevelEntry& entry);
