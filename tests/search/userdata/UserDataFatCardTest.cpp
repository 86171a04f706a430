// The card-file requests on a simulated card holding a FAT volume made by mkfs.fat: a file put
// there with mcopy loads, and a saved file reads back with mcopy as the fixture's bytes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kernel/memory/Heap.h"
#include "kernel/messages/Mailbox.h"
#include "search/messages/DataSearchReplies.h"
#include "search/userdata/UserDataFixture.h"
#include "search/userdata/UserDataRequests.h"
#include "storage/devices/SpiCardSupport.h"
#include "storage/flash/StorageManager.h"

using namespace userdatatest;

namespace {

// Empties the mailbox and returns the value of the last reply with this id, or -1 when there was
// none. Progress messages are passed over.
int32_t FinalResult(tMailbox& replies, int16_t id) {
    int32_t result = -1;
    while (tRefPtr<tDataSearchReply> reply = storedtest::Take(replies))
        if (reply->mId == id) result = reply->mValue;
    return result;
}

class UserDataFatCardTest : public ::testing::Test, public tSpiCardFixture {
protected:
    void SetUp() override {
        // Skipping here keeps the test body from running, so a host without the tools reports a
        // skip and not a failure.
        if (!FatToolsPresent()) GTEST_SKIP() << "dosfstools and mtools are not installed";
    }
};

TEST_F(UserDataFatCardTest, AFilePutWithMcopyLoadsAndASavedFileReadsBackWithMcopy) {
    mImage = mDir / "card.img";
    // -C creates the image file itself; the size is in blocks of 1024 bytes, so 8192 gives 8 MiB.
    RunTool("mkfs.fat -C '" + mImage + "' 8192");
    const std::vector<uint8_t> fixture = SmallStoreBytes(false);
    WriteHostFile(mDir / "in", std::string(fixture.begin(), fixture.end()));
    RunTool("mcopy -i '" + mImage + "' '" + (mDir / "in") + "' ::/TRIP.USR");
    SetCardReaderImage(mImage);
    {
        tStorageManager manager([](int16_t slot) -> tRefPtr<tStorageDevice> {
            // Slot 0 alone has a device, so both requests below name slot 0.
            if (slot != 0) return nullptr;
            return tRefPtr<tStorageDevice>(MemNew<tTestCardReader>(int16_t(0), int16_t(0)));
        });
        InstallStorageManager(&manager);
        manager.Start();
        OnStore([&](tDataStorageClient& store) {
            tMailbox replies;
            // The file was stored as TRIP.USR, so this also checks that the name is found whatever
            // its case.
            LoadUserData(15, 0, tString("Trip.usr"), replies.Address());
            EXPECT_EQ(FinalResult(replies, kUserDataLoadedReplyId), 0);
            // The loaded store has to look the same as one built directly, so the two dumps are
            // compared.
            const std::string loaded = DumpStore(store);
            storedtest::EmptyStore(store);
            BuildSmallStore(store);
            EXPECT_EQ(DumpStore(store), loaded);

            SaveUserData(15, 0, tString("Data.usr"), 0, replies.Address());
            EXPECT_EQ(FinalResult(replies, kUserDataSavedReplyId), 0);
        });
        // The manager is a local of this block, so it is taken out before it is destroyed. Both
        // happen before mcopy opens the image.
        InstallStorageManager(nullptr);
    }
    // -n stops mcopy from asking before it overwrites a file, which would hold up the test.
    RunTool("mcopy -n -i '" + mImage + "' ::/DATA.USR '" + (mDir / "out") + "'");
    const std::string saved = ReadHostFile(mDir / "out");
    EXPECT_TRUE(std::vector<uint8_t>(saved.begin(), saved.end()) == fixture);
}

}  // namespace
