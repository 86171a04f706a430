// The Flash server and its FlashProgrammer worker as tasks, over a simulated SPI card (slot 0)
// and a host folder (slot 1): volume work through the client lands on the card as dosfstools
// and mtools read it; copies report their progress and leave no partial file behind.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <set>
#include <vector>

#include "base/text/Char16.h"
#include "host/HostFileNames.h"
#include "kernel/memory/Heap.h"
#include "kernel/servers/ServerRegistry.h"
#include "kernel/tasks/Scheduler.h"
#include "storage/devices/HostDriveDevice.h"
#include "storage/devices/SpiCardSupport.h"
#include "storage/flash/FileWriteStream.h"
#include "storage/flash/FlashClient.h"
#include "storage/flash/FlashServer.h"
#include "storage/flash/StorageManager.h"
#include "support/KernelHarness.h"

namespace {

constexpr int32_t kCardBytes = 16 * 1024 * 1024;

std::string _Text(const tString& s) {
    std::string text;
    for (int32_t i = 0; i < s.Length(); ++i) text += static_cast<char>(tChar16::Code(s.At(i)));
    return text;
}

// The host folder of the executable, whose reads fail from a set offset on.
class tFailingDrive : public tHostDriveDevice {
public:
    tFailingDrive() : tHostDriveDevice(0, 1) {}
    const uint8_t* ReadBlock(int16_t index, int32_t offset) override {
        if (offset >= gFailFrom) return nullptr;
        return tHostDriveDevice::ReadBlock(index, offset);
    }
    static inline int32_t gFailFrom = 1 << 30;
};

class FlashServerTest : public ::testing::Test, public tSpiCardFixture {
protected:
    void SetUp() override {
        if (!FatToolsPresent()) GTEST_SKIP() << "dosfstools and mtools are not installed";
        ServerRegistry().Clear();
        mOldNames = HostFileNames();
        SetHostFileNames(DeriveHostFileNames(mDir / "emulator"));
        std::filesystem::create_directories(mDir / "Maps0");
        mImage = mDir / "card.img";
        RunTool("truncate -s " + std::to_string(kCardBytes) + " '" + mImage + "'");
        SetCardReaderImage(mImage);
    }
    void TearDown() override {
        InstallFlashServer(nullptr);
        InstallStorageManager(nullptr);
        SetFileDeleteRequest(nullptr);
        SetHostFileNames(mOldNames);
        ServerRegistry().Clear();
        tFailingDrive::gFailFrom = 1 << 30;
    }

    // Runs the server for messageCount client messages, the worker, and the client body.
    void Run(int32_t messageCount, const std::function<void(tFlashClient&)>& body) {
        tStorageManager manager([](int16_t slot) -> tRefPtr<tStorageDevice> {
            if (slot == 0)
                return tRefPtr<tStorageDevice>(MemNew<tTestCardReader>(int16_t(0), int16_t(0)));
            if (slot == 1) return MakeRef<tFailingDrive>();
            return nullptr;
        });
        tFlashServer server(manager);
        InstallStorageManager(&manager);
        InstallFlashServer(&server);
        tKernelHarness h;
        h.Start(145, "Flash", [&] {
            MakeTaskReady(h.Create(90, "FlashProgrammer", [&] { server.RunProgrammer(); }));
            RunFlashServer(server, messageCount);
            h.Note("served");
        });
        h.Start(100, "Client", [&] {
            tFlashClient client;
            h.Note("client");
            body(client);
            h.Note("done");
            server.RequestStop();
        });
        h.Finish();
        InstallFlashServer(nullptr);
        InstallStorageManager(nullptr);
    }

    static int32_t IdOf(tFlashClient& client, int16_t slot, const std::string& name) {
        int16_t count = 0;
        client.GetFileCount(count);
        for (int16_t n = 0; n < count; ++n) {
            tFileInfo info;
            if (client.GetFileInfo(n, info) != 0 || info.slot != slot) continue;
            const std::string text = _Text(info.name);
            if (text.substr(text.find_last_of('/') + 1) == name) return info.fileId;
        }
        return -1;
    }

    // The copy notices queued on the mailbox, as "done/total".
    static std::vector<std::string> Progress(tMailbox& mailbox) {
        std::vector<std::string> seen;
        tRefPtr<tMessage> m;
        while (mailbox.QueuedCount() > 0 && mailbox.Get(&m) == kMailboxOk && m) {
            if (m->mId != kFlashCopyProgress) continue;
            const auto& p = static_cast<const tFlashCopyProgress&>(*m);
            seen.push_back(std::to_string(p.mDone) + "/" + std::to_string(p.mTotal));
        }
        return seen;
    }

    // The card's partition copied out of the image.
    std::string CopyPartition() {
        const std::string part = mDir / "part.img";
        const std::string mbr = ReadHostFile(mImage).substr(0, 512);
        const auto u32 = [&](size_t at) {
            return uint32_t(uint8_t(mbr[at])) | uint32_t(uint8_t(mbr[at + 1])) << 8 |
                   uint32_t(uint8_t(mbr[at + 2])) << 16 | uint32_t(uint8_t(mbr[at + 3])) << 24;
        };
        const uint32_t start = u32(446 + 8), length = u32(446 + 12);
        EXPECT_GT(length, 0u);
        RunTool("dd if='" + mImage + "' of='" + part + "' bs=512 skip=" + std::to_string(start) +
                " count=" + std::to_string(length) + " 2>/dev/null");
        return part;
    }
    std::set<std::string> PartitionTree() { return MtoolsTree(CopyPartition()); }

    tHostFileNames mOldNames;
};

TEST_F(FlashServerTest, VolumeWorkThroughTheClientLeavesACleanCard) {
    const std::string source = TestBytes(5, 65536);
    WriteHostFile(mDir / "Maps0/SRC.QV7", source);
    const std::string note = TestBytes(6, 700);
    std::vector<std::string> progress;
    // format, open, write, close, rename: five messages; the copy goes straight to the queue.
    Run(5, [&](tFlashClient& client) {
        tMailbox notices;
        EXPECT_EQ(client.RequestFormatVolume(0, tString("CARD")), 0);
        int32_t id = -1;
        ASSERT_EQ(client.RequestOpenWriteStream(0, 1000, tString("NOTE.TXT"), 0, 0, 0, id), 0);
        ASSERT_GE(id, 0);
        tCountedBuffer data;
        data.mCount = int32_t(note.size());
        data.mBuffer = tRefArray<uint8_t>::Make(int32_t(note.size()));
        std::memcpy(data.mBuffer.Get(), note.data(), note.size());
        EXPECT_EQ(client.RequestWrite(id, data), 0);
        EXPECT_EQ(client.RequestCloseWriteStream(id), 1);
        const int32_t sourceId = IdOf(client, 1, "SRC.QV7");
        ASSERT_GE(sourceId, 0);
        int32_t copyId = -1;
        ASSERT_EQ(client.QueueFileCopy(sourceId, 0, notices.Address(), copyId), 0);
        // The rename is queued behind the copy, so its reply follows the copy's notices.
        EXPECT_EQ(client.RequestRenameFile(id, tString("Renamed.txt")), 0);
        progress = Progress(notices);
    });
    EXPECT_EQ(progress, (std::vector<std::string>{"32768/65536", "65536/65536", "65536/65536"}));
    const std::string part = CopyPartition();
    EXPECT_EQ(FsckFaults(part), "");
    EXPECT_EQ(MtoolsTree(part), (std::set<std::string>{"RENAMED.TXT", "SRC.QV7"}));
    RunTool("mcopy -n -i '" + part + "' ::/Renamed.txt '" + (mDir / "a") + "'");
    RunTool("mcopy -n -i '" + part + "' ::/SRC.QV7 '" + (mDir / "b") + "'");
    EXPECT_TRUE(ReadHostFile(mDir / "a") == note);
    EXPECT_TRUE(ReadHostFile(mDir / "b") == source);
}

TEST_F(FlashServerTest, ARequestWithoutAHandlerIsAnsweredWithAFailure) {
    Run(1, [&](tFlashClient& client) {
        tRefPtr<tMessage> reply;
        // 10013 has no handler: the caller is answered instead of waiting for ever.
        const int32_t result =
            client.Call(MakeRef<tFlashFileRequest>(10013, 1), 10, &reply, tMailbox::kNoTimeout);
        EXPECT_EQ(result, kMailboxReplyMismatch);
    });
}

TEST_F(FlashServerTest, AReadErrorMidCopyEndsInFailureWithNoPartialFile) {
    WriteHostFile(mDir / "Maps0/SRC.QV7", TestBytes(7, 65536));
    std::vector<std::string> progress;
    int32_t copyId = -1;
    tFailingDrive::gFailFrom = 40000;
    Run(2, [&](tFlashClient& client) {
        tMailbox notices;
        EXPECT_EQ(client.RequestFormatVolume(0, tString("CARD")), 0);
        const int32_t sourceId = IdOf(client, 1, "SRC.QV7");
        ASSERT_GE(sourceId, 0);
        ASSERT_EQ(client.QueueFileCopy(sourceId, 0, notices.Address(), copyId), 0);
        // Queued behind the copy: the partial copy is gone from the catalogue by then.
        EXPECT_EQ(client.RequestDeleteFile(copyId), 2);
        progress = Progress(notices);
    });
    ASSERT_FALSE(progress.empty());
    const std::string last = progress.back();
    const int32_t done = std::stoi(last.substr(0, last.find('/')));
    EXPECT_LT(done, 65536) << last;
    EXPECT_EQ(last.substr(last.find('/')), "/65536");
    for (const std::string& p : progress) EXPECT_NE(p, "65536/65536");
    EXPECT_EQ(PartitionTree(), std::set<std::string>{});
}

}  // namespace

namespace {

TEST_F(FlashServerTest, RefusedWorkChangesNothing) {
    WriteHostFile(mDir / "Maps0/SRC.QV7", TestBytes(8, 100));
    // format x2, eleven opens, a delete and a write.
    Run(15, [&](tFlashClient& client) {
        EXPECT_EQ(client.RequestFormatVolume(0, tString("CARD")), 0);
        // The host folder cannot be formatted: its files stay.
        EXPECT_NE(client.RequestFormatVolume(1, tString("HOST")), 0);
        EXPECT_GE(IdOf(client, 1, "SRC.QV7"), 0);
        std::vector<int32_t> ids;
        for (int32_t n = 0; n < 10; ++n) {
            int32_t id = -1;
            const std::string name = "F" + std::to_string(n) + ".TXT";
            EXPECT_EQ(client.RequestOpenWriteStream(0, 10, tString(name.c_str()), 0, 0, 0, id), 0);
            ids.push_back(id);
        }
        // The list of open write streams is full: the new file goes again.
        int32_t id = 7;
        EXPECT_EQ(client.RequestOpenWriteStream(0, 10, tString("F10.TXT"), 0, 0, 0, id), 1);
        EXPECT_EQ(id, -1);
        EXPECT_EQ(IdOf(client, 0, "F10.txt"), -1);
        EXPECT_EQ(IdOf(client, 0, "F10.TXT"), -1);
        // A file a write stream holds is not deleted.
        EXPECT_EQ(client.RequestDeleteFile(ids[0]), 1);
        tCountedBuffer data;
        EXPECT_EQ(client.RequestWrite(123456, data), 1);
    });
    EXPECT_EQ(ReadHostFile(mDir / "Maps0/SRC.QV7"), TestBytes(8, 100));
}

}  // namespace

namespace {

// The replies queued on the mailbox as "id:result" (file replies as "id:file:result").
std::vector<std::string> _Replies(tMailbox& mailbox) {
    std::vector<std::string> seen;
    tRefPtr<tMessage> m;
    while (mailbox.QueuedCount() > 0 && mailbox.Get(&m) == kMailboxOk && m) {
        if (auto* f = dynamic_cast<tFlashFileReply*>(m.Get()))
            seen.push_back(std::to_string(f->mId) + ":" + std::to_string(f->mFileId) + ":" +
                           std::to_string(f->mResult));
        else if (auto* r = dynamic_cast<tFlashResultReply*>(m.Get()))
            seen.push_back(std::to_string(r->mId) + ":" + std::to_string(r->mResult));
    }
    return seen;
}

TEST_F(FlashServerTest, ASixthQueuedWriteIsAnsweredOnlyOnceTheQueueShrinks) {
    tStorageManager manager([](int16_t slot) -> tRefPtr<tStorageDevice> {
        if (slot == 0)
            return tRefPtr<tStorageDevice>(MemNew<tTestCardReader>(int16_t(0), int16_t(0)));
        return nullptr;
    });
    InstallStorageManager(&manager);
    tFlashServer server(manager);
    manager.Start();
    tMailbox replies;
    auto send = [&](tRefPtr<tRequestMessage> request) {
        request->mReplyTo = replies.Address();
        server.Dispatch(request);
    };
    send(MakeRef<tFlashSlotRequest>(kFlashFormatVolume, 0, tString("CARD")));
    server.WorkQueue();
    EXPECT_EQ(_Replies(replies), (std::vector<std::string>{"5:0"}));
    auto open = MakeRef<tFlashOpenWriteRequest>();
    open->mSlot = 0;
    open->mSize = 100;
    open->mName = tString("W.TXT");
    send(open);
    const std::vector<std::string> opened = _Replies(replies);
    ASSERT_EQ(opened.size(), 1u);
    const int32_t id = std::stoi(opened[0].substr(3));
    const std::string file = std::to_string(id);
    tCountedBuffer data;
    data.mCount = 10;
    data.mBuffer = tRefArray<uint8_t>::Make(10);
    for (int32_t n = 0; n < 6; ++n) send(MakeRef<tFlashWriteRequest>(id, data));
    const std::string ok = "12:" + file + ":0";
    EXPECT_EQ(_Replies(replies), std::vector<std::string>(5, ok));  // the sixth waits
    EXPECT_EQ(server.QueuedCount(), 6);
    send(MakeRef<tFlashFileRequest>(kFlashCloseWriteStream, id));
    EXPECT_EQ(server.WorkQueue(), 7);
    EXPECT_EQ(_Replies(replies), (std::vector<std::string>{ok, "13:" + file + ":1"}));
    tFileInfo info;
    ASSERT_EQ(manager.GetFileInfoById(id, info), 0);
    EXPECT_EQ(info.size, 60);
    InstallStorageManager(nullptr);
}

}  // namespace
