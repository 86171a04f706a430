// The card-file requests on a card that is a host folder: request 61 writes the fixture's
// bytes, request 62 merges a file put on the card, a name on another device only is not found,
// and flags 0 write four empty sections.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "kernel/messages/Mailbox.h"
#include "search/messages/DataSearchReplies.h"
#include "search/userdata/UserDataFixture.h"
#include "search/userdata/UserDataRequests.h"
#include "storage/flash/StorageFixture.h"

using namespace userdatatest;

namespace {

constexpr uint16_t kCardSlot = 1;

std::vector<uint8_t> HostFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void PutHostFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

// The final reply of the id in the mailbox; -1 when none came.
int32_t FinalResult(tMailbox& replies, int16_t id) {
    int32_t result = -1;
    while (tRefPtr<tDataSearchReply> reply = storedtest::Take(replies))
        if (reply->mId == id) result = reply->mValue;
    return result;
}

class UserDataCardTest : public tStorageFixture {
protected:
    void SetUp() override {
        InsertCard(100, mCardA);
        mManager->Start();
    }
    // Lists the host files put there since the card was inserted.
    void Remount() {
        mManager->Poll();
        InsertCard(101, mCardA);
        mManager->Poll();
    }
};

TEST_F(UserDataCardTest, SaveWritesTheFixtureBytesAndFlagsZeroWriteEmptySections) {
    OnStore([&](tDataStorageClient& store) {
        BuildSmallStore(store);
        tMailbox replies;
        SaveUserData(15, kCardSlot, tString("Data.usr"), 0, replies.Address());
        EXPECT_EQ(FinalResult(replies, kUserDataSavedReplyId), 0);
        EXPECT_EQ(HostFile(mCardA + "/Data.usr"), SmallStoreBytes(false));

        // Saving again under the same name replaces the file.
        SaveUserData(0, kCardSlot, tString("Data.usr"), 0, replies.Address());
        EXPECT_EQ(FinalResult(replies, kUserDataSavedReplyId), 0);
        EXPECT_EQ(HostFile(mCardA + "/Data.usr"),
                  (std::vector<uint8_t>{2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    });
}

TEST_F(UserDataCardTest, LoadMergesAFilePutOnTheCardUnderItsCatalogueName) {
    PutHostFile(mCardA + "/Trip.usr", SmallStoreBytes(false));
    Remount();
    ASSERT_EQ(IdsOf(kCardSlot).size(), 1u);
    // A host folder's catalogue names its files by their host paths.
    tFileInfo info;
    ASSERT_EQ(mManager->GetFileInfo(0, info), 0);
    const tString name = info.name;
    OnStore([&](tDataStorageClient& store) {
        tMailbox replies;
        LoadUserData(15, kCardSlot, name, replies.Address());
        EXPECT_EQ(FinalResult(replies, kUserDataLoadedReplyId), 0);
        const std::string loaded = DumpStore(store);
        storedtest::EmptyStore(store);
        BuildSmallStore(store);
        EXPECT_EQ(DumpStore(store), loaded);
    });
}

TEST_F(UserDataCardTest, ANameOnAnotherDeviceOnlyOrNowhereIsNotFound) {
    PutHostFile(mMaps + "/Other.usr", SmallStoreBytes(false));
    mManager->Poll();
    OnStore([&](tDataStorageClient& store) {
        for (const char* name : {"Other.usr", "Missing.usr"}) {
            SCOPED_TRACE(name);
            tMailbox replies;
            LoadUserData(15, kCardSlot, tString(name), replies.Address());
            EXPECT_EQ(FinalResult(replies, kUserDataLoadedReplyId), 1);
        }
        uint16_t count = 0;
        store.GetWaypointCount(&count);
        EXPECT_EQ(count, 0);
    });
}

TEST_F(UserDataCardTest, ASaveThatCannotCreateItsFileAnswers1) {
    OnStore([&](tDataStorageClient& store) {
        BuildSmallStore(store);
        tMailbox replies;
        // Slot 0, the folder beside the executable, takes no new files; "../x" is no name.
        SaveUserData(15, 0, tString("Data.usr"), 0, replies.Address());
        EXPECT_EQ(FinalResult(replies, kUserDataSavedReplyId), 1);
        SaveUserData(15, kCardSlot, tString("../x.usr"), 0, replies.Address());
        EXPECT_EQ(FinalResult(replies, kUserDataSavedReplyId), 1);
    });
}

}  // namespace
