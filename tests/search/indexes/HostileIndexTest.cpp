// Map files are outside input: index tables, counts and offsets damaged at random never crash
// or hang an index operation, and reads stay inside the file (the address sanitizer build
// checks the memory side).
#include <gtest/gtest.h>

#include <random>

#include "IndexMaps.h"
#include "search/indexes/IndexCursor.h"
#include "search/indexes/IndexEntryReaders.h"
#include "search/indexes/MapLabelCache.h"
#include "search/indexes/NameIndexes.h"
#include "support/MapFileWriter.h"

using namespace indextest;

namespace {

tIndexMapSpec Sample() {
    tIndexMapSpec spec;
    for (const char* n : {"Ash", "Birch", "Cedar", "Elm", "I-35", "Main", "Oak", "Pine"})
        spec.streets.push_back(tStreetSpec{n, "St", 1, 2});
    spec.cities = {{"Austin", "Travis", "TX", "USA"},
                   {"Boston", "Suffolk", "MA", "USA"},
                   {"Denver", "Denver", "CO", "USA"}};
    spec.highways = {4, 5};
    spec.words = {"I- 35", "Main", "Street"};
    return spec;
}

// Every operation of the three indexes and the label texts over whatever the map holds.
void Exercise(std::mt19937& random) {
    int32_t count = 0;
    tIndexRef ref;
    CountStreetNames(&count);
    CountCities(&count);
    CountHighways(&count);
    FirstStreetName(&ref);
    FirstCity(&ref);
    FirstHighway(&ref);
    tStreetName street;
    street.mName = tString("Main");
    LookupStreetName(street, &ref);
    LookupHighway(street, &ref);
    tSearchName city;
    city.mCity = tString("Boston");
    LookupCity(city, &ref);
    for (int i = 0; i < 4; ++i) {
        const int32_t entry = static_cast<int32_t>(random() % 12) - 1;
        const int16_t k = static_cast<int16_t>(random() % 6);
        int32_t position = 0;
        GetStreetNamePosition(0, entry, &position);
        GetCityPosition(0, entry, &position);
        GetHighwayPosition(0, entry, &position);
        StepStreetName(static_cast<uint8_t>(i & 1), 0, entry, k, &ref);
        StepCity(static_cast<uint8_t>(i & 1), 0, entry, k, &ref);
        StepHighway(static_cast<uint8_t>(i & 1), 0, entry, k, &ref);
        tString text;
        ReadStreetNameText(0, entry, &text);
        ReadHighwayEntry(0, entry, &street);
        ReadCityEntry(0, entry, &city);
        CachedMapLabelText(0, static_cast<int32_t>(random()));
        CachedMapLabelText(0, entry);
    }
    EmptyMapLabelCache();
}

}  // namespace

TEST(HostileIndexes, DamagedTablesCountsAndOffsetsNeverCrashOrReadOutsideTheFile) {
    std::mt19937 random(5252);
    tIndexModel model;
    const std::vector<uint8_t> clean = WriteIndexMap(Sample(), &model);
    tIndexMaps maps;
    {
        maps.Place({maps.mRig.Open(clean)}, 1);
        int32_t count = 0;
        CountStreetNames(&count);
        ASSERT_EQ(count, 8);
        CountCities(&count);
        ASSERT_EQ(count, 3);
        CountHighways(&count);
        ASSERT_EQ(count, 2);
    }
    // The damage lands in the sections after the map-header block: the tables and the index
    // area.
    tMapFileSpec probe = SampleMapSpec(6);
    tMapFileLayout layout;
    WriteMapFile(probe, &layout);
    const size_t from = layout.dataBase;
    for (int round = 0; round < 300; ++round) {
        std::vector<uint8_t> bytes = clean;
        const int hits = 1 + static_cast<int>(random() % 6);
        for (int i = 0; i < hits; ++i) {
            const size_t at = from + random() % (bytes.size() - from);
            switch (random() % 3) {
                case 0:
                    bytes[at] = static_cast<uint8_t>(random());
                    break;
                case 1:
                    bytes[at] = 0xFF;
                    break;
                default:
                    for (size_t j = at; j < std::min(bytes.size(), at + 4); ++j) bytes[j] = 0xFF;
                    break;
            }
        }
        tRefPtr<tQV7Library> map = maps.mRig.OpenScratch(bytes);
        maps.Place({map}, 1);
        Exercise(random);
    }
}

TEST(HostileIndexes, TablesThatPassTheEndOfTheFileCountAsEmpty) {
    tIndexMaps maps;
    const std::vector<uint8_t> bytes = WriteIndexMap(Sample());
    tRefPtr<tQV7Library> map = maps.mRig.OpenScratch(bytes);
    maps.Place({map}, 1);
    tIndexCursor cursor;
    ASSERT_TRUE(cursor.Open(0, map));
    EXPECT_EQ(cursor.Count(tIndexKind::kStreetNames), 8);
    EXPECT_EQ(cursor.Count(tIndexKind::kCities), 3);
    EXPECT_EQ(cursor.Count(tIndexKind::kHighways), 2);
    const int64_t streetTableEnd = cursor.Table(tIndexKind::kStreetNames).mTable + 4 * 8;

    // The file is cut short under the open map, inside its street-name table: the positions
    // the map worked out at its open now pass the end.
    std::vector<uint8_t> cut = bytes;
    cut.resize(static_cast<size_t>(streetTableEnd - 4));
    maps.mRig.OpenScratch(cut);
    ASSERT_TRUE(cursor.Open(0, map));
    EXPECT_EQ(cursor.Count(tIndexKind::kStreetNames), 0);
    EXPECT_EQ(cursor.Count(tIndexKind::kCities), 0);
    EXPECT_EQ(cursor.Count(tIndexKind::kHighways), 0);
    int32_t count = -1;
    CountStreetNames(&count);
    EXPECT_EQ(count, 0);
    tString text;
    EXPECT_FALSE(ReadStreetNameText(0, 0, &text));
    EXPECT_EQ(CachedMapLabelText(0, 1).Length(), 0);
}
