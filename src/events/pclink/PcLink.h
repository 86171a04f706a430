// The PC link on serial port 1: the serial-number sentence, baud change, handshake, user-data
// transfer and software download in frames beginning 0xAA 0x55. The reader thread frames the
// bytes (OnReceive, inside the kernel); the EventGenerator tick checks blocks, hands user data
// over and asks again for missing blocks (OnTick). Every change of the receiver state is made
// under the kernel lock, which the reader thread holds for the whole callback.
#pragma once

#include <cstdint>

#include "events/pclink/PcLinkPeers.h"
#include "events/pclink/PcLinkPort.h"
#include "events/requests/DataSearchLinks.h"
#include "kernel/memory/RefArray.h"

class tPcLink {
public:
    static constexpr uint8_t kProductCode = 0xA0;
    static constexpr uint16_t kHandshakeValue = 0x5AC3;
    static constexpr int32_t kLinkBaud = 115200;
    static constexpr int32_t kBlockLength = 1028;  // number, 1024 data bytes, check value
    static constexpr int32_t kBlockData = 1024;
    static constexpr int32_t kReceiveBlocks = 64;
    static constexpr int32_t kRetryPeriodMs = 2000;
    static constexpr int32_t kMaxRetries = 1000;
    // The largest payload (check value included) a length header may announce: it admits the
    // largest user-data block (393 218 bytes) and a single-block image of up to 2 MB, and
    // keeps a transfer well inside the 6 MB unit heap. Longer headers are refused.
    static constexpr int32_t kMaxPacketBytes = 0x200000 + 2;
    static constexpr int32_t kBaudRates[] = {9600, 19200, 38400, 57600, 115200, 230400};

    tPcLink(tPcLinkPort& port, tPcLinkPeers& peers);
    ~tPcLink();
    tPcLink(const tPcLink&) = delete;
    tPcLink& operator=(const tPcLink&) = delete;

    // Takes port 1 from SerialServer and (re)opens it at the baud rate; ends every mode.
    void OpenPort(int32_t baud);
    void ClosePort();

    // The port's receive callback (context = the tPcLink); reader thread, inside the kernel.
    static void OnReceive(const uint8_t* data, int32_t count, void* context);
    void ParseInput(const uint8_t* data, int32_t count);

    // The PC-link work of the EventGenerator tick.
    void OnTick();

    // The receiver state for the software-update window (read under the kernel lock).
    struct tStatus {
        bool downloadActive, userDataReceive, userDataHandedOver, wrongProduct, done, failed;
        uint8_t paramA, paramB;
        int32_t receiveFill, bytesReceived;
        // Update data of our product or user data are coming in.
        bool receiving;
        // Bytes in the receive buffer, and those the transfer announced (the user-data block,
        // the single update block, or the packets' data) with their check values.
        int32_t receivedBytes, expectedBytes;
        // Update data in numbered packets: their count, those taken, and the buffer's size.
        bool packetMode;
        int32_t packetsExpected, packetsReceived, bufferSize;
        // The last transfer ended with good check values.
        bool success;
    };
    tStatus Status() const;
    uint64_t SerialNumber() const;
    // A block stream is running (the NMEA output stays off the port meanwhile).
    bool BlockStreamActive() const;

    // Frame helpers, also used by tests acting as the PC.
    static void BuildHeader(uint8_t type, uint32_t value, uint8_t a, uint8_t b, uint8_t out[9]);
    static void PutCheck(const uint8_t* data, int32_t length, uint8_t out[2]);

private:
    // Under the kernel lock.
    void _ParseByte(uint8_t byte);
    void _EndTextLine();
    void _EndBaudBlock();
    void _TestHeader();
    void _StartUserData(uint32_t value);
    void _Feed(const uint8_t* data, int32_t count);
    void _ClearModes();
    void _SendRaw(const uint8_t* data, int32_t length);
    void _SendSerialNumber();
    bool _TakeBlock();
    void _Resync();

    enum tBlockOutcome { kNoBlock, kBlockTaken, kBlockDrawStatus, kBlockFailed, kStreamDone };

    tPcLinkPort& mPort;
    tPcLinkPeers& mPeers;

    uint8_t mHeader[9] = {};
    uint8_t mHandshakeSeen = 0;
    uint8_t mDownloadType = 9;
    int32_t mRetryCount = 0;
    uint32_t mRetryDeadline = 0;
    uint8_t mDownloadActive = 0;
    uint8_t mUserDataReceive = 0;
    uint8_t mUserDataHandedOver = 0;
    uint8_t mUserDataComplete = 0;
    uint8_t mSendRequested = 0;  // a PC asked for the user data
    uint8_t mBlockReady = 0;
    int32_t mBlockLength = 0;
    uint8_t mBlockStream = 0;
    int32_t mBlockCount = 0;
    int32_t mExpectedBlock = 0;
    tRefArray<uint8_t> mBlock;
    tRefArray<uint8_t> mReceive;
    tByteBlock mUserData;
    int32_t mReceiveFill = 0;
    uint8_t mWrongProduct = 0;
    uint8_t mDone = 0;
    uint8_t mFailed = 0;
    uint8_t mParamA = 0;
    uint8_t mParamB = 0;
    int32_t mReceiveCapacity = 0;
    int32_t mBytesReceived = 0;
    uint8_t mStatusShown = 0;
    uint64_t mSerialNumber = 0;

    // Parser sub-states of the idle receiver.
    bool mTextLine = false;
    char mLine[40] = {};
    int32_t mLineLength = 0;
    bool mBaudBlock = false;
    int32_t mBaudCount = 0;
    uint8_t mBaudWindow[5] = {};
};
