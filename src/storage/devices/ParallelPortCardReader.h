// The card reader on the parallel port: the transport under the SPI card device. The port's
// lines drive the host layer's simulated card (see host/CardReaderPort.h). Slot 0 of the
// storage manager holds instance 0.
#pragma once

#include <cstdint>

#include "host/CardReaderPort.h"
#include "storage/devices/SpiCardDevice.h"

class tParallelPortCardReader : public tSpiCardDevice {
public:
    tParallelPortCardReader(int16_t instance, int16_t slot);
    ~tParallelPortCardReader() override;

    // 0 open; 1 no such port; 2 open, but another card holds the image: no card (the host
    // says so on standard error).
    int32_t OpenPort(int16_t port);
    void ClosePort();
    bool PortOpen() const { return mPort.IsOpen(); }
    tCardReaderPort& Port() { return mPort; }

    int32_t GetMaxReadSectors() override { return 1; }
    int32_t GetMaxWriteSectors() override { return 1; }

    int32_t SendBytes(const uint8_t* data, int16_t count) override;
    void Clock(int16_t bits, bool selected) override;
    int32_t ReceiveResponse(uint8_t* buffer, int16_t count, int32_t tries) override;
    int32_t SendDataBlock(const uint8_t* data, int16_t count) override;
    int32_t WaitReady(int16_t start, int32_t limit) override;
    void SetClockRate(int32_t) override {}
    void SetPower(bool) override {}

private:
    void _Select(bool selected);

    uint8_t mSelect;
    tCardReaderPort mPort;
};
