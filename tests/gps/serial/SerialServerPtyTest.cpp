// The SerialServer on its real ports: the unit's COM1 and COM2 are the slave sides of two
// pseudo-terminal pairs, and the test is the receiver and the PC on the master sides. A
// mailbox registered as GPS collects what the server hands on.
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
#include <string>
#include <thread>
#include <vector>

#include "base/Char16.h"
#include "events/generator/EventGeneratorMessages.h"
#include "gps/serial/SerialServer.h"
#include "gps/server/GpsMessages.h"
#include "host/ComPortTable.h"
#include "host/HostFileNames.h"
#include "kernel/KernelLock.h"
#include "kernel/Mailbox.h"
#include "kernel/ServerRegistry.h"
#include "support/KernelHarness.h"
#include "support/MemorySettings.h"
#include "windows/groups/GroupManager.h"

namespace {

using tBytes = std::vector<uint8_t>;

tBytes Bytes(const std::string& s) { return tBytes(s.begin(), s.end()); }

std::string Text(const tString& text) {
    std::string s;
    for (int32_t i = 0; i < text.Length(); ++i) s += static_cast<char>(tChar16::Code(text.At(i)));
    return s;
}

void Pause(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// Polls for at most 2 s until the condition holds (the reader threads run on their own).
bool Eventually(const std::function<bool()>& condition) {
    for (int i = 0; i < 400 && !condition(); ++i) Pause(5);
    return condition();
}

// The master side of one pseudo-terminal pair: a peer of the unit's port.
struct tPeer {
    int master = -1;
    int slave = -1;
    std::string path;

    void Open() {
        char name[256] = {};
        ASSERT_EQ(openpty(&master, &slave, name, nullptr, nullptr), 0);
        path = name;
        termios raw{};
        tcgetattr(master, &raw);
        cfmakeraw(&raw);
        tcsetattr(master, TCSANOW, &raw);
    }
    void Close() {
        close(master);
        close(slave);
    }
    void Send(const tBytes& bytes) const {
        ASSERT_EQ(write(master, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }
    // What the unit wrote within ms (the zero bytes that settle the line after an open or a
    // rate change skipped).
    tBytes Receive(size_t count, int ms = 2000) const {
        tBytes bytes;
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (bytes.size() < count && std::chrono::steady_clock::now() < end) {
            pollfd in = {master, POLLIN, 0};
            if (poll(&in, 1, 10) != 1) continue;
            uint8_t buffer[4096];
            const ssize_t n = read(master, buffer, sizeof buffer);
            for (ssize_t i = 0; i < n; ++i)
                if (buffer[i] != 0 || !bytes.empty()) bytes.push_back(buffer[i]);
        }
        return bytes;
    }
    void Flush() const { Receive(1 << 20, 100); }
};

// A frame of the binary receiver protocol.
tBytes Frame(uint16_t id, const std::vector<uint16_t>& data) {
    tBytes bytes;
    auto put = [&](uint16_t w) {
        bytes.push_back(static_cast<uint8_t>(w));
        bytes.push_back(static_cast<uint8_t>(w >> 8));
    };
    const uint16_t header[4] = {0x81FF, id, static_cast<uint16_t>(data.size()), 0};
    uint16_t sum = 0;
    for (uint16_t w : header) {
        put(w);
        sum = static_cast<uint16_t>(sum + w);
    }
    put(static_cast<uint16_t>(-sum));
    sum = 0;
    for (uint16_t w : data) {
        put(w);
        sum = static_cast<uint16_t>(sum + w);
    }
    put(static_cast<uint16_t>(-sum));
    return bytes;
}

class SerialServerPtyTest : public testing::Test {
protected:
    void SetUp() override {
        mReceiver.Open();
        mExternal.Open();
        char ini[] = "/tmp/serial_testXXXXXX";
        const int fd = mkstemp(ini);
        ASSERT_GE(fd, 0);
        close(fd);
        mIni = ini;
        std::ofstream(mIni) << "[COM PORTS]\nCOM1=" << mReceiver.path << "\nCOM2=" << mExternal.path
                            << "\n";
        tHostFileNames names;
        names.settingsFile = mIni;
        SetHostFileNames(names);
    }
    void TearDown() override {
        tComPortTable::Close(0);
        tComPortTable::Close(1);
        mReceiver.Close();
        mExternal.Close();
        std::remove(mIni.c_str());
        SetHostFileNames(tHostFileNames{});
        GroupManager().SetStartupMode(0);
    }

    // Runs body in a kernel task with a started server that has located GPS (the mailbox).
    void Run(const std::function<void(tSerialServer&)>& body) {
        tKernelHarness harness;
        harness.Start(100, "SerialTest", [&] {
            testsupport::tConnectedMemorySettings store;
            tMailbox gpsMailbox;
            mGps = &gpsMailbox;
            const tMailboxAddress gps = gpsMailbox.Address();
            const tServerInfo info;
            ServerRegistry().Register(kGpsId, 100, &gps, &info);
            tMailbox own;
            tSerialServer server;
            server.Start(own.Address());
            tRefPtr<tMessage> message;
            while (own.Get(&message) == kMailboxOk) server.Dispatch(*message);
            body(server);
            ServerRegistry().Clear();
            mGps = nullptr;
            mDone = true;
        });
        // A body that waits (TaskDelay) sees the kernel's ticks in real time.
        while (!mDone) {
            Pause(100);
            harness.Tick();
        }
        mDone = false;
        harness.Finish();
    }

    // The sentences GPS received (text and port) until count arrived or ms passed.
    std::vector<std::pair<std::string, int16_t>> Sentences(size_t count, int ms = 2000) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (mSentences.size() < count && std::chrono::steady_clock::now() < end) {
            tRefPtr<tMessage> message;
            if (mGps->Get(&message) != kMailboxOk) {
                Pause(5);
                continue;
            }
            if (message->mId == tGpsSentenceMessage::kId) {
                const auto& line = static_cast<const tGpsSentenceMessage&>(*message);
                mSentences.emplace_back(Text(line.mSentence), line.mPort);
            } else if (message->mId == tGpsBinaryMessage::kId) {
                mFrames.push_back(static_cast<const tGpsBinaryMessage&>(*message).mReceiver.mId);
            }
        }
        auto got = mSentences;
        mSentences.clear();
        return got;
    }
    // The binary messages GPS received so far (ids).
    std::vector<int32_t> Frames(size_t count) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(2000);
        while (mFrames.size() < count && std::chrono::steady_clock::now() < end) Sentences(1, 20);
        auto got = mFrames;
        mFrames.clear();
        return got;
    }

    static tSerialPortSettings Settings(bool output, bool input = false) {
        tSerialPortSettings settings;
        settings.mNmeaOutput = output;
        settings.mNmeaInput = input;
        return settings;
    }

    tPeer mReceiver;
    tPeer mExternal;
    std::string mIni;
    tMailbox* mGps = nullptr;  // registered as GPS while Run runs
    std::atomic<bool> mDone{false};
    std::vector<std::pair<std::string, int16_t>> mSentences;
    std::vector<int32_t> mFrames;
};

using tLines = std::vector<std::pair<std::string, int16_t>>;

TEST_F(SerialServerPtyTest, ExternalPortHandsOnWholeSentences) {
    Run([&](tSerialServer& server) {
        server.ApplyPortSettings(Settings(false, true));
        ASSERT_TRUE(tComPortTable::IsOpen(1));
        mExternal.Send(Bytes("\x01\x02$GPWPL,1*00\r"));
        EXPECT_EQ(Sentences(1), (tLines{{"$GPWPL,1*00\r\n", 1}}));
        mExternal.Send(Bytes("$GPWPL,2"));
        Pause(50);
        mExternal.Send(Bytes("*00\r\n"));
        EXPECT_EQ(Sentences(1), (tLines{{"$GPWPL,2*00\r\n", 1}}));
        // Bytes become cells as they are: no markup is read in serial input.
        mExternal.Send(Bytes("$GPTXT,|1|a|d|*00\r\n"));
        EXPECT_EQ(Sentences(1), (tLines{{"$GPTXT,|1|a|d|*00\r\n", 1}}));
        // 100 bytes after a "$" without a carriage return: the last 82 are held.
        mExternal.Send(Bytes("$" + std::string(99, 'a')));
        EXPECT_TRUE(Eventually([&] {
            tKernelLock lock;
            return server.Lines(1).Length() == 82;
        }));
        // The "$" was among the bytes cut off: the carriage return ends nothing.
        mExternal.Send(Bytes("\r"));
        EXPECT_TRUE(Sentences(1, 200).empty());
    });
}

// A reader thread may deliver far more than the line buffer holds at once.
TEST_F(SerialServerPtyTest, BurstOfSentencesArrivesWhole) {
    Run([&](tSerialServer& server) {
        server.ApplyPortSettings(Settings(false, true));
        tLines sent;
        std::string burst;
        for (int i = 0; burst.size() < 4096; ++i) {
            const std::string s = "$GPWPL,4916.450,N,12311.120,W,POINT" + std::to_string(i) + "*00";
            burst += s + "\r\n";
            sent.emplace_back(s + "\r\n", 1);
        }
        mExternal.Send(Bytes(burst));
        EXPECT_EQ(Sentences(sent.size()), sent);
    });
}

TEST_F(SerialServerPtyTest, ReceiverPortSwitchesBetweenNmeaAndBinary) {
    Run([&](tSerialServer& server) {
        server.ApplyPortSettings(Settings(false, true));
        // FF 81 on the external port leaves the receiver in NMEA.
        mExternal.Send({0xFF, 0x81});
        Pause(100);
        mReceiver.Send(Bytes("$GPGGA,1*00\r\n"));
        EXPECT_EQ(Sentences(1), (tLines{{"$GPGGA,1*00\r\n", 0}}));
        EXPECT_TRUE(server.NmeaReceiver());

        // FF 81 while a "$" is held does not switch; once none is held it does.
        mReceiver.Send(Bytes("$GPG\xFF\x81"));
        Pause(100);
        EXPECT_TRUE(server.NmeaReceiver());
        mReceiver.Send(Bytes("\r\xFF\x81"));
        Sentences(1);
        EXPECT_TRUE(Eventually([&] { return !server.NmeaReceiver(); }));

        mReceiver.Send(Frame(1000, {1, 2, 3}));
        EXPECT_EQ(Frames(1), std::vector<int32_t>{1000});
        // Within 3 s of a good frame a sentence is dropped byte by byte.
        mReceiver.Send(Bytes("$GPGGA,2*00\r\n"));
        EXPECT_TRUE(Sentences(1, 300).empty());
        EXPECT_FALSE(server.NmeaReceiver());
        for (int second = 0; second < 3; ++second)
            server.Dispatch(*MakeRef<tPeriodicTickMessage>(1000));
        mReceiver.Send(Bytes("$GPGGA,3*00\r\n"));
        EXPECT_EQ(Sentences(1), (tLines{{"$GPGGA,3*00\r\n", 0}}));
        EXPECT_TRUE(server.NmeaReceiver());
    });
}

TEST_F(SerialServerPtyTest, BinaryFramesToTheReceiver) {
    Run([&](tSerialServer& server) {
        mReceiver.Flush();
        server.SendReceiverBinary(tReceiverMessage::Zeros(1303, 0, 5));
        EXPECT_EQ(mReceiver.Receive(12),
                  (tBytes{0xFF, 0x81, 0x17, 0x05, 0, 0, 5, 0, 0xE5, 0x78, 0, 0}));
        tReceiverMessage message = tReceiverMessage::Zeros(1200, 2);
        message.mWords[0] = 0x1234;
        message.mWords[1] = 0x0001;
        server.SendReceiverBinary(message);
        EXPECT_EQ(mReceiver.Receive(16), Frame(1200, {0x1234, 0x0001}));
        server.SendToReceiver(tString("$PSRF109,1,-1"));
        const tBytes sentence = mReceiver.Receive(18);
        EXPECT_EQ(std::string(sentence.begin(), sentence.end()), "$PSRF109,1,-1*02\r\n");
    });
}

// The packet and its two CRCs are checked by an independent implementation.
TEST_F(SerialServerPtyTest, UserDataPacketCarriesTheLengthAndCrcs) {
    if (std::system("/usr/bin/python3 -c 'import crcmod' 2>/dev/null") != 0)
        GTEST_SKIP() << "python3-crcmod not installed";
    Run([&](tSerialServer& server) {
        mExternal.Flush();
        server.ApplyPortSettings(Settings(true));
        mExternal.Flush();
        server.SetPort1Busy(true);  // the packet goes out whatever the flags say
        tByteBlock block;
        block.mLength = 70000;
        block.mBuffer = tRefArray<uint8_t>::Make(block.mLength);
        for (int32_t i = 0; i < block.mLength; ++i)
            block.mBuffer[i] = static_cast<uint8_t>(i * 7 + (i >> 9));
        server.SendUserData(block);
        const tBytes packet = mExternal.Receive(70011, 10000);
        ASSERT_EQ(packet.size(), 70011u);
        EXPECT_EQ(tBytes(packet.begin(), packet.begin() + 8),
                  (tBytes{0xAA, 0x55, 0x07, 0x01, 0x11, 0x70, 0x00, 0x00}));
        EXPECT_TRUE(std::equal(packet.begin() + 9, packet.end() - 2, block.mBuffer.Get()));
        char path[] = "/tmp/userdataXXXXXX";
        const int fd = mkstemp(path);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(write(fd, packet.data(), packet.size()), static_cast<ssize_t>(packet.size()));
        close(fd);
        const std::string check =
            "/usr/bin/python3 -c \"import sys, crcmod; d = open('" + std::string(path) +
            "', 'rb').read(); "
            "crc8 = crcmod.mkCrcFun(0x131, initCrc=0, rev=True, xorOut=0); "
            "crc16 = crcmod.mkCrcFun(0x18005, initCrc=0, rev=True, xorOut=0); "
            "sys.exit(0 if crc8(d[:8]) == d[8] and "
            "crc16(d[9:-2]) == int.from_bytes(d[-2:], 'big') else 1)\"";
        EXPECT_EQ(std::system(check.c_str()), 0);
        std::remove(path);
        server.SendUserData(tByteBlock{});
        EXPECT_TRUE(mExternal.Receive(1, 200).empty());
    });
}

TEST_F(SerialServerPtyTest, PassThroughCopiesBothWays) {
    Run([&](tSerialServer& server) {
        server.ApplyPortSettings(Settings(true, true));
        mReceiver.Flush();
        mExternal.Flush();
        server.SetPassThrough(true, 1);
        mReceiver.Send(Bytes("$GPGGA,0*00\r\n\x01"));
        const tBytes out = mExternal.Receive(14);
        EXPECT_EQ(std::string(out.begin(), out.end()), "$GPGGA,0*00\r\n\x01");
        mExternal.Send(Bytes("$PSRF100,1*00\r\n"));
        const tBytes in = mReceiver.Receive(15);
        EXPECT_EQ(std::string(in.begin(), in.end()), "$PSRF100,1*00\r\n");
        // Port-0 sentences still reach GPS; port-1 ones do not. No output while passing through.
        EXPECT_EQ(Sentences(2, 300), (tLines{{"$GPGGA,0*00\r\n", 0}}));
        server.SendSentence(tString("$GPGLL,"));
        EXPECT_TRUE(mExternal.Receive(1, 200).empty());
        server.SetPassThrough(false, 1);
        server.SendSentence(tString("$GPGLL,"));
        const tBytes sentence = mExternal.Receive(12);
        EXPECT_EQ(std::string(sentence.begin(), sentence.end()), "$GPGLL,*7C\r\n");
    });
}

TEST_F(SerialServerPtyTest, SettingsOpenAndCloseThePorts) {
    Run([&](tSerialServer& server) {
        EXPECT_TRUE(tComPortTable::IsOpen(0));
        EXPECT_FALSE(tComPortTable::IsOpen(1));
        // A beacon receiver with NMEA output: port 1 takes the beacon, the output still goes.
        tSerialPortSettings beacon = Settings(true);
        beacon.mStarlinkDgps = true;
        server.ApplyPortSettings(beacon);
        EXPECT_TRUE(tComPortTable::IsOpen(1));
        EXPECT_TRUE(server.TickRunning());
        mExternal.Flush();
        server.SendSentence(tString("$GPGLL,"));
        const tBytes sentence = mExternal.Receive(12);
        EXPECT_EQ(std::string(sentence.begin(), sentence.end()), "$GPGLL,*7C\r\n");
        mExternal.Send(Bytes("$GPWPL,1*00\r\n"));
        EXPECT_TRUE(Sentences(1, 300).empty());  // not an NMEA input port

        // NMEA GPS input closes the receiver port, except in factory test mode 1.
        tSerialPortSettings external = Settings(false);
        external.mNmeaGpsInput = true;
        GroupManager().SetStartupMode(kStartupFactoryTest);
        server.ApplyPortSettings(external);
        EXPECT_TRUE(tComPortTable::IsOpen(0));
        GroupManager().SetStartupMode(0);
        server.ApplyPortSettings(external);
        EXPECT_FALSE(tComPortTable::IsOpen(0));
        server.ApplyPortSettings(Settings(false));
        EXPECT_TRUE(tComPortTable::IsOpen(0));
        EXPECT_FALSE(tComPortTable::IsOpen(1));
        // With NMEA output off, sentences are dropped.
        server.SendSentence(tString("$GPGLL,"));
        EXPECT_TRUE(mExternal.Receive(1, 200).empty());
    });
}

TEST_F(SerialServerPtyTest, VersionReportGoesOutUnderAHundredCharacters) {
    Run([&](tSerialServer& server) {
        server.ApplyPortSettings(Settings(true));
        mExternal.Flush();
        EXPECT_TRUE(server.SendVersionReport(tString("ZX 2.1")));
        tBytes report = mExternal.Receive(200, 300);
        const std::string text(report.begin(), report.end());
        EXPECT_EQ(text.substr(0, 10), "$Version v");
        EXPECT_NE(text.find("-Build: PC-Win32,"), std::string::npos) << text;
        EXPECT_EQ(text.substr(text.size() - 9), ",ZX 2.1\r\n");
        EXPECT_FALSE(server.SendVersionReport(tString(std::string(90, 'v').c_str())));
        EXPECT_TRUE(mExternal.Receive(1, 200).empty());
    });
}

// While the receiver speaks NMEA, "$PSRF109" of kind 1 goes out every five ticks of a second;
// port 1 busy holds the output sentences back.
TEST_F(SerialServerPtyTest, TickSendsTheReceiverSentenceEveryFiveSeconds) {
    Run([&](tSerialServer& server) {
        server.ApplyPortSettings(Settings(true));
        mReceiver.Flush();
        for (int second = 1; second <= 10; ++second) {
            server.Dispatch(*MakeRef<tPeriodicTickMessage>(1000));
            const tBytes sent = mReceiver.Receive(18, second % 5 == 0 ? 2000 : 50);
            EXPECT_EQ(std::string(sent.begin(), sent.end()),
                      second % 5 == 0 ? "$PSRF109,1,-1*02\r\n" : "")
                << second;
        }
        EXPECT_TRUE(server.LastPsrf109KindOne());
        mExternal.Flush();
        server.SetPort1Busy(true);
        server.SendSentence(tString("$GPGLL,"));
        EXPECT_TRUE(mExternal.Receive(1, 200).empty());
        server.SetPort1Busy(false);
        server.SendSentence(tString("$GPGLL,"));
        EXPECT_EQ(mExternal.Receive(12).size(), 12u);
    });
}

// A plug that joins the port's lines: the test echoes what the unit sends at 250000 baud.
TEST_F(SerialServerPtyTest, LoopbackTestPassesWithAPlugAndFailsWithout) {
    std::atomic<bool> echo{true};
    std::atomic<bool> stop{false};
    std::thread plug([&] {
        while (!stop) {
            pollfd in = {mExternal.master, POLLIN, 0};
            if (poll(&in, 1, 5) != 1) continue;
            uint8_t buffer[512];
            const ssize_t n = read(mExternal.master, buffer, sizeof buffer);
            if (n > 0 && echo) (void)!write(mExternal.master, buffer, static_cast<size_t>(n));
        }
    });
    Run([&](tSerialServer& server) {
        server.ApplyPortSettings(Settings(true));
        EXPECT_EQ(server.LoopbackTest(1), tSerialServer::kLoopbackPassed);
        EXPECT_TRUE(tComPortTable::IsOpen(1));  // the settings in force again
        echo = false;
        EXPECT_EQ(server.LoopbackTest(1), tSerialServer::kLoopbackFailed);
        EXPECT_EQ(server.LoopbackTest(2), tSerialServer::kLoopbackPassed);
    });
    stop = true;
    plug.join();
}

}  // namespace
