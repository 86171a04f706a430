#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

#include "PcLinkFrames.h"
#include "events/pclink/PcLink.h"
#include "host/ComPortTable.h"
#include "host/HostFileNames.h"
#include "kernel/tasks/Scheduler.h"

namespace {

using pclinktest::Block;
using pclinktest::Header;
using pclinktest::tBytes;
using pclinktest::WithCheck;

// Unit port 1 of the host table, counting what its reader thread delivered so that the test
// can wait for it.
class tCountingHostPort : public tPcLinkPort {
public:
    void Open(int32_t baud, tComReceive receive, void* context) override {
        mReceive = receive;
        mContext = context;
        tComPortTable::Close(1);
        tComPortTable::Open(1, baud, &tCountingHostPort::_Received, this);
    }
    void Close() override { tComPortTable::Close(1); }
    bool Write(const uint8_t* data, int32_t length) override {
        return tComPortTable::Write(1, data, length);
    }
    void SetBaudRate(int32_t baud) override { tComPortTable::SetBaudRate(1, baud); }

    // Waits (at most 5 s) until count bytes in all have been delivered.
    bool WaitReceived(size_t count) {
        std::unique_lock lock(mLock);
        return mChanged.wait_for(lock, std::chrono::seconds(5), [&] { return mCount >= count; });
    }

private:
    static void _Received(const uint8_t* data, int32_t count, void* context) {
        auto* self = static_cast<tCountingHostPort*>(context);
        self->mReceive(data, count, self->mContext);
        std::lock_guard lock(self->mLock);
        self->mCount += static_cast<size_t>(count);
        self->mChanged.notify_all();
    }

    tComReceive mReceive = nullptr;
    void* mContext = nullptr;
    std::mutex mLock;
    std::condition_variable mChanged;
    size_t mCount = 0;
};

class tPeers : public tPcLinkPeers {
public:
    void SetPort1Busy(bool) override {}
    void ShowUpdateScreen() override {}
    void LoadReceivedUserData(tByteBlock block) override { loaded.push_back(block.mLength); }
    void SendUserData(tByteBlock) override {}
    void DrawProgrammingStatus(int32_t) override {}
    uint32_t NowMs() override { return now; }
    std::vector<int32_t> loaded;
    uint32_t now = 1000;
};

// A PC program on the master side of a pseudo-terminal that the unit opens as its port 1.
class PcLinkPtyTest : public testing::Test {
protected:
    void SetUp() override {
        char name[256] = {};
        ASSERT_EQ(openpty(&mMaster, &mSlave, name, nullptr, nullptr), 0);
        termios raw{};
        tcgetattr(mMaster, &raw);
        cfmakeraw(&raw);
        tcsetattr(mMaster, TCSANOW, &raw);
        char ini[] = "/tmp/pclink_testXXXXXX";
        const int fd = mkstemp(ini);
        ASSERT_GE(fd, 0);
        close(fd);
        mIni = ini;
        std::ofstream(mIni) << "[COM PORTS]\nCOM2=" << name << "\n";
        tHostFileNames names;
        names.settingsFile = mIni;
        SetHostFileNames(names);
        mLink.OpenPort(tPcLink::kLinkBaud);
        ASSERT_TRUE(tComPortTable::IsOpen(1));
    }
    void TearDown() override {
        mLink.ClosePort();
        close(mMaster);
        close(mSlave);
        std::remove(mIni.c_str());
        SetHostFileNames(tHostFileNames{});
    }

    void Send(const tBytes& bytes) {
        mSent += bytes.size();
        ASSERT_EQ(write(mMaster, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
        ASSERT_TRUE(mPort.WaitReceived(mSent));
    }

    // Runs the port's 10 ms pacing step once, as the tick thread does.
    static void PacingStep() {
        IrqEnter();
        tComPortTable::Poll();
        IrqLeave();
    }

    // The next frame of count bytes the unit wrote. Zero bytes before it are the line settling
    // after a rate change, and are skipped.
    tBytes Receive(size_t count) {
        tBytes bytes;
        for (int polls = 0; bytes.size() < count && polls < 500; ++polls) {
            PacingStep();
            pollfd in = {mMaster, POLLIN, 0};
            if (poll(&in, 1, 10) != 1) continue;
            uint8_t byte;
            while (bytes.size() < count && read(mMaster, &byte, 1) == 1)
                if (byte != 0 || !bytes.empty()) bytes.push_back(byte);
        }
        return bytes;
    }

    // Runs the pacing step until the unit's side of the line runs at the rate.
    bool WaitForRate(speed_t speed) {
        for (int polls = 0; polls < 500; ++polls) {
            termios settings{};
            tcgetattr(mSlave, &settings);
            if (cfgetospeed(&settings) == speed) return true;
            PacingStep();
            pollfd in = {mMaster, POLLIN, 0};
            if (poll(&in, 1, 10) == 1) {
                uint8_t buffer[64];
                [[maybe_unused]] const ssize_t n = read(mMaster, buffer, sizeof buffer);
            }
        }
        return false;
    }

    int mMaster = -1;
    int mSlave = -1;
    std::string mIni;
    size_t mSent = 0;
    tCountingHostPort mPort;
    tPeers mPeers;
    tPcLink mLink{mPort, mPeers};
};

TEST_F(PcLinkPtyTest, PeerSetsTheSerialNumberSendsUserDataAndDownloadsBlocks) {
    const std::string set = "$PTSRSNUM,13,42\r";
    Send(tBytes(set.begin(), set.end()));
    const tBytes answer = Receive(17);
    EXPECT_EQ(std::string(answer.begin(), answer.end()), "$PTSRSNUM,42*2A\r\n");

    // User data, then a header announcing more than the receiver takes: refused, so the
    // handshake after it is answered.
    Send(tBytes(Header(8, 1000)));
    Send(WithCheck(tBytes(1000, 0x5A)));
    mLink.OnTick();
    EXPECT_EQ(mPeers.loaded, std::vector<int32_t>{1002});
    Send(Header(8, tPcLink::kMaxPacketBytes));
    Send(Header(4, 0, tPcLink::kHandshakeValue >> 8, tPcLink::kHandshakeValue & 0xFF));
    EXPECT_EQ(Receive(12).size(), 12u);

    // Three blocks at 230400 baud; block 1 arrives corrupted and is asked for again.
    Send(Header(9, 0x050003, 2, tPcLink::kProductCode));
    EXPECT_TRUE(WaitForRate(B230400));
    tBytes corrupted = Block(1);
    corrupted[300] ^= 0x01;
    tBytes first = Block(0);
    first.insert(first.end(), corrupted.begin(), corrupted.end());
    Send(first);
    mLink.OnTick();
    EXPECT_EQ(mLink.Status().bytesReceived, 1024);
    mPeers.now += 2001;
    mLink.OnTick();
    const tBytes request = Receive(13);
    ASSERT_EQ(request.size(), 13u);
    EXPECT_EQ((request[9] << 8) | request[10], 1);
    tBytes rest = Block(1);
    const tBytes last = Block(2);
    rest.insert(rest.end(), last.begin(), last.end());
    Send(rest);
    mLink.OnTick();
    EXPECT_TRUE(mLink.Status().done);
    EXPECT_EQ(mLink.Status().bytesReceived, 3 * 1024);
    EXPECT_TRUE(WaitForRate(B115200));
}

}  // namespace
