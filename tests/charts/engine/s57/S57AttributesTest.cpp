/*
 * Checks how attribute values are decoded from stored bytes and how one attribute is found among
 * those of an object. Read decodes a single value at position 0, which covers reserved values,
 * divisors, units and level lists. ObjectAttributes builds a whole object, with a presence mask
 * saying which slots are filled and the values packed in slot order behind it. Finding a value
 * there means stepping over the ones stored before it, so these tests depend on the length of each
 * type as well as on its value.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "charts/engine/objects/ChartObjectWalk.h"
#include "charts/engine/s57/S57Attributes.h"
#include "charts/engine/s57/S57Catalogue.h"
#include "support/charts/ChartBytesSource.h"
#include "support/charts/ChartObjectWriter.h"

namespace {

constexpr int32_t kLights = 71;
constexpr int32_t kAnnotation = 201;
constexpr int32_t kRoadEdge = 208;

// Reads one value of the attribute from the bytes.
tChartStatus Read(int32_t code, const std::vector<uint8_t>& bytes, tS57AttributeValue* value,
                  const tS57ObjectView& object = {}) {
    // Kept in scope for the read, although the cursor is not given it.
    tChartBytesSource source(bytes);
    tChartCursor cursor;
    ChartCursorInit(cursor, 0, 0);
    return S57ReadAttributeValue(code, object, cursor, value);
}

TEST(S57Attributes, ReservedValuesOfEveryTypeLetter) {
    // Each type keeps its own codes for not available and unknown. Counted types use length bytes
    // 255 and 254, texts and G use 1 and 2, and numbers use the top two values of their range. For
    // H the range is signed, so 65535 is the ordinary value -1, and N reserves nothing at 65535.
    struct {
        const char* acronym;
        int32_t code;
        std::vector<uint8_t> bytes;
        tChartStatus status;
        uint8_t kind;
    } const cases[] = {
        {"DATEND A", 80, {255}, kS57NotAvailable, kS57ByteString},
        {"DATEND A", 80, {254}, kS57UnknownValue, kS57ByteString},
        {"DATEND A", 80, {2, 'a', 'b'}, kChartSuccess, kS57ByteString},
        {"fropen S", 167, {255}, kS57NotAvailable, kS57ByteString},
        {"CATACH L", 7, {255}, kS57NotAvailable, kS57ByteList},
        {"CATACH L", 7, {254}, kS57UnknownValue, kS57ByteList},
        {"COMCHA B", 74, AttributeScalar('B', 1), kS57NotAvailable, kS57TextReference},
        {"COMCHA B", 74, AttributeScalar('B', 2), kS57UnknownValue, kS57TextReference},
        {"OBJNAM T", 109, AttributeScalar('T', 3), kChartSuccess, kS57TextReference},
        {"BCNSHP E", 1, {255}, kS57NotAvailable, kS57Enum},
        {"BCNSHP E", 1, {254}, kS57UnknownValue, kS57Enum},
        {"atrb1 G", 193, AttributeScalar('G', 1), kS57NotAvailable, kS57Code},
        {"atrb1 G", 193, AttributeScalar('G', 2), kS57UnknownValue, kS57Code},
        {"VALACM H", 137, AttributeScalar('H', 32767), kS57NotAvailable, kS57Real},
        {"VALACM H", 137, AttributeScalar('H', 32766), kS57UnknownValue, kS57Real},
        {"VALACM H", 137, AttributeScalar('H', 65535), kChartSuccess, kS57Real},
        {"BURDEP J", 4, AttributeScalar('J', 65535), kS57NotAvailable, kS57Real},
        {"BURDEP J", 4, AttributeScalar('J', 65534), kS57UnknownValue, kS57Real},
        {"ELEVAT K", 85, AttributeScalar('K', 4294967295u), kS57NotAvailable, kS57Real},
        {"ELEVAT K", 85, AttributeScalar('K', 4294967294u), kS57UnknownValue, kS57Real},
        {"VALSOU M", 143, AttributeScalar('M', 2147483647u), kS57NotAvailable, kS57Real},
        {"VALSOU M", 143, AttributeScalar('M', 2147483646u), kS57UnknownValue, kS57Real},
        {"grnend N", 168, AttributeScalar('N', 65535), kChartSuccess, kS57Signed},
        {"MLTYLT O", 104, AttributeScalar('O', 65535), kS57NotAvailable, kS57Unsigned},
        {"MLTYLT O", 104, AttributeScalar('O', 65534), kS57UnknownValue, kS57Unsigned},
        {"CSCALE P", 78, AttributeScalar('P', 4294967295u), kS57NotAvailable, kS57Unsigned},
        {"CSCALE P", 78, AttributeScalar('P', 4294967294u), kS57UnknownValue, kS57Unsigned},
        {"realen F", 182, {1, 2, 3, 4}, kS57BadAttribute, kS57None},
        {"code 0", 0, {1}, kS57BadAttribute, kS57None},
        {"code 202", 202, {1}, kS57NotInCatalogue, kS57None},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.acronym);
        // A new value for each case, so that a kind left by the previous read can't pass. The kind
        // is expected even where the value is reserved; it stays kS57None only where the attribute
        // can't be decoded.
        tS57AttributeValue value;
        EXPECT_EQ(Read(c.code, c.bytes, &value), c.status);
        EXPECT_EQ(value.kind, c.kind);
    }
}

TEST(S57Attributes, NumbersAreDividedByTheirDivisor) {
    // Types with a divisor fill real and the others integer; the unused field is expected to be 0.
    // K must be read as unsigned: taken as signed, 3000000000 would come out negative. N is not
    // sign-extended, so 40000 does not turn into -25536.
    struct {
        int32_t code;
        std::vector<uint8_t> bytes;
        double real;
        int32_t integer;
    } const cases[] = {
        {4, AttributeScalar('J', 123), 12.3, 0},             // BURDEP, divisor 10
        {104, AttributeScalar('O', 7), 0, 7},                // MLTYLT, divisor 1
        {143, AttributeScalar('M', 0xFFFFFF9Cu), -1.0, 0},   // VALSOU -100, divisor 100
        {85, AttributeScalar('K', 3000000000u), 3e8, 0},     // ELEVAT, unsigned
        {78, AttributeScalar('P', 4000000000u), 0, -294967296},  // CSCALE: the bit pattern
        {168, AttributeScalar('N', 40000), 0, 40000},        // grnend
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        tS57AttributeValue value;
        EXPECT_EQ(Read(c.code, c.bytes, &value), kChartSuccess);
        // A tolerance is needed because 12.3 has no exact binary form.
        EXPECT_NEAR(value.real, c.real, 1e-9);
        EXPECT_EQ(value.integer, c.integer);
    }
}

TEST(S57Attributes, MetreUnitsTakeTheObjectsDepthUnit) {
    // Only attributes measured in metres follow the object. Depth unit 0 leaves them at 2, while 3
    // and 4 replace it. Codes 79, 110 and 1 keep their own units 8, 5 and 0 whatever the object
    // says.
    struct {
        int32_t code;
        uint8_t depthUnit;
        uint8_t unit;
    } const cases[] = {
        {143, 0, 2}, {143, 3, 3}, {143, 4, 4}, {79, 3, 8}, {110, 4, 5}, {1, 3, 0},
    };
    for (const auto& c : cases) {
        tS57ObjectView object;
        object.depthUnit = c.depthUnit;
        tS57AttributeValue value;
        // The status is ignored: the same four bytes serve all the types, and only the unit is of
        // interest.
        Read(c.code, {1, 0, 0, 0}, &value, object);
        EXPECT_EQ(value.unit, c.unit) << c.code << " " << int{c.depthUnit};
    }
}

TEST(S57Attributes, LevelListsRepeatTheirPreviousEntry) {
    tS57ObjectView object;
    // The list stores no count that the test supplies; it follows from the range, 4 - 2 + 1 = 3.
    // The fourth entry, all nines, must therefore be left unread.
    object.levelMin = 2;
    object.levelMax = 4;
    const auto bytes = AttributeLevels(
        {{false, 0x75, 0x2A05, -3, 4}, {true}, {false, 0x90, 0x0203, 1, -1}, {false, 9, 9, 9, 9}});
    tS57AttributeValue value;
    ASSERT_EQ(Read(164, bytes, &value, object), kChartSuccess);
    ASSERT_EQ(value.count, 3);
    // The second entry only says repeat, so it takes over the placement of the first.
    EXPECT_EQ(value.levels[1].placement, 0x2A05);
    EXPECT_EQ(value.levels[2].flags, 0x90);
    // 0x75 is 0111 0101 in binary: bit 7 is 0, bits 6 and 5 give mode 3, bit 4 is 1 and the low
    // four bits give level 5. 0x2A05 shifted right by nine is 21, the symbol set, and its low nine
    // bits are 5, the rotation.
    const tS57LevelFields f = S57UnpackLevelEntry(value.levels[0]);
    EXPECT_EQ(std::vector<int32_t>({f.mode, f.level, f.bit4, f.bit7, f.symbolSet, f.rotation, f.x,
                                    f.y}),
              std::vector<int32_t>({3, 5, 1, 0, 21, 5, -3, 4}));
    object.levelMax = 1;  // below the lowest: no entries
    EXPECT_EQ(Read(164, bytes, &value, object), kChartSuccess);
    EXPECT_EQ(value.count, 0);
}

// An object of the class whose attribute data sit at position 8.
class ObjectAttributes : public ::testing::Test {
protected:
    // Slots must be given in ascending order with the data in the same order, since the values
    // carry no code and are matched to the mask by position alone.
    void Build(int32_t cls, const std::vector<int32_t>& slots, const std::vector<uint8_t>& data) {
        mBytes.assign(8, 0);
        mBytes.insert(mBytes.end(), data.begin(), data.end());
        // Zero bytes stand on both sides of the data, so a read that starts or ends in the wrong
        // place meets zeros and not a plausible value.
        mBytes.resize(mBytes.size() + 8);
        mObject.classCode = static_cast<uint8_t>(cls);
        // Despite its name, attributeCount holds the length of the data in bytes, not a number of
        // attributes.
        mObject.attributeCount = static_cast<int16_t>(data.size());
        mObject.dataPosition = 8;
        PresenceMask(slots, mObject.mask);
    }

    std::vector<uint8_t> mBytes;
    tS57ObjectView mObject;
};

TEST_F(ObjectAttributes, FindSkipsTheAttributesStoredBefore) {
    // Fixed and counted sizes are mixed on purpose. To reach slot 6, the search passes 4 bytes of
    // P and two counted values of 3 bytes, so it lands 10 bytes into the data. The lone 255 in
    // slot 19 is a reserved value, not a length, and must be passed as one byte for 193 to read
    // 500.
    Build(kLights, {0, 2, 3, 6, 11, 12, 19, 26},
          Concat({AttributeScalar('P', 77), AttributeCounted({1, 3}), AttributeCounted({'2', '4'}),
                  AttributeScalar('J', 123), AttributeScalar('O', 7), AttributeScalar('T', 1),
                  {255}, AttributeScalar('G', 500)}));
    tChartBytesSource source(mBytes);
    struct {
        int32_t code;
        tChartStatus status;
        std::string text;
    } const cases[] = {
        {191, kChartSuccess, "u77"},         {72, kChartSuccess, "b1,3"},
        {80, kChartSuccess, "b50,52"},       {90, kChartSuccess, "r12.3"},
        {104, kChartSuccess, "u7"},          {109, kS57NotAvailable, "t1"},
        {131, kS57NotAvailable, "b"},        {193, kChartSuccess, "g500"},
        {35, kS57NotPresent, ""},            {1, kS57NotPresent, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        tS57AttributeValue value;
        EXPECT_EQ(S57FindAttribute(mObject, &value, c.code), c.status);
        // The leading letter records the kind, so the right number under the wrong kind still
        // fails. An absent attribute leaves the kind unset and the text empty.
        std::string text;
        switch (value.kind) {
            case kS57Unsigned:
                text = "u" + std::to_string(value.integer);
                break;
            case kS57ByteList:
            case kS57ByteString:
                text = "b";
                for (int32_t i = 0; i < value.count; ++i)
                    text += (i ? "," : "") + std::to_string(value.bytes[i]);
                break;
            case kS57Real: {
                char buffer[32];
                std::snprintf(buffer, sizeof buffer, "r%.1f", value.real);
                text = buffer;
                break;
            }
            case kS57TextReference:
                text = "t" + std::to_string(value.integer);
                break;
            case kS57Code:
                text = "g" + std::to_string(value.integer);
                break;
            default:
                break;
        }
        EXPECT_EQ(text, c.text);
    }
    // The mask still has its bits set, so the zero length alone decides the result.
    mObject.attributeCount = 0;
    tS57AttributeValue value;
    EXPECT_EQ(S57FindAttribute(mObject, &value, 191), kS57NoAttributes);
}

TEST_F(ObjectAttributes, AWalkVisitsThePresentSlotsInOrder) {
    // Slot 40 is marked present, but no bytes are stored for it.
    Build(kLights, {0, 40}, AttributeScalar('P', 5));
    tChartBytesSource source(mBytes);
    tS57AttributeValue value;
    EXPECT_EQ(S57NextAttribute(mObject, &value, true), kChartSuccess);
    EXPECT_EQ(value.code, 191);
    EXPECT_EQ(value.integer, 5);
    // Slot 40 of a light holds no attribute.
    EXPECT_EQ(S57NextAttribute(mObject, &value, false), kS57EmptySlot);
    // The walk keeps its place in the object itself, so one object can't serve two walks at once.
    EXPECT_EQ(mObject.slot, 40);
    EXPECT_EQ(S57NextAttribute(mObject, &value, false), kS57NoMoreAttributes);
    // A new walk starts again at slot 0.
    EXPECT_EQ(S57NextAttribute(mObject, &value, true), kChartSuccess);
    EXPECT_EQ(value.code, 191);
}

TEST_F(ObjectAttributes, LevelListsAreSkippedByTheirEntries) {
    Build(kAnnotation, {1, 3, 4},
          Concat({AttributeScalar('T', 9),
                  AttributeLevels({{false, 1, 2, 3, 4}, {true}, {false, 5, 6, 7, 8}}),
                  AttributeScalar('O', 4242)}));
    // The range has to be set before the search: it says that the list in slot 3 has three
    // entries. With another range the search would leave the list at the wrong byte and misread
    // the 4242 behind it.
    mObject.levelMin = 0;
    mObject.levelMax = 2;
    tChartBytesSource source(mBytes);
    tS57AttributeValue value;
    EXPECT_EQ(S57FindAttribute(mObject, &value, 188), kChartSuccess);  // sourid
    EXPECT_EQ(value.integer, 4242);
}

TEST_F(ObjectAttributes, ATypeWithoutAStoredFormStopsTheSearch) {
    // Slot 12 is realen, whose type F has no known size, so nothing stored behind it can be
    // located. With slot 13 alone, as in the second build, the same rdunit is found.
    Build(kRoadEdge, {12, 13}, {1, 2, 3, 4, 5});
    tChartBytesSource source(mBytes);
    tS57AttributeValue value;
    EXPECT_EQ(S57FindAttribute(mObject, &value, 182), kS57BadAttribute);  // realen itself
    EXPECT_EQ(S57FindAttribute(mObject, &value, 181), kS57BadAttribute);  // rdunit after it
    Build(kRoadEdge, {13}, {2});
    EXPECT_EQ(S57FindAttribute(mObject, &value, 181), kChartSuccess);
}

TEST(S57Attributes, PresenceBitsOfTheThreeSlotRanges) {
    // Slots 0 to 31 run from the top bit of the first word down. In the second word the halves are
    // swapped: 32 to 47 run down the low half from 0x8000, and 48 to 63 down the high half. Slot
    // 40, for example, is 0x8000 >> 8 = 0x80.
    struct {
        int32_t slot;
        uint32_t mask[2];
    } const cases[] = {
        {0, {0x80000000u, 0}}, {31, {1, 0}}, {32, {0, 0x00008000u}}, {47, {0, 1}},
        {48, {0, 0x80000000u}}, {63, {0, 0x00010000u}},
    };
    for (const auto& c : cases) {
        tS57ObjectView object;
        object.mask[0] = c.mask[0];
        object.mask[1] = c.mask[1];
        EXPECT_EQ(S57NextPresentSlot(0, object), c.slot);
        // kS57Slots means that no further slot is set. For slot 63 the search even begins past the
        // last bit and must still give it.
        EXPECT_EQ(S57NextPresentSlot(c.slot + 1, object), kS57Slots);
    }
}

TEST(S57Attributes, AnObjectViewCarriesTheWalkedObject) {
    tChartObjectRecord object;
    object.levelMin = 2;
    object.levelMax = 9;
    object.classCode = 71;
    // Too large for the view's 16-bit field, where a plain cast would give -25536; the view holds
    // it at 32767 instead.
    object.attributeLength = 40000;
    object.attributePosition = 123;
    object.presenceMask[1] = 5;
    object.unitKind = 4;
    const tS57ObjectView view = S57ObjectViewOf(object, 0x20000);
    // The handle is wider than 16 bits, so a narrowed copy would lose it.
    EXPECT_EQ(view.handle, 0x20000);
    EXPECT_EQ(view.attributeCount, 32767);
    EXPECT_EQ(view.dataPosition, 123);
    EXPECT_EQ(view.mask[1], 5u);
    EXPECT_EQ(view.depthUnit, 4);
}

}  // namespace
