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
        char name[256] = {};
        ASSERT_EQ(openpty(&mMaster, &mSlave, name, nullptr, nullptr), 0);
        termios raw{};
        tcgetattr(mSlave, &raw);
        cfmakeraw(&raw);
        tcsetattr(mSlave, TCSANOW, &raw);
        char ini[] = "/tmp/com_testXXXXXX";
        const int fd = mkstemp(ini);
        ASSERT_GE(fd, 0);
        close(fd);
        mIni = ini;
        std::ofstream(mIni) << "[COM PORTS]\nCOM1=" << name << "\nCOM2=/nonexistent/tty\n";
        tHostFileNames names;
        names.settingsFile = mIni;
        SetHostFileNames(names);
    }
    void TearDown() override {
        for (int16_t port = 0; port < tComPortTable::kPortCount; ++port) tComPortTable::Close(port);
        close(mMaster);
        close(mSlave);
        std::remove(mIni.c_str());
        SetHostFileNames(tHostFileNames{});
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
    std::string mIni;
};

const std::string kZero(1, '\0');

TEST_F(ComPortTest, WritesGoOutInOrder) {
    ASSERT_TRUE(tComPortTable::Open(0, 4800, nullptr, nullptr));
    EXPECT_TRUE(tComPortTable::IsOpen(0));
    // Setting the first rate sends one zero byte.
    EXPECT_EQ(Read(1), kZero);
    EXPECT_EQ(LineSpeed(), B4800);
    EXPECT_TRUE(Write("$GPGLL,1"));
    EXPECT_TRUE(Write("*2A\r\n"));
    EXPECT_TRUE(Write("$GPRMC"));
    EXPECT_EQ(Read(19), "$GPGLL,1*2A\r\n$GPRMC");
}

TEST_F(ComPortTest, BaudChangeFollowsTheDataQueuedBeforeIt) {
    ASSERT_TRUE(tComPortTable::Open(0, 4800, nullptr, nullptr));
    ASSERT_EQ(Read(1), kZero);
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

TEST_F(ComPortTest, OpenOnAnOpenPortOnlyChangesTheRate) {
    ASSERT_TRUE(tComPortTable::Open(0, 4800, nullptr, nullptr));
    ASSERT_EQ(Read(1), kZero);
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
    ASSERT_EQ(Read(1), kZero);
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
