// A card reader holding a simulated card over an image file in a temporary folder, for tests
// of the SPI card, the FAT volume device and the FAT layer together.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "host/CardReaderPort.h"
#include "storage/devices/ParallelPortCardReader.h"
#include "storage/fat/FatToolSupport.h"

// The reader without the power-up wait, so that tests run outside a kernel task.
class tTestCardReader : public tParallelPortCardReader {
public:
    using tParallelPortCardReader::tParallelPortCardReader;
    using tSpiCardDevice::ResetCard;

protected:
    void Delay(int32_t) override {}
};

class tSpiCardFixture {
protected:
    ~tSpiCardFixture() {
        mReader.reset();
        SetCardReaderImage("");
    }

    // An image of zeros of the size given, placed in a new reader; the card polled, made
    // ready and mounted.
    tTestCardReader& InsertBlankCard(int64_t bytes) {
        mImage = mDir / "card.img";
        RunTool("truncate -s " + std::to_string(bytes) + " '" + mImage + "'");
        return InsertCard(mImage);
    }

    tTestCardReader& InsertCard(const std::string& image) {
        mReader.reset();
        SetCardReaderImage(image);
        mReader = std::make_unique<tTestCardReader>(0, 0);
        mReader->PollMedia();
        EXPECT_TRUE(mReader->IsMediaReady());
        mReader->Mount();
        return *mReader;
    }

    // Writes the FAT back and lets go of the image.
    void RemoveCard() { mReader.reset(); }

    tTempDir mDir;
    std::string mImage;
    std::unique_ptr<tTestCardReader> mReader;
};
