#include "events/pclink/PcLink.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>
#include <utility>

#include "base/streams/Checksum.h"
#include "base/text/Char16.h"
#include "base/text/String.h"
#include "kernel/tasks/KernelLock.h"

namespace {

constexpr int32_t kLineLimit = 38;

uint32_t _Value24(const uint8_t* p) {
    return (uint32_t{p[0]} << 16) | (uint32_t{p[1]} << 8) | uint32_t{p[2]};
}

bool _CheckOk(const uint8_t* data, int32_t length) {
    const uint16_t crc = Crc16(data, length);
    return data[length] == (crc >> 8) && data[length + 1] == (crc & 0xFF);
}

// Past the deadline on the wrapping millisecond clock.
bool _Past(uint32_t now, uint32_t deadline) { return static_cast<int32_t>(now - deadline) > 0; }

// A buffer of the announced payload, or none when the length is over the cap or the heap is
// short: the transfer is then refused.
tRefArray<uint8_t> _Allocate(int64_t length) {
    if (length <= 0 || length > tPcLink::kMaxPacketBytes) return {};
    return tRefArray<uint8_t>::Make(static_cast<int32_t>(length));
}

}  // namespace

tPcLink::tPcLink(tPcLinkPort& port, tPcLinkPeers& peers) : mPort(port), mPeers(peers) {}

tPcLink::~tPcLink() = default;

void tPcLink::BuildHeader(uint8_t type, uint32_t value, uint8_t a, uint8_t b, uint8_t out[9]) {
    out[0] = 0xAA;
    out[1] = 0x55;
    out[2] = type;
    out[3] = static_cast<uint8_t>(value >> 16);
    out[4] = static_cast<uint8_t>(value >> 8);
    out[5] = static_cast<uint8_t>(value);
    out[6] = a;
    out[7] = b;
    out[8] = Crc8(out, 8);
}

void tPcLink::PutCheck(const uint8_t* data, int32_t length, uint8_t out[2]) {
    const uint16_t crc = Crc16(data, length);
    out[0] = static_cast<uint8_t>(crc >> 8);
    out[1] = static_cast<uint8_t>(crc);
}

void tPcLink::_ClearModes() {
    mHandshakeSeen = 0;
    mDownloadActive = 0;
    mStatusShown = 0;
    mWrongProduct = 0;
    mBlockReady = 0;
    mUserDataReceive = 0;
    mUserDataHandedOver = 0;
    mUserDataComplete = 0;
    mSendRequested = 0;
    mBlockStream = 0;
    mFailed = 0;
    mDone = 0;
    mReceiveCapacity = 0;
    mBytesReceived = 0;
    mBlock = {};
    mReceive = {};
    mUserData = {};
}

void tPcLink::OpenPort(int32_t baud) {
    mPeers.SetPort1Busy(true);
    mPort.Close();
    {
        tKernelLock lock;
        _ClearModes();
    }
    mPort.Open(baud, &tPcLink::OnReceive, this);
}

void tPcLink::ClosePort() {
    mPeers.SetPort1Busy(false);
    mPort.Close();
    tKernelLock lock;
    // The progress stays for the software-update window.
    const int32_t received = mBytesReceived;
    _ClearModes();
    mBytesReceived = received;
}

void tPcLink::OnReceive(const uint8_t* data, int32_t count, void* context) {
    static_cast<tPcLink*>(context)->ParseInput(data, count);
}

void tPcLink::ParseInput(const uint8_t* data, int32_t count) {
    tKernelLock lock;  // already held on the reader thread
    if (mDownloadActive || mUserDataReceive) {
        _Feed(data, count);
        return;
    }
    for (int32_t i = 0; i < count; ++i) {
        _ParseByte(data[i]);
        if (mDownloadActive || mUserDataReceive) {
            _Feed(data + i + 1, count - i - 1);
            return;
        }
    }
}

void tPcLink::_ParseByte(uint8_t byte) {
    if (mTextLine) {
        if (mLineLength >= kLineLimit) {
            _EndTextLine();
            return;
        }
        mLine[mLineLength++] = static_cast<char>(byte);
        if (byte == '\r') _EndTextLine();
        return;
    }
    if (mBaudBlock) {
        mBaudWindow[mBaudCount++] = byte;
        if (mBaudCount == 5) _EndBaudBlock();
        return;
    }
    std::memmove(mHeader, mHeader + 1, 8);
    mHeader[8] = byte;
    _TestHeader();
}

void tPcLink::_EndTextLine() {
    mLine[mLineLength] = '\0';
    mTextLine = false;
    if (std::strncmp(mLine, ",12", 3) == 0) {
        _SendSerialNumber();
    } else if (std::strncmp(mLine, ",13", 3) == 0) {
        // An optional sign, then the digits from the fifth character; 0 when there are none.
        const char* p = mLineLength > 4 ? mLine + 4 : mLine + mLineLength;
        const bool negative = *p == '-';
        if (*p == '-' || *p == '+') ++p;
        uint64_t number = 0;
        for (; *p >= '0' && *p <= '9'; ++p) number = number * 10 + static_cast<uint64_t>(*p - '0');
        mSerialNumber = negative ? 0 - number : number;
        _SendSerialNumber();
    }
}

void tPcLink::_SendSerialNumber() {
    tString sentence(("$PTSRSNUM," + std::to_string(mSerialNumber)).c_str());
    AppendNmeaChecksum(sentence);
    uint8_t bytes[48];
    const int32_t length = std::min<int32_t>(sentence.Length(), sizeof bytes);
    for (int32_t i = 0; i < length; ++i) bytes[i] = tChar16::Code(sentence.At(i));
    _SendRaw(bytes, length);
}

void tPcLink::_EndBaudBlock() {
    mBaudBlock = false;
    if (_CheckOk(mBaudWindow, 3)) mPort.SetBaudRate(static_cast<int32_t>(_Value24(mBaudWindow)));
}

void tPcLink::_TestHeader() {
    if (mHeader[0] == '$' && mHeader[1] == 'P' && mHeader[2] == 'T') {
        mTextLine = true;
        mLineLength = 0;
        return;
    }
    if (mHeader[0] != 0xAA || mHeader[1] != 0x55) return;
    const uint8_t type = mHeader[2];
    const uint32_t value = _Value24(mHeader + 3);
    if (type == 7) {  // taken without its check value: the PC programs rely on it
        if (value == 0) {
            mUserDataReceive = 0;
            mDownloadActive = 0;
            mBlockReady = 0;
            mBlockStream = 0;
            mSendRequested = 1;  // handed to the unit by the tick, not on the reader thread
        } else {
            _StartUserData(value);
        }
        return;
    }
    if (Crc8(mHeader, 8) != mHeader[8]) return;
    const uint8_t a = mHeader[6];
    const uint8_t b = mHeader[7];
    const bool ours = a == 2 && b == kProductCode;
    switch (type) {
        case 5:
            mBlockLength = static_cast<int32_t>(value);
            if (value == 3) {
                mBaudBlock = true;
                mBaudCount = 0;
            }
            break;
        case 2: {
            tRefArray<uint8_t> block;
            if (ours) {
                block = _Allocate(int64_t{value} + 2);
                if (!block) return;  // refused: too long for the heap
            }
            mParamA = a;
            mParamB = b;
            mWrongProduct = !ours;
            mBlockLength = ours ? static_cast<int32_t>(value) + 2 : 0;
            mBlock = std::move(block);
            mReceiveFill = 0;
            mFailed = 0;
            mDone = 0;
            mDownloadActive = 1;
            mUserDataReceive = mUserDataHandedOver = mUserDataComplete = 0;
            mBlockReady = 0;
            mStatusShown = 0;
            mBlockStream = 0;
            break;
        }
        case 9:
        case 10: {
            const uint8_t baudIndex = mHeader[3];
            tRefArray<uint8_t> block, receive;
            if (ours) {
                if (baudIndex >= std::size(kBaudRates)) return;  // no such rate: ignored
                block = _Allocate(kBlockLength);
                receive = _Allocate(kReceiveBlocks * kBlockLength);
                if (!block || !receive) return;
                mBlockCount = (int32_t{mHeader[4]} << 8) | mHeader[5];
                mExpectedBlock = 0;
                mPort.SetBaudRate(kBaudRates[baudIndex]);
            }
            mParamA = a;
            mParamB = b;
            mWrongProduct = !ours;
            mBlockLength = ours ? kBlockLength : 0;
            mBlock = std::move(block);
            mReceive = std::move(receive);
            mReceiveCapacity = mReceive.Count();
            mDownloadType = type;
            mReceiveFill = 0;
            mBytesReceived = 0;
            mRetryCount = 0;
            mFailed = 0;
            mDone = 0;
            mDownloadActive = 1;
            mBlockStream = 1;
            mUserDataReceive = mUserDataHandedOver = mUserDataComplete = 0;
            mBlockReady = 0;
            mStatusShown = 0;
            mRetryDeadline = mPeers.NowMs() + kRetryPeriodMs;
            break;
        }
        case 4:
            if (value == 0 && ((uint16_t{a} << 8) | b) == kHandshakeValue) {
                mHandshakeSeen = 1;
                uint8_t answer[12];
                BuildHeader(4, 1, a, b, answer);
                answer[9] = 0x01;
                PutCheck(answer + 9, 1, answer + 10);
                _SendRaw(answer, sizeof answer);
            }
            break;
        case 8:
            _StartUserData(value);
            break;
        default:
            break;
    }
}

void tPcLink::_StartUserData(uint32_t value) {
    tRefArray<uint8_t> buffer = _Allocate(int64_t{value} + 2);
    if (!buffer) return;  // refused: too long for the heap
    mUserData.mBuffer = std::move(buffer);
    mUserData.mLength = static_cast<int32_t>(value) + 2;
    mUserData.mTag = 0;
    mReceiveFill = 0;
    mUserDataReceive = 1;
    mUserDataComplete = 0;
    mUserDataHandedOver = 0;
    mDownloadActive = 0;
    mBlockReady = 0;
    mBlockStream = 0;
}

void tPcLink::_Feed(const uint8_t* data, int32_t count) {
    if (count <= 0) return;
    if (mUserDataReceive) {
        if (mUserDataComplete) return;
        const int32_t n = std::min(count, mUserData.mLength - mReceiveFill);
        std::memcpy(mUserData.mBuffer.Get() + mReceiveFill, data, n);
        mReceiveFill += n;
        if (mReceiveFill == mUserData.mLength) mUserDataComplete = 1;
    } else if (mBlockStream) {
        if (int64_t{mReceiveFill} + count >= mReceiveCapacity) return;  // asked for again later
        std::memcpy(mReceive.Get() + mReceiveFill, data, count);
        mReceiveFill += count;
    } else if (mDownloadActive && !mBlockReady) {
        const int32_t n = std::min(count, mBlockLength - mReceiveFill);
        if (n > 0) std::memcpy(mBlock.Get() + mReceiveFill, data, n);
        mReceiveFill += n;
        if (mReceiveFill == mBlockLength) {
            mBytesReceived = 0;
            mBlockReady = 1;
        }
    }
}

void tPcLink::_SendRaw(const uint8_t* data, int32_t length) { mPort.Write(data, length); }

void tPcLink::_Resync() {
    const uint8_t* block = mBlock.Get();
    const uint8_t high = static_cast<uint8_t>(mExpectedBlock >> 8);
    const uint8_t low = static_cast<uint8_t>(mExpectedBlock);
    for (int32_t i = 1; i <= kBlockLength - 2; ++i) {
        if (block[i] != high || block[i + 1] != low) continue;
        const int32_t n = kBlockLength - i;
        if (mReceiveFill + n < mReceiveCapacity) {
            uint8_t* receive = mReceive.Get();
            std::memmove(receive + n, receive, mReceiveFill);
            std::memcpy(receive, block + i, n);
            mReceiveFill += n;
        }
        return;
    }
}

void tPcLink::OnTick() {
    bool showScreen = false;
    bool handOver = false;
    bool send = false;
    tByteBlock userData;
    tByteBlock sendBlock;
    {
        tKernelLock lock;
        if (mSendRequested) {
            mSendRequested = 0;
            send = true;
            sendBlock = mUserData;
        }
        if (mDownloadActive && !mStatusShown) {
            mStatusShown = 1;
            showScreen = true;
            if (mWrongProduct) {
                mBlock = {};
                mDownloadActive = 0;
                mBlockStream = 0;
            }
        }
        if (mUserDataReceive && mUserDataComplete) {
            userData = std::exchange(mUserData, tByteBlock{});
            handOver = true;
            mUserDataHandedOver = 1;
            mUserDataReceive = 0;
        }
    }
    if (send) mPeers.SendUserData(std::move(sendBlock));
    if (showScreen) mPeers.ShowUpdateScreen();
    if (handOver && userData.mLength > 2 &&
        _CheckOk(userData.mBuffer.Get(), userData.mLength - 2)) {
        userData.mTag = 15;
        mPeers.LoadReceivedUserData(std::move(userData));
    }

    for (;;) {
        tBlockOutcome outcome = kNoBlock;
        int32_t imageLength = 0;
        bool single = false;
        {
            tKernelLock lock;
            if (mBlockStream && !mBlockReady && mBlockLength > 0 && mReceiveFill >= mBlockLength) {
                uint8_t* receive = mReceive.Get();
                std::memcpy(mBlock.Get(), receive, kBlockLength);
                mReceiveFill -= kBlockLength;
                std::memmove(receive, receive + kBlockLength, mReceiveFill);
                mBlockReady = 1;
            }
            if (!mBlockReady) break;
            single = !mBlockStream;
            outcome = kBlockTaken;
            if (mBlockLength > 2 && mBlock) {
                const uint8_t* block = mBlock.Get();
                const bool good = _CheckOk(block, mBlockLength - 2);
                if (good && mBlockStream) {
                    const int32_t number = (int32_t{block[0]} << 8) | block[1];
                    if (number != mExpectedBlock) {
                        _Resync();
                    } else {
                        mRetryDeadline = mPeers.NowMs() + kRetryPeriodMs;
                        mBytesReceived += kBlockData;
                        if (++mExpectedBlock >= mBlockCount) {
                            mBlockStream = 0;
                            mDownloadActive = 0;
                            mBlock = {};
                            mReceive = {};
                            mReceiveCapacity = 0;
                            mDone = 1;
                            outcome = kStreamDone;
                        }
                    }
                } else if (good) {
                    imageLength = mBlockLength - 2;
                    mDone = 1;
                    outcome = kBlockDrawStatus;
                } else if (mBlockStream && mRetryCount <= kMaxRetries) {
                    _Resync();
                } else {
                    outcome = kBlockFailed;
                }
            }
            mBlockReady = 0;
            if (single) {
                mBlock = {};
                mDownloadActive = 0;
            }
        }
        if (outcome == kStreamDone) mPort.SetBaudRate(kLinkBaud);
        if (outcome == kBlockDrawStatus) mPeers.DrawProgrammingStatus(imageLength);
        if (outcome == kBlockFailed) {
            OpenPort(kLinkBaud);
            tKernelLock lock;
            mFailed = 1;
        }
        if (single || outcome == kBlockFailed || outcome == kStreamDone) break;
    }

    uint8_t request[13];
    bool ask = false;
    {
        tKernelLock lock;
        const uint32_t now = mPeers.NowMs();
        if (mBlockStream && _Past(now, mRetryDeadline)) {
            mRetryDeadline = now + kRetryPeriodMs;
            ++mRetryCount;
            BuildHeader(mDownloadType, 2, 0, 0, request);
            request[9] = static_cast<uint8_t>(mExpectedBlock >> 8);
            request[10] = static_cast<uint8_t>(mExpectedBlock);
            PutCheck(request + 9, 2, request + 11);
            ask = true;
        }
    }
    if (ask) _SendRaw(request, sizeof request);
}

tPcLink::tStatus tPcLink::Status() const {
    tKernelLock lock;
    return {mDownloadActive != 0,
            mUserDataReceive != 0,
            mUserDataHandedOver != 0,
            mWrongProduct != 0,
            mDone != 0,
            mFailed != 0,
            mParamA,
            mParamB,
            mReceiveFill,
            mBytesReceived,
            (mDownloadActive && !mWrongProduct) || mUserDataReceive,
            mReceiveFill,
            mUserDataReceive ? mUserData.mLength
            : mBlockStream   ? mBlockCount * kBlockData
                             : mBlockLength,
            mBlockStream != 0,
            mBlockCount,
            mExpectedBlock,
            mReceiveCapacity,
            mDone != 0 && mFailed == 0};
}

uint64_t tPcLink::SerialNumber() const {
    tKernelLock lock;
    return mSerialNumber;
}

bool tPcLink::BlockStreamActive() const {
    tKernelLock lock;
    return mBlockStream != 0;
}
