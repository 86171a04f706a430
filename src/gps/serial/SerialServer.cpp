/*
 * Moves bytes between the two serial ports and the GPS server. Reader threads bring chunks to the
 * callback a port was opened with; these are split into binary frames, text lines or beacon data
 * and posted through mGps. Senders build their bytes in the caller's task and write them under
 * mMutex, while a periodic tick drives the corrections and the beacon receiver. State shared with
 * the reader threads is atomic or under the kernel lock, and where both locks are needed mMutex is
 * taken first.
 */
#include "gps/serial/SerialServer.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "base/numeric/Random.h"
#include "base/servers/TestsClient.h"
#include "base/streams/Checksum.h"
#include "base/text/Char16.h"
#include "events/generator/EventGeneratorMessages.h"
#include "gps/receiver/ReceiverCommands.h"
#include "host/ComPortTable.h"
#include "host/HostClock.h"
#include "host/ProductModel.h"
#include "kernel/messages/Mailbox.h"
#include "kernel/servers/ServerIds.h"
#include "kernel/servers/ServerLocatedMessage.h"
#include "kernel/servers/ServerRegistry.h"
#include "kernel/tasks/KernelLock.h"
#include "kernel/tasks/Scheduler.h"
#include "windows/groups/GroupManager.h"

namespace {

constexpr uint16_t kSyncWord = 0x81FF;
constexpr uint8_t kSync0 = 0xFF;
constexpr uint8_t kSync1 = 0x81;
constexpr uint8_t kUserDataMark0 = 0xAA;
constexpr uint8_t kUserDataMark1 = 0x55;
constexpr int32_t kUserDataHeaderBytes = 9;
// The "$PSRF109" sentences: kind 1 every five seconds, kind 2 after a beacon status.
constexpr int32_t kPsrf109Unused = -1;

tRefPtr<tMailbox> gMailbox;

void _Handle(tRefPtr<tMessage>* message) {
    if (*message) SerialServer().Dispatch(**message);
}

// Low byte first: the sync word 0x81FF goes out as FF 81, the byte pair that _AssembleLines looks
// for.
void _PutWord(std::vector<uint8_t>& bytes, uint16_t word) {
    bytes.push_back(static_cast<uint8_t>(word));
    bytes.push_back(static_cast<uint8_t>(word >> 8));
}

// The text of the bytes, one cell of glyph set 0 per byte (no markup is read).
tString _TextOfBytes(const uint8_t* bytes, int32_t count, const char* tail) {
    const int32_t tailLength = static_cast<int32_t>(std::strlen(tail));
    tString text;
    tRefPtr<uint16_t> cells = NewCellBuffer(count + tailLength);
    // Without room for the cells the text stays empty, and _OnLine then posts an empty sentence.
    if (!cells) return text;
    for (int32_t i = 0; i < count; ++i) cells.Get()[i] = tChar16::Make(bytes[i]);
    for (int32_t i = 0; i < tailLength; ++i)
        cells.Get()[count + i] = tChar16::Make(static_cast<uint8_t>(tail[i]));
    text.SetBuffer(cells, count + tailLength);
    return text;
}

}  // namespace

tSerialServer& SerialServer() {
    static tSerialServer server;
    return server;
}

void SerialServerEntry(tStacklessServerRecord* record) {
    tMailboxAddress own;
    // Opening comes first because it is given the address that Start keeps for the timer calls and
    // the server lookups.
    OpenStacklessServer(record, kSerialServerId, &_Handle, &gMailbox, &own);
    SerialServer().Start(own);
    RegisterReceiverOutput(&SerialServer());
}

tSerialServer::tSerialServer() = default;

// Begins with the default settings, not the stored record, and opens port 0 alone; port 1 waits
// for ApplyPortSettings. The lookups stand outside the lock, since their answers come through
// Dispatch to _OnServerLocated, which takes mMutex itself.
void tSerialServer::Start(const tMailboxAddress& own) {
    {
        tMutexLock lock(mMutex);
        mOwn = own;
        tComPortTable::Open(kReceiverPort, kReceiverBaud, &_OnPort0, &mContexts[kReceiverPort]);
        mSettings = tSerialPortSettings();
        tKernelLock kernel;
        mBeaconSettings = tBeaconSettings();
        mRetune = true;
    }
    LookupServer(kGpsId, &own);
    LookupServer(kEventGeneratorId, &own);
}

void tSerialServer::Dispatch(const tMessage& message) {
    if (message.mFamily == kEventGeneratorId && message.mId == kPeriodicTickMessage) {
        _OnTick(static_cast<const tPeriodicTickMessage&>(message).mPeriod);
    } else if (message.mFamily == kComponentServerId && message.mId == tServerLocatedMessage::kId) {
        _OnServerLocated(static_cast<const tServerLocatedMessage&>(message).mServerId);
    }
}

void tSerialServer::_OnServerLocated(int32_t serverId) {
    if (serverId == kGpsId) {
        // Built before the locks are taken. After the swap it holds the old client, which is
        // released last, when both locks are gone. The kernel lock is needed because reader
        // threads post through mGps.
        tRefPtr<tGpsClient> fresh = MakeRef<tGpsClient>();
        tMutexLock lock(mMutex);
        tKernelLock kernel;
        std::swap(mGps, fresh);
        return;
    }
    if (serverId != kEventGeneratorId) return;
    tRefPtr<tEventGeneratorClient> fresh = MakeRef<tEventGeneratorClient>();
    tMutexLock lock(mMutex);
    // A running tick moves from the old client to the new one. If ApplyPortSettings asked for the
    // tick before the event generator was located, it starts here.
    if (mTickRunning && mEventGenerator) mEventGenerator->StopPeriodicTimer(kTickPeriodMs, &mOwn);
    std::swap(mEventGenerator, fresh);
    if (mTickRunning && mEventGenerator) mEventGenerator->StartPeriodicTimer(kTickPeriodMs, &mOwn);
}

// ---- Settings ----------------------------------------------------------------------------------

void tSerialServer::SetPortSettings(const tSerialPortSettings& settings) {
    SaveSerialPortSettings(settings);
    tGpsClient().ConfigureDgps(settings);
    ApplyPortSettings(settings);
}

void tSerialServer::SetBeaconSettings(const tBeaconSettings& settings) {
    SaveBeaconSettings(settings);
    tMutexLock lock(mMutex);
    tKernelLock kernel;
    mBeaconSettings = settings;
    mRetune = true;
}

// The flag is taken up by the next tick that reaches _MagnavoxPoll or _StarlinkControl, which
// sends the tuning and clears it.
void tSerialServer::RequestRetune() {
    tMutexLock lock(mMutex);
    tKernelLock kernel;
    mRetune = true;
}

void tSerialServer::SetClock(uint32_t (*now)()) { mNow.store(now, std::memory_order_release); }

uint32_t tSerialServer::_Now() const {
    // A null clock means the host's millisecond counter. The pointer is atomic because reader
    // threads ask for the time too.
    uint32_t (*clock)() = mNow.load(std::memory_order_acquire);
    return clock ? clock() : HostMilliseconds();
}

// Works in three steps: stop the tick, reopen the ports under mMutex, start the tick again if it
// is still wanted. The timer calls are made without the lock, on a counted reference, so the
// client stays alive even if _OnServerLocated swaps it meanwhile.
void tSerialServer::ApplyPortSettings(const tSerialPortSettings& next) {
    tRefPtr<tEventGeneratorClient> client;
    bool wasRunning = false;
    {
        tMutexLock lock(mMutex);
        client = mEventGenerator;
        wasRunning = mTickRunning;
    }
    if (wasRunning && client) client->StopPeriodicTimer(kTickPeriodMs, &mOwn);

    bool running = false;
    {
        tMutexLock lock(mMutex);
        // The tick is decided anew: it runs again only if one of the Open calls below is reached.
        mTickRunning = false;
        const bool passThrough = mPassThrough.load(std::memory_order_acquire);
        if (passThrough) {
            // Pass-through runs port 0 at the rate port 1 is opened with below, not at
            // kReceiverBaud.
            tComPortTable::Open(kReceiverPort, next.Baud(), &_OnPort0, &mContexts[kReceiverPort]);
            mTickRunning = true;
        } else if (next.ExternalGpsSource()) {
            // The factory test keeps the receiver whatever the settings say.
            if (GroupManager().StartupMode() != kStartupFactoryTest)
                tComPortTable::Close(kReceiverPort);
        } else if (mSettings.ExternalGpsSource()) {
            // Reached only when the old settings had closed the receiver's port in favour of
            // another source. If both old and new settings use the receiver, port 0 is left as it
            // is.
            tComPortTable::Open(kReceiverPort, kReceiverBaud, &_OnPort0, &mContexts[kReceiverPort]);
            mTickRunning = true;
        }

        // While port 1 is busy it is neither closed nor opened here; the new settings are still
        // kept below.
        if (!mPort1Busy.load(std::memory_order_acquire)) {
            if (!passThrough) tComPortTable::Close(kExternalPort);
            // A beacon receiver takes the port before any NMEA use: with mStarlinkDgps and
            // mNmeaInput both on, the bytes go to _OnBeacon and no lines are assembled.
            if (next.BeaconReceiver()) {
                tComPortTable::Open(kExternalPort, next.Baud(), &_OnBeacon, this);
                mTickRunning = true;
            } else if (next.mNmeaInput || next.mNmeaGpsInput || next.mNmeaOutput) {
                tComPortTable::Open(kExternalPort, next.Baud(), &_OnPort1,
                                    &mContexts[kExternalPort]);
                mTickRunning = true;
            }
        }
        // Replaced only now, because the choice for port 0 above compares the new settings with
        // the old ones.
        mSettings = next;
        {
            tKernelLock kernel;
            mRetune = true;
        }
        running = mTickRunning;
        client = mEventGenerator;
    }
    if (running && client) client->StartPeriodicTimer(kTickPeriodMs, &mOwn);
}

// ---- Writing -----------------------------------------------------------------------------------

bool tSerialServer::_WriteText(int16_t port, const tString& text) {
    std::vector<uint8_t> bytes(static_cast<size_t>(text.Length()));
    for (int32_t i = 0; i < text.Length(); ++i) bytes[i] = tChar16::Code(text.At(i));
    return tComPortTable::Write(port, bytes.data(), static_cast<int32_t>(bytes.size()));
}

void tSerialServer::_WriteSentence(int16_t port, const tString& sentence) {
    tString complete(sentence);
    AppendNmeaChecksum(complete);
    _WriteText(port, complete);
}

void tSerialServer::SendReceiverBinary(const tReceiverMessage& message) {
    tMutexLock lock(mMutex);
    _WriteBinary(message);
}

// Builds a header of four words and its checksum, then the data words and theirs: 2 * mCount + 12
// bytes in all. With no data the second checksum is still sent, as 0.
void tSerialServer::_WriteBinary(const tReceiverMessage& message) {
    std::vector<uint8_t> frame;
    frame.reserve(2 * static_cast<size_t>(message.mCount) + 12);
    const uint16_t header[4] = {kSyncWord, message.mId, message.mCount, message.mFlags};
    uint16_t sum = 0;
    for (uint16_t word : header) {
        _PutWord(frame, word);
        sum = static_cast<uint16_t>(sum + word);
    }
    // The negated sum makes the five header words add up to 0 in 16 bits. For id 1, count 0 and
    // flags 0 the sum is 0x8200 and the checksum 0x7E00.
    _PutWord(frame, static_cast<uint16_t>(-sum));
    sum = 0;
    for (int32_t i = 0; i < message.mCount; ++i) {
        const uint16_t word = message.Word(i);
        _PutWord(frame, word);
        sum = static_cast<uint16_t>(sum + word);
    }
    _PutWord(frame, static_cast<uint16_t>(-sum));
    tComPortTable::Write(kReceiverPort, frame.data(), static_cast<int32_t>(frame.size()));
}

void tSerialServer::SendToReceiver(const tString& sentence) {
    tMutexLock lock(mMutex);
    _WriteSentence(kReceiverPort, sentence);
}

// Unlike SendToReceiver this adds no checksum, so the line must come complete.
void tSerialServer::ForwardToReceiver(const tString& line) {
    tMutexLock lock(mMutex);
    _WriteText(kReceiverPort, line);
}

void tSerialServer::SetPort0Baud(int32_t baud) {
    tMutexLock lock(mMutex);
    // A request during pass-through or while port 0 is busy is dropped, not kept for later.
    if (mPort0Busy.load(std::memory_order_acquire) || mPassThrough.load(std::memory_order_acquire))
        return;
    tComPortTable::SetBaudRate(kReceiverPort, baud);
}

void tSerialServer::SendSentence(const tString& sentence) {
    tMutexLock lock(mMutex);
    if (!mSettings.mNmeaOutput || mPort1Busy.load(std::memory_order_acquire) ||
        mPassThrough.load(std::memory_order_acquire))
        return;
    _WriteSentence(kExternalPort, sentence);
}

void tSerialServer::SendUserData(const tByteBlock& block) {
    const int32_t length = block.mLength;
    if (length <= 0 || !block.mBuffer) return;
    // Nine header bytes, the data and a two-byte CRC: 300 bytes of data make a packet of 311.
    std::vector<uint8_t> packet(kUserDataHeaderBytes + static_cast<size_t>(length) + 2);
    packet[0] = kUserDataMark0;
    packet[1] = kUserDataMark1;
    packet[2] = kUserDataPacketType;
    // The length goes high byte first, here and in the CRC at the end: 300 is written as 00 01 2C.
    packet[3] = static_cast<uint8_t>(length >> 16);
    packet[4] = static_cast<uint8_t>(length >> 8);
    packet[5] = static_cast<uint8_t>(length);
    packet[6] = 0;
    packet[7] = 0;
    // Covers the eight bytes before it, so it must be computed after all of them are set. The data
    // have their own CRC behind them.
    packet[8] = Crc8(packet.data(), 8);
    std::memcpy(packet.data() + kUserDataHeaderBytes, block.mBuffer.Get(),
                static_cast<size_t>(length));
    const uint16_t crc = Crc16(block.mBuffer.Get(), length);
    packet[kUserDataHeaderBytes + length] = static_cast<uint8_t>(crc >> 8);
    packet[kUserDataHeaderBytes + length + 1] = static_cast<uint8_t>(crc);
    tMutexLock lock(mMutex);
    tComPortTable::Write(kExternalPort, packet.data(), static_cast<int32_t>(packet.size()));
}

bool tSerialServer::SendVersionReport(const tString& receiverVersion) {
    tString unitName;
    tString buildTime;
    int32_t build = 0;
    int32_t second = 0;
    tSoftwareVersion version{};
    tTestsClient().GetSoftwareInfo(&unitName, &build, &second, &version, &buildTime);
    std::string receiver;
    for (int32_t i = 0; i < receiverVersion.Length(); ++i)
        receiver += static_cast<char>(tChar16::Code(receiverVersion.At(i)));
    char report[kVersionReportLimit];
    const int length = std::snprintf(report, sizeof report, "$Version v%i%i-%s,%s,%s\r\n",
                                     version.major, version.minor, "Build: PC-Win32",
                                     ExecutableBaseName().c_str(), receiver.c_str());
    // snprintf returns the length the whole text needs, so a value at or above the limit means it
    // was cut. Such a report is not sent at all.
    if (length < 0 || length >= kVersionReportLimit) return false;
    tMutexLock lock(mMutex);
    return tComPortTable::Write(kExternalPort, reinterpret_cast<const uint8_t*>(report), length);
}

void tSerialServer::SetPassThrough(bool on, int16_t port) {
    tMutexLock lock(mMutex);
    tKernelLock kernel;
    // The port is stored before the flag, so that a reader thread that sees pass-through on also
    // sees the port that belongs to it. Nothing is reopened here; the baud rates change when
    // ApplyPortSettings next runs.
    mPassThroughPort.store(port, std::memory_order_release);
    mPassThrough.store(on, std::memory_order_release);
}

// Borrows the port: closes it, opens it with _OnLoopback, sends a pattern and compares what came
// back after a fixed wait. mMutex is held all that time, so senders and the tick wait. The current
// settings are applied again at the end whatever the result.
int32_t tSerialServer::LoopbackTest(int16_t port) {
    if (port >= 2) return kLoopbackPassed;
    tSerialPortSettings settings;
    int32_t result = kLoopbackFailed;
    {
        tMutexLock lock(mMutex);
        uint8_t pattern[kLoopbackBytes];
        // The first 256 bytes count down from 255 to 0, and the rest are random values from 0 to
        // 254.
        for (int32_t i = 0; i < 256; ++i) pattern[i] = static_cast<uint8_t>(255 - i);
        for (int32_t i = 256; i < kLoopbackBytes; ++i)
            pattern[i] = static_cast<uint8_t>(gRandom.Next() % 255);
        // _OnLoopback starts collecting at this byte, so the pattern has to begin with it.
        pattern[0] = kLoopbackMark;
        {
            tKernelLock kernel;
            mLoopback.count = 0;
        }
        tComPortTable::Close(port);
        tComPortTable::Open(port, kLoopbackBaud, &_OnLoopback, this);
        tComPortTable::Write(port, pattern, kLoopbackBytes);
        TaskDelay(kLoopbackWaitMs);
        tComPortTable::Close(port);
        // The port's reader thread has ended: the collected bytes are final.
        if (mLoopback.count == kLoopbackBytes &&
            std::memcmp(mLoopback.bytes, pattern, kLoopbackBytes) == 0)
            result = kLoopbackPassed;
        // Copied under the lock but applied after it is released, since ApplyPortSettings takes
        // mMutex itself.
        settings = mSettings;
    }
    ApplyPortSettings(settings);
    // The settings reopen port 0 only when they leave the receiver; after its own test it
    // listens to the receiver again.
    if (port == kReceiverPort && !tComPortTable::IsOpen(kReceiverPort) &&
        (!settings.ExternalGpsSource() || GroupManager().StartupMode() == kStartupFactoryTest)) {
        tMutexLock lock(mMutex);
        tComPortTable::Open(kReceiverPort, kReceiverBaud, &_OnPort0, &mContexts[kReceiverPort]);
    }
    return result;
}

// ---- Receiving (reader threads, kernel lock held) ---------------------------------------------

void tSerialServer::_OnPort0(const uint8_t* data, int32_t count, void* context) {
    static_cast<tPortContext*>(context)->server->ReceivePort0(data, count);
}

void tSerialServer::_OnPort1(const uint8_t* data, int32_t count, void* context) {
    const auto* port = static_cast<tPortContext*>(context);
    port->server->_AssembleLines(data, count, port->port);
}

void tSerialServer::_OnBeacon(const uint8_t* data, int32_t count, void* context) {
    static_cast<tSerialServer*>(context)->ReceiveBeacon(data, count);
}

void tSerialServer::_OnLoopback(const uint8_t* data, int32_t count, void* context) {
    tLoopback& loopback = static_cast<tSerialServer*>(context)->mLoopback;
    // Stray bytes before the first mark are skipped. From there on everything is kept, a second
    // mark too, until the buffer is full; later bytes are dropped.
    for (int32_t i = 0; i < count && loopback.count < kLoopbackBytes; ++i) {
        if (loopback.count == 0 && data[i] != kLoopbackMark) continue;
        loopback.bytes[loopback.count++] = data[i];
    }
}

// Decides between the receiver's two protocols. In text mode the chunk goes to the line assembler,
// otherwise to the binary splitter. Pass-through sends a copy of the bytes on, but they are still
// evaluated here.
void tSerialServer::ReceivePort0(const uint8_t* data, int32_t count) {
    if (mPassThrough.load(std::memory_order_acquire))
        tComPortTable::Write(mPassThroughPort.load(std::memory_order_acquire), data, count);
    if (mNmeaReceiver.load(std::memory_order_acquire)) {
        _AssembleLines(data, count, kReceiverPort);
        return;
    }
    // True means leaving the binary protocol. The same chunk then goes through line assembly, so
    // that sentences already in it are not lost.
    if (mSplitter.Add(data, count, *this)) {
        mNmeaReceiver.store(true, std::memory_order_release);
        _AssembleLines(data, count, kReceiverPort);
    }
}

void tSerialServer::_AssembleLines(const uint8_t* data, int32_t count, int16_t port) {
    // The port is the index into mLines and mContexts, so other numbers must stop here.
    if (port != kReceiverPort && port != kExternalPort) return;
    // In pass-through the external port's bytes go to the receiver unchanged, and no lines are
    // made of them.
    if (port == kExternalPort && mPassThrough.load(std::memory_order_acquire)) {
        tComPortTable::Write(kReceiverPort, data, count);
        return;
    }
    const bool noStart = mLines[port].Add(data, count, &_OnLine, &mContexts[port]);
    // Only the receiver's own port switches it back to the binary protocol.
    if (!noStart || port != kReceiverPort || !mNmeaReceiver.load(std::memory_order_acquire)) return;
    // Searched only in text mode and when the assembler holds no "$". Both sync bytes must lie in
    // this chunk.
    for (int32_t i = 0; i + 1 < count; ++i) {
        if (data[i] == kSync0 && data[i + 1] == kSync1) {
            // Set before the switch so that the timeout in MayLeaveBinary counts from now and not
            // from the last frame of an earlier binary phase.
            mBinarySince = _Now();
            mNmeaReceiver.store(false, std::memory_order_release);
            return;
        }
    }
}

void tSerialServer::_OnLine(void* context, const uint8_t* line, int32_t length) {
    const auto* port = static_cast<tPortContext*>(context);
    tSerialServer* server = port->server;
    if (!server->mGps) return;
    // The assembler leaves out the carriage return, so the line end is put back here.
    server->mGps->PostSentence(_TextOfBytes(line, length, "\r\n"), port->port);
}

bool tSerialServer::MayLeaveBinary() {
    // The unsigned difference stays right when the clock wraps: from 0xFFFFFF9C to 100 it is 200.
    return _Now() - mBinarySince >= static_cast<uint32_t>(kBinaryTimeoutMs);
}

void tSerialServer::OnFrame(const uint8_t* frame, int32_t length) {
    mBinarySince = _Now();
    if (!mGps) return;
    auto word = [frame](int32_t index) {
        return static_cast<uint16_t>(frame[2 * index] | frame[2 * index + 1] << 8);
    };
    const uint16_t count = word(2);
    tReceiverMessage message = tReceiverMessage::Zeros(word(1), count, word(3));
    if (count > 0 && message.mWords.Count() != count) return;  // no room on the heap
    // Data begin at word 5, after the four header words and their checksum. The second condition
    // stops at the end of the frame: 14 bytes hold two data words even if the count says more, and
    // the rest stay zero.
    for (int32_t i = 0; i < count && 2 * (5 + i) + 1 < length; ++i) message.mWords[i] = word(5 + i);
    mGps->PostBinaryMessage(message);
}

// ---- The DGPS beacon (port 1) -----------------------------------------------------------------

namespace {

constexpr uint8_t kFrameFirst = 0xC0;  // every byte of a status frame is 0xC0 or more
constexpr uint8_t kTuningFrame = 0xC1;
constexpr uint8_t kSignalFrame = 0xC5;
constexpr int32_t kTuningPayload = 6;
constexpr int32_t kSignalPayload = 3;
constexpr int32_t kBitRates[] = {25, 50, 100, 200};
constexpr int32_t kBitRateCount = 4;
constexpr int32_t kDefaultBitRateIndex = 3;

// An index outside the table becomes 3, which is 200 in kBitRates.
int32_t _BitRateIndex(int32_t index) {
    return index >= 0 && index < kBitRateCount ? index : kDefaultBitRateIndex;
}

// Frequency in tenths of a kHz, cut to an integer.
int32_t _Tenths(float frequency) { return static_cast<int32_t>(frequency * 10.0f); }

tString _Ascii(const std::string& text) { return tString(text.c_str()); }

}  // namespace

// Separates two kinds of data by byte value: bytes below 0xC0 are corrections, the others belong
// to status frames. The frame state lives in members, so a frame may continue in the next chunk.
void tSerialServer::ReceiveBeacon(const uint8_t* data, int32_t count) {
    // The reader thread holds the kernel lock already; taking it again keeps the frame and
    // the correction buffer under it whoever calls.
    tKernelLock kernel;
    int32_t i = 0;
    while (i < count) {
        if (data[i] < kFrameFirst) {
            int32_t end = i;
            while (end < count && data[end] < kFrameFirst) ++end;
            // A correction byte ends an unfinished status frame, whose bytes so far are discarded.
            mFrameKind = 0;
            mFrameRemaining = 0;
            _ForwardCorrections(data + i, end - i);
            i = end;
            continue;
        }
        const uint8_t byte = data[i++];
        if (mFrameKind == 0) {
            if (byte == kTuningFrame || byte == kSignalFrame) {
                mFrameKind = byte;
                mFrameRemaining = byte == kTuningFrame ? kTuningPayload : kSignalPayload;
                mFrameFill = 0;
            }
            // Outside a frame, a high byte that opens neither kind is skipped.
            continue;
        }
        // Inside a frame even 0xC1 and 0xC5 are payload. C5 C1 C4 D0 is a signal frame with
        // strength 64 * 1 + 4 = 68 and ratio 0xD0 - 0xC0 = 16.
        mFrame[mFrameFill++] = byte;
        if (--mFrameRemaining == 0) _EndBeaconFrame();
    }
}

void tSerialServer::_EndBeaconFrame() {
    const uint8_t kind = mFrameKind;
    mFrameKind = 0;
    if (kind == kTuningFrame) {
        // Each byte carries six bits, the high part first: EE FD gives 64 * 46 + 61 = 3005, or
        // 300.5 kHz. The rate byte counts from 212, which is the 0xD4 that _MagnavoxPoll sends.
        const int32_t tenths = 64 * (mFrame[0] & 0x3F) + (mFrame[1] & 0x3F);
        const int32_t bitRate = mFrame[2] - 212;
        // Only the four known rates: a status with another index is dropped, since its readers
        // look the rate up in a table of four.
        if (bitRate < 0 || bitRate >= kBitRateCount) return;
        mBeaconBitRate = static_cast<int16_t>(bitRate);
        mBeaconFrequency = static_cast<float>(tenths) / 10.0f;
        // As long as the reported tuning differs from the settings, the next poll tunes again; a
        // matching report clears the request.
        mRetune = bitRate != mBeaconSettings.mBitRateIndex ||
                  tenths != _Tenths(mBeaconSettings.mFrequency);
    } else {
        mBeaconStrength = static_cast<int16_t>(64 * (mFrame[0] & 0x3F) + (mFrame[1] & 0x3F));
        mBeaconSnr = static_cast<int16_t>(mFrame[2] - kFrameFirst);
    }
    // Either kind of frame posts all four values, so those it does not carry are the last ones
    // known.
    if (mGps) mGps->PostBeaconStatus(mBeaconStrength, mBeaconSnr, mBeaconBitRate, mBeaconFrequency);
    mBeaconStatusReceived.store(true, std::memory_order_release);
}

// Collects correction bytes and sends at most one piece per period to the receiver, as a sentence
// or a binary message after its current protocol. Bytes that no longer fit in the buffer are
// dropped. Needs the kernel lock.
void tSerialServer::_ForwardCorrections(const uint8_t* data, int32_t count) {
    const int32_t take = std::min(count, kCorrectionBufferBytes - mCorrectionLength);
    if (take > 0) {
        std::memcpy(mCorrections + mCorrectionLength, data, static_cast<size_t>(take));
        mCorrectionLength += take;
    }
    // Arriving corrections restart the countdown, which puts off the periodic kind 1 sentence in
    // _OnTick.
    if (count > 0) mReceiverSentenceCountdown = kReceiverSentencePeriodMs;
    const uint32_t now = _Now();
    // The signed difference keeps the comparison right when the clock wraps. A single byte waits,
    // since the binary form sends whole words.
    if (mCorrectionLength <= 1 || static_cast<int32_t>(now - mNextCorrectionSend) < 0) return;
    // Moved on before the message is built: if there is no room for it, the bytes stay and the
    // next try comes a period later.
    mNextCorrectionSend = now + kCorrectionPeriodMs;
    int32_t piece = 0;
    if (mNmeaReceiver.load(std::memory_order_acquire)) {
        piece = std::min(mCorrectionLength, kCorrectionSentenceBytes);
        _WriteSentence(kReceiverPort, BuildPsrf108Sentence(piece, mCorrections));
    } else {
        // Cut to an even count: of 7 bytes 6 are sent, in a message of 4 words whose first stays
        // zero, and the seventh moves to the front of the buffer.
        piece = std::min(mCorrectionLength, kCorrectionMessageBytes) & ~1;
        tReceiverMessage message =
            tReceiverMessage::Zeros(kCorrectionMessageId, static_cast<uint16_t>(piece / 2 + 1));
        if (message.mWords.Count() != piece / 2 + 1) return;  // no room on the heap
        for (int32_t w = 0; w < piece / 2; ++w)
            message.mWords[w + 1] =
                static_cast<uint16_t>(mCorrections[2 * w] | mCorrections[2 * w + 1] << 8);
        _WriteBinary(message);
    }
    mCorrectionLength -= piece;
    std::memmove(mCorrections, mCorrections + piece, static_cast<size_t>(mCorrectionLength));
}

void tSerialServer::_FlushCorrections() {
    tKernelLock kernel;
    // Adds nothing, but sends waiting bytes whose time has come even if the beacon has gone quiet.
    _ForwardCorrections(nullptr, 0);
}

void tSerialServer::_MagnavoxPoll() {
    static const uint8_t kStatusRequest[2] = {kTuningFrame, kSignalFrame};
    tComPortTable::Write(kExternalPort, kStatusRequest, 2);
    uint8_t tune[4];
    {
        tKernelLock kernel;
        if (!mRetune) return;
        mRetune = false;
        const int32_t tenths = _Tenths(mBeaconSettings.mFrequency);
        // 310.0 kHz with rate index 2 gives D6 CE F0 DC: 3100 is 64 * 48 + 28, and each half is
        // put on 0xC0. The bytes are built under the kernel lock and written after it is released.
        tune[0] = static_cast<uint8_t>(0xD4 + _BitRateIndex(mBeaconSettings.mBitRateIndex));
        tune[1] = 0xCE;
        tune[2] = static_cast<uint8_t>(0xC0 | ((tenths >> 6) & 0x3F));
        tune[3] = static_cast<uint8_t>(0xC0 | (tenths & 0x3F));
    }
    tComPortTable::Write(kExternalPort, tune, 4);
}

void tSerialServer::_StarlinkControl() {
    std::string tune;
    {
        tKernelLock kernel;
        // With automatic tuning the command goes out on each call; a fixed frequency is sent only
        // when a retune is due.
        if (mBeaconSettings.mAutoTune) {
            tune = "$PSLIB,0,0";
        } else if (mRetune) {
            const int32_t tenths = _Tenths(mBeaconSettings.mFrequency);
            // For 300.5 kHz and rate index 3 the text is "$PSLIB,300.5,200", to which
            // _WriteSentence adds the checksum.
            tune = "$PSLIB," + std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) +
                   "," + std::to_string(kBitRates[_BitRateIndex(mBeaconSettings.mBitRateIndex)]);
        }
        mRetune = false;
    }
    if (!tune.empty()) _WriteSentence(kExternalPort, _Ascii(tune));
    _WriteSentence(kExternalPort, _Ascii("$PSLIB,,,J"));
    _WriteSentence(kExternalPort, _Ascii("$PSLIB,,,K"));
}

// ---- The one-second tick -----------------------------------------------------------------------

void tSerialServer::_OnTick(int32_t periodMs) {
    tMutexLock lock(mMutex);
    _FlushCorrections();
    if (mNmeaReceiver.load(std::memory_order_acquire)) {
        int32_t kind = 0;
        {
            tKernelLock kernel;
            // The exchange takes the flag, so the statuses since the last tick lead to one kind 2
            // sentence. The countdown does not move in such a tick.
            if (mSettings.BeaconReceiver() &&
                mBeaconStatusReceived.exchange(false, std::memory_order_acq_rel)) {
                kind = 2;
            } else if ((mReceiverSentenceCountdown -= periodMs) <= 0) {
                mReceiverSentenceCountdown = kReceiverSentencePeriodMs;
                kind = 1;
            }
        }
        if (kind != 0) {
            _WriteSentence(kReceiverPort, BuildPsrf109Sentence(kind, kPsrf109Unused));
            mLastKindOne.store(kind == 1, std::memory_order_release);
        }
    }
    // The commands below go to port 1 and must not mix with the data of whoever is using it.
    if (mPort1Busy.load(std::memory_order_acquire) || mPassThrough.load(std::memory_order_acquire))
        return;
    if (mSettings.mMagnavoxDgps) _MagnavoxPoll();
    if (mSettings.mStarlinkDgps) _StarlinkControl();
}
