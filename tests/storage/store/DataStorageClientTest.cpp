#include <gtest/gtest.h>
#include <sys/stat.h>

#include "LogTestSupport.h"
#include "base/settings/SettingsStore.h"
#include "storage/store/DataStorageClient.h"
#include "storage/store/DataStore.h"

using namespace logtest;

namespace {

// The unit's one store, started once for this program on a scratch file.
class DataStorageClientTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        static tScratch scratch;
        static bool started = false;
        if (started) return;
        TheFlashLog().SetPath(scratch.Path().c_str());
        ASSERT_EQ(TheDataStore().StartUp(), tFlashLog::kCreated);
        started = true;
    }
    void TearDown() override {
        for (int32_t id = 0; id < 200; ++id) mClient.DeleteSettingsRecord(id);
    }

    static void Put(tByteStream& stream, std::initializer_list<uint8_t> bytes) {
        for (uint8_t b : bytes) stream.WriteUInt8(b);
    }
    static std::vector<uint8_t> Contents(const tByteStream& stream) {
        return std::vector<uint8_t>(stream.Data(), stream.Data() + stream.Size());
    }

    tDataStorageClient mClient;
};

}  // namespace

TEST_F(DataStorageClientTest, ReadGivesExactlyTheStoredBytes) {
    tByteStream data;
    Put(data, {1, 2, 3});
    ASSERT_EQ(mClient.WriteSettingsRecord(4, 0, data), 0);
    tByteStream out;
    ASSERT_EQ(mClient.ReadSettingsRecord(4, 0, out), 0);
    EXPECT_EQ(out.Size(), 3);
    EXPECT_EQ(out.WritePosition(), 3);
    EXPECT_EQ(Contents(out), (std::vector<uint8_t>{1, 2, 3}));
    int16_t first = 0;
    out.ReadInt16(&first);
    EXPECT_EQ(first, 0x0201);
    uint16_t past = 7;
    out.ReadUInt16(&past);
    EXPECT_EQ(past, 7);
    EXPECT_TRUE(out.EndOfData());
}

TEST_F(DataStorageClientTest, AFailedReadEmptiesTheCallersStream) {
    tByteStream out;
    Put(out, {9, 9, 9, 9});
    EXPECT_EQ(mClient.ReadSettingsRecord(150, 0, out), 2);
    EXPECT_EQ(out.Size(), 0);
    int32_t value = 5;
    out.ReadInt32(&value);
    EXPECT_EQ(value, 5);
    EXPECT_TRUE(out.EndOfData());
}

TEST_F(DataStorageClientTest, WritesTakeTheBytesUpToTheWritePosition) {
    tByteStream data;
    data.WriteInt32(0x04030201);
    ASSERT_EQ(data.Size(), 256);  // the stream grew past what was written
    ASSERT_EQ(mClient.WriteSettingsRecord(18, 0, data), 0);
    tByteStream out;
    ASSERT_EQ(mClient.ReadSettingsRecord(18, 0, out), 0);
    EXPECT_EQ(Contents(out), (std::vector<uint8_t>{1, 2, 3, 4}));
    EXPECT_EQ(mClient.CommitSettingsRecord(18, 0), 0);
}

TEST_F(DataStorageClientTest, GettersClearTheirOutputsOnFailure) {
    int32_t id = 77;
    EXPECT_EQ(mClient.GetSettingsRecordIdAt(0, &id), 2);
    EXPECT_EQ(id, 0);
    uint16_t position = 77;
    EXPECT_EQ(mClient.GetSettingsRecordPosition(3, &position), 2);
    EXPECT_EQ(position, 0);
    uint16_t subs = 77;
    EXPECT_EQ(mClient.GetSettingsSubEntryCount(3, &subs), 0);
    EXPECT_EQ(subs, 0);
    uint16_t max = 0;
    tDataStorageClient::GetMaxSettingsSubEntries(&max);
    EXPECT_EQ(max, 17);
    tDataStorageClient::GetMaxSettingsRecords(&max);
    EXPECT_EQ(max, 200);
}

TEST_F(DataStorageClientTest, TheOptionsResetKeepsItsListedRecords) {
    for (int32_t id = 0; id < 110; ++id) {
        tByteStream data;
        Put(data, {static_cast<uint8_t>(id)});
        ASSERT_EQ(mClient.WriteSettingsRecord(id, 0, data), 0);
    }
    // The window system's options reset: every id from 1 to 106 but the kept ones.
    for (int32_t id = 1; id <= 106; ++id)
        if (!IsKeptByOptionsReset(id)) mClient.DeleteSettingsRecord(id);
    std::vector<int32_t> left;
    uint16_t count = 0;
    mClient.GetSettingsRecordCount(&count);
    for (int16_t at = 0; at < count; ++at) {
        int32_t id;
        mClient.GetSettingsRecordIdAt(at, &id);
        left.push_back(id);
    }
    EXPECT_EQ(left, (std::vector<int32_t>{0, 25, 33, 34, 35, 36, 85, 86, 96, 102, 107, 108, 109}));
}

TEST_F(DataStorageClientTest, TheStartedStoreServesTheBaseSettingsAccess) {
    tByteStream data;
    Put(data, {42});
    ASSERT_EQ(SettingsStore().WriteSettingsRecord(97, 0, data), 0);
    tByteStream out;
    ASSERT_EQ(mClient.ReadSettingsRecord(97, 0, out), 0);
    EXPECT_EQ(Contents(out), std::vector<uint8_t>{42});
    tByteStream back;
    EXPECT_EQ(SettingsStore().ReadSettingsRecord(97, 0, back), 0);
    EXPECT_EQ(Contents(back), std::vector<uint8_t>{42});
}

TEST_F(DataStorageClientTest, StoreStateIsReported) {
    bool full = true;
    EXPECT_EQ(mClient.IsStoreFull(&full), 0);
    EXPECT_FALSE(full);
    float used = -1;
    EXPECT_EQ(mClient.GetStoreUsedFraction(&used), 0);
    EXPECT_GE(used, 0.0f);
    EXPECT_LT(used, 0.1f);
}

TEST(DataStorageStart, AnUnusableFileEndsTheProcessWithAMessage) {
    tScratch scratch;
    mkdir(scratch.Path().c_str(), 0700);  // a folder where the file should be
    EXPECT_EXIT(
        {
            TheFlashLog().SetPath(scratch.Path().c_str());
            TheDataStore().StartUp();
        },
        testing::ExitedWithCode(EXIT_FAILURE), "Cannot open the data file");
}
