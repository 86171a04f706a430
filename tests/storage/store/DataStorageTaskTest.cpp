// The DataStorage task: registers server 6 only once the store is loaded, accepts the block
// request without effect; and the client's capacities and cleared outputs.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "kernel/servers/ServerRegistry.h"
#include "storage/store/DataBlockMessage.h"
#include "storage/store/DataStorage.h"
#include "storage/store/DataStorageClient.h"
#include "storage/userdata/UserDataRig.h"
#include "support/KernelHarness.h"

using namespace logtest;
using namespace userdatatest;

TEST(DataStorageTask, RegistersServerSixAfterTheLoadAndIgnoresItsMessages) {
    ServerRegistry().Clear();
    tScratch scratch;
    {
        tUserDataRig first(scratch.Path());
        ASSERT_EQ(first.Restart(), tFlashLog::kCreated);
        tWaypoint w;
        w.mName = tString("Kept");
        ASSERT_EQ(first.Waypoints().StoreWaypoint(3, w, true), 0);
    }
    auto log = std::make_unique<tFlashLog>();
    log->SetPath(scratch.Path().c_str());
    tDataStore store(*log);
    tWaypointStore waypoints(store);
    tKernelHarness h;
    h.Start(160, "DataStorage", [&] {
        RunDataStorage(store, 2);
        h.Note("served");
    });
    tMailboxAddress address;
    tServerInfo info;
    ASSERT_EQ(ServerRegistry().FindServer(kDataStorageId, &address, &info), 0);
    EXPECT_EQ(info.mKind, 1);
    uint16_t count = 0;
    waypoints.GetWaypointCount(&count);
    EXPECT_EQ(count, 1);  // loaded before the registration
    int32_t head = log->Head();
    h.Start(100, "Client", [&] {
        tDataStorageClient client;
        uint8_t block[512] = {1, 2, 3};
        EXPECT_EQ(client.PostDataBlock(block, 7), 0);
        tRefPtr<tMessage> other = MakeRef<tMessage>(kDataStorageId, 5);
        EXPECT_EQ(tMailbox::Post(&address, &other, kPostTimeout), 0);
        h.Note("posted");
    });
    h.Finish();
    EXPECT_EQ(h.Trace(), "served posted");  // the server runs at each post
    waypoints.GetWaypointCount(&count);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(log->Head(), head);
    ServerRegistry().Clear();
}

// A file of zeros or of random bytes loads as garbage without erased room: the task reclaims
// the room before it registers, so that the first clients' trail and settings are saved at
// once. A good file with garbage and room to spare is left as it is.
TEST(DataStorageTask, ADamagedFileHasRoomBeforeTheFirstClientComes) {
    std::mt19937 random(3);
    std::vector<uint8_t> randomBytes(kFile);
    for (uint8_t& byte : randomBytes) byte = static_cast<uint8_t>(random());
    std::vector<uint8_t> good = Erased();
    Fill(good, 0, 20000, 0x00);  // deleted records: garbage enough for compaction
    Put(good, 20000, Record(7, SettingsPayload(5, 0, {1, 2, 3})));
    struct tCase {
        const char* name;
        std::vector<uint8_t> image;
        bool kept;  // the file's bytes are as they were
    } const cases[] = {
        {"zeros", std::vector<uint8_t>(kFile, 0x00), false},
        {"random bytes", randomBytes, false},
        {"a good store with room", good, true},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.name);
        tScratch scratch;
        WriteFile(scratch.Path(), c.image);
        auto log = std::make_unique<tFlashLog>();
        log->SetPath(scratch.Path().c_str());
        tDataStore store(*log);
        tTrailStore trails(store);
        ServerRegistry().Clear();
        RunInTask([&] {
            RunDataStorage(store, 0);
            if (c.kept) {
                EXPECT_EQ(ReadFile(scratch.Path()), c.image);
            }
            uint16_t slot = 0;
            ASSERT_EQ(trails.CreateTrail(&slot), 0);
            EXPECT_EQ(trails.SaveTrail(static_cast<int16_t>(slot)), 0);
            const uint8_t index = static_cast<uint8_t>(slot);
            EXPECT_EQ(store.WriteSettingsRecord(33, 0, &index, 1), 0);
            EXPECT_EQ(store.CommitSettingsRecord(33, 0), 0);
        });
        ServerRegistry().Clear();
    }
}

TEST(DataStorageTask, OnlyTheBlockRequestHasAHandler) {
    tScratch scratch;
    tUserDataRig rig(scratch.Path());
    ASSERT_EQ(rig.Restart(), tFlashLog::kCreated);
    tDataBlockMessage block;
    EXPECT_TRUE(DispatchDataStorageMessage(rig.Store(), block));
    tMessage other(kDataStorageId, 10001);
    EXPECT_FALSE(DispatchDataStorageMessage(rig.Store(), other));
    tMessage foreign(kAudioId, tDataBlockMessage::kId);
    EXPECT_FALSE(DispatchDataStorageMessage(rig.Store(), foreign));
}

TEST(DataStorageClient, CapacitiesNeedNoStore) {
    struct tCase {
        void (*get)(uint16_t*);
        uint16_t value;
    };
    const tCase cases[] = {
        {tDataStorageClient::GetMaxWaypoints, 1000},
        {tDataStorageClient::GetMaxIcons, 1000},
        {tDataStorageClient::GetMaxRoutes, 100},
        {tDataStorageClient::GetMaxRoutePoints, 100},
        {tDataStorageClient::GetMaxTrails, 100},
        {tDataStorageClient::GetMaxTrailPoints, 10000},
        {tDataStorageClient::GetMaxGroups, 15},
        {tDataStorageClient::GetMaxGroupSlots, 20},
        {tDataStorageClient::GetMaxSlotItems, 30},
        {tDataStorageClient::GetMaxSettingsRecords, 200},
        {tDataStorageClient::GetMaxSettingsSubEntries, 17},
        {tDataStorageClient::GetMaxCategories, 32767},
        {tDataStorageClient::GetMaxSubcategories, 32767},
    };
    for (const tCase& c : cases) {
        uint16_t value = 0;
        c.get(&value);
        EXPECT_EQ(value, c.value);
    }
}

TEST(DataStorageClient, FailedOperationsClearTheirOutputs) {
    tDataStorageClient client;
    tWaypoint w;
    w.mName = tString("junk");
    w.mComment = tString("junk");
    w.mAltitude = w.mSymbol = w.mKind = w.mTime = 5;
    w.mPosition = {1, 1};
    EXPECT_EQ(client.ReadWaypoint(-1, &w), 2);
    EXPECT_EQ(w, tWaypoint());
    tIcon icon{{1, 1}, 1};
    EXPECT_EQ(client.ReadIcon(1000, &icon), 2);
    EXPECT_EQ(icon, tIcon());
    uint16_t out = 5;
    EXPECT_EQ(client.GetRouteWaypoint(100, 0, &out), 2);
    EXPECT_EQ(out, 0xFFFF);
    out = 5;
    EXPECT_EQ(client.GetWaypointIndexAt(1000, &out), 2);
    EXPECT_EQ(out, 0);
    out = 5;
    EXPECT_EQ(client.GetRouteListPosition(-3, &out), 2);
    EXPECT_EQ(out, 0);
    tString name("junk");
    EXPECT_EQ(client.ReadRouteName(100, &name), 2);
    EXPECT_TRUE(name.IsEmpty());
    bool flag = true;
    EXPECT_EQ(client.GetRouteFlag(100, &flag), 2);
    EXPECT_FALSE(flag);
    uint8_t aux = 5;
    EXPECT_EQ(client.GetRouteAux(7, &aux), 0);
    EXPECT_EQ(aux, 0);
    uint16_t colour = 5;
    uint8_t style = 5;
    EXPECT_EQ(client.GetTrailStyle(100, &colour, &style), 1);
    EXPECT_EQ(colour, 0xFFFF);
    EXPECT_EQ(style, 0);
    tTrailPoints points;
    EXPECT_EQ(client.ReadTrailPoints(100, 0, 1, &points), 2);
    EXPECT_EQ(points.Count(), 0);
    tWindowKey key{3, 4};
    int16_t left = 1, top = 1, width = 1, height = 1, option = 1;
    EXPECT_EQ(client.ReadGroupSlotItem(15, 0, 0, &key, &left, &top, &width, &height, &option), 2);
    EXPECT_EQ(key.mWindowId, 0);
    EXPECT_EQ(left + top + width + height + option, 0);
    name = tString("junk");
    uint16_t value = 5;
    EXPECT_EQ(client.GetGroupSlotName(-1, 0, &name, &value), 2);
    EXPECT_TRUE(name.IsEmpty());
    EXPECT_EQ(value, 0);
    uint8_t f1 = 5, f2 = 5, f3 = 5, absent = 0;
    EXPECT_EQ(client.GetCategoryFlags(tString("No such category"), &f1, &f2, &f3, &absent), 2);
    EXPECT_EQ(f1 + f2 + f3, 0);
    EXPECT_EQ(absent, 1);
}
