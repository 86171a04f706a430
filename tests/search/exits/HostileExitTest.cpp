// Map files are outside input: highway blocks, exit records and station sections damaged at
// random never crash or hang the exit searches, the lists or the station requests, and reads
// stay inside the file (the address sanitizer build checks the memory side).
#include <gtest/gtest.h>

#include <random>

#include "../indexes/IndexMaps.h"
#include "kernel/memory/HandlePool.h"
#include "kernel/messages/Mailbox.h"
#include "map/search/TideStationItem.h"
#include "search/exits/ExitDetails.h"
#include "search/exits/NextExit.h"
#include "search/indexes/IndexCursor.h"
#include "search/lists/ExitList.h"
#include "search/lists/NameLists.h"
#include "search/server/SearchCancelState.h"
#include "search/stations/StationLoading.h"
#include "support/KernelHarness.h"

using namespace indextest;

namespace {

// Spoils the bytes of a valid map at random and runs the exit, list and station code over the
// result. Spoiled data has no right answer, so the random rounds mainly ask that calls return; the
// station rounds also count replies. Sample describes the clean map, and each round damages a
// fresh copy of its bytes, opens it and places it before the calls. The generators have fixed
// seeds, so a failing round can be repeated.
tIndexMapSpec Sample() {
    tIndexMapSpec spec;
    spec.version = 7;
    spec.streets = {{"I-35", "", 0, 0}, {"I-70", "", 0, 0}, {"Main", "St", 0, 0}};
    spec.cities = {{"Austin", "Travis", "TX", "USA"}, {"Salina", "Saline", "KS", "USA"}};
    spec.highways = {0, 1};
    std::vector<tExitSpec> exits;
    for (uint32_t i = 0; i < 5; ++i) {
        tExitSpec exit;
        exit.number = std::to_string(10 + i);
        exit.second = "Town";
        exit.order = 10 * i;
        exit.east = 4000 * static_cast<int32_t>(i);
        tServiceSpec service;
        service.names = {"Gas"};
        service.description = "Fuel";
        service.texts = {"24h"};
        exit.services = {service};
        exits.push_back(exit);
    }
    spec.exits = {exits, {exits[0]}};
    tStationSectionSpec s;
    tTideHeaderSpec header;
    s.tideHeaders = {header.Encode()};
    s.tideConstants = {tTideConstantsSpec{}.Encode()};
    tYearFactorsSpec row;
    row.year = 2000;
    s.yearFactors = {row.Encode()};
    spec.stations = s;
    return spec;
}

// Ignores the results, since damaged data may give any answer. What counts is that the calls come
// back.
void Exercise(std::mt19937& random) {
    tStreetName highway;
    // "Main" is a street but not a highway, so on undamaged data it takes the path where the name
    // is not found.
    for (const char* name : {"I-35", "I-70", "Main"}) {
        highway.mName = tString(name);
        tExitKey key;
        tString a, b, c;
        uint8_t behind = 0;
        FindNextExit(tMercatorPoint(4000, 5000), 1, 1.0, highway, &key, &a, &b, &c, &behind);
    }
    for (int i = 0; i < 6; ++i) {
        // Draws maps 0 to 1, highways -1 to 2 and exits -1 to 6, which covers the sample's valid
        // ranges and values past both ends. The casts come before the subtraction because random()
        // is unsigned and 0 - 1 would wrap.
        const tExitKey key{static_cast<int16_t>(random() % 2),
                           static_cast<int32_t>(random() % 4) - 1,
                           static_cast<int32_t>(random() % 8) - 1};
        tObjectInfoResult info;
        DescribeExitKey(key, &info);
        tExitKey found;
        // When the description failed, the handle may be empty, and locating it has to cope with
        // that too.
        LocateExitItem(info.mItem, &found, &highway);
        tHighwayResultList exits;
        int16_t row = 0;
        int32_t total = 0;
        ListExitsAround(key, 10, 10, &exits, &row, &total);
        // Entries run from -1 to 3, one past either end of the three street names.
        const int32_t entry = static_cast<int32_t>(random() % 5) - 1;
        tNameIndexEntryList names;
        tCityIndexEntryList cities;
        int16_t rows = 0, anchor = 0;
        ListStreetNames(0, entry, 6, 1, &names, &rows, &anchor);
        ListHighwayNames(0, entry, 6, 1, &names, &rows, &anchor);
        ListCities(0, entry, 6, 1, &cities, &rows, &anchor);
    }
}

}  // namespace

TEST(HostileExits, DamagedHighwayBlocksExitRecordsAndStationsNeverCrash) {
    std::mt19937 random(5656);
    const std::vector<uint8_t> clean = WriteIndexMap(Sample());
    tIndexMaps maps;
    maps.Place({maps.mRig.Open(clean)}, 1);
    {
        tObjectInfoResult info;
        // Proves that the undamaged map can be read down to its last exit. Without this, the
        // rounds could pass on a map that never yields an exit.
        ASSERT_TRUE(DescribeExitKey(tExitKey{0, 0, 4}, &info));
        ASSERT_EQ(info.mServiceCount, 1);
    }
    // Written only to learn where the data area starts. The offset is then applied to the sample's
    // bytes, so both must have the same layout up to that point; both use version 7.
    tMapFileSpec probe = SampleMapSpec(7);
    tMapFileLayout layout;
    WriteMapFile(probe, &layout);
    const size_t from = layout.dataBase;
    for (int round = 0; round < 300; ++round) {
        std::vector<uint8_t> bytes = clean;
        const int hits = 1 + static_cast<int>(random() % 6);
        for (int i = 0; i < hits; ++i) {
            // Falls between the start of the data area and the last byte, so everything before the
            // data area stays as written.
            const size_t at = from + random() % (bytes.size() - from);
            switch (random() % 3) {
                case 0:
                    bytes[at] = static_cast<uint8_t>(random());
                    break;
                case 1:
                    bytes[at] = 0xFF;
                    break;
                default:
                    // Stops at the end of the buffer: a hit two bytes before the end changes two
                    // bytes, not four.
                    for (size_t j = at; j < std::min(bytes.size(), at + 4); ++j) bytes[j] = 0xFF;
                    break;
            }
        }
        maps.Place({maps.mRig.OpenScratch(bytes)}, 1);
        Exercise(random);
    }
}

TEST(HostileExits, AHugeExitCountIsBoundedByTheFile) {
    tIndexMapSpec spec = Sample();
    // A highway record that claims far more exits than the file holds.
    tIndexMaps maps;
    std::vector<uint8_t> bytes = WriteIndexMap(spec);
    tRefPtr<tQV7Library> map = maps.mRig.OpenScratch(bytes);
    maps.Place({map}, 1);
    // Serves only to find the byte position of the first highway record, so that the count can be
    // replaced in place.
    tIndexCursor cursor;
    ASSERT_TRUE(cursor.Open(0, map));
    ASSERT_TRUE(cursor.SeekRecord(tIndexKind::kHighways, 0));
    const size_t record = static_cast<size_t>(cursor.Stream().Position());
    // The slot, then the exit count replaced by a count near the largest the format holds.
    const size_t slotBytes = tMapBytes().VarUInt(1).Size();
    const size_t countBytes = tMapBytes().VarUInt(5).Size();
    const std::vector<uint8_t> huge = tMapBytes().VarUInt(0x1FFFFFFE).mBytes;
    std::vector<uint8_t> damaged = bytes;
    const auto at = damaged.begin() + static_cast<long>(record + slotBytes);
    // The iterator returned by erase is the one to insert at, since erasing invalidates the old
    // one. If the new count takes more bytes than the old, the rest of the file moves back.
    damaged.insert(damaged.erase(at, at + static_cast<long>(countBytes)), huge.begin(), huge.end());
    maps.Place({maps.mRig.OpenScratch(damaged)}, 1);
    tHighwayResultList list;
    int16_t row = 0;
    int32_t total = 0;
    EXPECT_EQ(ListExitsAround(tExitKey{0, 0, 0}, 10, 10, &list, &row, &total), 1);
    tObjectInfoResult info;
    // Exit 100000 is below the claimed count of 536870910 but has no record in the file, so the
    // claimed count alone must not make it valid.
    EXPECT_FALSE(DescribeExitKey(tExitKey{0, 0, 100000}, &info));
}

TEST(HostileExits, DamagedStationSectionsAreAnsweredEmpty) {
    std::mt19937 random(7070);
    const std::vector<uint8_t> clean = WriteIndexMap(Sample());
    tMapFileSpec probe = SampleMapSpec(7);
    tMapFileLayout layout;
    WriteMapFile(probe, &layout);
    tIndexMaps maps;
    ResetSearchCancelState();
    for (int round = 0; round < 100; ++round) {
        std::vector<uint8_t> bytes = clean;
        for (int i = 0; i < 4; ++i) {
            const size_t at = layout.dataBase + random() % (bytes.size() - layout.dataBase);
            bytes[at] = static_cast<uint8_t>(random());
        }
        maps.Place({maps.mRig.OpenScratch(bytes)}, 1);
        tKernelHarness harness;
        harness.Start(100, "Stations", [&] {
            tMailbox replies;
            // Station 0 is the one the sample describes. The others are the next number, a
            // negative one and one too large for 16 bits.
            for (int32_t station : {0, 1, -1, 70000}) {
                tRefPtr<tTideStationItem> item = MakeRef<tTideStationItem>();
                // The item is filled in by hand instead of coming from a search, so station
                // numbers that no search would return reach the loader.
                item->mMapIndex = 0;
                item->mStation = station;
                tCountedHandle handle;
                HandlePool().CreateHandle(tRefPtr<tObject>(item.Get()), &handle);
                LoadTideStation(handle, 0, 10, 1, replies.Address());
                // The reply count is taken before anything is fetched, and the mailbox is then
                // drained so that the next station starts from zero again.
                tRefPtr<tMessage> message;
                const tMailboxAddress address = replies.Address();
                // Every request is answered.
                EXPECT_EQ(tMailbox::MessageCount(&address), 1);
                while (tMailbox::MessageCount(&address) > 0) replies.Get(&message);
            }
        });
        // The task's lambda uses this round's locals by reference, so it is finished before the
        // next round replaces the map.
        harness.Finish();
    }
}
