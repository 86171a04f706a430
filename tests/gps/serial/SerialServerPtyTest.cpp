// The SerialServer on its real ports: the unit's COM1 and COM2 are the slave sides of two
// pseudo-terminal pairs, and the test is the receiver and the PC on the master sides. A
// mailbox registered as GPS collects what the server hands on.
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "base/text/Char16.h"
#include "events/generator/EventGeneratorMessages.h"
#include "gps/serial/SerialServer.h"
#include "gps/server/GpsMessages.h"
#include "host/ComPortTable.h"
#include "host/HostFileNames.h"
#include "kernel/messages/Mailbox.h"
#include "kernel/servers/ServerRegistry.h"
#include "kernel/tasks/KernelLock.h"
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

// The server's millisecond clock in the tests that set it.
std::atomic<uint32_t> gTestNow{1000};
uint32_t TestNow() { return gTestNow.load(); }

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
    // What the unit wrote within ms (the zero bytes that settle the line after a rate change
    // skipped).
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
            } else if (message->mId == tBeaconStatusMessage::kId) {
                const auto& status = static_cast<const tBeaconStatusMessage&>(*message);
                mBeacons.push_back(
                    {status.mStrength, status.mSnr, status.mBitRate, status.mFrequency});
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
    struct tBeacon {
        int16_t strength, snr, bitRate;
        float frequency;
    };
    std::vector<tBeacon> mBeacons;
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
        server.SetClock(&TestNow);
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
        gTestNow += 3000;
        mReceiver.Send(Bytes("$GPGGA,3*00\r\n"));
        EXPECT_EQ(Sentences(1), (tLines{{"$GPGGA,3*00\r\n", 0}}));
        EXPECT_TRUE(server.NmeaReceiver());
        server.SetClock(nullptr);
    });
}

// With the factory settings nothing asks for the one-second tick, yet two stray bytes FF 81
// between the receiver's sentences hold NMEA input back for 3 s only: the time-out counts
// from the switch to binary, or from the last good frame, on the clock. The bytes are handed
// over as port 0's reader thread does, so that each step is done before the clock moves on.
TEST_F(SerialServerPtyTest, ReceiverPortReturnsToNmeaThreeSecondsAfterBinaryDataEnds) {
    struct tStep {
        const char* what;
        tBytes before;     // received first
        uint32_t advance;  // ms the clock moves on after it
        bool taken;        // whether a sentence received then reaches GPS
    };
    const tStep steps[] = {
        {"just after FF 81", Bytes("$GPGGA,0*00\r\n\xFF\x81"), 0, false},
        {"2999 ms after FF 81", {}, 2999, false},
        {"3000 ms after FF 81", {}, 1, true},
        {"FF 81 again", {0xFF, 0x81}, 2000, false},
        {"a good frame 2 s after it", Frame(1005, {1}), 1000, false},
        {"2999 ms after the frame", {}, 1999, false},
        {"3000 ms after the frame", {}, 1, true},
    };
    Run([&](tSerialServer& server) {
        gTestNow = 50000;
        server.SetClock(&TestNow);
        server.ApplyPortSettings(tSerialPortSettings());
        EXPECT_FALSE(server.TickRunning());
        auto receive = [&](const tBytes& bytes) {
            tKernelLock lock;
            server.ReceivePort0(bytes.data(), static_cast<int32_t>(bytes.size()));
        };
        int number = 0;
        for (const tStep& step : steps) {
            if (!step.before.empty()) receive(step.before);
            Sentences(1, 50);
            EXPECT_FALSE(server.NmeaReceiver()) << step.what;
            gTestNow += step.advance;
            const std::string sentence = "$GPRMC," + std::to_string(++number) + "*00\r\n";
            receive(Bytes(sentence));
            const tLines expected = step.taken ? tLines{{sentence, 0}} : tLines{};
            EXPECT_EQ(Sentences(1, 50), expected) << step.what;
            EXPECT_EQ(server.NmeaReceiver(), step.taken) << step.what;
        }
        server.SetClock(nullptr);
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

// ---- The DGPS beacon on port 1 ------------------------------------------------------------------

// The sentence with its NMEA checksum, computed here from the format.
std::string WithChecksum(const std::string& body) {
    uint8_t x = 0;
    for (size_t i = 1; i < body.size(); ++i) x ^= static_cast<uint8_t>(body[i]);
    char tail[8];
    std::snprintf(tail, sizeof tail, "*%02X\r\n", x);
    return body + tail;
}

std::string Str(const tBytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

tSerialPortSettings BeaconSettings(bool magnavox) {
    tSerialPortSettings settings;
    settings.mMagnavoxDgps = magnavox;
    settings.mStarlinkDgps = !magnavox;
    return settings;
}

TEST_F(SerialServerPtyTest, BeaconFramesReachGpsAndDecideTheRetune) {
    struct tCase {
        const char* what;
        tBytes bytes;
        bool posted;
        int16_t strength, snr, bitRate;
        float frequency;
        bool retune;
    };
    // In order: each status carries the last values of the other frame kind.
    const tCase cases[] = {
        {"tuning as set", {0xC1, 0xEE, 0xEE, 0xD7, 0xC0, 0xC0, 0xC0}, true, 0, 0, 3, 299.0f, false},
        {"other frequency", {0xC1, 0xEE, 0xEF, 0xD7, 0xC0, 0xC0, 0xC0}, true, 0, 0, 3, 299.1f, true},
        {"signal", {0xC5, 0xC1, 0xC2, 0xCA}, true, 66, 10, 3, 299.1f, true},
        {"back to the settings", {0xC1, 0xEE, 0xEE, 0xD7, 0xC0, 0xC0, 0xC0}, true, 66, 10, 3, 299.0f,
         false},
        // A bit-rate byte giving an index outside 0..3 drops the frame.
        {"bit rate 0xC0", {0xC1, 0xEF, 0xEE, 0xC0, 0xC0, 0xC0, 0xC0}, false, 0, 0, 0, 0, false},
        {"bit rate 0xFF", {0xC1, 0xEF, 0xEE, 0xFF, 0xC0, 0xC0, 0xC0}, false, 0, 0, 0, 0, false},
        // A correction byte inside a frame ends it; the rest of the frame is ignored.
        {"interrupted", {0xC5, 0xC1, 0x55, 0xC2, 0xCA}, false, 0, 0, 0, 0, false},
        {"other first bytes", {0xC2, 0xC3, 0xFF}, false, 0, 0, 0, 0, false},
    };
    Run([&](tSerialServer& server) {
        server.ApplyPortSettings(BeaconSettings(true));
        for (const tCase& c : cases) {
            mExternal.Send(c.bytes);
            const auto end = std::chrono::steady_clock::now() +
                             std::chrono::milliseconds(c.posted ? 2000 : 200);
            while (mBeacons.empty() && std::chrono::steady_clock::now() < end) Sentences(1, 10);
            if (!c.posted) {
                EXPECT_TRUE(mBeacons.empty()) << c.what;
                mBeacons.clear();
                continue;
            }
            ASSERT_EQ(mBeacons.size(), 1u) << c.what;
            EXPECT_EQ(mBeacons[0].strength, c.strength) << c.what;
            EXPECT_EQ(mBeacons[0].snr, c.snr) << c.what;
            EXPECT_EQ(mBeacons[0].bitRate, c.bitRate) << c.what;
            EXPECT_FLOAT_EQ(mBeacons[0].frequency, c.frequency) << c.what;
            tKernelLock lock;
            EXPECT_EQ(server.RetunePending(), c.retune) << c.what;
            mBeacons.clear();
        }
    });
}

// Correction bytes go to an NMEA receiver as "$PSRF108" sentences of at most 15 bytes, one per
// 100 ms; the tick flushes what is left.
TEST_F(SerialServerPtyTest, CorrectionsGoToAnNmeaReceiverInPacedSentences) {
    Run([&](tSerialServer& server) {
        gTestNow = 1000;
        server.SetClock(&TestNow);
        server.ApplyPortSettings(BeaconSettings(true));
        mReceiver.Flush();
        tBytes run;
        for (int b = 0x40; b <= 0x7F; ++b) run.push_back(static_cast<uint8_t>(b));
        mExternal.Send(run);
        auto sentence = [](int first, int count) {
            std::string body = "$PSRF108," + std::to_string(count);
            for (int i = 0; i < count; ++i) body += "," + std::to_string(first + i);
            return WithChecksum(body);
        };
        const std::string first = sentence(0x40, 15);
        EXPECT_EQ(Str(mReceiver.Receive(first.size())), first);
        EXPECT_TRUE(Eventually([&] {
            tKernelLock lock;
            return server.CorrectionsWaiting() == 64 - 15;
        }));
        // Within the 100 ms nothing more goes, not even at the tick.
        server.Dispatch(*MakeRef<tPeriodicTickMessage>(100));
        EXPECT_TRUE(mReceiver.Receive(1, 200).empty());
        for (int piece = 1; piece * 15 < 64; ++piece) {
            gTestNow += 100;
            server.Dispatch(*MakeRef<tPeriodicTickMessage>(100));
            const int count = std::min(15, 64 - piece * 15);
            const std::string next = sentence(0x40 + piece * 15, count);
            EXPECT_EQ(Str(mReceiver.Receive(next.size())), next) << piece;
        }
        server.SetClock(nullptr);
    });
}

// A binary receiver gets message 1351: a zero word, then an even number of bytes, at most 64.
TEST_F(SerialServerPtyTest, CorrectionsGoToABinaryReceiverAsMessage1351) {
    Run([&](tSerialServer& server) {
        gTestNow = 5000;
        server.SetClock(&TestNow);
        server.ApplyPortSettings(BeaconSettings(true));
        mReceiver.Send({0xFF, 0x81});
        EXPECT_TRUE(Eventually([&] { return !server.NmeaReceiver(); }));
        mReceiver.Flush();
        tBytes run;
        for (int i = 0; i < 67; ++i) run.push_back(static_cast<uint8_t>(0x40 + i % 0x40));
        mExternal.Send(run);
        auto message = [&](int from, int count) {
            std::vector<uint16_t> words = {0};
            for (int i = 0; i < count; i += 2)
                words.push_back(static_cast<uint16_t>(run[from + i] | run[from + i + 1] << 8));
            return Frame(1351, words);
        };
        const tBytes first = message(0, 64);
        EXPECT_EQ(mReceiver.Receive(first.size()), first);
        gTestNow += 100;
        server.Dispatch(*MakeRef<tPeriodicTickMessage>(1000));
        const tBytes second = message(64, 2);
        EXPECT_EQ(mReceiver.Receive(second.size()), second);
        // One byte waits: nothing goes.
        gTestNow += 100;
        server.Dispatch(*MakeRef<tPeriodicTickMessage>(1000));
        EXPECT_TRUE(mReceiver.Receive(1, 200).empty());
        tKernelLock lock;
        EXPECT_EQ(server.CorrectionsWaiting(), 1);
        server.SetClock(nullptr);
    });
}

TEST_F(SerialServerPtyTest, MagnavoxPollTunesAfterAChange) {
    Run([&](tSerialServer& server) {
        server.ApplyPortSettings(BeaconSettings(true));
        mExternal.Flush();
        server.Dispatch(*MakeRef<tPeriodicTickMessage>(1000));
        EXPECT_EQ(mExternal.Receive(6), (tBytes{0xC1, 0xC5, 0xD7, 0xCE, 0xEE, 0xEE}));
        server.Dispatch(*MakeRef<tPeriodicTickMessage>(1000));
        EXPECT_EQ(mExternal.Receive(6, 300), (tBytes{0xC1, 0xC5}));
        tBeaconSettings beacon;
        beacon.mBitRateIndex = 0;
        beacon.mFrequency = 283.5f;  // 2835 tenths: 44, 19
        server.SetBeaconSettings(beacon);
        server.Dispatch(*MakeRef<tPeriodicTickMessage>(1000));
        EXPECT_EQ(mExternal.Receive(6), (tBytes{0xC1, 0xC5, 0xD4, 0xCE, 0xEC, 0xD3}));
        // Busy port 1: no poll.
        server.SetPort1Busy(true);
        server.Dispatch(*MakeRef<tPeriodicTickMessage>(1000));
        EXPECT_TRUE(mExternal.Receive(1, 200).empty());
        server.SetPort1Busy(false);
    });
}

TEST_F(SerialServerPtyTest, StarlinkTunesOnceAndQueriesEverySecond) {
    Run([&](tSerialServer& server) {
        server.ApplyPortSettings(BeaconSettings(false));
        mExternal.Flush();
        const std::string queries = WithChecksum("$PSLIB,,,J") + WithChecksum("$PSLIB,,,K");
        const std::string tune = WithChecksum("$PSLIB,299.0,200");
        server.Dispatch(*MakeRef<tPeriodicTickMessage>(1000));
        EXPECT_EQ(Str(mExternal.Receive(tune.size() + queries.size())), tune + queries);
        server.Dispatch(*MakeRef<tPeriodicTickMessage>(1000));
        EXPECT_EQ(Str(mExternal.Receive(queries.size() + 1, 300)), queries);

        tBeaconSettings beacon;
        beacon.mBitRateIndex = 1;
        beacon.mFrequency = 310.5f;
        server.SetBeaconSettings(beacon);
        const std::string retune = WithChecksum("$PSLIB,310.5,50");
        server.Dispatch(*MakeRef<tPeriodicTickMessage>(1000));
        EXPECT_EQ(Str(mExternal.Receive(retune.size() + queries.size())), retune + queries);

        beacon.mAutoTune = true;
        server.SetBeaconSettings(beacon);
        const std::string automatic = WithChecksum("$PSLIB,0,0");
        for (int second = 0; second < 2; ++second) {
            server.Dispatch(*MakeRef<tPeriodicTickMessage>(1000));
            EXPECT_EQ(Str(mExternal.Receive(automatic.size() + queries.size())),
                      automatic + queries);
        }
    });
}

// The reader thread appends corrections while the tick flushes the same buffer (run under the
// thread sanitizer).
TEST_F(SerialServerPtyTest, CorrectionFloodWhileTheTickFlushes) {
    Run([&](tSerialServer& server) {
        server.ApplyPortSettings(BeaconSettings(true));
        std::atomic<bool> stop{false};
        std::thread drain([&] {
            while (!stop) mReceiver.Receive(1 << 16, 20);
        });
        tBytes chunk(97);
        for (size_t i = 0; i < chunk.size(); ++i) chunk[i] = static_cast<uint8_t>(0x20 + i % 0x60);
        for (int round = 0; round < 40; ++round) {
            mExternal.Send(chunk);
            server.Dispatch(*MakeRef<tPeriodicTickMessage>(1000));
            mExternal.Send({0xC5, 0xC1, 0xC2, 0xCA});
        }
        Pause(100);
        {
            tKernelLock lock;
            EXPECT_LE(server.CorrectionsWaiting(), tSerialServer::kCorrectionBufferBytes);
        }
        stop = true;
        drain.join();
        Sentences(1000, 300);
        EXPECT_FALSE(mBeacons.empty());
    });
}

}  // namespace
