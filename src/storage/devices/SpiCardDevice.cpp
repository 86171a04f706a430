#include "storage/devices/SpiCardDevice.h"

#include <chrono>
#include <cmath>
#include <cstring>

#include "kernel/tasks/Scheduler.h"
#include "storage/devices/SpiCrc.h"

namespace {

constexpr uint8_t kGoIdle = 0;
constexpr uint8_t kInitialise = 1;
constexpr uint8_t kSendCsd = 9;
constexpr uint8_t kSendCid = 10;
constexpr uint8_t kSendStatus = 13;
constexpr uint8_t kReadBlock = 17;
constexpr uint8_t kWriteBlock = 24;
constexpr uint8_t kCrcOnOff = 59;
constexpr uint8_t kDataToken = 0xFE;
constexpr int kAttempts = 6;
constexpr int32_t kClockStep = 5000000;

// TAAC time values, in tenths of the unit.
constexpr double kTaacValues[16] = {1.0, 1.0, 1.2, 1.3, 1.5, 2.0, 2.5, 3.0,
                                    3.5, 4.0, 4.5, 5.0, 5.5, 6.0, 7.0, 8.0};

// Card polls without an answer, counted across devices.
int16_t _missedPolls = 0;

// Bits high..low of a 16-byte card register (bit 127 leads byte 0).
uint32_t _Bits(const uint8_t* reg, int high, int low) {
    uint32_t value = 0;
    for (int bit = high; bit >= low; --bit)
        value = (value << 1) | ((reg[(127 - bit) / 8] >> (bit % 8)) & 1u);
    return value;
}

int64_t _NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace

tSpiCardDevice::tSpiCardDevice(int16_t instance, int16_t slot) : tFatVolumeDevice(instance, slot) {
    mKind = kKindSpiCard;
}

void tSpiCardDevice::Delay(int32_t milliseconds) { TaskDelay(milliseconds); }

void tSpiCardDevice::BuildFrame(uint8_t command, uint32_t argument, uint8_t* frame) {
    frame[0] = static_cast<uint8_t>(0x40 | (command & 0x3F));
    frame[1] = static_cast<uint8_t>(argument >> 24);
    frame[2] = static_cast<uint8_t>(argument >> 16);
    frame[3] = static_cast<uint8_t>(argument >> 8);
    frame[4] = static_cast<uint8_t>(argument);
    frame[5] = static_cast<uint8_t>((SpiCrc7(frame, 5) << 1) | 1);
}

int32_t tSpiCardDevice::R1Code(uint8_t r1) {
    static constexpr int32_t kCodes[7] = {kCardIdle,     kCardEraseReset,    kCardIllegal,
                                          kCardCrc,      kCardEraseSequence, kCardAddress,
                                          kCardParameter};
    for (int bit = 0; bit < 7; ++bit)
        if (r1 & (1 << bit)) return kCodes[bit];
    return kCardDone;
}

int32_t tSpiCardDevice::Command(uint8_t command, uint32_t argument) {
    uint8_t frame[6];
    BuildFrame(command, argument, frame);
    const int32_t sent = SendBytes(frame, 6);
    if (sent == kCardPortClosed) return sent;
    Clock(8, true);
    uint8_t r1 = 0xFF;
    int32_t result = ReceiveResponse(&r1, 1, 64);
    if (sent == kCardNotTaken) {
        result = kCardNotTaken;
    } else {
        WaitReady(0, 10000);
        if (result == kCardDone) result = R1Code(r1);
    }
    Clock(24, false);
    return result;
}

int32_t tSpiCardDevice::CommandStatus(uint32_t argument, uint8_t& status) {
    uint8_t frame[6];
    BuildFrame(kSendStatus, argument, frame);
    status = 0;
    const int32_t sent = SendBytes(frame, 6);
    if (sent == kCardPortClosed) return sent;
    Clock(8, true);
    uint8_t response[2] = {0xFF, 0};
    int32_t result = ReceiveResponse(response, 2, 64);
    if (sent == kCardNotTaken) {
        result = kCardNotTaken;
    } else {
        WaitReady(0, 10000);
        if (result == kCardDone) result = R1Code(response[0]);
        status = response[1];
    }
    Clock(24, false);
    return result;
}

int32_t tSpiCardDevice::CommandData(uint8_t command, uint32_t argument, uint8_t* buffer,
                                    int16_t count) {
    uint8_t frame[6];
    BuildFrame(command, argument, frame);
    int32_t result = SendBytes(frame, 6);
    if (result != kCardDone) return result;
    Clock(8, true);
    uint8_t r1 = 0xFF;
    result = ReceiveResponse(&r1, 1, 64);
    if (result == kCardDone) result = R1Code(r1);
    if (result != kCardDone) {
        Clock(24, false);
        return result;
    }
    buffer[0] = 0xFF;
    const int32_t received = ReceiveResponse(buffer, count, mReadTimeout);
    WaitReady(0, 10000);
    if (received != kCardDone || buffer[0] != kDataToken) {
        Clock(24, false);
        uint8_t status = 0;
        CommandStatus(0, status);
        return kCardNoToken;
    }
    const int32_t length = count - 3;
    const uint16_t crc = static_cast<uint16_t>(buffer[1 + length] << 8 | buffer[2 + length]);
    result = SpiCrc16(buffer + 1, length) == crc ? kCardDone : kCardBadData;
    Clock(24, false);
    return result;
}

bool tSpiCardDevice::ResetCard() {
    SetClockRate(kSlowClock);
    Clock(10000, true);
    for (int attempt = 0; attempt < 10; ++attempt) {
        Clock(100, false);
        const int32_t answer = Command(kGoIdle, 0);
        if (answer != kCardIdle) return false;
        int32_t init = kCardIdle;
        for (int i = 0; i < 400 && init == kCardIdle; ++i) init = Command(kInitialise, 0);
        if (init != kCardDone) return false;
        SetClockRate(mClockRate);
        return true;
    }
    return false;
}

bool tSpiCardDevice::ReadCsd() {
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        Command(kCrcOnOff, 1);
        uint8_t response[19] = {};
        if (CommandData(kSendCsd, 0, response, 19) != kCardDone) {
            mCardSectors = 0;
            mReadBlockLength = 0;
            mWriteBlockLength = 0;
            return false;
        }
        const uint8_t* csd = response + 1;
        const uint32_t readLength = _Bits(csd, 83, 80);
        const uint32_t writeLength = _Bits(csd, 25, 22);
        const uint32_t size = _Bits(csd, 73, 62);
        const uint32_t multiplier = _Bits(csd, 49, 47);
        const uint32_t unit = _Bits(csd, 114, 112);
        const double value = kTaacValues[_Bits(csd, 118, 115)];
        mReadBlockLength = static_cast<int16_t>(readLength <= 11 ? 1 << readLength : 0);
        mWriteBlockLength = static_cast<int16_t>(writeLength <= 11 ? 1 << writeLength : 0);
        mCardSectors = static_cast<int32_t>((size + 1) << (multiplier + 2));
        mReadTimeout = static_cast<int32_t>(
            _Bits(csd, 111, 104) * 1000 +
            10 * std::floor(value * std::pow(10.0, int(unit) - 9) * 2000000 + 0.5));
        mWriteTimeoutFactor = static_cast<int16_t>(1 << _Bits(csd, 28, 26));
        if ((mReadBlockLength == mWriteBlockLength || mWriteBlockLength == 1) &&
            mReadBlockLength >= 32) {
            SetClockRate(kFullClock);
            return true;
        }
        mCardSectors = 0;
        mReadBlockLength = 0;
        mWriteBlockLength = 0;
        ResetCard();
    }
    SetPower(false);
    Delay(kPowerSettleMs);
    return false;
}

bool tSpiCardDevice::IsWriteProtected() {
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        uint8_t response[19] = {};
        if (CommandData(kSendCsd, 0, response, 19) == kCardDone)
            return _Bits(response + 1, 13, 12) != 0;
        if (!ResetCard()) break;
    }
    return false;
}

int32_t tSpiCardDevice::Mount() {
    ReadCsd();
    return tFatVolumeDevice::Mount();
}

void tSpiCardDevice::PollMedia() {
    SetClockRate(kSlowClock);
    if (mCardSeen) return;
    SetPower(true);
    Delay(kPowerSettleMs);
    Clock(100, false);
    const int32_t answer = Command(kGoIdle, 0);
    if (answer != kCardDone && answer != kCardIdle) {
        if (++_missedPolls < 10) return;
    }
    _missedPolls = 0;
    mCardSeen = 1;
    mStartDeadline = _NowMs() + 5000;
}

bool tSpiCardDevice::IsMediaReady() {
    if (!mCardSeen) return false;
    int32_t answer = kCardIdle;
    for (int i = 0; i < 5; ++i) {
        Clock(100, false);
        answer = Command(kInitialise, 0);
        if (answer != kCardIdle) break;
    }
    const bool pastDeadline = _NowMs() > mStartDeadline;
    if (answer == kCardDone) {
        if (pastDeadline) mCardSeen = 0;
    } else if (answer == kCardIdle) {
        if (pastDeadline) mCardSeen = 0;
    } else {
        mCardSeen = 0;
    }
    if (answer == kCardDone) {
        Clock(1024, false);
        mReady = 1;
        return true;
    }
    mReady = 0;
    if (!mCardSeen) SetPower(false);
    return false;
}

int32_t tSpiCardDevice::ReadCid(uint8_t* cid) {
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        uint8_t response[19] = {};
        if (CommandData(kSendCid, 0, response, 19) == kCardDone) {
            std::memcpy(cid, response + 1, 16);
            return kCardDone;
        }
        if (!ResetCard()) break;
    }
    return kCardNoResponse;
}

int32_t tSpiCardDevice::GetMediaIdentity() {
    uint8_t cid[16];
    if (ReadCid(cid) != kCardDone) return -1;
    return static_cast<int32_t>(_Bits(cid, 39, 16));
}

void tSpiCardDevice::GetCardInfo(tDeviceInfo& info) {
    uint8_t cid[16];
    if (ReadCid(cid) != kCardDone) {
        info.cardDetailsValid = 0;
        return;
    }
    info.cardDetailsValid = 1;
    info.manufacturer = static_cast<int32_t>(_Bits(cid, 127, 104));
    char name[8] = {};
    for (int i = 0; i < 7; ++i) name[i] = static_cast<char>(_Bits(cid, 103 - 8 * i, 96 - 8 * i));
    info.productName = tString(name);
    info.hardwareRevision = static_cast<int16_t>(_Bits(cid, 47, 44));
    info.firmwareRevision = static_cast<int16_t>(_Bits(cid, 43, 40));
    info.serialNumber = static_cast<int32_t>(_Bits(cid, 39, 16));
    info.manufacturingMonth = static_cast<int16_t>(_Bits(cid, 15, 12));
    info.manufacturingYear = static_cast<int16_t>(_Bits(cid, 11, 8) + 1997);
}

void tSpiCardDevice::GetSectorCount(int32_t& count) {
    count = mReadBlockLength > 0 ? mCardSectors : 0;
    mSectorSize = mReadBlockLength;
    AllocateBlockBuffer(mReadBlockLength > 0 ? mReadBlockLength + 3 : 0);
}

int32_t tSpiCardDevice::ReadCardBlock(int32_t address, const uint8_t*& data) {
    data = nullptr;
    uint8_t* buffer = MutableBlockBuffer();
    if (!buffer || mReadBlockLength <= 0) return kCardNoResponse;
    const int32_t result =
        CommandData(kReadBlock, static_cast<uint32_t>(address), buffer, mReadBlockLength + 3);
    if (result == kCardDone) data = buffer + 1;
    return result;
}

int32_t tSpiCardDevice::WriteCardBlock(int32_t address, const uint8_t* data) {
    int32_t result = Command(kWriteBlock, static_cast<uint32_t>(address));
    if (result != kCardDone) return result;
    Clock(8, true);
    const int32_t sent = SendDataBlock(data, mWriteBlockLength);
    Clock(24, false);
    uint8_t status = 0;
    result = CommandStatus(static_cast<uint32_t>(address), status);
    if (result != kCardDone) return result;
    for (int bit = 1; bit < 8; ++bit)
        if (status & (1 << bit)) return 15 + bit;
    // A refused block with a clean status is still a failed write.
    return sent;
}

const uint8_t* tSpiCardDevice::ReadSectors(int32_t first, int32_t count) {
    if (count != 1 || first < 0 || first >= mCardSectors || mSectorSize <= 0) return nullptr;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        const uint8_t* data = nullptr;
        if (ReadCardBlock(first * mSectorSize, data) == kCardDone) {
            // Sectors are handed out from the start of the block buffer.
            uint8_t* buffer = MutableBlockBuffer();
            std::memmove(buffer, data, static_cast<size_t>(mSectorSize));
            return buffer;
        }
        if (attempt % 2 == 0 && mClockRate > kClockStep) {
            mClockRate = std::max(kClockStep, mClockRate - kClockStep);
            SetClockRate(mClockRate);
        }
        if (!ResetCard()) return nullptr;
    }
    // A block that never arrives is a failed read, never a block of zeros.
    return nullptr;
}

bool tSpiCardDevice::WriteSectors(int32_t first, const uint8_t* data, int32_t count) {
    mLastWriteResult = kCardAddress;
    if (count != 1 || first < 0 || first >= mCardSectors || mSectorSize <= 0 || !data) return false;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        const int32_t result = WriteCardBlock(first * mSectorSize, data);
        mLastWriteResult = result;
        if (result == kCardDone) return true;
        // A protected card stays protected: the write fails and says so.
        if (result == kCardWriteProtected) return false;
        if (!ResetCard()) return false;
    }
    return false;
}
