// A memory card (MultiMediaCard) in SPI mode: command frames with CRC7, responses, data
// blocks with CRC-16, the CSD and CID registers, retries and clock slow-down. It supplies the
// FAT volume device's sector operations on top of a byte transport that the card reader
// supplies.
#pragma once

#include <cstdint>

#include "storage/devices/FatVolumeDevice.h"

class tSpiCardDevice : public tFatVolumeDevice {
public:
    // Result codes of the card layer.
    enum tCardResult : int32_t {
        kCardDone = 0,
        kCardNoResponse = 1,
        kCardBadData = 3,  // bad data CRC, or the card refused the block
        kCardNoToken = 4,
        kCardIdle = 6,
        kCardParameter = 7,
        kCardAddress = 8,
        kCardEraseSequence = 9,
        kCardCrc = 10,
        kCardIllegal = 11,
        kCardEraseReset = 12,
        kCardBusy = 13,
        kCardNotTaken = 14,
        kCardPortClosed = 15,
        kCardWriteProtected = 20,  // second status byte, bit 5
    };

    static constexpr int32_t kFullClock = 20000000;
    static constexpr int32_t kSlowClock = 200000;

    tSpiCardDevice(int16_t instance, int16_t slot);

    int32_t Mount() override;
    void PollMedia() override;
    bool IsMediaReady() override;
    int32_t GetMediaIdentity() override;
    void GetCardInfo(tDeviceInfo& info) override;
    void GetSectorCount(int32_t& count) override;
    const uint8_t* ReadSectors(int32_t first, int32_t count) override;
    bool WriteSectors(int32_t first, const uint8_t* data, int32_t count) override;
    // The card's write-protect bits (permanent or temporary) in its CSD register; false when
    // the register cannot be read (the writes then report for themselves).
    bool IsWriteProtected() override;

    // The byte transport.
    virtual int32_t SendBytes(const uint8_t* data, int16_t count) = 0;
    virtual void Clock(int16_t bits, bool selected) = 0;
    virtual int32_t ReceiveResponse(uint8_t* buffer, int16_t count, int32_t tries) = 0;
    virtual int32_t SendDataBlock(const uint8_t* data, int16_t count) = 0;
    virtual int32_t WaitReady(int16_t start, int32_t limit) = 0;
    virtual void SetClockRate(int32_t hertz) = 0;
    virtual void SetPower(bool on) = 0;
    // The data pointer is the block's first byte inside the block buffer.
    virtual int32_t ReadCardBlock(int32_t address, const uint8_t*& data);
    virtual int32_t WriteCardBlock(int32_t address, const uint8_t* data);

    // A command frame: index, argument, CRC7.
    static void BuildFrame(uint8_t command, uint32_t argument, uint8_t* frame);
    // The card layer's code of an R1 response (0 when no bit is set).
    static int32_t R1Code(uint8_t r1);

    int32_t ReadBlockLength() const { return mReadBlockLength; }
    int32_t ReadTimeout() const { return mReadTimeout; }
    int32_t ClockRate() const { return mClockRate; }
    bool CardSeen() const { return mCardSeen != 0; }
    // The card layer's code of the last WriteSectors (kCardWriteProtected for a protected card).
    int32_t LastWriteResult() const { return mLastWriteResult; }

protected:
    // Waits while the card powers up or down (a task delay).
    virtual void Delay(int32_t milliseconds);

    int32_t Command(uint8_t command, uint32_t argument);
    int32_t CommandStatus(uint32_t argument, uint8_t& status);
    int32_t CommandData(uint8_t command, uint32_t argument, uint8_t* buffer, int16_t count);
    bool ResetCard();
    bool ReadCsd();
    int32_t ReadCid(uint8_t* cid);
    int32_t WriteTimeout() const { return mWriteTimeoutFactor * mReadTimeout; }

    int32_t mCardSectors = 0;
    int16_t mReadBlockLength = 0;
    int16_t mWriteBlockLength = 0;
    int32_t mReadTimeout = 16000;
    int16_t mWriteTimeoutFactor = 32;
    uint8_t mCardSeen = 0;
    int64_t mStartDeadline = 0;
    uint8_t mReady = 0;
    int32_t mClockRate = kFullClock;
    int32_t mLastWriteResult = kCardDone;
};
