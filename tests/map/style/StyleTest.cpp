/*
 * Checks the readers of style, geometry, name and definition records: a spec is written to bytes,
 * read through a record stream and compared field by field. A style is read in two roles. The
 * first read takes the definition's record with its tag words and remembers an id; later reads
 * into a copy take feature records, whose parts follow from that id, so the definition has to be
 * read first. Random tests repeat this over many tag combinations, and some show that one copy,
 * reset between records, reads like a fresh one.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "base/text/Char16.h"
#include "map/file/MapRecordStream.h"
#include "map/search/MapSearchHooks.h"
#include "map/style/AreaStyle.h"
#include "map/style/FeatureDefinition.h"
#include "map/style/FeatureName.h"
#include "map/style/LineStyle.h"
#include "map/style/PointStyle.h"
#include "map/style/ValueTable.h"
#include "support/MapStyleWriter.h"

namespace {

// Narrows each character to one char, which is enough for the plain ASCII texts used here; higher
// codes would lose their upper bits.
std::string _Text(const tString& text) {
    std::string s;
    for (int32_t i = 0; i < text.Length(); ++i) s += static_cast<char>(tChar16::Code(text.At(i)));
    return s;
}

// Element by element, as the renderers read them.
template <class tArray>
void _ExpectSameArray(const tArray& a, const tArray& b) {
    // The counts have to match before the loop indexes both arrays by the count of the first. A
    // fatal failure leaves only this helper, so the caller goes on with its next comparison.
    ASSERT_EQ(a.Count(), b.Count());
    for (int32_t i = 0; i < a.Count(); ++i) EXPECT_TRUE(a[i] == b[i]) << i;
}

// Compares the fields without asking which of them a tag announced, so a value left behind by an
// earlier record counts as a difference too.
void _ExpectSameGeometryStyle(const tGeometryStyle& g, const tGeometryStyle& h) {
    EXPECT_EQ(g.mPoint, h.mPoint);
    EXPECT_EQ(g.mValue, h.mValue);
    EXPECT_EQ(g.mSignedByte, h.mSignedByte);
    EXPECT_EQ(g.mByte, h.mByte);
    EXPECT_EQ(g.mValueWord, h.mValueWord);
    EXPECT_EQ(g.mSegment, h.mSegment);
    EXPECT_EQ(g.mSizeMode, h.mSizeMode);
}

// Compares the single fields and then the five arrays. The reuse tests need both, because a record
// cut short may leave the count right and the arrays wrong, or the other way round.
void _ExpectSameGeometry(const tGeometry& g, const tGeometry& h) {
    EXPECT_EQ(g.mCount, h.mCount);
    EXPECT_EQ(g.mByte, h.mByte);
    EXPECT_EQ(g.mValueWord, h.mValueWord);
    EXPECT_EQ(g.mFormat, h.mFormat);
    _ExpectSameArray(g.mPoints, h.mPoints);
    _ExpectSameArray(g.mValues, h.mValues);
    _ExpectSameArray(g.mSignedBytes, h.mSignedBytes);
    _ExpectSameArray(g.mBytes, h.mBytes);
    _ExpectSameArray(g.mSegments, h.mSegments);
}

// A record stream over written bytes.
class tRecord {
public:
    // The stream is built over mBuffer, so mBuffer has to be declared before mStream: members are
    // initialised in order of declaration, and swapping the two would hand the stream a buffer not
    // yet made. The version defaults to 6, from which definitions carry their second flag byte.
    explicit tRecord(const tMapBytes& bytes, int16_t version = 6)
        : mBuffer(_Buffer(bytes.mBytes)),
          mStream(mBuffer, static_cast<int32_t>(bytes.Size()), version) {}
    tMapRecordStream& operator*() { return mStream; }
    tMapRecordStream* operator->() { return &mStream; }
    // True when the reader stopped exactly at the end. The position check catches bytes left
    // unread, and the overrun check catches a reader that asked for more than the record holds.
    bool ReadAll() const {
        return mStream.ReadPosition() == mStream.RecordSize() && !mStream.Overran();
    }

private:
    static tRefArray<uint8_t> _Buffer(const std::vector<uint8_t>& bytes) {
        tRefArray<uint8_t> buffer = tRecord::MakeBuffer(bytes);
        return buffer;
    }
    // Takes the buffer from the stream class's own MakeBuffer, which leaves its allocation to that
    // class, and then copies the written bytes in from index 0.
    static tRefArray<uint8_t> MakeBuffer(const std::vector<uint8_t>& bytes) {
        tRefArray<uint8_t> buffer =
            tMapRecordStream::MakeBuffer(static_cast<int32_t>(bytes.size()));
        for (size_t i = 0; i < bytes.size(); ++i) buffer[static_cast<int32_t>(i)] = bytes[i];
        return buffer;
    }
    tRefArray<uint8_t> mBuffer;
    tMapRecordStream mStream;
};

// Word k of every map is "w<k>".
tString _FakeWord(int16_t mapIndex, int32_t word) {
    // Index -1 is what a style has before it is given a map, and it yields empty words. Other
    // indexes are ignored: word 4 is "w4" in map 0 as in map 3.
    if (mapIndex == -1) return tString();
    return tString(("w" + std::to_string(word)).c_str());
}

// Puts the fake word lookup in place before each test and removes it afterwards. The hooks are set
// through a free function and not held by the fixture, so without the TearDown they would stay in
// force for tests that run later.
class StyleTest : public testing::Test {
protected:
    void SetUp() override {
        tMapSearchHooks hooks;
        hooks.getMapLabelText = &_FakeWord;
        SetMapSearchHooks(&hooks);
    }
    void TearDown() override { SetMapSearchHooks(nullptr); }
};

TEST_F(StyleTest, LineLabelGivesTheValueInMetresForUnitOneAndInFeetOtherwise) {
    struct Case {
        int16_t integer;
        uint8_t fraction;
        int32_t unit;
        const char* label;
    };
    // The fraction counts 256ths: 200 is 0.78125 and 128 is exactly one half, which rounds up to
    // "1". Unit 1 gives metres; units 0 and 2 both give feet, so the choice is between 1 and
    // anything else. The value is converted before it is rounded: rounding 12.78 m to 13 first
    // would give 42.65 ft and the label "43".
    const Case cases[] = {
        {12, 200, 1, "13"},                     // 12.78 rounded at one half
        {12, 200, 0, "42"},                     // 12.78125 m = 41.93 ft
        {12, 100, 1, "12"}, {-3, 0, 2, "-10"},  // -9.84 ft
        {0, 128, 1, "1"},
    };
    for (const Case& c : cases) {
        tLineStyleSpec spec;
        // Tag bit 0x0008 announces the value, so the record holds no other part.
        spec.mTag = 0x0008;
        spec.valueInteger = c.integer;
        spec.valueFraction = c.fraction;
        tMapBytes bytes;
        WriteStyleObject(bytes, spec);
        tRecord record(bytes);
        tLineStyle style;
        ReadStyleObject(*record, &style);
        tString label;
        style.GetLabel(&label, c.unit);
        EXPECT_EQ(_Text(label), c.label) << c.integer << " " << int(c.fraction) << " " << c.unit;
    }
}

TEST_F(StyleTest, LineLabelIsBuiltOnceAndTheFirstUnitWins) {
    tLineStyle style;
    style.mValue = tByteAndWord{12, 200};
    tString label;
    // This call builds the text and keeps it. The second call asks for feet but gets the kept "13"
    // instead of "42", so the unit has to be right the first time a label is asked for.
    style.GetLabel(&label, 1);
    style.GetLabel(&label, 0);
    EXPECT_EQ(_Text(label), "13");
}

TEST_F(StyleTest, LineValueOfZeroAndZeroHasNoValueAndLabelsFromItsWords) {
    tLineStyleSpec spec;
    // Announces both a value and a word list, but the value is left at zero and zero, which stands
    // for none. The label then comes from the words, joined by a space, and not from a "0".
    spec.mTag = 0x0008 | 0x0200;
    spec.words = {4, 2};
    tMapBytes bytes;
    WriteStyleObject(bytes, spec);
    tRecord record(bytes);
    tLineStyle style;
    ReadStyleObject(*record, &style);
    EXPECT_FALSE(style.mValue.HasValue());
    tString label;
    style.mMapIndex = 3;
    style.GetLabel(&label, 1);
    EXPECT_EQ(_Text(label), "w4 w2");

    // Takes over only the words, so the label is built anew with the default map index. Two empty
    // words still get their joining space, hence the label " " and not an empty text.
    tLineStyle noMap = tLineStyle();
    noMap.mWords = style.mWords;
    noMap.GetLabel(&label, 1);
    EXPECT_EQ(_Text(label), " ");  // map index -1: empty words
}

TEST_F(StyleTest, PointLabelsJoinTheirWordLists) {
    tPointStyle style;
    // Any index other than -1 will do here; with -1 the fake lookup would return empty words and
    // both labels would lack their text.
    style.mMapIndex = 0;
    style.mWords = tRefArray<int32_t>::Make(2);
    style.mWords[0] = 1;
    style.mWords[1] = 5;
    style.mSecondWords = tRefArray<int32_t>::Make(1);
    style.mSecondWords[0] = 9;
    tString label;
    style.GetLabel(&label);
    EXPECT_EQ(_Text(label), "w1 w5");
    style.mWords[0] = 7;  // the first label is cached
    style.GetLabel(&label);
    EXPECT_EQ(_Text(label), "w1 w5");
    style.GetSecondLabel(&label);
    EXPECT_EQ(_Text(label), "w9");
    style.mSecondWords[0] = 8;  // the second is built anew
    style.GetSecondLabel(&label);
    EXPECT_EQ(_Text(label), "w8");
}

TEST_F(StyleTest, ALoadedStyleReadsItsRememberedIdAsTheTagWordAndNoTagWords) {
    tAreaStyleSpec spec;
    // The two tags belong to different records. mFeatureTag is stored in the definition and
    // decides the parts of the feature records that follow it; mTag decides the parts of the
    // definition's own record.
    spec.mFeatureTag = 0x01 | 0x10;  // every feature record: a label and a word
    spec.mTag = 0x08;                // the definition's own record: a value
    spec.valueInteger = 5;
    spec.valueFraction = 1;
    tMapBytes definition;
    WriteStyleObject(definition, spec);
    tRecord first(definition);
    tAreaStyle style;
    ReadStyleObject(*first, &style);
    EXPECT_TRUE(first.ReadAll());
    // The id is the feature tag 0x11 with bit 15 added. That bit marks the style as loaded, and
    // the next read then takes its parts from the id instead of looking for tag words.
    EXPECT_EQ(style.StyleId(), 0x8011);
    EXPECT_EQ(style.mFlags, 0x08);
    EXPECT_EQ(style.mValue.mInteger, 5);

    spec.label = "Lake";
    spec.word = 77;
    tMapBytes feature;
    WriteFeatureRecord(feature, spec, spec.mFeatureTag);
    // One length byte, the four letters of "Lake", and one byte for 77. If tag words were written
    // too, the size would be larger.
    EXPECT_EQ(feature.Size(), 1 + 4 + 1u);  // no tag words
    tRecord second(feature);
    // The copy carries the remembered id with it. Reading this record into a newly made style
    // would take the length and letters of the label for tag words.
    tAreaStyle copy = style;
    ReadStyleObject(*second, &copy);
    EXPECT_TRUE(second.ReadAll());
    EXPECT_EQ(_Text(copy.mLabel), "Lake");
    EXPECT_EQ(copy.mWord, 77u);
    // A feature record has no flags of its own, so 0x08 still describes the definition's record,
    // although a label and a word have been read since.
    EXPECT_EQ(copy.mFlags, 0x08);  // kept from the first reading
    EXPECT_EQ(copy.StyleId(), 0x8011);
}

TEST_F(StyleTest, SegmentRecordsCarryTheirCountInTheLowNibbleOrInTheNextByte) {
    struct Case {
        std::vector<uint8_t> bytes;
        uint8_t type;
        uint8_t count;
        int32_t length;
    };
    // The high nibble is the type and the low nibble the count, where 15 means that the count is
    // in the next byte. 0x2F, 40 is type 2 with count 40, and with four one-byte values the length
    // is 1 + 1 + 4 = 6. 0x53 is type 5 with count 3 and has length 1 + 2 = 3. 0x9F, 2 shows that
    // the longer form is accepted for a small count as well.
    const Case cases[] = {
        {{0x2F, 40, 0x03, 0x05, 0x07, 0x09}, 2, 40, 6},  // type 2: four varints
        {{0x53, 0x03, 0x05}, 5, 3, 3},                   // type 5: two varints
        {{0x9F, 0x02}, 9, 2, 2},                         // type 9: none
        {{0x00}, 0, 0, 1},
    };
    for (const Case& c : cases) {
        tMapBytes bytes;
        bytes.Bytes(c.bytes);
        tRecord record(bytes);
        tSegmentRecord segment;
        ReadSegmentRecord(*record, &segment);
        EXPECT_EQ(segment.mType, c.type);
        EXPECT_EQ(segment.mCount, c.count);
        EXPECT_EQ(record->ReadPosition(), c.length);
    }
    // The type alone fixes how many values follow, so a wrong number here would shift the reading
    // of all that comes after the segment.
    EXPECT_EQ(tSegmentRecord::ValueCount(8), 4);
    EXPECT_EQ(tSegmentRecord::ValueCount(4), 2);
    EXPECT_EQ(tSegmentRecord::ValueCount(0), 0);
}

TEST_F(StyleTest, GeometryRecordsRoundTripInEveryFormat) {
    // A fixed seed lets a failing round come back when the same build runs again.
    std::mt19937 random(11);
    for (int round = 0; round < 300; ++round) {
        // Bit 15 is set in each round and the bits of 0x6F are drawn at random. About one round in
        // four adds 0x100, which leaves the arrays out of the geometry, as the checks below
        // expect.
        const uint32_t format = 0x8000 | (random() & 0x6F) | ((random() % 4 == 0) ? 0x100 : 0);
        tGeometrySpec spec;
        const size_t n = 1 + random() % 12;
        // The first point uses the full 32-bit range, the later ones 16 bits. The later ones are
        // expected back just as given here, not added up to positions.
        spec.points.push_back({static_cast<int32_t>(random()), static_cast<int32_t>(random())});
        double value = (random() % 1000) / 4.0;
        spec.values.push_back(value);
        for (size_t i = 1; i < n; ++i) {
            spec.points.push_back({static_cast<int16_t>(random()), static_cast<int16_t>(random())});
            // The steps are zero or more, up to 49.875, so the values of one geometry do not fall
            // from one point to the next.
            value += (random() % 400) / 8.0;
            spec.values.push_back(value);
        }
        for (size_t i = 0; i < n; ++i) {
            spec.signedBytes.push_back(static_cast<int8_t>(random()));
            spec.bytes.push_back(static_cast<uint8_t>(random()));
        }
        // Counts run from 1 to 20 and so use both forms, the nibble up to 14 and the extra byte
        // from 15. Four values are supplied for each segment, the largest number a type calls for
        // in the tests above; types that need fewer leave the rest unused.
        for (size_t i = 0; i < n; ++i)
            spec.segments.push_back(tSegmentSpec{static_cast<uint8_t>(random() % 10),
                                                 static_cast<uint8_t>(1 + random() % 20),
                                                 {1, -2, 300, -40000}});
        spec.trailingByte = 0x5A;
        tMapBytes bytes;
        spec.Write(bytes, format, true);
        tRecord record(bytes);
        tGeometry geometry;
        ASSERT_TRUE(ReadGeometry(*record, static_cast<uint16_t>(format), true, &geometry));
        // Ends the test at the first format read wrongly, since the fields compared below would
        // mean little after a slip in position. The format is printed in hex because its bits are
        // what matters.
        ASSERT_TRUE(record.ReadAll()) << std::hex << format;
        EXPECT_EQ(geometry.mCount, static_cast<int32_t>(n));
        // Bit 0x100 overrules the bits of the single arrays, so with it the arrays have to be
        // absent even where their own bits are set.
        const bool arrays = !(format & 0x100);
        EXPECT_EQ(static_cast<bool>(geometry.mPoints), arrays && (format & 0x01));
        EXPECT_EQ(static_cast<bool>(geometry.mValues), arrays && (format & 0x02));
        EXPECT_EQ(static_cast<bool>(geometry.mSegments),
                  arrays && (format & 0x20) && (format & 0xFF) < 0x80);
        // The array is part of the loop condition, so formats without it skip the comparison
        // instead of indexing an array that is not there.
        for (size_t i = 0; i < n && geometry.mPoints; ++i) {
            EXPECT_EQ(geometry.mPoints[static_cast<int32_t>(i)].mX, spec.points[i].x);
            EXPECT_EQ(geometry.mPoints[static_cast<int32_t>(i)].mY, spec.points[i].y);
        }
        for (size_t i = 0; i < n && geometry.mValues; ++i)
            EXPECT_NEAR(geometry.mValues[static_cast<int32_t>(i)], spec.values[i], 0.01);
        for (size_t i = 0; i < n && geometry.mSignedBytes; ++i)
            EXPECT_EQ(geometry.mSignedBytes[static_cast<int32_t>(i)], spec.signedBytes[i]);
        for (size_t i = 0; i < n && geometry.mBytes; ++i)
            EXPECT_EQ(geometry.mBytes[static_cast<int32_t>(i)], spec.bytes[i]);
        // Format bit 0x40 adds one byte to the record, which ends up in mByte. It is checked with
        // and without 0x100, so it does not depend on the arrays.
        if (format & 0x40) {
            EXPECT_EQ(geometry.mByte, 0x5A);
        }
        // One wrong rule tends to fail in many rounds, so the loop stops after the first round
        // that fails.
        if (HasFailure()) break;
    }
}

TEST_F(StyleTest, GeometryPointCountsBeyondTheRecordAreRefused) {
    tMapBytes bytes;
    // The count claims 100000 points, while the bytes hold one full point and one short pair. The
    // reader has to refuse the count, leave mCount at 0 and mark the stream as overrun, so that a
    // caller can tell this from an empty geometry.
    bytes.VarUInt(100000).Point(1, 2).CompactPair(1, 1);
    tRecord record(bytes);
    tGeometry geometry;
    EXPECT_FALSE(ReadGeometry(*record, 0x8001, true, &geometry));
    EXPECT_EQ(geometry.mCount, 0);
    EXPECT_TRUE(record->Overran());
}

TEST_F(StyleTest, ValueTableGivesNoValueForZeroMissingArraysAndOutsidePoints) {
    tGeometry geometry;
    geometry.mCount = 3;
    geometry.mValues = tRefArray<float>::Make(3);
    geometry.mValues[0] = 2.5f;
    // Zero stands for no value, while the negative value at index 2 is a real one: a test for
    // "greater than zero" in the table would lose it.
    geometry.mValues[1] = 0.0f;
    geometry.mValues[2] = -1.0f;
    geometry.mSignedBytes = tRefArray<int8_t>::Make(3);
    geometry.mSignedBytes[2] = -45;
    tValueTable table(geometry);
    EXPECT_EQ(table.ValueAt(0), 2.5f);
    EXPECT_EQ(table.ValueAt(1), tValueTable::kNoValue);
    EXPECT_EQ(table.ValueAt(2), -1.0f);
    EXPECT_EQ(table.ValueAt(3), tValueTable::kNoValue);
    // Points on both sides of the range give kNoValue, so callers can ask without checking the
    // index first.
    EXPECT_EQ(table.ValueAt(-1), tValueTable::kNoValue);
    EXPECT_EQ(table.FlagAt(2), -45);
    EXPECT_EQ(table.FlagAt(9), 0);
    // A default geometry has neither array. Missing values give kNoValue, but missing flags give
    // 0, so a flag of 0 does not tell whether there was one.
    EXPECT_EQ(tValueTable(tGeometry()).ValueAt(0), tValueTable::kNoValue);
    EXPECT_EQ(tValueTable(tGeometry()).FlagAt(0), 0);
}

TEST_F(StyleTest, FeatureNamesAreEqualWhenTheirFourTextsAre) {
    tMapBytes bytes;
    // An empty text in third place shows that it still takes its place in the record; if it were
    // skipped, "X" would land one slot too early.
    for (const char* text : {"Main", "St", "", "X"}) bytes.String(text);
    bytes.U24(0x123456);
    tRecord record(bytes);
    tFeatureName name;
    ReadFeatureName(*record, &name);
    EXPECT_TRUE(record.ReadAll());
    EXPECT_EQ(name.mValue, 0x123456u);
    tFeatureName other = name;
    // The number takes no part in the comparison: names with 0x123456 and 1 are equal as long as
    // the texts are.
    other.mValue = 1;
    EXPECT_TRUE(name.Equals(other));
    // Changes only the last text, which a comparison stopping after three would miss.
    other.mTexts[3] = tString("Y");
    EXPECT_FALSE(name.Equals(other));
}

TEST_F(StyleTest, DefinitionsCarryTheSecondFlagByteFromVersionSix) {
    tDefinitionSpec spec;
    spec.type = 9;  // no style
    spec.name = "Cat";
    spec.secondName = "Sub";
    spec.upperLimit = 12.5;
    spec.lowerLimit = 0.25;
    spec.layer = 400;
    spec.lowestLayer = 300;
    spec.passCount = 3;
    spec.flags = 0x82;
    spec.secondFlags = 0x11;
    // The same spec is encoded and read under both versions, and the number has to reach the
    // writer and the stream alike. If they disagreed over the second flag byte, ReadAll would find
    // one byte too many or too few.
    for (uint16_t version : {5, 6}) {
        tMapBytes bytes;
        bytes.Bytes(spec.Encode(version));
        tRecord record(bytes, static_cast<int16_t>(version));
        tFeatureDefinition definition;
        ReadFeatureDefinition(*record, &definition);
        EXPECT_TRUE(record.ReadAll()) << version;
        EXPECT_EQ(definition.mType, 9);
        EXPECT_EQ(_Text(definition.mName), "Cat");
        EXPECT_EQ(_Text(definition.mSecondName), "Sub");
        EXPECT_EQ(definition.mUpperLimit, 12.5f);
        EXPECT_EQ(definition.mLowerLimit, 0.25f);
        EXPECT_EQ(definition.mLayer, 400);
        EXPECT_EQ(definition.mLowestLayer, 300);
        EXPECT_EQ(definition.mPassCount, 3);
        EXPECT_EQ(definition.mFlags, 0x82);
        // Version 5 has no such byte, so the field stays 0 although the spec says 0x11.
        EXPECT_EQ(definition.mSecondFlags, version >= 6 ? 0x11 : 0);
        EXPECT_FALSE(definition.mStyle);
    }
}

// Random styles through the writer and the reader, in both roles.
class StyleRoundTrip : public StyleTest {
protected:
    // A random subset of the mask's bits, used to draw tags: each bit is in or out independently,
    // and bits outside the mask stay clear.
    uint32_t Bits(uint32_t mask) { return mRandom() & mask; }
    // Draws a width of 1 to 28 bits first and then a number below that power of two: width 3 gives
    // 0 to 7. Small numbers come up often this way, while a plain 28-bit draw would nearly always
    // be large and leave the short encodings almost untried.
    uint32_t Word() { return mRandom() % (1u << (1 + mRandom() % 28)); }
    // Zero to four entries, so the empty list is among the cases.
    std::vector<uint32_t> Words() {
        std::vector<uint32_t> list(mRandom() % 5);
        for (uint32_t& w : list) w = Word();
        return list;
    }
    // Zero to five copies of one letter. The empty name comes up about once in six, which matters
    // because a reader may treat it differently from a missing one.
    std::string Name() {
        return std::string(mRandom() % 6, static_cast<char>('a' + mRandom() % 26));
    }
    // The arrays are signed and the specs unsigned, so each entry is cast before it is compared.
    // The count is checked first because the loop runs over the expected list.
    static void ExpectList(const tRefArray<int32_t>& list, const std::vector<uint32_t>& expected) {
        ASSERT_EQ(list.Count(), static_cast<int32_t>(expected.size()));
        for (size_t i = 0; i < expected.size(); ++i)
            EXPECT_EQ(static_cast<uint32_t>(list[static_cast<int32_t>(i)]), expected[i]);
    }
    tLineDrawingSpec LineDrawing() {
        tLineDrawingSpec d;
        // Ten bits for the ten fields that follow. The fields are filled even when their bits are
        // clear, since the writer goes by the tag and the check below looks only at fields that
        // were announced.
        d.mTag = Bits(0x3FF);
        d.widthMode = static_cast<uint8_t>(mRandom());
        d.width = static_cast<uint16_t>(mRandom());
        d.minimumWidth = static_cast<uint16_t>(mRandom());
        d.reduction = static_cast<uint16_t>(mRandom());
        d.color = static_cast<uint8_t>(mRandom());
        d.patternBits = mRandom();
        d.patternPeriod = static_cast<uint8_t>(mRandom());
        d.lineKind = static_cast<uint8_t>(mRandom());
        d.secondColor = static_cast<uint8_t>(mRandom());
        d.sizeFactor = static_cast<int32_t>(mRandom());
        return d;
    }
    // Goes through the tag bit by bit. A field whose bit is clear was not in the record, so
    // nothing is claimed about its value here.
    static void ExpectLineDrawing(const tLineDrawing& d, const tLineDrawingSpec& s) {
        EXPECT_EQ(d.mFlags, s.mTag);
        const uint32_t t = s.mTag;
        if (t & 0x001) {
            EXPECT_EQ(d.mWidthMode, s.widthMode);
        }
        if (t & 0x002) {
            EXPECT_EQ(d.mWidth, s.width);
        }
        if (t & 0x004) {
            EXPECT_EQ(d.mMinimumWidth, s.minimumWidth);
        }
        if (t & 0x008) {
            EXPECT_EQ(d.mReduction, s.reduction);
        }
        if (t & 0x010) {
            EXPECT_EQ(d.mColor, s.color);
        }
        if (t & 0x020) {
            EXPECT_EQ(d.mPatternBits, s.patternBits);
        }
        if (t & 0x040) {
            EXPECT_EQ(d.mPatternPeriod, s.patternPeriod);
        }
        if (t & 0x080) {
            EXPECT_EQ(d.mLineKind, s.lineKind);
        }
        if (t & 0x100) {
            EXPECT_EQ(d.mSecondColor, s.secondColor);
        }
        if (t & 0x200) {
            EXPECT_EQ(d.mSizeFactor, s.sizeFactor);
        }
    }
    tGeometryStyleSpec GeometryStyle() {
        tGeometryStyleSpec g;
        // The feature tag becomes the format of the geometry that is read, and mTag says which
        // fields this record itself holds. They are drawn separately so that neither can stand in
        // for the other unnoticed.
        g.mFeatureTag = Bits(0x7F);
        g.mTag = Bits(0x7F);
        g.point = {static_cast<int32_t>(mRandom()), static_cast<int32_t>(mRandom())};
        // The modulo and the division come first, so this lies between 1 and 1250.75 in quarter
        // steps and cannot be zero, which stands for no value.
        g.value = 1 + mRandom() % 5000 / 4.0;
        g.signedByte = static_cast<int8_t>(mRandom());
        g.byte = static_cast<uint8_t>(mRandom());
        g.valueWord = static_cast<uint16_t>(mRandom());
        g.segment = tSegmentSpec{static_cast<uint8_t>(mRandom() % 16),
                                 static_cast<uint8_t>(mRandom() % 30),
                                 {-5, 6, -7, 8}};
        g.sizeMode = static_cast<uint8_t>(mRandom());
        return g;
    }
    // A line's tag 0x0400 replaces the value word; a geometry record of format 0x40 read after
    // the sub-style replaces the byte.
    static void ExpectGeometry(const tGeometry& g, const tGeometryStyleSpec& s,
                               bool valueWordReplaced = false, bool byteReplaced = false) {
        // The geometry keeps its feature tag with bit 15 added, just as StyleId does. The feature
        // record tests hand this format back to the writer.
        EXPECT_EQ(g.mFormat, (s.mFeatureTag & 0xFFFF) | 0x8000);
        if ((s.mTag & 0x10) && !valueWordReplaced) {
            EXPECT_EQ(g.mValueWord, s.valueWord);
        }
        if ((s.mTag & 0x40) && !byteReplaced) {
            EXPECT_EQ(g.mByte, s.sizeMode);
        }
    }

    // The seed is fixed and the fixture is new for each test, so a test draws the same numbers
    // whether it runs alone or after others.
    std::mt19937 mRandom{23};
};

TEST_F(StyleRoundTrip, LineStyles) {
    for (int round = 0; round < 300; ++round) {
        tLineStyleSpec spec;
        spec.mFeatureTag = Bits(0x1FFF);
        spec.mTag = Bits(0x1FFF);
        spec.name = Name();
        spec.nameWord = Word();
        spec.integers = Words();
        // At least 1, so that the pair cannot be zero and zero, which would read back as no value.
        spec.valueInteger = static_cast<int16_t>(1 + mRandom() % 1000);
        spec.valueFraction = static_cast<uint8_t>(mRandom());
        for (uint32_t b = mRandom() % 3; b > 0; --b) {
            tLineBandSpec band;
            band.mTag = Bits(0x0F);
            // Eighths below 12500 fit a float exactly, which is why the limits can be compared for
            // equality further down.
            band.upperLimit = mRandom() % 100000 / 8.0;
            band.lowerLimit = mRandom() % 100 / 8.0;
            band.pass = static_cast<uint8_t>(mRandom());
            band.record = LineDrawing();
            spec.bands.push_back(band);
        }
        spec.geometry = GeometryStyle();
        spec.word = Word();
        spec.range[0] = Word();
        spec.range[1] = Word();
        spec.oneWord = Word();
        spec.words = Words();
        spec.valueWord = static_cast<uint16_t>(mRandom());
        // The cast keeps the low 16 bits, the width of a point definition, so the spec already
        // holds what the reader should return.
        for (uint32_t w : Words()) spec.pointDefinitions.push_back(static_cast<uint16_t>(w));
        tMapBytes bytes;
        WriteStyleObject(bytes, spec);
        tRecord record(bytes);
        tLineStyle style;
        ReadStyleObject(*record, &style);
        // With random tags this is the strictest check: a part read in the wrong order or with a
        // wrong length shows here, even if the fields compared later happen to agree.
        ASSERT_TRUE(record.ReadAll()) << std::hex << spec.mTag;
        const uint32_t t = spec.mTag;
        EXPECT_EQ(style.StyleId(), (spec.mFeatureTag & 0xFFFF) | 0x8000);
        if (t & 0x0001) {
            EXPECT_EQ(_Text(style.mName), spec.name);
        }
        if (t & 0x0002) {
            EXPECT_EQ(style.mNameWord, spec.nameWord);
        }
        if (t & 0x0004) ExpectList(style.mIntegers, spec.integers);
        if (t & 0x0008) {
            EXPECT_EQ(style.mValue, (tByteAndWord{spec.valueInteger, spec.valueFraction}));
        }
        if (t & 0x0010) {
            ASSERT_EQ(style.mBands.Count(), static_cast<int32_t>(spec.bands.size()));
            for (size_t b = 0; b < spec.bands.size(); ++b) {
                const tLineBand& band = style.mBands[static_cast<int32_t>(b)];
                const tLineBandSpec& s = spec.bands[b];
                if (s.mTag & 0x01) {
                    EXPECT_EQ(band.mUpperLimit, static_cast<float>(s.upperLimit));
                }
                if (s.mTag & 0x02) {
                    EXPECT_EQ(band.mLowerLimit, static_cast<float>(s.lowerLimit));
                }
                // A band without a pass of its own gets 255, so the field is checked in both
                // cases.
                EXPECT_EQ(band.mPass, (s.mTag & 0x04) ? s.pass : 255);
                if (s.mTag & 0x08) ExpectLineDrawing(band.mRecord, s.record);
            }
        }
        if (t & 0x0020) ExpectGeometry(style.mGeometry, spec.geometry, t & 0x0400);
        // The range wins over the single word: with both bits set mRange is filled and mWord stays
        // 0. The word is therefore expected only when bit 0x0080 is clear.
        if (t & 0x0080) {
            EXPECT_EQ(style.mRange[0], spec.range[0]);
            EXPECT_EQ(style.mRange[1], spec.range[1]);
            EXPECT_EQ(style.mWord, 0u);
        } else if (t & 0x0040) {
            EXPECT_EQ(style.mWord, spec.word);
        }
        // The list wins over the single word, and a word given alone is stored as a list of one,
        // so code that builds labels has just one form to deal with.
        if (t & 0x0200)
            ExpectList(style.mWords, spec.words);
        else if (t & 0x0100)
            ExpectList(style.mWords, {spec.oneWord});
        if (t & 0x0400) {
            // Looks into the geometry although the word came from the line's own part: tag 0x0400
            // overwrites what the sub-style put there.
            EXPECT_EQ(style.mGeometry.mValueWord, spec.valueWord);
        }
        if (t & 0x0800) {
            ASSERT_EQ(style.mPointDefinitions.Count(),
                      static_cast<int32_t>(spec.pointDefinitions.size()));
            for (size_t i = 0; i < spec.pointDefinitions.size(); ++i)
                EXPECT_EQ(style.mPointDefinitions[static_cast<int32_t>(i)],
                          spec.pointDefinitions[i]);
        }
        if (HasFailure()) break;
    }
}

// The line renderer reads every feature record of a definition into one copy of its style,
// set back between records: each record, whole or cut short, after any other record and its
// label, must read as it reads into a fresh copy.
TEST_F(StyleRoundTrip, ALineRecordReadAfterAnotherReadsAsIntoAFreshCopy) {
    // Makes a feature record from a base spec: the tags stay, so that the record fits its
    // definition, and the contents are drawn anew.
    const auto record = [&](const tLineStyleSpec& base) {
        tLineStyleSpec r = base;
        r.name = Name();
        r.nameWord = Word();
        r.integers = Words();
        // About one time in three the integer part is 0, which brings in values below one and now
        // and then the pair zero and zero, which means no value.
        r.valueInteger = static_cast<int16_t>(mRandom() % 3 == 0 ? 0 : 1 + mRandom() % 1000);
        r.valueFraction = static_cast<uint8_t>(mRandom());
        r.bands.resize(mRandom() % 2);
        r.pointCount = mRandom() % 3;
        r.geometry = GeometryStyle();
        return r;
    };
    // Covers the parts that the six feature tag bits used below can announce. Both styles start
    // from the same definition, so parts outside that set have no reason to differ.
    const auto same = [](const tLineStyle& a, const tLineStyle& b) {
        EXPECT_EQ(_Text(a.mName), _Text(b.mName));
        EXPECT_EQ(a.mNameWord, b.mNameWord);
        ASSERT_EQ(a.mIntegers.Count(), b.mIntegers.Count());
        for (int32_t i = 0; i < a.mIntegers.Count(); ++i) EXPECT_EQ(a.mIntegers[i], b.mIntegers[i]);
        EXPECT_EQ(a.mValue, b.mValue);
        EXPECT_EQ(a.mBands.Count(), b.mBands.Count());
        EXPECT_EQ(a.mPointCount, b.mPointCount);
        _ExpectSameGeometryStyle(a.mGeometryStyle, b.mGeometryStyle);
    };
    for (int round = 0; round < 300; ++round) {
        tLineStyleSpec spec;
        spec.mFeatureTag = Bits(0x003F);
        // The definition has a name, a value, a geometry and words of its own. A reset that
        // emptied these parts, instead of putting the definition's back, would then differ from
        // the fresh copy.
        spec.mTag = 0x0001 | 0x0008 | 0x0020 | 0x0200;
        spec.name = Name();
        spec.valueInteger = static_cast<int16_t>(mRandom() % 100);
        spec.words = Words();
        spec.geometry = GeometryStyle();
        tMapBytes bytes;
        WriteStyleObject(bytes, spec);
        tRecord definition(bytes);
        tLineStyle style;
        ReadStyleObject(*definition, &style);
        style.mMapIndex = 2;

        tLineStyle reused = style;
        for (int n = 0; n < 3; ++n) {
            tMapBytes out;
            WriteFeatureRecord(out, record(spec), spec.mFeatureTag);
            // Cuts off between none and half of the bytes, so a record of 9 may lose 0 to 4. Parts
            // beyond the cut are where leftovers of the record before would show.
            out.mBytes.resize(out.mBytes.size() - mRandom() % (out.mBytes.size() / 2 + 1));
            // Two streams over the same bytes, because a read moves the position of its stream.
            tRecord first(out);
            tRecord second(out);
            tLineStyle fresh = style;
            ReadStyleObject(*first, &fresh);
            // Has to come before the read. A part that the shortened record no longer brings would
            // otherwise keep the value of the previous record, while the fresh copy has the
            // definition's.
            reused.ResetFeatureParts(style);
            ReadStyleObject(*second, &reused);
            same(fresh, reused);
            // Reuse may not change how much is consumed either, since the caller goes on reading
            // from this position.
            EXPECT_EQ(first->ReadPosition(), second->ReadPosition());
            tString label;
            // Now and then leaves a built label in the reused copy, so that the next record is
            // also read after a label has been kept.
            if (mRandom() % 2) reused.GetLabel(&label, static_cast<int32_t>(mRandom() % 2));
        }
        if (HasFailure()) break;
    }
}

TEST_F(StyleRoundTrip, PointStylesAndTheirFeatureRecords) {
    for (int round = 0; round < 300; ++round) {
        tPointStyleSpec spec;
        // Bit 0x0800 is left out here, and the mask of the next line leaves it out too.
        spec.mFeatureTag = Bits(0x7FFF) & ~0x0800u;
        spec.mTag = Bits(0x77FF);
        spec.label = Name();
        // Below 0x7000, so bit 15 is free for the mark that reading a feature record adds: symbol
        // 5 becomes 0x8005.
        spec.symbol = mRandom() % 0x7000;
        for (uint32_t b = mRandom() % 3; b > 0; --b) {
            tPointBandSpec band;
            band.mTag = Bits(0x0F);
            band.upperLimit = mRandom() % 1000;
            band.record.mTag = Bits(0x1FFF);
            band.record.minimumImportance = static_cast<uint8_t>(mRandom());
            band.record.defaultSymbol = static_cast<uint16_t>(mRandom());
            band.record.pixelOffset[0] = static_cast<int16_t>(mRandom());
            band.record.pixelOffset[1] = static_cast<int16_t>(mRandom());
            // Bit 15 is cleared because the reader sets it; the check below expects the number
            // with that bit added.
            band.record.word100 = static_cast<uint16_t>(mRandom() & 0x7FFF);
            band.record.worldOffset = {static_cast<int32_t>(mRandom()),
                                       static_cast<int32_t>(mRandom())};
            spec.bands.push_back(band);
        }
        spec.geometryStyle = GeometryStyle();
        // Puts the point bit into the format in each round, so that the one point given next has a
        // place in the record.
        spec.geometryStyle.mFeatureTag |= 0x01;
        spec.geometry.points = {{static_cast<int32_t>(mRandom()), static_cast<int32_t>(mRandom())}};
        spec.geometry.values = {mRandom() % 4000 / 4.0};
        spec.word20 = Word();
        spec.word40 = Word();
        spec.groupWord = Word();
        // A 40-bit number whose lowest byte is zero. A double holds whole numbers up to 53 bits
        // exactly, so the comparison below needs no tolerance.
        spec.groupValue = (uint64_t{mRandom()} << 8) & 0xFFFFFFFFFFull;
        spec.groupFirst = Word();
        // Moves the range down by 1048576, so that negative numbers come up as well as positive
        // ones.
        spec.groupSecond = static_cast<int32_t>(Word()) - (1 << 20);
        spec.groupThird = Word();
        spec.labelFirstText = Name();
        spec.labelSecondText = Name();
        spec.labelFirstWord = Word();
        spec.labelSecondWord = Word();
        for (uint32_t e = mRandom() % 3; e > 0; --e)
            spec.labelEntries.push_back(
                tPointLabelEntrySpec{Words(), static_cast<int8_t>(mRandom()), Word(), Words(),
                                     static_cast<uint32_t>(mRandom() % 0x7000)});
        spec.oneWord = Word();
        spec.words = Words();
        spec.tideStation = Word();
        spec.currentStation = Word();
        spec.secondWords = Words();

        // Serves both roles. The tag says which parts to look at, and feature says whether symbols
        // should have gained bit 15; the other parts are expected to be the same in a definition
        // and in a feature record.
        auto expectParts = [&](const tPointStyle& style, uint32_t t, bool feature) {
            if (t & 0x0001) {
                EXPECT_EQ(_Text(style.mLabel), spec.label);
            }
            if (t & 0x0002) {
                EXPECT_EQ(style.mSymbol,
                          static_cast<int32_t>(spec.symbol | (feature ? 0x8000 : 0)));
            }
            if (t & 0x0020) {
                EXPECT_EQ(style.mWord20, spec.word20);
            }
            if (t & 0x0040) {
                EXPECT_EQ(style.mWord40, spec.word40);
            }
            if (t & 0x0080) {
                EXPECT_EQ(style.mValueGroup.mWord, spec.groupWord);
                EXPECT_EQ(style.mValueGroup.mValue, static_cast<double>(spec.groupValue));
                EXPECT_EQ(style.mValueGroup.mFirst, spec.groupFirst);
                EXPECT_EQ(style.mValueGroup.mSecond, spec.groupSecond);
                EXPECT_EQ(style.mValueGroup.mThird, spec.groupThird);
            }
            if (t & 0x0100) {
                EXPECT_EQ(_Text(style.mLabelPart.mFirstText), spec.labelFirstText);
                EXPECT_EQ(_Text(style.mLabelPart.mSecondText), spec.labelSecondText);
                EXPECT_EQ(style.mLabelPart.mFirstWord, spec.labelFirstWord);
                EXPECT_EQ(style.mLabelPart.mSecondWord, spec.labelSecondWord);
                ASSERT_EQ(style.mLabelPart.mEntries.Count(),
                          static_cast<int32_t>(spec.labelEntries.size()));
                for (size_t e = 0; e < spec.labelEntries.size(); ++e) {
                    const tPointLabelEntry& entry =
                        style.mLabelPart.mEntries[static_cast<int32_t>(e)];
                    ExpectList(entry.mFirstList, spec.labelEntries[e].firstList);
                    ExpectList(entry.mSecondList, spec.labelEntries[e].secondList);
                    EXPECT_EQ(entry.mSignedByte, spec.labelEntries[e].signedByte);
                    EXPECT_EQ(entry.mWord, spec.labelEntries[e].word);
                    EXPECT_EQ(entry.mSymbol, static_cast<int32_t>(spec.labelEntries[e].symbol |
                                                                  (feature ? 0x8000 : 0)));
                }
            }
            // As with lines, the list wins over the single word, and the single word alone gives a
            // list of one.
            if (t & 0x0400)
                ExpectList(style.mWords, spec.words);
            else if (t & 0x0200)
                ExpectList(style.mWords, {spec.oneWord});
            if (t & 0x2000) {
                EXPECT_EQ(style.mTideStation, spec.tideStation);
            }
            if (t & 0x4000) {
                EXPECT_EQ(style.mCurrentStation, spec.currentStation);
            }
            if (t & 0x1000) ExpectList(style.mSecondWords, spec.secondWords);
        };

        tMapBytes bytes;
        WriteStyleObject(bytes, spec);
        tRecord record(bytes);
        tPointStyle style;
        ReadStyleObject(*record, &style);
        ASSERT_TRUE(record.ReadAll()) << std::hex << spec.mTag;
        // The definition's own symbols keep their plain numbers, hence false here and true for the
        // feature record below.
        expectParts(style, spec.mTag, false);
        if (spec.mTag & 0x0004) {
            ASSERT_EQ(style.mBands.Count(), static_cast<int32_t>(spec.bands.size()));
            for (size_t b = 0; b < spec.bands.size(); ++b) {
                const tLabelStyle& label = style.mBands[static_cast<int32_t>(b)].mRecord;
                const tLabelStyleSpec& s = spec.bands[b].record;
                // Without bit 0x08 the band holds no label style, so there is nothing to compare.
                if (!(spec.bands[b].mTag & 0x08)) continue;
                EXPECT_EQ(label.mFlags, s.mTag);
                if (s.mTag & 0x0001) {
                    EXPECT_EQ(label.mMinimumImportance, s.minimumImportance);
                }
                // An absent default symbol reads as 0xFFFF and not as 0, which is a possible
                // symbol number.
                EXPECT_EQ(label.mDefaultSymbol, (s.mTag & 0x0002) ? s.defaultSymbol : 0xFFFF);
                if (s.mTag & 0x0040) {
                    EXPECT_EQ(label.mPixelOffset, (tPoint16{s.pixelOffset[0], s.pixelOffset[1]}));
                }
                if (s.mTag & 0x0100) {
                    EXPECT_EQ(label.mWord100, s.word100 | 0x8000);
                }
                if (s.mTag & 0x0400) {
                    // tMercatorPoint takes y before x while the spec names them separately, so the
                    // order here is deliberate.
                    EXPECT_EQ(label.mWorldOffset, tMercatorPoint(s.worldOffset.y, s.worldOffset.x));
                }
            }
        }
        if (spec.mTag & 0x0008) {
            ExpectGeometry(style.mGeometry, spec.geometryStyle, false,
                           (spec.mTag & 0x0010) && (spec.geometryStyle.mFeatureTag & 0x40));
        }

        // A feature record read into a copy.
        spec.format = style.mGeometry.mFormat;
        tMapBytes feature;
        WriteFeatureRecord(feature, spec, spec.mFeatureTag);
        tRecord featureRecord(feature);
        // Reads into a copy, because the definition's style has to stay as it is for the next
        // feature.
        tPointStyle copy = style;
        ReadStyleObject(*featureRecord, &copy);
        ASSERT_TRUE(featureRecord.ReadAll()) << std::hex << spec.mFeatureTag << " " << spec.format;
        expectParts(copy, spec.mFeatureTag | 0x8000, true);
        // The point can be checked only if the record has a geometry part, the definition left a
        // format with bit 15, that format includes points, and 0x100 does not leave the arrays
        // out.
        if ((spec.mFeatureTag & 0x0010) && (spec.format & 0x8000) && (spec.format & 0x01) &&
            !(spec.format & 0x100)) {
            ASSERT_EQ(copy.mGeometry.mCount, 1);
            EXPECT_EQ(copy.mGeometry.mPoints[0],
                      tMercatorPoint(spec.geometry.points[0].y, spec.geometry.points[0].x));
        }
        if (HasFailure()) break;
    }
}

// The point renderer reads every feature record of a definition into one copy of its style,
// set back between records, and fills the geometry arrays of the record before in place: each
// record, whole or cut short, after any other record and its label, must read as it reads into
// a fresh copy.
TEST_F(StyleRoundTrip, APointRecordReadAfterAnotherReadsAsIntoAFreshCopy) {
    // Takes the spec by value, so the contents drawn here do not reach the definition's spec. The
    // tags and the format pass through unchanged.
    const auto record = [&](tPointStyleSpec r) {
        // More empty labels than Name alone would give: these are the records where a label kept
        // from the record before is most easily mistaken for their own.
        r.label = mRandom() % 3 == 0 ? "" : Name();
        r.symbol = mRandom() % 0x7000;
        r.bands.resize(mRandom() % 2);
        r.geometryStyle = GeometryStyle();
        r.geometry.points = {{static_cast<int32_t>(mRandom()), static_cast<int32_t>(mRandom())}};
        // One entry for each array, so whichever arrays the format asks for, the writer has data
        // for the single point.
        r.geometry.values = {mRandom() % 4000 / 4.0};
        r.geometry.signedBytes = {static_cast<int8_t>(mRandom())};
        r.geometry.bytes = {static_cast<uint8_t>(mRandom())};
        r.geometry.segments = {
            tSegmentSpec{static_cast<uint8_t>(mRandom() % 16), 1, {1, -2, 3, -4}}};
        r.geometry.trailingByte = static_cast<uint8_t>(mRandom());
        r.word20 = Word();
        r.word40 = Word();
        r.groupWord = Word();
        r.groupFirst = Word();
        r.labelFirstText = Name();
        r.labelFirstWord = Word();
        r.labelSecondWord = Word();
        r.labelEntries.resize(mRandom() % 2);
        r.oneWord = Word();
        r.words = Words();
        r.tideStation = Word();
        r.currentStation = Word();
        r.secondWords = Words();
        return r;
    };
    // Compares parts without regard to the tags. Entries and bands are compared by count only; the
    // round trip test above looks inside them.
    const auto same = [](const tPointStyle& a, const tPointStyle& b) {
        EXPECT_EQ(_Text(a.mLabel), _Text(b.mLabel));
        EXPECT_EQ(a.mSymbol, b.mSymbol);
        EXPECT_EQ(a.mBands.Count(), b.mBands.Count());
        EXPECT_EQ(a.mWord20, b.mWord20);
        EXPECT_EQ(a.mWord40, b.mWord40);
        EXPECT_EQ(a.mValueGroup.mWord, b.mValueGroup.mWord);
        EXPECT_EQ(a.mValueGroup.mValue, b.mValueGroup.mValue);
        EXPECT_EQ(a.mValueGroup.mFirst, b.mValueGroup.mFirst);
        EXPECT_EQ(a.mValueGroup.mSecond, b.mValueGroup.mSecond);
        EXPECT_EQ(a.mValueGroup.mThird, b.mValueGroup.mThird);
        EXPECT_EQ(_Text(a.mLabelPart.mFirstText), _Text(b.mLabelPart.mFirstText));
        EXPECT_EQ(_Text(a.mLabelPart.mSecondText), _Text(b.mLabelPart.mSecondText));
        EXPECT_EQ(a.mLabelPart.mFirstWord, b.mLabelPart.mFirstWord);
        EXPECT_EQ(a.mLabelPart.mSecondWord, b.mLabelPart.mSecondWord);
        EXPECT_EQ(a.mLabelPart.mEntries.Count(), b.mLabelPart.mEntries.Count());
        _ExpectSameArray(a.mWords, b.mWords);
        EXPECT_EQ(a.mTideStation, b.mTideStation);
        EXPECT_EQ(a.mCurrentStation, b.mCurrentStation);
        _ExpectSameArray(a.mSecondWords, b.mSecondWords);
        _ExpectSameGeometryStyle(a.mGeometryStyle, b.mGeometryStyle);
        _ExpectSameGeometry(a.mGeometry, b.mGeometry);
    };
    for (int round = 0; round < 300; ++round) {
        tPointStyleSpec spec;
        spec.mFeatureTag = Bits(0x7FFF) & ~0x0800u;
        spec.mTag = Bits(0x77FF);
        spec.label = Name();
        spec.symbol = mRandom() % 0x7000;
        spec.geometryStyle = GeometryStyle();
        spec.geometryStyle.mFeatureTag |= 0x01;
        spec.geometry.points = {{static_cast<int32_t>(mRandom()), static_cast<int32_t>(mRandom())}};
        spec.words = Words();
        spec.tideStation = Word();
        tMapBytes bytes;
        WriteStyleObject(bytes, spec);
        tRecord definition(bytes);
        tPointStyle style;
        ReadStyleObject(*definition, &style);
        style.mMapIndex = 2;
        // The writer needs the format that the definition's read left behind, or its geometry
        // would not have the layout the reader expects.
        spec.format = style.mGeometry.mFormat;

        tPointStyle reused = style;
        for (int n = 0; n < 4; ++n) {
            tMapBytes out;
            WriteFeatureRecord(out, record(spec), spec.mFeatureTag);
            // Cuts off at most a third, so a record of 30 bytes loses 0 to 10. Some cuts fall
            // inside the geometry, where arrays filled in place could keep entries of the record
            // before.
            out.mBytes.resize(out.mBytes.size() - mRandom() % (out.mBytes.size() / 3 + 1));
            tRecord first(out);
            tRecord second(out);
            tPointStyle fresh = style;
            ReadStyleObject(*first, &fresh);
            // Before the first record the copy is still as the definition left it, so there is
            // nothing to set back. From the second record on, the copy holds parts of a feature
            // record that have to go.
            if (n > 0) reused.ResetFeatureParts(style, true);
            ReadStyleObject(*second, &reused);
            same(fresh, reused);
            EXPECT_EQ(first->ReadPosition(), second->ReadPosition());
            // Building the label keeps it in the copy, and the next record must not be affected by
            // that.
            if (mRandom() % 2) reused.Label();
        }
        if (HasFailure()) break;
    }
}

TEST_F(StyleRoundTrip, AreaStylesAndTheirFeatureRecords) {
    for (int round = 0; round < 300; ++round) {
        tAreaStyleSpec spec;
        spec.mFeatureTag = Bits(0x1F);
        spec.mTag = Bits(0x1F);
        spec.label = Name();
        for (uint32_t b = mRandom() % 3; b > 0; --b) {
            tAreaBandSpec band;
            band.mTag = Bits(0x0F);
            band.pass = static_cast<uint8_t>(mRandom());
            band.record.mTag = Bits(0x0F);
            band.record.color = static_cast<uint8_t>(mRandom());
            band.record.border = LineDrawing();
            band.record.pattern = mRandom() % 0x7000;
            band.record.sizeFactor = static_cast<int32_t>(mRandom());
            spec.bands.push_back(band);
        }
        spec.geometry = GeometryStyle();
        spec.styleIndexes = Words();
        spec.valueInteger = static_cast<int16_t>(mRandom());
        spec.valueFraction = static_cast<uint8_t>(mRandom());
        spec.word = Word();
        // Zero to two rings with one to five points each, so a record without rings is among the
        // cases.
        for (uint32_t r = mRandom() % 3; r > 0; --r) {
            tGeometrySpec ring;
            for (uint32_t p = 1 + mRandom() % 5; p > 0; --p)
                ring.points.push_back(
                    {static_cast<int16_t>(mRandom()), static_cast<int16_t>(mRandom())});
            spec.rings.push_back(ring);
        }
        tMapBytes bytes;
        WriteStyleObject(bytes, spec);
        tRecord record(bytes);
        tAreaStyle style;
        ReadStyleObject(*record, &style);
        ASSERT_TRUE(record.ReadAll());
        EXPECT_EQ(style.mFlags, spec.mTag & 0xFF);
        if (spec.mTag & 0x02) {
            ASSERT_EQ(style.mBands.Count(), static_cast<int32_t>(spec.bands.size()));
            for (size_t b = 0; b < spec.bands.size(); ++b) {
                const tAreaDrawing& d = style.mBands[static_cast<int32_t>(b)].mRecord;
                const tAreaDrawingSpec& s = spec.bands[b].record;
                if (!(spec.bands[b].mTag & 0x08)) continue;
                // An area without a colour of its own reads as 255, and one without a pattern as
                // -1, so absence can be told from colour 0 and pattern 0.
                EXPECT_EQ(d.mColor, (s.mTag & 0x01) ? s.color : 255);
                if (s.mTag & 0x02) ExpectLineDrawing(d.mBorder, s.border);
                // The definition's own pattern keeps its number.
                EXPECT_EQ(d.mPattern, (s.mTag & 0x04) ? static_cast<int32_t>(s.pattern) : -1);
                if (s.mTag & 0x08) {
                    EXPECT_EQ(d.mSizeFactor, s.sizeFactor);
                }
            }
        }
        if (spec.mTag & 0x04) ExpectGeometry(style.mGeometry, spec.geometry);

        // Writer and reader have to agree on the layout of the rings, so the writer is given the
        // format found in the definition's style.
        spec.format = style.mGeometry.mFormat;
        tMapBytes feature;
        WriteFeatureRecord(feature, spec, spec.mFeatureTag);
        tRecord featureRecord(feature);
        tAreaStyle copy = style;
        ReadStyleObject(*featureRecord, &copy);
        ASSERT_TRUE(featureRecord.ReadAll()) << std::hex << spec.mFeatureTag;
        const uint32_t t = spec.mFeatureTag;
        if (t & 0x01) {
            EXPECT_EQ(_Text(copy.mLabel), spec.label);
        }
        if (t & 0x02) ExpectList(copy.mStyleIndexes, spec.styleIndexes);
        // A format without bit 15 means that the definition had no geometry part, and then no
        // rings are expected even if the feature tag asks for them.
        if ((t & 0x04) && (spec.format & 0x8000)) {
            ASSERT_EQ(copy.mRings.Count(), static_cast<int32_t>(spec.rings.size()));
            for (size_t r = 0; r < spec.rings.size(); ++r)
                EXPECT_EQ(copy.mRings[static_cast<int32_t>(r)].mCount,
                          static_cast<int32_t>(spec.rings[r].points.size()));
        }
        if (t & 0x08) {
            // Here the value may be zero and zero. The part is then present in the record, but the
            // style has to report that it has no value.
            const bool none = spec.valueInteger == 0 && spec.valueFraction == 0;
            EXPECT_EQ(copy.mValue.HasValue(), !none);
            if (!none) {
                EXPECT_EQ(copy.mValue, (tByteAndWord{spec.valueInteger, spec.valueFraction}));
            }
        }
        if (t & 0x10) {
            EXPECT_EQ(copy.mWord, spec.word);
        }
        if (HasFailure()) break;
    }
}

// The area renderers read every feature record into one copy of the style, set back between
// records, and refill the rings they read before in place: each record, whole or cut short,
// after any other record, must read as it reads into a fresh copy. A drawing read passes over
// the label (short or longer than one buffer) and otherwise reads the same.
TEST_F(StyleRoundTrip, AnAreaRecordReadAfterAnotherReadsAsIntoAFreshCopy) {
    // Compares the rings in full and not just by count, since rings refilled in place may have the
    // right number of points and still hold old ones.
    const auto same = [](const tAreaStyle& a, const tAreaStyle& b) {
        EXPECT_EQ(_Text(a.mLabel), _Text(b.mLabel));
        _ExpectSameArray(a.mStyleIndexes, b.mStyleIndexes);
        EXPECT_EQ(a.mValue, b.mValue);
        EXPECT_EQ(a.mWord, b.mWord);
        ASSERT_EQ(a.mRings.Count(), b.mRings.Count());
        for (int32_t r = 0; r < a.mRings.Count(); ++r)
            _ExpectSameGeometry(a.mRings[r], b.mRings[r]);
    };
    for (int round = 0; round < 300; ++round) {
        tAreaStyleSpec spec;
        // Bit 0x04 is set in both tags: the definition then supplies a format and the feature
        // records carry rings, which are what this test is about. The other four bits stay random.
        spec.mFeatureTag = 0x04 | Bits(0x1B);
        spec.mTag = 0x04 | Bits(0x1B);
        spec.geometry = GeometryStyle();
        tMapBytes bytes;
        WriteStyleObject(bytes, spec);
        tRecord definition(bytes);
        tAreaStyle style;
        ReadStyleObject(*definition, &style);
        spec.format = style.mGeometry.mFormat;

        tAreaStyle reused = style;
        // Tells whether the rings in the reused copy are its own. At first they are not, because
        // the copy was made from the definition's style.
        bool own = false;
        for (int n = 0; n < 4; ++n) {
            tAreaStyleSpec record = spec;
            // About one label in four has 200 to 599 letters, long enough for skipping to take
            // more than one step.
            record.label = mRandom() % 4 == 0 ? std::string(200 + mRandom() % 400, 'x') : Name();
            record.styleIndexes = Words();
            record.valueInteger = static_cast<int16_t>(mRandom() % 3 == 0 ? 0 : mRandom());
            record.valueFraction = static_cast<uint8_t>(mRandom());
            record.word = Word();
            record.rings.clear();
            // Few rings of few points, so that a record often has as many as the one before.
            for (uint32_t r = 1 + mRandom() % 2; r > 0; --r) {
                tGeometrySpec ring;
                for (uint32_t p = 1 + mRandom() % 3; p > 0; --p)
                    ring.points.push_back(
                        {static_cast<int16_t>(mRandom()), static_cast<int16_t>(mRandom())});
                record.rings.push_back(ring);
            }
            tMapBytes out;
            WriteFeatureRecord(out, record, spec.mFeatureTag);
            // Some records lose their last bytes (the trailing byte of the last ring), some more.
            if (mRandom() % 3 == 0) {
                // Half of the cuts take one or two bytes and the others up to half of the record.
                // The minimum in the resize keeps the unsigned size from wrapping round.
                const size_t cut = mRandom() % 2 ? 1 + mRandom() % 2
                                                 : mRandom() % (out.mBytes.size() / 2 + 1);
                out.mBytes.resize(out.mBytes.size() - std::min(cut, out.mBytes.size()));
            }
            tRecord first(out);
            tRecord second(out);
            tAreaStyle fresh = style;
            ReadStyleObject(*first, &fresh);
            const bool skipLabel = mRandom() % 2 == 0;
            // Has to run before the read. With own set, the rings of the record before may be
            // refilled in place; passing true while the copy still shares its rings with the
            // definition would let a read change the definition itself.
            reused.ResetFeatureParts(style, own, skipLabel);
            ReadStyleObject(*second, &reused);
            // Worked out after each read by comparing addresses, because a shortened record may
            // leave the copy without rings or with those of the definition.
            own = reused.mRings && reused.mRings.Get() != style.mRings.Get();
            if (skipLabel) {
                EXPECT_EQ(reused.mLabel.Length(), 0);
                // The fresh copy did read the label, so it is dropped here to let the same
                // comparison serve both kinds of read.
                fresh.mLabel = tString();
            }
            same(fresh, reused);
            // Holds for skipped labels too: the letters are passed over, not left unread, or the
            // parts behind them would be read from the wrong place.
            EXPECT_EQ(first->ReadPosition(), second->ReadPosition());
        }
        if (HasFailure()) break;
    }
}

TEST_F(StyleTest, AreaPatternsOfFeatureRecordsGetBitFifteen) {
    tAreaBandSpec band;
    band.mTag = 0x08;
    band.record.mFeatureTag = 0x04;
    band.record.mTag = 0x04;
    band.record.pattern = 5;
    tMapBytes bytes;
    WriteStyleObject(bytes, band.record);
    tRecord record(bytes);
    tAreaDrawing drawing;
    // The first read takes the definition role, so the pattern keeps its number.
    ReadStyleObject(*record, &drawing);
    EXPECT_EQ(drawing.mPattern, 5);
    tMapBytes again;
    WriteFeatureRecord(again, band.record, band.record.mFeatureTag);
    tRecord second(again);
    // Reads into the same drawing, which by now remembers its id. That alone turns this into the
    // feature role, and pattern 5 becomes 0x8005.
    ReadStyleObject(*second, &drawing);
    EXPECT_EQ(drawing.mPattern, 5 | 0x8000);
}

TEST_F(StyleTest, LineFeatureRecordsReadTheirHeadUpToTheDeltas) {
    tLineStyleSpec spec;
    spec.mFeatureTag = 0x0001 | 0x0020;
    spec.mTag = 0x0020;
    spec.geometry.mFeatureTag = 0x21;  // point and segment record
    tMapBytes definition;
    WriteStyleObject(definition, spec);
    tRecord first(definition);
    tLineStyle style;
    ReadStyleObject(*first, &style);
    EXPECT_EQ(style.mGeometry.mFormat, 0x8021);

    spec.name = "Elm";
    spec.pointCount = 3;
    spec.geometry.point = {100, -200};
    // Type 4 takes two values, here 7 and -7, and the count 2 says how many point pairs the
    // segment covers.
    spec.geometry.segment = tSegmentSpec{4, 2, {7, -7}};
    tMapBytes feature;
    WriteFeatureRecord(feature, spec, spec.mFeatureTag);
    // The size before the pairs are added. The style reader has to stop exactly here, because the
    // pairs are left for the caller to read one at a time.
    const size_t head = feature.Size();
    // Two pairs for three points: the first point is already in the head as a full position.
    feature.CompactPair(1, 2).CompactPair(3, 4);
    tRecord record(feature);
    tLineStyle copy = style;
    ReadStyleObject(*record, &copy);
    EXPECT_EQ(record->ReadPosition(), static_cast<int32_t>(head));
    EXPECT_EQ(_Text(copy.mName), "Elm");
    EXPECT_EQ(copy.mPointCount, 3u);
    EXPECT_EQ(copy.mGeometryStyle.mPoint, tMercatorPoint(-200, 100));
    EXPECT_EQ(copy.mGeometryStyle.mSegment.mType, 4);
    int16_t dx = 0, dy = 0;
    // The caller holds the countdown and the current segment. Both start from the head and are
    // passed to each call, so they have to outlive the single read.
    int32_t countdown = copy.mGeometryStyle.mSegment.mCount;
    tSegmentRecord segment = copy.mGeometryStyle.mSegment;
    // The first pair takes the countdown from 2 to 1. The bytes end after the second pair, so
    // ReadAll below also shows that no further segment record was looked for.
    ReadPairWithCountdown(*record, copy.mGeometry.mFormat, &dx, &dy, &countdown, &segment, true);
    EXPECT_EQ(dx, 1);
    EXPECT_EQ(countdown, 1);
    ReadPairWithCountdown(*record, copy.mGeometry.mFormat, &dx, &dy, &countdown, &segment, false);
    EXPECT_EQ(dy, 4);
    EXPECT_TRUE(record.ReadAll());
}

}  // namespace
