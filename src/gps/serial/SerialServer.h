// SerialServer (server 19, stackless): the unit's two serial ports on the host COM ports.
// Port 0 takes the GPS receiver: its bytes are split into binary receiver frames and NMEA
// sentences for GPS, and the receiver commands go out on it. Port 1, the external port, is
// opened by the port settings (record 20) for NMEA input and output or for a DGPS beacon
// receiver; it also carries the version report and the user-data packet, and the PC link
// borrows it. A one-second tick from EventGenerator paces the receiver sentences.
//
// Client operations run in the callers' tasks under the object's mutex; the tick and the
// located notices arrive as messages in the task serving the stackless servers. The receive
// callbacks run on the ports' reader threads inside the kernel (the kernel lock held) without
// the mutex: the flags they share with tasks are atomic, and what both change is changed under
// the kernel lock.
#pragma once

#include <atomic>
#include <cstdint>

#include "base/text/String.h"
#include "events/generator/EventGeneratorClient.h"
#include "events/requests/DataSearchLinks.h"
#include "gps/receiver/ReceiverMessage.h"
#include "gps/receiver/ReceiverOutput.h"
#include "gps/serial/BeaconSettings.h"
#include "gps/serial/BinarySplitter.h"
#include "gps/serial/LineAssembler.h"
#include "gps/serial/SerialPortSettings.h"
#include "gps/server/GpsClient.h"
#include "kernel/memory/RefPtr.h"
#include "kernel/messages/MailboxAddress.h"
#include "kernel/messages/Message.h"
#include "kernel/servers/StacklessServerRecord.h"
#include "kernel/tasks/KernelMutex.h"

class tSerialServer : public tReceiverOutput, private tBinarySplitter::tSink {
public:
    static constexpr int16_t kReceiverPort = 0;
    static constexpr int16_t kExternalPort = 1;
    static constexpr int32_t kReceiverBaud = 4800;
    static constexpr int32_t kTickPeriodMs = 1000;
    // Between two "$PSRF109" sentences of kind 1 while the receiver speaks NMEA.
    static constexpr int32_t kReceiverSentencePeriodMs = 5000;
    // Port 0 stays binary this long after it switched to binary or took its last good binary
    // frame. Counted by the clock, so that it runs out whatever ports and ticks the settings
    // start: a stray FF 81 between sentences must not end NMEA input for good.
    static constexpr int32_t kBinaryTimeoutMs = 3000;
    static constexpr int32_t kLoopbackBaud = 250000;
    static constexpr int32_t kLoopbackBytes = 1024;
    static constexpr int32_t kLoopbackWaitMs = 250;
    static constexpr uint8_t kLoopbackMark = 0xAC;
    // A version report this long or longer is not sent.
    static constexpr int32_t kVersionReportLimit = 100;
    static constexpr uint8_t kUserDataPacketType = 7;
    // The beacon side: correction data wait in a buffer of 200 bytes and go to the receiver
    // in pieces, at most one per 100 ms; a piece is at most 15 bytes in a "$PSRF108" sentence
    // or at most 64 (even) bytes in a binary message 1351.
    static constexpr int32_t kCorrectionBufferBytes = 200;
    static constexpr int32_t kCorrectionPeriodMs = 100;
    static constexpr int32_t kCorrectionSentenceBytes = 15;
    static constexpr int32_t kCorrectionMessageBytes = 64;
    static constexpr uint16_t kCorrectionMessageId = 1351;

    // Results of LoopbackTest.
    enum : int32_t { kLoopbackPassed = 0, kLoopbackFailed = 1 };

    tSerialServer();
    tSerialServer(const tSerialServer&) = delete;
    tSerialServer& operator=(const tSerialServer&) = delete;

    // The stackless start: keeps the own address, opens port 0 at 4800 baud and asks to hear
    // of GPS and EventGenerator.
    void Start(const tMailboxAddress& own);
    // The handler of every message of the server's mailbox: EventGenerator's periodic tick and
    // ComponentServer's located notices; everything else is ignored.
    void Dispatch(const tMessage& message);

    // ---- Port 0: the receiver -------------------------------------------------------------
    // Frames the message (sync word, id, word count, flags, header check, the data words and
    // the data check, written even without data words) and writes it to port 0.
    void SendReceiverBinary(const tReceiverMessage& message) override;
    // Appends the NMEA checksum and writes the sentence to port 0.
    void SendToReceiver(const tString& sentence) override;
    // Writes a received command line to port 0 unchanged (it keeps its own checksum).
    void ForwardToReceiver(const tString& line) override;
    bool NmeaReceiver() override { return mNmeaReceiver.load(std::memory_order_acquire); }
    bool LastPsrf109KindOne() override { return mLastKindOne.load(std::memory_order_acquire); }
    // Changes port 0's rate unless port 0 is busy or pass-through is on.
    void SetPort0Baud(int32_t baud);
    void SetPort0Busy(bool busy) { mPort0Busy.store(busy, std::memory_order_release); }

    // ---- Port 1: the external port ----------------------------------------------------------
    // Appends the NMEA checksum and writes the sentence to port 1 when NMEA output is on, port 1
    // is not busy and pass-through is off; otherwise drops it.
    void SendSentence(const tString& sentence) override;
    // The user-data packet on port 1, whatever the busy and pass-through flags: the 9-byte
    // header (AA 55 07, the length in three bytes from the most significant, 0, 0, the CRC-8
    // of those 8 bytes), the data, and the CRC-16 of the data high byte first. Nothing for an
    // empty block.
    void SendUserData(const tByteBlock& block);
    // "$Version v<major><minor>-Build: PC-Win32,<executable>,<receiver version>\r\n" on port 1,
    // whatever the busy and pass-through flags; false when it would be 100 characters or more
    // or the port did not take it.
    bool SendVersionReport(const tString& receiverVersion) override;
    void SetPort1Busy(bool busy) { mPort1Busy.store(busy, std::memory_order_release); }

    // Bytes received on port 0 are copied to the port; with on, port-1 bytes go to port 0
    // instead of being assembled.
    void SetPassThrough(bool on, int16_t port);
    // Sends a pattern on the port (plugged back to itself) at 250000 baud and compares what
    // comes back within 250 ms; then applies the settings in force again. 0 for ports 2 and up.
    int32_t LoopbackTest(int16_t port);

    // ---- Settings ---------------------------------------------------------------------------
    // Writes record 20, hands the settings to GPS (its receiver's differential mode) and
    // applies them.
    void SetPortSettings(const tSerialPortSettings& settings);
    void GetPortSettings(tSerialPortSettings* out) { *out = LoadSerialPortSettings(); }
    // Writes record 19 and makes it the beacon settings in force.
    void SetBeaconSettings(const tBeaconSettings& settings);
    void GetBeaconSettings(tBeaconSettings* out) { *out = LoadBeaconSettings(); }
    // Makes the next tick tune the beacon receiver again.
    void RequestRetune();
    // Opens and closes the ports for the settings and starts the one-second tick when a port
    // needs it.
    void ApplyPortSettings(const tSerialPortSettings& settings);

    // ---- Received bytes (the ports' reader threads, kernel lock held) ---------------------------
    // Port 0: binary receiver frames to GPS, or NMEA lines while the receiver speaks NMEA.
    void ReceivePort0(const uint8_t* data, int32_t count);
    // Port 1 set up for a DGPS beacon receiver: its status frames to GPS and the correction
    // data on to the receiver.
    void ReceiveBeacon(const uint8_t* data, int32_t count);

    // ---- Read by tests (under the mutex) ------------------------------------------------------
    tKernelMutex& Mutex() { return mMutex; }
    const tSerialPortSettings& SettingsInForce() const { return mSettings; }
    bool TickRunning() const { return mTickRunning; }
    // Under the kernel lock.
    const tLineAssembler& Lines(int16_t port) const { return mLines[port]; }
    // Under the kernel lock.
    bool RetunePending() const { return mRetune; }
    int32_t CorrectionsWaiting() const { return mCorrectionLength; }
    // The millisecond clock that paces the corrections and counts the binary time-out (the
    // host's unless a test sets one); null restores the host's.
    void SetClock(uint32_t (*now)());

private:
    struct tPortContext {
        tSerialServer* server;
        int16_t port;
    };

    // Host port callbacks (reader threads, kernel lock held).
    static void _OnPort0(const uint8_t* data, int32_t count, void* context);
    static void _OnPort1(const uint8_t* data, int32_t count, void* context);
    static void _OnBeacon(const uint8_t* data, int32_t count, void* context);
    static void _OnLoopback(const uint8_t* data, int32_t count, void* context);
    static void _OnLine(void* context, const uint8_t* line, int32_t length);
    void _AssembleLines(const uint8_t* data, int32_t count, int16_t port);
    void OnFrame(const uint8_t* frame, int32_t length) override;
    bool MayLeaveBinary() override;
    uint32_t _Now() const;

    void _OnTick(int32_t periodMs);
    void _OnServerLocated(int32_t serverId);
    // The beacon side: correction data to the receiver and the beacon receiver's control.
    void _FlushCorrections();
    // Kernel lock held: appends the bytes (none for the tick's flush) and sends one piece when
    // one is due.
    void _ForwardCorrections(const uint8_t* data, int32_t count);
    void _EndBeaconFrame();
    // The framed binary message written to port 0 (the caller holds a lock that orders writes).
    static void _WriteBinary(const tReceiverMessage& message);
    void _MagnavoxPoll();
    void _StarlinkControl();

    // The sentence with its checksum, written to the port.
    void _WriteSentence(int16_t port, const tString& sentence);
    // The cells' character codes, written to the port; false when the port did not take them.
    static bool _WriteText(int16_t port, const tString& text);

    tSerialPortSettings mSettings;  // in force
    tBeaconSettings mBeaconSettings;  // changed under the mutex and the kernel lock
    tKernelMutex mMutex{"SerialServer"};
    tMailboxAddress mOwn;

    std::atomic<bool> mNmeaReceiver{true};
    std::atomic<bool> mBeaconStatusReceived{false};
    std::atomic<bool> mLastKindOne{true};
    std::atomic<bool> mPassThrough{false};
    std::atomic<int16_t> mPassThroughPort{1};
    std::atomic<bool> mPort0Busy{false};
    std::atomic<bool> mPort1Busy{false};
    bool mTickRunning = false;

    // Under the kernel lock: the reader threads and the tick both change them.
    int32_t mReceiverSentenceCountdown = kReceiverSentencePeriodMs;
    bool mRetune = true;
    // The beacon frame being assembled: its first byte (0 for none), the payload bytes still
    // expected and those received.
    uint8_t mFrameKind = 0;
    int32_t mFrameRemaining = 0;
    uint8_t mFrame[6] = {};
    int32_t mFrameFill = 0;
    int16_t mBeaconStrength = 0;
    int16_t mBeaconSnr = 0;
    int16_t mBeaconBitRate = 0;
    float mBeaconFrequency = 0.0f;
    uint8_t mCorrections[kCorrectionBufferBytes] = {};
    int32_t mCorrectionLength = 0;
    uint32_t mNextCorrectionSend = 0;
    std::atomic<uint32_t (*)()> mNow{nullptr};

    // Replaced under the mutex and the kernel lock; the reader threads use the GPS client under
    // the kernel lock.
    tRefPtr<tGpsClient> mGps;
    tRefPtr<tEventGeneratorClient> mEventGenerator;

    // Reader threads only.
    tBinarySplitter mSplitter;
    uint32_t mBinarySince = 0;  // when port 0 switched to binary or took its last good frame
    tLineAssembler mLines[2];
    tPortContext mContexts[2] = {{this, kReceiverPort}, {this, kExternalPort}};

    // LoopbackTest: filled by the loopback callback while its port is open.
    struct tLoopback {
        uint8_t bytes[kLoopbackBytes];
        int32_t count = 0;
    } mLoopback;
};

// The one SerialServer.
tSerialServer& SerialServer();

// The task table's entry of the SerialServer row: opens the stackless server, starts it and
// makes it the GPS server's receiver output.
void SerialServerEntry(tStacklessServerRecord* record);
