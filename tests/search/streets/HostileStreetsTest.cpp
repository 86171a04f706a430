// Hostile street lines and range tables: random record bytes, cut-off records, huge counts and
// range types beyond 8 never crash, hang or read outside an array (run under the address
// sanitizer in CI); the searches answer with what the sound records give.
#include <gtest/gtest.h>

#include <random>

#include "StreetMaps.h"
#include "search/streets/AddressSearch.h"
#include "search/streets/IntersectionSearch.h"
#include "search/streets/StreetSearch.h"

using namespace streettest;

namespace {

tStreetFeatureSpec Sound(int32_t y) {
    tStreetFeatureSpec f = Line(0, y, {{100, 0}}, kTwoSides);
    f.ranges = {{8, 1, {1, 10, 2, 10}}};
    return f;
}

void RunAll() {
    tStreetQuery any;
    any.mAnyPlace = true;
    any.mAnyPostalCode = true;
    tStreetName main;
    main.mName = tString("MAIN ST");
    FindStreets(main, any);
    FindIntersections(tString("MAIN ST"), tString("OAK ST"), any);
    FindIntersections(tString("OAK ST"), tString("MAIN ST"), any);
    for (int32_t number : {5, 6, -1, INT32_MAX}) FindAddresses(number, main, tSearchName());
}

TEST(HostileStreets, RandomLineRecordsNeverCrash) {
    tStreetMaps maps;
    std::mt19937 random(45);
    std::uniform_int_distribution<int32_t> byte(0, 255);
    for (int32_t round = 0; round < 40; ++round) {
        tStreetMapSpec spec;
        spec.places = {{"A", "", "B", "C", "1"}};
        tStreetEntrySpec main{"MAIN ST", "", 0, {Sound(0)}};
        tStreetEntrySpec oak{"OAK ST", "", 0, {Line(50, -50, {{0, 100}})}};
        for (int32_t k = 0; k < 3; ++k) {
            tStreetFeatureSpec f = Sound(10 * k);
            f.definition = static_cast<uint16_t>(kTwoSides + k);
            f.rawRecord.resize(static_cast<size_t>(1 + byte(random) % 40));
            for (uint8_t& b : f.rawRecord) b = static_cast<uint8_t>(byte(random));
            (k % 2 ? oak : main).features.push_back(f);
        }
        spec.entries = {main, oak};
        maps.Install({spec});
        RunAll();
    }
}

TEST(HostileStreets, HugeCountsAndStrangeRangesAreBounded) {
    tStreetMaps maps;
    tStreetMapSpec spec;
    tStreetEntrySpec main{"MAIN ST", "", 0, {Sound(0)}};
    // A point count far beyond the file.
    tStreetFeatureSpec huge = Sound(10);
    tMapBytes bytes;
    bytes.String("").VarUInt(0x1FFFFFF0).Point(0, 0).U8(0x81).VarInt(1).VarInt(2).VarInt(3).VarInt(4);
    bytes.CompactPair(1, 1);
    huge.rawRecord = bytes.mBytes;
    main.features.push_back(huge);
    // Range types beyond 8, counts of 0 and 255, spans that overflow the int32 range.
    tStreetFeatureSpec strange = Sound(20);
    strange.deltas = {{10, 0}, {0, 0}, {0, 0}, {10, 10}, {10, 0}, {10, 0}};
    strange.ranges = {{9, 1, {}}, {1, 0, {INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN}},
                      {8, 255, {-5, 10, -6, 10}}};
    main.features.push_back(strange);
    // A definition index beyond the table, and a record offset beyond the file.
    tStreetFeatureSpec missing = Sound(30);
    missing.definition = 900;
    main.features.push_back(missing);
    spec.entries = {main};
    maps.Install({spec});
    RunAll();
    tStreetName key;
    key.mName = tString("MAIN ST");
    // Only the sound first feature places number 5 (both sides).
    EXPECT_EQ(FindAddresses(5, key, tSearchName()).mCount, 2);
}

}  // namespace
