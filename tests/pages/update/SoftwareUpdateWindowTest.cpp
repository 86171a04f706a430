// The "Software Update" window on the window base with the fake GroupManager mailbox. Send mode
// runs in a kernel task against a scripted peer on the master side of a pseudo-terminal that
// the settings file names as COM2, with the window's clock injected; receive mode reads the PC
// link that the start-up hooks own, fed as the port's reader would feed it.
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "base/streams/Checksum.h"
#include "base/text/Char16.h"
#include "events/generator/EventGenerator.h"
#include "events/pclink/PcLink.h"
#include "events/startup/StartupSequenceHooks.h"
#include "gps/serial/SerialPortSettings.h"
#include "gps/serial/SerialServer.h"
#include "host/ComPortTable.h"
#include "host/HostFileNames.h"
#include "kernel/tasks/KernelLock.h"
#include "kernel/tasks/Scheduler.h"
#include "pages/update/SoftwareUpdateWindow.h"
#include "support/KernelHarness.h"
#include "support/MemorySettings.h"
#include "windows/base/WindowTestSupport.h"

namespace {

using tBytes = std::vector<uint8_t>;

std::string Text(const tString& s) {
    std::string text;
    for (int32_t i = 0; i < s.Length(); ++i) text += static_cast<char>(tChar16::Code(s.At(i)));
    return text;
}

void Pause(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

std::atomic<uint32_t> gNow{1000};
uint32_t Now() { return gNow.load(); }

TEST(SoftwareUpdatePercent, SixtyFourBitsNoDivisionByZeroAndClamped) {
    struct {
        int64_t part, whole;
        int16_t percent;
    } const cases[] = {
        {5000, 20000, 25},   {0, 0, 0},         {7, 0, 0},           {7, -3, 0},
        {30000000, 30000000, 100}, {25000000, 50000000, 50}, {-5, 10, 0}, {15, 10, 100},
    };
    for (const auto& c : cases)
        EXPECT_EQ(tSoftwareUpdateWindow::Percent(c.part, c.whole), c.percent)
            << c.part << "/" << c.whole;
}

// The master side of a pseudo-terminal whose slave the unit opens as COM2; a thread collects
// everything the unit writes.
class tPeer {
public:
    void Open() {
        char name[256] = {};
        ASSERT_EQ(openpty(&mMaster, &mSlave, name, nullptr, nullptr), 0);
        mPath = name;
        termios raw{};
        tcgetattr(mMaster, &raw);
        cfmakeraw(&raw);
        tcsetattr(mMaster, TCSANOW, &raw);
        mReader = std::thread([this] {
            while (!mStop) {
                pollfd in = {mMaster, POLLIN, 0};
                if (poll(&in, 1, 5) != 1) continue;
                uint8_t buffer[4096];
                const ssize_t n = read(mMaster, buffer, sizeof buffer);
                if (n <= 0) continue;
                std::lock_guard<std::mutex> lock(mMutex);
                mBytes.insert(mBytes.end(), buffer, buffer + n);
            }
        });
    }
    void Close() {
        mStop = true;
        if (mReader.joinable()) mReader.join();
        close(mMaster);
        close(mSlave);
    }
    void Send(uint8_t byte) const { ASSERT_EQ(write(mMaster, &byte, 1), 1); }
    // Everything received since the last call.
    tBytes Take() {
        std::lock_guard<std::mutex> lock(mMutex);
        tBytes bytes;
        bytes.swap(mBytes);
        return bytes;
    }
    size_t Count() {
        std::lock_guard<std::mutex> lock(mMutex);
        return mBytes.size();
    }
    speed_t Speed() const {
        termios t{};
        tcgetattr(mSlave, &t);
        return cfgetospeed(&t);
    }
    const std::string& Path() const { return mPath; }

private:
    int mMaster = -1;
    int mSlave = -1;
    std::string mPath;
    std::thread mReader;
    std::atomic<bool> mStop{false};
    std::mutex mMutex;
    tBytes mBytes;
};

// Leading zero bytes (the line settling after an open or a rate change) dropped.
tBytes SkipZeros(const tBytes& bytes) {
    size_t i = 0;
    while (i < bytes.size() && bytes[i] == 0) ++i;
    return tBytes(bytes.begin() + static_cast<long>(i), bytes.end());
}

tBytes Block(const tBytes& image, size_t offset, size_t length) {
    tBytes bytes = {'$', '$', '$', '$', '?'};
    bytes.insert(bytes.end(), image.begin() + static_cast<long>(offset),
                 image.begin() + static_cast<long>(offset + length));
    uint16_t sum = 0;
    for (size_t i = 0; i < length; ++i) sum = static_cast<uint16_t>(sum + image[offset + i]);
    bytes.push_back(static_cast<uint8_t>(sum));
    bytes.push_back(static_cast<uint8_t>(sum >> 8));
    return bytes;
}

class SoftwareUpdateTest : public windowtest::tWindowTest {
protected:
    void SetUp() override {
        tWindowTest::SetUp();
        mPeer.Open();
        char ini[] = "/tmp/update_testXXXXXX";
        const int fd = mkstemp(ini);
        ASSERT_GE(fd, 0);
        close(fd);
        mIni = ini;
        std::ofstream(mIni) << "[COM PORTS]\nCOM2=" << mPeer.Path() << "\n";
        tHostFileNames names;
        names.settingsFile = mIni;
        SetHostFileNames(names);
        gNow = 1000;
        tSoftwareUpdateWindow::SetClock(&Now);
        StartupSequenceHooks().PcLink().ClosePort();
    }
    void TearDown() override {
        tSoftwareUpdateWindow::SetClock(nullptr);
        StartupSequenceHooks().PcLink().ClosePort();
        tComPortTable::Close(1);
        mPeer.Close();
        std::remove(mIni.c_str());
        SetHostFileNames(tHostFileNames{});
        tWindowTest::TearDown();
    }

    // Runs body in a kernel task while this thread paces the ports and ticks the kernel.
    void Run(const std::function<void()>& body) {
        tKernelHarness harness;
        std::atomic<bool> done{false};
        harness.Start(100, "UpdateTest", [&] {
            body();
            done = true;
        });
        for (int step = 0; !done; ++step) {
            Pause(10);
            IrqEnter();
            tComPortTable::Poll();
            IrqLeave();
            if (step % 10 == 9) harness.Tick();
        }
        harness.Finish();
    }
    // Waits in the task (the kernel keeps ticking) until count bytes arrived, at most 10 s.
    tBytes Collect(size_t count) {
        for (int i = 0; i < 100 && mPeer.Count() < count; ++i) TaskDelay(100);
        return mPeer.Take();
    }
    void Paint(tSoftwareUpdateWindow& window) {
        tWindowLock lock(window.Mutex());
        window.Paint();
    }
    tRefPtr<tWindow> Parent() {
        return MakeRef<tWindow>(tWindowKey{kCategoryPage, 900}, tWindowRect{0, 0, 180, 240}, 0,
                                kNoMailbox, &mMutex, mContext, nullptr, 0);
    }

    tPeer mPeer;
    std::string mIni;
};

TEST_F(SoftwareUpdateTest, SendsLoaderAndImageBlockByBlock) {
    tBytes loader(300);
    for (size_t i = 0; i < loader.size(); ++i) loader[i] = static_cast<uint8_t>(1 + i % 250);
    tBytes image(65537);
    for (size_t i = 0; i < image.size(); ++i) image[i] = static_cast<uint8_t>(i * 7 + 3);
    Run([&] {
        testsupport::tConnectedMemorySettings store;
        tSerialPortSettings settings;
        settings.mNmeaOutput = true;
        SaveSerialPortSettings(settings);

        auto window = MakeRef<tSoftwareUpdateWindow>(Parent(), loader, image);
        window->HandleEvent(kEventOpen);
        // The push command holds the window's handle, as GroupManager's stack does.
        const tRefPtr<tMessage> push = mGroupManager->Next();
        EXPECT_TRUE(window->Sending());
        // Steps 1 to 3 at 38400 baud, the switch and the first block at 115200.
        tBytes expected = {'S', 0, 0, 0, 0x01, 0x2C};
        expected.insert(expected.end(), loader.begin(), loader.end());
        expected.insert(expected.end(), 4, 0);
        const tBytes first = Block(image, 0, 65536);
        tBytes sent = SkipZeros(Collect(expected.size() + 10 + first.size()));
        ASSERT_GE(sent.size(), expected.size());
        EXPECT_TRUE(std::equal(expected.begin(), expected.end(), sent.begin()));
        tBytes rest = SkipZeros(tBytes(sent.begin() + static_cast<long>(expected.size()), sent.end()));
        tBytes switchAndBlock = {'$', '$', '$', '$', '?', 0x01, 0x00, 0x01, 0x00};
        switchAndBlock.insert(switchAndBlock.end(), first.begin(), first.end());
        EXPECT_EQ(rest, switchAndBlock);
        EXPECT_EQ(mPeer.Speed(), static_cast<speed_t>(B115200));
        EXPECT_EQ(window->BlockLength(), 65536);

        // No answer: one zero byte per step while the clock moves.
        gNow += 50;
        Paint(*window);
        EXPECT_EQ(Collect(1), tBytes{0});
        Paint(*window);  // the clock stood still: nothing
        TaskDelay(200);
        EXPECT_TRUE(mPeer.Take().empty());

        // "N" sends the same block again with a fresh deadline.
        gNow += 15000;
        mPeer.Send('N');
        TaskDelay(300);
        Paint(*window);
        EXPECT_EQ(Collect(first.size()), first);
        EXPECT_EQ(window->Offset(), 0);
        gNow += 15000;
        Paint(*window);
        EXPECT_EQ(Collect(1), tBytes{0});
        EXPECT_TRUE(window->Sending());

        // "Y": the last byte of 65537 goes as a block of its own. A second "Y" that arrives
        // before that block goes out does not count for it.
        mPeer.Send('Y');
        TaskDelay(300);
        mPeer.Send('Y');
        TaskDelay(300);
        Paint(*window);
        EXPECT_EQ(window->Offset(), 65536);
        EXPECT_EQ(window->BlockLength(), 1);
        EXPECT_EQ(Collect(8), Block(image, 65536, 1));
        gNow += 10;
        Paint(*window);
        EXPECT_EQ(window->Offset(), 65536);
        EXPECT_EQ(window->ProgressPercent(), 99);

        // No answer for 20 s: the time-out ends the send.
        gNow += 20001;
        mGroupManager->Take();
        Paint(*window);
        EXPECT_FALSE(window->Sending());
        EXPECT_NE(mGroupManager->Take().find("close 0/2"), std::string::npos);
        // Port 1 is SerialServer's again: NMEA output comes back.
        mPeer.Take();
        SerialServer().SendSentence(tString("$GPGLL,"));
        const tBytes sentence = SkipZeros(Collect(12));
        EXPECT_EQ(std::string(sentence.begin(), sentence.end()), "$GPGLL,*7C\r\n");
        window->Detach();
        window = nullptr;
        tComPortTable::Close(1);
        tSerialPortSettings none;
        SerialServer().ApplyPortSettings(none);
    });
}

TEST_F(SoftwareUpdateTest, AnImageOf64KGoesAsOneBlockAndTheEndRestoresThePort) {
    const tBytes loader(120, 0x11);
    tBytes image(65536);
    for (size_t i = 0; i < image.size(); ++i) image[i] = static_cast<uint8_t>(i >> 3);
    Run([&] {
        testsupport::tConnectedMemorySettings store;
        auto window = MakeRef<tSoftwareUpdateWindow>(Parent(), loader, image);
        window->HandleEvent(kEventOpen);
        // The push command holds the window's handle, as GroupManager's stack does.
        const tRefPtr<tMessage> push = mGroupManager->Next();
        const tBytes first = Block(image, 0, 65536);
        Collect(6 + loader.size() + 4 + 9 + first.size());
        EXPECT_EQ(window->BlockLength(), 65536);
        // The send steps on the collapsing event 0 every 100 ms: each one asks for the next,
        // in place of the one it answers.
        const int16_t timers = EventGenerator().TimerCount();
        window->OnEvent(kEventOpen);
        window->OnEvent(kEventOpen);
        EXPECT_EQ(EventGenerator().TimerCount(), timers);
        mPeer.Send('Y');
        TaskDelay(300);
        mGroupManager->Take();
        Paint(*window);
        // The end of the send takes the step still due away.
        EXPECT_EQ(EventGenerator().TimerCount(), timers - 1);
        EXPECT_EQ(window->Offset(), 65536);
        EXPECT_EQ(window->ProgressPercent(), 100);
        EXPECT_FALSE(window->Sending());
        EXPECT_FALSE(tComPortTable::IsOpen(1));  // the default settings leave port 1 closed
        const std::string commands = mGroupManager->Take();
        EXPECT_NE(commands.find("close 0/2"), std::string::npos) << commands;
        // Bytes after the end reach no window.
        mPeer.Send('Y');
        TaskDelay(200);
        window->Detach();
        window = nullptr;
    });
}

// ---- Receive mode ------------------------------------------------------------------------------

class SoftwareUpdateReceiveTest : public SoftwareUpdateTest {
protected:
    void Open() {
        tWindowArgs args;
        args.key = tSoftwareUpdateWindow::kKey;
        args.mutex = &mMutex;
        args.context = mContext;
        mWindow = tSoftwareUpdateWindow::Make(args);
        mWindow->HandleEvent(kEventOpen);
    }
    tSoftwareUpdateWindow& Window() { return static_cast<tSoftwareUpdateWindow&>(*mWindow); }
    void Feed(const tBytes& bytes) {
        tKernelLock lock;
        StartupSequenceHooks().PcLink().ParseInput(bytes.data(), static_cast<int32_t>(bytes.size()));
    }
    void Header(uint8_t type, uint32_t value, uint8_t a, uint8_t b) {
        uint8_t header[9];
        tPcLink::BuildHeader(type, value, a, b, header);
        Feed(tBytes(header, header + 9));
    }
    void Paint() {
        tWindowLock lock(mWindow->Mutex());
        mWindow->Paint();
    }
    void TearDown() override {
        if (mWindow) mWindow->Detach();
        mWindow = nullptr;
        SoftwareUpdateTest::TearDown();
    }

    tRefPtr<tWindow> mWindow;
};

TEST_F(SoftwareUpdateReceiveTest, ShowsTheReceptionOfUpdateData) {
    Open();
    Paint();
    EXPECT_EQ(Text(Window().LineA()), "Waiting for serial data");
    Header(2, 19998, 2, tPcLink::kProductCode);
    Feed(tBytes(5000, 0x42));
    Paint();
    EXPECT_EQ(Text(Window().LineA()), "5000/20000");
    EXPECT_EQ(Text(Window().LineB()), "Receiving Update Data.");
    EXPECT_EQ(Window().ProgressPercent(), 25);
}

TEST_F(SoftwareUpdateReceiveTest, PacketModeAndUserData) {
    Open();
    Header(9, 0, 2, tPcLink::kProductCode);  // 0 packets announced
    Paint();
    EXPECT_EQ(Text(Window().LineA()), "0/0");
    EXPECT_EQ(Window().ProgressPercent(), 0);
    EXPECT_EQ(Text(Window().LineB()), "Receiving Packets\n0 / 0\n\nBuffer status:\n0 / " +
                                          std::to_string(tPcLink::kReceiveBlocks *
                                                         tPcLink::kBlockLength));
    StartupSequenceHooks().PcLink().ClosePort();
    Header(8, 98, 0, 0);
    Feed(tBytes(50, 1));
    Paint();
    EXPECT_EQ(Text(Window().LineA()), "50/100");
    EXPECT_EQ(Text(Window().LineB()), "Receiving User Data.");
    EXPECT_EQ(Window().ProgressPercent(), 50);
}

TEST_F(SoftwareUpdateReceiveTest, WrongProduct) {
    Open();
    Header(2, 100, 2, 0x33);
    Paint();
    EXPECT_EQ(Text(Window().LineA()), "Wrong product");
    EXPECT_EQ(Text(Window().LineB()), "(2,51 != 2,160)");
}

TEST_F(SoftwareUpdateReceiveTest, EnterSendsTheUserDataRequestOnceUntilExit) {
    tComPortTable::Open(1, 115200, nullptr, nullptr);
    mPeer.Take();
    Open();
    uint8_t expected[9] = {0xAA, 0x55, 0x07, 0, 0, 0, 0, 0, 0};
    expected[8] = Crc8(expected, 8);
    mWindow->HandleEvent(kEventEnter);
    mWindow->HandleEvent(ReleaseEvent(kEventEnter));
    EXPECT_TRUE(Window().RequestSent());
    auto receive = [&](size_t count) {
        for (int i = 0; i < 200 && mPeer.Count() < count; ++i) {
            IrqEnter();
            tComPortTable::Poll();
            IrqLeave();
            Pause(10);
        }
        return SkipZeros(mPeer.Take());
    };
    EXPECT_EQ(receive(10), tBytes(expected, expected + 9));
    mWindow->HandleEvent(kEventEnter);
    mWindow->HandleEvent(ReleaseEvent(kEventEnter));
    EXPECT_TRUE(receive(1).empty());
    mWindow->HandleEvent(kEventExit);
    mWindow->HandleEvent(ReleaseEvent(kEventExit));
    EXPECT_FALSE(Window().RequestSent());
    mWindow->HandleEvent(kEventEnter);
    mWindow->HandleEvent(ReleaseEvent(kEventEnter));
    EXPECT_EQ(receive(9), tBytes(expected, expected + 9));
    tComPortTable::Close(1);
}

// A single update block: its check value decides between "Success!" and "CRC Failed".
TEST_F(SoftwareUpdateReceiveTest, TheCheckValueDecidesTheOutcome) {
    for (const bool good : {true, false}) {
        StartupSequenceHooks().PcLink().ClosePort();
        Open();
        tBytes data(10, 0x5A);
        uint8_t check[2];
        tPcLink::PutCheck(data.data(), 10, check);
        data.push_back(check[0]);
        data.push_back(static_cast<uint8_t>(good ? check[1] : check[1] ^ 1));
        Header(2, 10, 2, tPcLink::kProductCode);
        Feed(data);
        StartupSequenceHooks().PcLink().OnTick();
        Paint();
        EXPECT_EQ(Text(Window().LineA()), good ? "Success!" : "CRC Failed");
        mWindow->Detach();
        mWindow = nullptr;
    }
}

}  // namespace
