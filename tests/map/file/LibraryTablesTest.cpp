#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/text/Char16.h"
#include "map/file/MapIndexRecords.h"
#include "map/file/MapRecordStream.h"
#include "map/file/QV7Library.h"
#include "map/search/MapSearchHooks.h"
#include "storage/flash/FileStream.h"
#include "support/MapFileWriter.h"
#include "support/map/MapFileRig.h"

namespace {

std::string _Text(const tString& text) {
    std::string s;
    for (int32_t i = 0; i < text.Length(); ++i) s += static_cast<char>(tChar16::Code(text.At(i)));
    return s;
}

class LibraryTablesTest : public testing::Test {
protected:
    tRefPtr<tQV7Library> Open(const tMapFileSpec& spec, tMapFileLayout* layout = nullptr) {
        return mRig.Open(WriteMapFile(spec, layout));
    }
    tMapFileRig mRig;
};

TEST_F(LibraryTablesTest, CategoriesTakeTheNamesOfTheirDefinitionAndFindTheirItems) {
    for (uint16_t version : {3, 6, 8}) {
        tMapFileLayout layout;
        tRefPtr<tQV7Library> library = Open(SampleMapSpec(version), &layout);
        ASSERT_TRUE(library->IsUsable());
        ASSERT_EQ(library->CategoryCount(), 3);
        const int16_t itemSize = version <= 3 ? 8 : version <= 7 ? 6 : 39;
        EXPECT_EQ(library->CategoryItemSize(), itemSize);
        const tMapCategoryEntry& towns = library->Categories()[0];
        EXPECT_EQ(_Text(towns.mName), "Towns");
        EXPECT_EQ(_Text(towns.mSecondName), "Small");
        EXPECT_EQ(towns.mDefinition, 0);
        EXPECT_EQ(towns.mItemCount, 2);
        EXPECT_EQ(towns.mReadPosition, 0);
        const tMapCategoryEntry& roads = library->Categories()[1];
        EXPECT_EQ(_Text(roads.mName), "Roads");
        EXPECT_EQ(roads.mItemCount, 1);
        // Item lists follow one another: a count byte, then the items.
        EXPECT_EQ(towns.mFirstItem, library->CategoryItemBase() + 1);
        EXPECT_EQ(roads.mFirstItem, towns.mFirstItem + 2 * itemSize + 1);
        EXPECT_EQ(library->Categories()[2].mItemCount, 0);
    }
}

TEST_F(LibraryTablesTest, TextRecordTableIsKeptAsItsCountAndOffsetArray) {
    tMapFileLayout layout;
    tRefPtr<tQV7Library> library = Open(SampleMapSpec(6), &layout);
    EXPECT_EQ(library->TextRecordCount(), 2);  // the unused first offset and one record
    EXPECT_EQ(library->TextRecordOffsets(),
              static_cast<int32_t>(layout.dataBase + layout.fields.at(72) + 1));
    EXPECT_EQ(library->MapHeader().Field(tQV7MapHeader::kTextRecordCount), 2u);
    // Record 0 uses the second offset and lies in the index area.
    tFileStream stream;
    ASSERT_TRUE(stream.OpenById(library->FileId(), true));
    stream.Seek(library->TextRecordOffsets() + 4);
    uint32_t offset = 7;
    stream.ReadUInt32(&offset);
    stream.Seek(static_cast<int32_t>(library->IndexBase() + offset));
    tString text;
    ReadCountedString(stream, &text);
    EXPECT_EQ(_Text(text), "Record");
}

TEST_F(LibraryTablesTest, NameReferencesLeadToAStringAndAFeatureName) {
    tRefPtr<tQV7Library> library = Open(SampleMapSpec(6));
    tFileStream stream;
    ASSERT_TRUE(stream.OpenById(library->FileId(), true));
    struct Case {
        uint32_t reference;
        const char* text;
        const char* name;
    };
    // The name number counts every record of the table, the empty ones too.
    const Case cases[] = {{0, "Ref string", "Main"}, {1, "Other", "Oak"}, {2, "-", "-"}};
    for (const Case& c : cases) {
        tString text("-");
        tFeatureName name;
        name.mTexts[0] = tString("-");
        tQV7Library::ReadFeatureNameAt(library, stream, c.reference, &text, &name);
        EXPECT_EQ(_Text(text), c.text) << c.reference;
        EXPECT_EQ(_Text(name.mTexts[0]), c.name) << c.reference;
    }
    // References to strings and names beyond their tables leave the results untouched.
    tMapFileSpec spec = SampleMapSpec(6);
    spec.nameReferences = {{9, 9}};
    tRefPtr<tQV7Library> other = Open(spec);
    tFileStream otherStream;
    ASSERT_TRUE(otherStream.OpenById(other->FileId(), true));
    tString text("-");
    tFeatureName name;
    tQV7Library::ReadFeatureNameAt(other, otherStream, 0, &text, &name);
    EXPECT_EQ(_Text(text), "-");
    EXPECT_TRUE(name.mTexts[0].IsEmpty());
    tQV7Library::ReadFeatureNameAt(nullptr, stream, 0, &text, &name);
}

TEST_F(LibraryTablesTest, WordsComeStraightFromTheWordTableUntilDataSearchRegisters) {
    tRefPtr<tQV7Library> library = Open(SampleMapSpec(6));
    ASSERT_EQ(library->MapIndex(), 0);
    EXPECT_EQ(library->WordEnd() - library->WordOffsets(), 12);
    EXPECT_EQ(_Text(GetMapLabelText(0, 1)), "Street");
    EXPECT_EQ(_Text(GetMapLabelText(0, 2)), "I- 95");
    EXPECT_TRUE(GetMapLabelText(0, 3).IsEmpty());
    EXPECT_TRUE(GetMapLabelText(0, -1).IsEmpty());
    EXPECT_TRUE(GetMapLabelText(-1, 0).IsEmpty());
    EXPECT_TRUE(GetMapLabelText(5, 0).IsEmpty());

    tMapSearchHooks hooks;
    hooks.getMapLabelText = [](int16_t, int32_t word) {
        return tString(static_cast<int32_t>(word), false);
    };
    SetMapSearchHooks(&hooks);
    EXPECT_EQ(_Text(GetMapLabelText(0, 17)), "17");
    SetMapSearchHooks(nullptr);
    EXPECT_EQ(_Text(GetMapLabelText(0, 0)), "Main");

    tMapFileSpec spec = SampleMapSpec(6);
    spec.wordForm = 1;
    tRefPtr<tQV7Library> noWords = Open(spec);
    EXPECT_EQ(noWords->WordOffsets(), 0);
    EXPECT_TRUE(noWords->ReadWord(0).IsEmpty());
}

TEST_F(LibraryTablesTest, IndexTablePositionsFollowTheirForms) {
    tMapFileSpec spec = SampleMapSpec(6);
    spec.firstIndexRecords = {{1, 2, 3}, {4}};
    tMapFileLayout layout;
    tRefPtr<tQV7Library> library = Open(spec, &layout);
    const int32_t first = static_cast<int32_t>(layout.dataBase + layout.fields.at(120));
    EXPECT_EQ(library->FirstIndexOffsets(), first + 1);
    EXPECT_EQ(library->FirstIndexEnd(), first + 1 + 8);

    spec.firstIndexForm = 1;
    spec.fieldOverrides[120] = 40;
    library = Open(spec, &layout);
    EXPECT_EQ(library->FirstIndexOffsets(), 0);
    EXPECT_EQ(library->FirstIndexEnd(), static_cast<int32_t>(layout.dataBase + 40));

    // Versions before 3 have no index tables.
    library = Open(SampleMapSpec(2));
    ASSERT_TRUE(library->IsUsable());
    EXPECT_EQ(library->FirstIndexEnd(), 0);
    EXPECT_EQ(library->WordOffsets(), 0);
}

TEST_F(LibraryTablesTest, StationSectionHoldsFiveTablesOfFixedSizeRecords) {
    tMapFileSpec spec = SampleMapSpec(7);
    tTideHeaderSpec tide;
    tide.constants = 1;
    tide.heights[0] = -1.5;
    tCurrentHeaderSpec current;
    current.constants = 0;
    tYearFactorsSpec year;
    year.year = 2000;
    year.pairs = {{1.25, 90.5}};
    EXPECT_EQ(tide.Encode().size(), 15u);
    EXPECT_EQ(current.Encode().size(), 19u);
    spec.stations = tStationSectionSpec{};
    spec.stations->tideHeaders = {tide.Encode(), tide.Encode()};
    spec.stations->tideConstants = {tTideConstantsSpec{}.Encode(), tTideConstantsSpec{}.Encode()};
    spec.stations->currentHeaders = {current.Encode()};
    spec.stations->currentConstants = {tCurrentConstantsSpec{}.Encode()};
    spec.stations->yearFactors = {year.Encode(), year.Encode(), year.Encode()};
    tRefPtr<tQV7Library> library = Open(spec);
    ASSERT_TRUE(library->IsUsable());
    tFileStream stream;
    ASSERT_TRUE(stream.OpenById(library->FileId(), true));
    stream.Seek(static_cast<int32_t>(library->MapHeader().Field(tQV7MapHeader::kStations)));
    const uint32_t sizes[] = {15, 1001, 19, 609};
    const uint32_t counts[] = {2, 2, 1, 1};
    int32_t tideHeaders = 0;
    for (int t = 0; t < 4; ++t) {
        uint32_t count = 0;
        stream.ReadVarUInt32(&count);
        EXPECT_EQ(count, counts[t]);
        if (t == 0) tideHeaders = stream.Position();
        stream.Skip(int64_t{sizes[t]} * count);
    }
    uint32_t years = 0;
    stream.ReadVarUInt32(&years);
    EXPECT_EQ(years, 3u);
    uint16_t first = 0;
    stream.ReadUInt16(&first);
    EXPECT_EQ(first, 2000);
    stream.Seek(tideHeaders + 15 + 13);  // the second header's constants number
    uint16_t constants = 0;
    stream.ReadUInt16(&constants);
    EXPECT_EQ(constants, 1);
}

class tRecordOf {
public:
    tRecordOf(const tMapBytes& bytes, int16_t version)
        : mBuffer(tMapRecordStream::MakeBuffer(static_cast<int32_t>(bytes.Size()))),
          mStream((_Copy(mBuffer, bytes), mBuffer), static_cast<int32_t>(bytes.Size()), version) {}
    tMapRecordStream& operator*() { return mStream; }

private:
    static void _Copy(tRefArray<uint8_t>& buffer, const tMapBytes& bytes) {
        for (size_t i = 0; i < bytes.Size(); ++i) buffer[static_cast<int32_t>(i)] = bytes.mBytes[i];
    }
    tRefArray<uint8_t> mBuffer;
    tMapRecordStream mStream;
};

TEST_F(LibraryTablesTest, SearchIndexRecordsDependOnTheVersion) {
    // Name-index records with two sub-records.
    tMapBytes v7;
    v7.String("Main").String("St").U8(0x21).VarUInt(2);
    v7.VarUInt(0x12345).VarUInt(77).VarUInt(5);
    v7.VarUInt(3).VarUInt(4).VarUInt(5);
    tRecordOf seven(v7, 7);
    tNameIndexRecord record;
    ASSERT_TRUE(ReadNameIndexRecord(*seven, &record));
    EXPECT_EQ(_Text(record.mSecondText), "St");
    EXPECT_EQ(record.mByte, 0x21);
    ASSERT_EQ(record.mCount, 2);
    EXPECT_EQ(record.mHeaders[0].mWord, 0x2345);  // its low 16 bits
    EXPECT_EQ(record.mHeaders[0].mValue, 77);
    EXPECT_EQ(record.mHeaders[0].mFirst, -1);
    EXPECT_EQ(record.mHeaders[0].mSecond, -1);

    tMapBytes v8;
    v8.String("Main").VarUInt(2);
    v8.VarUInt(1).VarUInt(2).I32(9);
    v8.VarUInt(3).VarUInt(4).I32(-1).I32(10).I32(11);
    tRecordOf eight(v8, 8);
    ASSERT_TRUE(ReadNameIndexRecord(*eight, &record));
    EXPECT_TRUE(record.mSecondText.IsEmpty());
    EXPECT_EQ(record.mByte, 0);
    EXPECT_EQ(record.mHeaders[0].mFirst, 9);
    EXPECT_EQ(record.mHeaders[0].mSecond, 9);
    EXPECT_EQ(record.mHeaders[1].mFirst, 10);
    EXPECT_EQ(record.mHeaders[1].mSecond, 11);

    tMapBytes huge;
    huge.String("x").VarUInt4(0x100000);
    tRecordOf hugeRecord(huge, 8);
    EXPECT_FALSE(ReadNameIndexRecord(*hugeRecord, &record));
    EXPECT_EQ(record.mCount, 0);

    tMapBytes entries;
    entries.U16(7).U32(0x01020304).String("Elm").U32(99).U16(1).U16(2);
    for (int16_t version : {7, 8}) {
        tRecordOf r(entries, version);
        tIndexEntry entry;
        ReadIndexEntry(*r, &entry);
        EXPECT_EQ(entry.mWord, 7);
        EXPECT_EQ(entry.mOffset, 0x01020304u);
        EXPECT_EQ(_Text(entry.mText), version >= 8 ? "Elm" : "");
    }
    tRecordOf pair(tMapBytes().U32(99).U16(1).U16(2), 8);
    tOffsetAndPair16 offsetPair;
    ReadOffsetAndPair16(*pair, &offsetPair);
    EXPECT_EQ(offsetPair.mOffset, 99u);
    EXPECT_EQ(offsetPair.mSecond, 2);
}

TEST_F(LibraryTablesTest, SearchStopFlagsAreKeptForTheWalks) {
    EXPECT_EQ(MapQueryCancelled().load(), 0);
    EXPECT_EQ(NearestCancelled().load(), 0);
    MapQueryCancelled() = 1;
    NearestCancelled() = 1;
    EXPECT_EQ(MapQueryCancelled().load(), 1);
    MapQueryCancelled() = 0;
    NearestCancelled() = 0;
    // The stand-ins do nothing until DataSearch registers.
    ClearMapLabelCache();
    CancelAllSearches();
    ReadMapLabelRecord(nullptr, 1.0, 1, 2, 3, 0);
    static int calls = 0;
    tMapSearchHooks hooks;
    hooks.cancelAllSearches = [] { ++calls; };
    hooks.clearMapLabelCache = [] { calls += 10; };
    SetMapSearchHooks(&hooks);
    CancelAllSearches();
    ClearMapLabelCache();
    SetMapSearchHooks(nullptr);
    CancelAllSearches();
    EXPECT_EQ(calls, 11);
}

}  // namespace
