// The user data's file and block forms on the unit's store: byte-exact forms of a small store,
// round trips, damaged data refused with the store unchanged, the store's refusals, progress.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "kernel/messages/Mailbox.h"
#include "search/messages/DataSearchReplies.h"
#include "search/userdata/UserDataFixture.h"
#include "search/userdata/UserDataFormat.h"
#include "search/userdata/UserDataInput.h"
#include "search/userdata/UserDataStore.h"
#include "search/userdata/UserDataTransfer.h"

using namespace userdatatest;

namespace {

// Takes y before x, as tMercatorPoint does. Calls with the same arguments give equal waypoints,
// which the merge tests rely on; the defaults let a test name just the field it is about.
tWaypoint Named(const char* name, const char* note = "", int32_t y = 100, int32_t x = 200) {
    tWaypoint w;
    w.mPosition = tMercatorPoint(y, x);
    w.mName = tString(name);
    w.mComment = tString(note);
    w.mSymbol = 18;
    return w;
}

// Uses EXPECT_EQ because ASSERT_EQ returns without a value and so cannot stand in a function that
// returns one.
uint16_t Create(tDataStorageClient& store, const tWaypoint& w) {
    uint16_t slot = 0;
    EXPECT_EQ(store.CreateWaypoint(w, &slot), 0);
    return slot;
}

// Progress values of the messages of one id waiting in the mailbox, in order; the final
// reply's result in *result when it is there.
std::vector<int32_t> Drain(tMailbox& replies, int16_t progressId, int32_t* result = nullptr) {
    // Leaves the mailbox empty, so a second call sees just the messages sent after the first.
    // Progress is read from mValue16, a final result from mValue.
    std::vector<int32_t> values;
    while (tRefPtr<tDataSearchReply> reply = storedtest::Take(replies)) {
        if (reply->mId == progressId)
            values.push_back(reply->mValue16);
        else if (result)
            *result = reply->mValue;
    }
    return values;
}

}  // namespace

// The flags choose the sections of a file: 1 waypoints, 2 routes, 4 icons, 8 trails, so 15 writes
// all four. The block takes no flags.
TEST(UserDataForms, SmallStoreWritesTheFixtureBytesInBothForms) {
    OnStore([](tDataStorageClient& store) {
        BuildSmallStore(store);
        EXPECT_EQ(FileOf(15), SmallStoreBytes(false));
        EXPECT_EQ(BlockOf(), SmallStoreBytes(true));
    });
}

TEST(UserDataForms, ClearFlagsWriteEmptySectionsAndTheBlockAlwaysHoldsAll) {
    OnStore([](tDataStorageClient& store) {
        BuildSmallStore(store);
        // Version 2, the reserved field and four counts of 0, each two bytes with the low byte
        // first: 12 bytes. A section left out still writes its count.
        const std::vector<uint8_t> empty = {2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
        EXPECT_EQ(FileOf(0), empty);
        // Icons alone: the three other sections are empty.
        const std::vector<uint8_t> icons = {2, 0, 0,    0,    0,    0,    0,    0,    1, 0, 42, 0,
                                            0, 0, 0xD6, 0xFF, 0xFF, 0xFF, 0x07, 0x20, 0, 0, 0,  0};
        // After the two zero counts for waypoints and routes comes the icon count 1, then three
        // 32-bit values: 42, 0xFFFFFFD6 = -42 and 0x2007. The last two bytes are the trail count
        // 0, which makes 24 bytes.
        EXPECT_EQ(FileOf(4), icons);
    });
}

TEST(UserDataForms, FileTextIsCutTo1024MarkupBytesAndKindReadsSignExtended) {
    OnStore([](tDataStorageClient& store) {
        Create(store, Named(std::string(1100, 'n').c_str()));
        const std::vector<uint8_t> file = FileOf(1);
        // version, reserved, count, slot, northing, easting, altitude, then the name's length.
        const int32_t length = file[20] | file[21] << 8 | file[22] << 16 | file[23] << 24;
        // The name's length field starts at byte 20, after four 16-bit fields (8 bytes) and three
        // 32-bit ones (12 bytes). An 'n' takes one byte, so 1100 of them show the cut at 1024.
        EXPECT_EQ(length, 1024);

        tFormBytes f(false);
        // The last argument is the kind, stored in 16 bits: 0xFFFE is 65534 unsigned and 65534 -
        // 65536 = -2 signed.
        f.Waypoint(1, 2, 3, "K", "", 4, 5, 0xFFFE);
        tBufferInput in(f.bytes.data(), static_cast<int32_t>(f.bytes.size()));
        tUserDataDecoder decoder(tUserDataForm::kFile, in);
        tWaypoint w;
        ASSERT_TRUE(decoder.Waypoint(&w));
        EXPECT_EQ(w.mKind, -2);
    });
}

TEST(UserDataRoundTrip, LoadingIntoAnEmptyStoreGivesAnEqualStoreAndAgainAddsNothing) {
    for (bool block : {false, true}) {
        SCOPED_TRACE(block ? "block" : "file");
        OnStore([block](tDataStorageClient& store) {
            BuildSmallStore(store);
            const std::string before = DumpStore(store);
            const std::vector<uint8_t> bytes = block ? BlockOf() : FileOf(15);
            // Loading the file the store just wrote adds nothing (the block's names lost their
            // glyph sets, so it is checked on the store it loads into below).
            if (!block) {
                // The merge compares what it reads with what the store holds, so items that are
                // already there are not added again.
                EXPECT_EQ(Load(bytes, block), 0);
                EXPECT_EQ(DumpStore(store), before);
            }

            storedtest::EmptyStore(store);
            EXPECT_EQ(Load(bytes, block), 0);
            if (block) {
                // The block form keeps no glyph sets: the second name comes back in set 0.
                tWaypoint second;
                // Slot 1 holds the second waypoint because loading into an empty store fills the
                // slots in the order of the data.
                ASSERT_EQ(store.ReadWaypoint(1, &second), 0);
                EXPECT_TRUE(second.mName == tString("Okabc"));
            } else {
                EXPECT_EQ(DumpStore(store), before);
            }
            // The second load is compared with this dump and not with `before`, since the block
            // form does not give back the same names.
            const std::string loaded = DumpStore(store);
            EXPECT_EQ(Load(bytes, block), 0);
            EXPECT_EQ(DumpStore(store), loaded);
        });
    }
}

// The data has no section lengths, so the waypoint section must still be read to reach the routes,
// but nothing of it may be stored. The route has three points over two waypoints, so a waypoint
// used twice is created once.
TEST(UserDataRoundTrip, RoutesAloneCreateTheirWaypointsAndSkipTheWaypointSection) {
    OnStore([](tDataStorageClient& store) {
        BuildSmallStore(store);
        Create(store, Named("Lonely"));
        const std::vector<uint8_t> file = FileOf(15);
        storedtest::EmptyStore(store);
        ASSERT_EQ(Load(file, false, 2), 0);
        uint16_t waypoints = 0, routes = 0, icons = 0, trails = 0;
        store.GetWaypointCount(&waypoints);
        store.GetRouteCount(&routes);
        store.GetIconCount(&icons);
        store.GetTrailCount(&trails);
        EXPECT_EQ(waypoints, 2);  // the route's two, not "Lonely"
        EXPECT_EQ(routes, 1);
        EXPECT_EQ(icons, 0);
        EXPECT_EQ(trails, 0);
    });
}

// Position and name stay equal and the note alone changes from "first" to "second". The file's
// waypoint therefore counts as a new one and the store ends with two.
TEST(UserDataRoundTrip, AWaypointThatDiffersOnlyInItsNoteIsAdded) {
    OnStore([](tDataStorageClient& store) {
        Create(store, Named("Same", "first"));
        const std::vector<uint8_t> file = FileOf(1);
        tWaypoint changed = Named("Same", "first");
        changed.mComment = tString("second");
        ASSERT_EQ(store.StoreWaypoint(0, changed), 0);
        ASSERT_EQ(Load(file, false), 0);
        uint16_t count = 0;
        store.GetWaypointCount(&count);
        EXPECT_EQ(count, 2);
    });
}

// Here the block form gives back an equal store as well, because these plain names have no glyph
// sets to lose. The 100 waypoints differ in name and position, so none is taken for another while
// merging.
TEST(UserDataRoundTrip, AHundredPointRouteAndATenThousandPointTrailComeBackWhole) {
    for (bool block : {false, true}) {
        SCOPED_TRACE(block ? "block" : "file");
        OnStore([block](tDataStorageClient& store) {
            std::vector<int16_t> points;
            for (int32_t k = 0; k < 100; ++k)
                points.push_back(static_cast<int16_t>(
                    Create(store, Named(("P" + std::to_string(k)).c_str(), "", k, -k))));
            storedtest::Route(store, points);
            std::vector<tMercatorPoint> track;
            for (int32_t i = 0; i < 10000; ++i) track.emplace_back(i * 3, -i);
            storedtest::Trail(store, track, {5000});
            const std::string before = DumpStore(store);
            const std::vector<uint8_t> bytes = block ? BlockOf() : FileOf(15);
            storedtest::EmptyStore(store);
            ASSERT_EQ(Load(bytes, block), 0);
            EXPECT_EQ(DumpStore(store), before);
        });
    }
}

// Damaged data, built by the test writer: each is refused with 2 and changes nothing.
TEST(UserDataDamage, DamagedDataIsRefusedAndTheStoreIsUnchanged) {
    struct tCase {
        const char* name;
        bool block;
        std::vector<uint8_t> bytes;
    };
    // Returns its own copy of the version and the reserved field, so each case goes on writing
    // without touching another's bytes.
    auto head = [](bool block) { return tFormBytes(block).U16(2).U16(0); };
    // One waypoint whose name claims `length` bytes while 40 follow. A block text of 41 thus ends
    // one byte past the data; a file text of 1025 is one above the limit of 1024.
    auto waypointWithName = [&](bool block, int64_t length) {
        tFormBytes f = head(block);
        f.U16(1).U16(0).I32(1).I32(2).I32(3).I32(length);
        f.Raw(std::vector<uint8_t>(40, 'a'));
        return f.bytes;
    };
    // Three empty sections, then one trail with 250 points behind it. For a chunk of 250 in a
    // trail of 249 the bytes are all there, so it is the comparison with the trail's count that
    // has to refuse it, not the end of the data.
    auto trailWithChunk = [&](uint32_t chunk, uint32_t points) {
        tFormBytes f = head(false);
        f.U16(0).U16(0).U16(0).U16(1).Text("T").Bool(true).U16(points).U16(10000).U16(chunk);
        for (uint32_t i = 0; i < 250; ++i) f.I32(i).I32(i).Bool(true);
        return f.bytes;
    };
    const std::vector<uint8_t> file = SmallStoreBytes(false);
    std::vector<uint8_t> version3 = file;
    version3[0] = 3;
    // The small store with its trail count raised: the data ends in the second trail.
    std::vector<uint8_t> moreTrails = file;
    // The trail count 1, the name's length 5 and the name "Track", as they stand in the fixture.
    // This has to change along with the fixture's trail, or the search below no longer finds the
    // section.
    const std::vector<uint8_t> trailSection = {1, 0, 5, 0, 0, 0, 'T', 'r', 'a', 'c', 'k'};
    const auto at =
        std::search(moreTrails.begin(), moreTrails.end(), trailSection.begin(), trailSection.end());
    // The match begins at the low byte of the count, so 1 becomes 2.
    ++*at;
    // Counts one above what follows them, in data where nothing else follows.
    auto waypoints = [&](uint32_t count) {
        // With a count of 2, the second waypoint would start in the three zero counts that follow,
        // and those 6 bytes are too few for one.
        tFormBytes f = head(false);
        f.U16(count).U16(0).Waypoint(1, 2, 3, "A", "", 4, 5, 0);
        return f.U16(0).U16(0).U16(0).bytes;
    };
    auto routePoints = [&](uint32_t count) {
        // Uses the block form, where a route point is a whole waypoint. The waypoint section stays
        // empty, so the data has a single waypoint, inside the route.
        tFormBytes f = head(true);
        f.U16(0).U16(1).Text("R").U16(count).Bool(false).Waypoint(1, 2, 3, "A", "", 4, 5, 0);
        return f.U16(0).U16(0).bytes;
    };
    auto icons = [&](uint32_t count) {
        tFormBytes f = head(false);
        return f.U16(0).U16(0).U16(count).I32(1).I32(2).I32(3).U16(0).bytes;
    };
    const std::vector<tCase> cases = {
        {"version 3", false, version3},
        {"trail count raised", false, moreTrails},
        {"waypoint count raised", false, waypoints(2)},
        {"route point count raised", true, routePoints(2)},
        {"icon count raised", false, icons(2)},
        {"file text -1", false, waypointWithName(false, -1)},
        {"file text 1025", false, waypointWithName(false, 1025)},
        {"file text 2^31-1", false, waypointWithName(false, 0x7FFFFFFF)},
        {"block text -1", true, waypointWithName(true, -1)},
        {"block text past the end", true, waypointWithName(true, 41)},
        {"block text 2^31-1", true, waypointWithName(true, 0x7FFFFFFF)},
        {"chunk of 0", false, trailWithChunk(0, 5)},
        {"chunk of 10000", false, trailWithChunk(10000, 10000)},
        {"chunk of 65535", false, trailWithChunk(65535, 5)},
        {"chunk past the trail's count", false, trailWithChunk(250, 249)},
        {"empty", false, {}},
    };
    OnStore([&](tDataStorageClient& store) {
        BuildSmallStore(store);
        // One dump serves all the cases: none of them may change the store, so each starts from
        // the same content.
        const std::string before = DumpStore(store);
        for (const tCase& c : cases) {
            SCOPED_TRACE(c.name);
            EXPECT_EQ(Load(c.bytes, c.block), 2);
            EXPECT_EQ(DumpStore(store), before);
        }
        // With the counts that match, the same data loads.
        EXPECT_EQ(Load(waypoints(1), false), 0);
        EXPECT_EQ(Load(routePoints(1), true), 0);
        EXPECT_EQ(Load(icons(1), false), 0);
    });
}

TEST(UserDataDamage, EveryProperPrefixIsRefusedAndTheStoreIsUnchanged) {
    OnStore([](tDataStorageClient& store) {
        BuildSmallStore(store);
        const std::string before = DumpStore(store);
        for (bool block : {false, true}) {
            const std::vector<uint8_t> bytes = SmallStoreBytes(block);
            // Cuts the data after n bytes, from nothing at all up to one byte short. A cut between
            // two sections is refused too, because the counts of the later sections are then
            // missing.
            for (size_t n = 0; n < bytes.size(); ++n) {
                const std::vector<uint8_t> prefix(bytes.begin(), bytes.begin() + n);
                ASSERT_EQ(Load(prefix, block), 2) << (block ? "block " : "file ") << n;
            }
            EXPECT_EQ(DumpStore(store), before);
        }
    });
}

TEST(UserDataDamage, ABlockLengthBeyondItsBufferIsRefused) {
    OnStore([](tDataStorageClient& store) {
        BuildSmallStore(store);
        const std::string before = DumpStore(store);
        const std::vector<uint8_t> bytes = SmallStoreBytes(true);
        tByteBlock block;
        block.mBuffer = tRefArray<uint8_t>::Make(static_cast<int32_t>(bytes.size()));
        std::copy(bytes.begin(), bytes.end(), block.mBuffer.Get());
        block.mTag = 15;
        // The buffer holds exactly the data, so one more byte would read past its end; a negative
        // length must not be taken for an empty or a huge block.
        for (int32_t length : {static_cast<int32_t>(bytes.size()) + 1, -1}) {
            block.mLength = length;
            EXPECT_EQ(ReadUserDataBlock(UnitUserDataStore(), block, kNoMailbox), 2);
        }
        EXPECT_EQ(DumpStore(store), before);
        // The same buffer loads once its length is right, so the refusals above came from the
        // length alone.
        block.mLength = static_cast<int32_t>(bytes.size());
        EXPECT_EQ(ReadUserDataBlock(UnitUserDataStore(), block, kNoMailbox), 0);
    });
}

TEST(UserDataDamage, RandomMutationsGiveOnlyKnownResultsAndDamageChangesNothing) {
    OnStore([](tDataStorageClient& store) {
        BuildSmallStore(store);
        // A fixed seed gives the same mutations on each run, so a failure can be repeated.
        std::mt19937 random(54);
        for (bool block : {false, true}) {
            const std::vector<uint8_t> bytes = SmallStoreBytes(block);
            for (int32_t round = 0; round < 150; ++round) {
                std::vector<uint8_t> mutated = bytes;
                // One to four bytes change. A drawn value can equal the old one and a position can
                // come up twice, so a round may well leave data that loads.
                const int32_t changes = 1 + static_cast<int32_t>(random() % 4);
                for (int32_t i = 0; i < changes; ++i)
                    mutated[random() % mutated.size()] = static_cast<uint8_t>(random());
                // Taken anew each round, because rounds with result 0 or 3 may have added to the
                // store.
                const std::string before = DumpStore(store);
                const int32_t result = Load(mutated, block);
                // 0 is merged, 2 is refused as damaged, 3 is stopped by the store midway. The last
                // may leave part of the data behind, so the comparison below is for 2 alone.
                ASSERT_TRUE(result == 0 || result == 2 || result == 3) << result;
                if (result == 2) {
                    ASSERT_EQ(DumpStore(store), before);
                }
            }
        }
    });
}

TEST(UserDataRefusal, AStoreThatFillsUpMidwayAnswers3AndKeepsWhatWasMerged) {
    OnStore([](tDataStorageClient& store) {
        for (int32_t i = 0; i < 3; ++i)
            Create(store, Named(("N" + std::to_string(i)).c_str(), "", i, i));
        const std::vector<uint8_t> file = FileOf(1);
        storedtest::EmptyStore(store);
        // 998 waypoints leave room for two of the file's three: N0 and N1 bring the store to 1000
        // and N2 is refused. F0 lies at (0, 0) like N0, but its name differs, so N0 is still
        // added.
        for (int32_t i = 0; i < 998; ++i)
            Create(store, Named(("F" + std::to_string(i)).c_str(), "", -i, -i));
        EXPECT_EQ(Load(file, false), 3);
        uint16_t count = 0;
        store.GetWaypointCount(&count);
        EXPECT_EQ(count, 1000);
        // The first two of the file were merged before the store refused the third.
        tWaypoint last;
        // Slot 999 is the last of the 1000, so it holds the second waypoint of the file.
        store.ReadWaypoint(999, &last);
        EXPECT_TRUE(last.mName == tString("N1"));
    });
}

// A section's share is 100 divided by the number of selected sections. Divisions are whole numbers
// and cut off at each step, so the expected values have to divide in the same order as the code
// under test.
TEST(UserDataProgress, ValuesFollowTheSectionFormulas) {
    OnStore([](tDataStorageClient& store) {
        BuildSmallStore(store);
        // Expected values by the formulas: 4 sections; 2 waypoints; one route of 3 points; one
        // icon; one trail of 450 points in chunks of 200, 200 and 50.
        auto value = [](int32_t section, int32_t percent) { return (section * 100 + percent) / 4; };
        std::vector<int32_t> save, load;
        // The values count what is done before an item: 0 and 50 percent of section 0, which give
        // 0 and 50 / 4 = 12.
        for (int32_t i = 0; i < 2; ++i) save.push_back(value(0, i * 100 / 2));
        // The route's three points stand at 0, 33 and 66 percent of section 1, which gives 100 / 4
        // = 25, 133 / 4 = 33 and 166 / 4 = 41.
        for (int32_t k = 0; k < 3; ++k) save.push_back(value(1, (0 * 100 + k * 100 / 3) / 1));
        save.push_back(value(2, 0));
        // Saving reports before a chunk is written: 0, 200 and 400 of 450 points are 0, 44 and 88
        // percent, which gives 75, 86 and 97. It never reports 100.
        for (int32_t h : {0, 200, 400}) save.push_back(value(3, (h * 100 / 450 + 0) / 1));
        load = save;
        // Loading shares the first six values, two waypoints, three route points and one icon; the
        // three trail values are dropped and replaced.
        load.resize(6);
        // Loading reports after a chunk is read, so the trail gives 86, 97 and, at 450 of 450
        // points, 400 / 4 = 100.
        for (int32_t r : {200, 400, 450}) load.push_back(value(3, (r * 100 / 450 + 0) / 1));

        tMailbox replies;
        const tMailboxAddress address = replies.Address();
        tVectorStream stream;
        WriteUserDataFile(UnitUserDataStore(), 15, stream, address);
        EXPECT_EQ(Drain(replies, kUserDataSaveProgressId), save);

        const std::vector<uint8_t> file = stream.Written();
        ASSERT_EQ(ReadUserDataBytes(UnitUserDataStore(), false, 15, file.data(),
                                    static_cast<int32_t>(file.size()), address),
                  0);
        EXPECT_EQ(Drain(replies, kUserDataLoadProgressId), load);

        // Two sections selected: the icons are section 0 of 2.
        WriteUserDataFile(UnitUserDataStore(), 4 | 8, stream, address);
        // The earlier Drain calls emptied the mailbox, so these are the messages of the last save
        // alone: one for the icon and three for the trail's chunks.
        const std::vector<int32_t> two = Drain(replies, kUserDataSaveProgressId);
        ASSERT_EQ(two.size(), 4u);
        EXPECT_EQ(two[0], 0);
        EXPECT_EQ(two[1], (100 + 0) / 2);
        // The trails are now section 1 of 2: 400 of 450 points are 88 percent, and (100 + 88) / 2
        // = 94.
        EXPECT_EQ(two[3], (100 + 400 * 100 / 450) / 2);
    });
}
