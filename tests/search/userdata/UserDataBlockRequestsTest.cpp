// The PC-link block requests on the unit's store, with the serial send and the interface
// restart recorded by a fake: 16 sends the store's block or, when it does not fit, nothing;
// 15 merges a block and restarts the interface in its seven steps whatever the result.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kernel/messages/Mailbox.h"
#include "search/messages/DataSearchReplies.h"
#include "search/userdata/UserDataBlockPeers.h"
#include "search/userdata/UserDataFixture.h"
#include "search/userdata/UserDataRequests.h"

using namespace userdatatest;

namespace {

// Writes each command it gets into one list as a short text, so a test can check the calls, their
// arguments and their order with a single comparison.
class tRecordingPeers : public tUserDataBlockPeers {
public:
    void SendUserData(const tByteBlock& block) override {
        steps.push_back("send");
        // Copies mLength bytes, the length of the block's data, whatever the size of the buffer
        // behind it.
        sent.assign(block.mBuffer.Get(), block.mBuffer.Get() + block.mLength);
    }
    void ClearTransferUserData() override { steps.push_back("clear"); }
    void SetStartupMode(int32_t mode) override { Step("mode", mode); }
    void SetFixAlarmsEnabled(bool enabled) override { Step("alarms", enabled); }
    void SetGpsBurnInTest(uint8_t on) override { Step("burnin", on); }
    void CommitSettingsRecord(int32_t id, int16_t sub) override { Step("commit", id, sub); }
    // Answers from the field and records nothing, so this question does not show up among the
    // steps a test compares.
    bool StartsInGroupTwo() override { return groupTwo; }
    void SetCurrentGroup(int32_t group) override { Step("group", group); }
    void SetGroupActiveWindow(int32_t group, int32_t window) override {
        Step("window", group, window);
    }
    void PostRestartInterface() override { steps.push_back("restart"); }

    std::vector<std::string> steps;
    std::vector<uint8_t> sent;
    bool groupTwo = false;

private:
    // A b below 0 means there is no second number. Zero still counts as one: Step("window", 1, 0)
    // records "window 1 0", while Step("mode", 0) records "mode 0". Bools arrive as 1 or 0.
    void Step(const char* name, int32_t a, int32_t b = -1) {
        steps.push_back(std::string(name) + " " + std::to_string(a) +
                        (b >= 0 ? " " + std::to_string(b) : ""));
    }
};

// Has to be declared after the peers it registers. It is then destroyed first and takes the
// pointer back before the object is gone, also when an ASSERT leaves the test early.
struct tPeersRegistration {
    explicit tPeersRegistration(tUserDataBlockPeers* peers) { RegisterUserDataBlockPeers(peers); }
    ~tPeersRegistration() { RegisterUserDataBlockPeers(nullptr); }
};

// The final reply of the id in the mailbox; -1 when none came.
int32_t FinalResult(tMailbox& replies, int16_t id) {
    // Reads until the mailbox is empty, passing over progress messages and other ids. If several
    // replies carry the id, the last one counts.
    int32_t result = -1;
    while (tRefPtr<tDataSearchReply> reply = storedtest::Take(replies))
        if (reply->mId == id) result = reply->mValue;
    return result;
}

tByteBlock BlockOf(const std::vector<uint8_t>& bytes) {
    tByteBlock block;
    block.mBuffer = tRefArray<uint8_t>::Make(static_cast<int32_t>(bytes.size()) + 2);
    std::copy(bytes.begin(), bytes.end(), block.mBuffer.Get());
    // The PC link's two check bytes follow the data.
    block.mLength = static_cast<int32_t>(bytes.size()) + 2;
    block.mTag = 15;
    return block;
}

}  // namespace

// The request is given an empty block, yet what goes out is the small store in its block form: the
// content comes from the store and not from the argument. "clear" has to come before "send".
TEST(UserDataBlockRequests, SendWritesTheStoresBlockAndSendsIt) {
    tRecordingPeers peers;
    tPeersRegistration registration(&peers);
    OnStore([&](tDataStorageClient& store) {
        BuildSmallStore(store);
        tMailbox replies;
        SendUserDataBlock(tByteBlock(), replies.Address());
        EXPECT_EQ(FinalResult(replies, kUserDataSavedReplyId), 0);
        EXPECT_EQ(peers.steps, (std::vector<std::string>{"clear", "send"}));
        EXPECT_EQ(peers.sent, SmallStoreBytes(true));
    });
}

TEST(UserDataBlockRequests, AStoreThatDoesNotFitABlockAnswers1AndSendsNothing) {
    tRecordingPeers peers;
    tPeersRegistration registration(&peers);
    OnStore([&](tDataStorageClient& store) {
        // Three routes of 100 points over waypoints with texts of 1000 cells: some 600 000
        // bytes in the block form, in fewer progress messages than a mailbox holds.
        std::vector<int16_t> points;
        // The digit put in front of this text keeps the four names apart; the comments are all the
        // same.
        const std::string text(1000, 'x');
        for (int32_t i = 0; i < 4; ++i) {
            tWaypoint w;
            w.mName = tString((std::to_string(i) + text).c_str());
            w.mComment = tString(text.c_str());
            uint16_t slot = 0;
            ASSERT_EQ(store.CreateWaypoint(w, &slot), 0);
            // Four waypoints times 25 give the 100 points of a route. The block form writes the
            // whole waypoint at each route point, so four long waypoints in the store grow to 300
            // copies of their texts in the block.
            for (int32_t k = 0; k < 25; ++k) points.push_back(static_cast<int16_t>(slot));
        }
        for (int32_t r = 0; r < 3; ++r) storedtest::Route(store, points);
        tMailbox replies;
        SendUserDataBlock(tByteBlock(), replies.Address());
        EXPECT_EQ(FinalResult(replies, kUserDataSavedReplyId), 1);
        // The clearing happens even though no block follows it.
        EXPECT_EQ(peers.steps, (std::vector<std::string>{"clear"}));
    });
}

// A refused block must not keep the interface from restarting, so the same seven steps are
// expected for result 0 and for result 2. The group is the one thing that varies, and it follows
// StartsInGroupTwo().
TEST(UserDataBlockRequests, LoadMergesAndRestartsTheInterfaceInSevenStepsWhateverTheResult) {
    struct tCase {
        const char* name;
        bool version3;
        bool groupTwo;
        int32_t result;
        int32_t group;
    };
    const tCase cases[] = {
        {"good block", false, false, 0, 1},
        {"version 3", true, false, 2, 1},
        {"version 3, main screens in group 2", true, true, 2, 2},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.name);
        tRecordingPeers peers;
        peers.groupTwo = c.groupTwo;
        tPeersRegistration registration(&peers);
        OnStore([&](tDataStorageClient& store) {
            std::vector<uint8_t> bytes = SmallStoreBytes(true);
            // The version is the first field, low byte first, so this turns 2 into 3 and leaves
            // the rest of the data intact.
            if (c.version3) bytes[0] = 3;
            tMailbox replies;
            LoadUserDataBlock(BlockOf(bytes), replies.Address());
            EXPECT_EQ(FinalResult(replies, kUserDataLoadedReplyId), c.result);
            const std::string group = std::to_string(c.group);
            // With groupTwo set, the fifth and sixth steps read "group 2" and "window 2 0". The
            // restart comes last, after the settings are committed and the group and its window
            // are chosen.
            EXPECT_EQ(peers.steps, (std::vector<std::string>{"mode 0", "alarms 1", "burnin 0",
                                                             "commit 97 0", "group " + group,
                                                             "window " + group + " 0", "restart"}));
            // A merged block brings the small store's two waypoints. A refused one leaves the
            // store without any, so the result and the store's content have to agree.
            uint16_t count = 0;
            store.GetWaypointCount(&count);
            EXPECT_EQ(count, c.result == 0 ? 2 : 0);
        });
    }
}
