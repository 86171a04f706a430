#include <fcntl.h>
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
#include <thread>
#include <vector>

#include "host/ComPortTable.h"
#include "host/HostFileNames.h"
#include "kernel/tasks/Scheduler.h"

namespace {

// A pseudo-terminal whose slave side the emulator opens as COM1 (and a missing device as
// COM2) through <exe>.ini; the test is the peer on the master side.
class ComPortTest : public testing::Test {
protected:
    void SetUp() override {
        mName = OpenPair(&mMaster, &mSlave);
        ASSERT_FALSE(mName.empty());
        char ini[] = "/tmp/com_testXXXXXX";
        const int fd = mkstemp(ini);
        ASSERT_GE(fd, 0);
        close(fd);
        mIni = ini;
        std::ofstream(mIni) << "[COM PORTS]\nCOM1=" << mName << "\nCOM2=/nonexistent/tty\n";
        tHostFileNames names;
        names.settingsFile = mIni;
        SetHostFileNames(names);
    }
    void TearDown() override {
        for (int16_t port = 0; port < tComPortTable::kPortCount; ++port) tComPortTable::Close(port);
        close(mMaster);
        close(mSlave);
        std::remove(mIni.c_str());
        if (!mLink.empty()) std::remove(mLink.c_str());
        SetHostFileNames(tHostFileNames{});
    }

    // A raw pseudo-terminal pair; the slave side's path, empty when none could be made.
    static std::string OpenPair(int* master, int* slave) {
        char name[256] = {};
        if (openpty(master, slave, name, nullptr, nullptr) != 0) return "";
        termios raw{};
        tcgetattr(*slave, &raw);
        cfmakeraw(&raw);
        tcsetattr(*slave, TCSANOW, &raw);
        return name;
    }

    // Makes COM1 a symbolic link to the pair's slave side, as socat's "link=" does, so that
    // the pair can go away and another come under the same path.
    void ConfigureLink() {
        mLink = mIni + ".tty";
        ASSERT_EQ(symlink(mName.c_str(), mLink.c_str()), 0);
        std::ofstream(mIni) << "[COM PORTS]\nCOM1=" << mLink << "\n";
    }

    // The peer goes away: its pair ends (the unit's side hangs up) and the link with it.
    void EndPair() {
        close(mMaster);
        close(mSlave);
        mMaster = mSlave = -1;
        std::remove(mLink.c_str());
    }

    // A new pair under the link's path.
    void NewPair() {
        mName = OpenPair(&mMaster, &mSlave);
        ASSERT_FALSE(mName.empty());
        ASSERT_EQ(symlink(mName.c_str(), mLink.c_str()), 0);
    }

    // Reads exactly count bytes from the peer side (fails after 5 s).
    std::string Read(size_t count) {
        std::string text;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (text.size() < count && std::chrono::steady_clock::now() < deadline) {
            pollfd in = {mMaster, POLLIN, 0};
            if (poll(&in, 1, 100) != 1) continue;
            char buffer[4096];
            const ssize_t n = read(mMaster, buffer, std::min(sizeof buffer, count - text.size()));
            if (n > 0) text.append(buffer, static_cast<size_t>(n));
        }
        return text;
    }

    // Runs the 10 ms pacing step (as the tick thread does) until the peer has data to read;
    // returns how many steps it took.
    int PollUntilReadable() {
        for (int polls = 1; polls < 500; ++polls) {
            IrqEnter();
            tComPortTable::Poll();
            IrqLeave();
            pollfd in = {mMaster, POLLIN, 0};
            if (poll(&in, 1, 10) == 1) return polls;
        }
        return -1;
    }

    speed_t LineSpeed() {
        termios settings{};
        tcgetattr(mSlave, &settings);
        return cfgetospeed(&settings);
    }

    static bool Write(const std::string& text) {
        return tComPortTable::Write(0, reinterpret_cast<const uint8_t*>(text.data()),
                                    static_cast<int32_t>(text.size()));
    }

    int mMaster = -1;
    int mSlave = -1;
    std::string mName;  // the slave side's path
    std::string mIni;
    std::string mLink;  // COM1's path once ConfigureLink made it
};

// A freshly opened line carries nothing but the data: no byte settles its first rate.
TEST_F(ComPortTest, WritesGoOutInOrder) {
    ASSERT_TRUE(tComPortTable::Open(0, 4800, nullptr, nullptr));
    EXPECT_TRUE(tComPortTable::IsOpen(0));
    EXPECT_TRUE(Write("$GPGLL,1"));
    EXPECT_TRUE(Write("*2A\r\n"));
    EXPECT_TRUE(Write("$GPRMC"));
    EXPECT_EQ(Read(19), "$GPGLL,1*2A\r\n$GPRMC");
    EXPECT_EQ(LineSpeed(), B4800);
}

TEST_F(ComPortTest, BaudChangeFollowsTheDataQueuedBeforeIt) {
    ASSERT_TRUE(tComPortTable::Open(0, 4800, nullptr, nullptr));
    tComPortTable::SetBaudRate(0, 4800);  // the same rate queues nothing
    EXPECT_TRUE(Write("before"));
    tComPortTable::SetBaudRate(0, 38400);
    EXPECT_TRUE(Write("after"));
    // The data and the 17 zero bytes go out at the old rate; the last zero byte waits for its
    // 20 ms pause, counted by the 10 ms poll.
    EXPECT_EQ(Read(6 + 17), "before" + std::string(17, '\0'));
    EXPECT_EQ(LineSpeed(), B4800);
    EXPECT_GE(PollUntilReadable(), 2);
    // The new rate sends its own zero byte, then the queued zero byte, then the later data.
    EXPECT_EQ(Read(2 + 5), std::string(2, '\0') + "after");
    EXPECT_EQ(LineSpeed(), B38400);
}

std::mutex gInputLock;
std::condition_variable gInputArrived;
std::string gInput;
bool gInsideInterrupt = true;

void _Receive(const uint8_t* data, int32_t count, void* context) {
    std::lock_guard<std::mutex> lock(gInputLock);
    gInsideInterrupt = gInsideInterrupt && InterruptNesting() > 0;
    gInput.append(reinterpret_cast<const char*>(data), static_cast<size_t>(count));
    *static_cast<int*>(context) += 1;
    gInputArrived.notify_all();
}

TEST_F(ComPortTest, InputIsDeliveredInsideAnInterruptEntry) {
    int calls = 0;
    gInput.clear();
    ASSERT_TRUE(tComPortTable::Open(0, 9600, _Receive, &calls));
    const std::string sentence = "$GPGGA,123519,4807.038,N\r\n";
    ASSERT_EQ(write(mMaster, sentence.data(), sentence.size()),
              static_cast<ssize_t>(sentence.size()));
    std::unique_lock<std::mutex> lock(gInputLock);
    ASSERT_TRUE(gInputArrived.wait_for(lock, std::chrono::seconds(5),
                                       [&] { return gInput.size() >= sentence.size(); }));
    EXPECT_EQ(gInput, sentence);
    EXPECT_TRUE(gInsideInterrupt);
    EXPECT_GE(calls, 1);
}

// Waits at most 5 s until the received input holds the text.
bool InputHolds(const std::string& text) {
    std::unique_lock<std::mutex> lock(gInputLock);
    return gInputArrived.wait_for(lock, std::chrono::seconds(5),
                                  [&] { return gInput.find(text) != std::string::npos; });
}

size_t Occurrences(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

// A USB receiver unplugged and plugged in again, or a socat bridge stopped and started again:
// the port stays open, drops what is written meanwhile, opens the path again once it is back
// and says so once each way.
TEST_F(ComPortTest, DeviceThatGoesAwayIsOpenedAgainUnderItsPath) {
    ConfigureLink();
    int calls = 0;
    gInput.clear();
    ASSERT_TRUE(tComPortTable::Open(0, 4800, _Receive, &calls));
    const std::string first = "$GPGGA,1\r\n";
    ASSERT_EQ(write(mMaster, first.data(), first.size()), static_cast<ssize_t>(first.size()));
    ASSERT_TRUE(InputHolds(first));

    testing::internal::CaptureStderr();
    EndPair();
    EXPECT_TRUE(tComPortTable::IsOpen(0));
    EXPECT_TRUE(Write("stale"));
    // Some attempts to open the missing path fail meanwhile; none is reported.
    std::this_thread::sleep_for(std::chrono::milliseconds(2500));
    NewPair();
    const std::string second = "$GPGGA,2\r\n";
    ASSERT_EQ(write(mMaster, second.data(), second.size()), static_cast<ssize_t>(second.size()));
    EXPECT_TRUE(InputHolds(second));
    // Nothing written while the device was away, and no byte of the new opening, goes out.
    EXPECT_TRUE(Write("$GPRMC\r\n"));
    EXPECT_EQ(Read(8), "$GPRMC\r\n");
    EXPECT_EQ(LineSpeed(), B4800);
    const std::string report = testing::internal::GetCapturedStderr();
    EXPECT_EQ(Occurrences(report, "COM1: " + mLink + " went away"), 1u) << report;
    EXPECT_EQ(Occurrences(report, "COM1: " + mLink + " is back"), 1u) << report;
    EXPECT_EQ(Occurrences(report, "\n"), 2u) << report;
}

TEST_F(ComPortTest, PortWhoseDeviceIsAwayStillCloses) {
    ConfigureLink();
    testing::internal::CaptureStderr();
    ASSERT_TRUE(tComPortTable::Open(0, 4800, nullptr, nullptr));
    EndPair();
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    tComPortTable::Close(0);
    testing::internal::GetCapturedStderr();
    EXPECT_FALSE(tComPortTable::IsOpen(0));
    EXPECT_FALSE(Write("x"));
}

TEST_F(ComPortTest, OpenOnAnOpenPortOnlyChangesTheRate) {
    ASSERT_TRUE(tComPortTable::Open(0, 4800, nullptr, nullptr));
    EXPECT_FALSE(tComPortTable::Open(0, 9600, nullptr, nullptr));
    EXPECT_EQ(Read(17), std::string(17, '\0'));
    EXPECT_GE(PollUntilReadable(), 2);
    EXPECT_EQ(Read(2), std::string(2, '\0'));
    EXPECT_EQ(LineSpeed(), B9600);
}

TEST_F(ComPortTest, MissingDeviceIsReportedAndRefusesWrites) {
    testing::internal::CaptureStderr();
    EXPECT_TRUE(tComPortTable::Open(1, 4800, nullptr, nullptr));
    const std::string report = testing::internal::GetCapturedStderr();
    EXPECT_NE(report.find("COM2"), std::string::npos) << report;
    EXPECT_NE(report.find("/nonexistent/tty"), std::string::npos) << report;
    EXPECT_FALSE(tComPortTable::IsOpen(1));
    const uint8_t byte = 1;
    EXPECT_FALSE(tComPortTable::Write(1, &byte, 1));
    // The slot is free again: the next open tries the device anew.
    testing::internal::CaptureStderr();
    EXPECT_TRUE(tComPortTable::Open(1, 4800, nullptr, nullptr));
    testing::internal::GetCapturedStderr();
}

TEST_F(ComPortTest, PortNumbersOutsideTheTableAreRefused) {
    const uint8_t byte = 1;
    EXPECT_FALSE(tComPortTable::Open(4, 4800, nullptr, nullptr));
    EXPECT_FALSE(tComPortTable::Open(-1, 4800, nullptr, nullptr));
    EXPECT_FALSE(tComPortTable::Write(4, &byte, 1));
    EXPECT_FALSE(tComPortTable::IsOpen(4));
    tComPortTable::SetBaudRate(7, 9600);
    tComPortTable::Close(-2);
}

TEST_F(ComPortTest, QueueHoldsFortyWritesWhileTheLineIsBlockedAndCloseStillEnds) {
    ASSERT_TRUE(tComPortTable::Open(0, 115200, nullptr, nullptr));
    // Nobody reads the peer side: the first write fills the line and stays queued.
    const std::string big(1 << 20, 'x');
    ASSERT_TRUE(Write(big));
    for (int i = 1; i < 40; ++i) EXPECT_TRUE(Write("y")) << i;
    EXPECT_FALSE(Write("z"));
    tComPortTable::Close(0);
    EXPECT_FALSE(tComPortTable::IsOpen(0));
    EXPECT_FALSE(Write("z"));
}

}  // namespace
