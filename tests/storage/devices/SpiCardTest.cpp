// The SPI card protocol against the simulated card: checksums, registers, reads and writes,
// faults, and the lock on the card image.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <vector>

#include "SpiCardSupport.h"
#include "storage/devices/SpiCrc.h"

namespace {

TEST(SpiCrc, CommandFramesEndInTheirStandardCrc) {
    struct tCase {
        uint8_t command;
        uint32_t argument;
        uint8_t last;
    };
    constexpr tCase kCases[] = {{0, 0, 0x95}, {8, 0x1AA, 0x87}, {17, 0, 0x55}};
    for (const tCase& c : kCases) {
        uint8_t frame[6];
        tSpiCardDevice::BuildFrame(c.command, c.argument, frame);
        EXPECT_EQ(frame[0], 0x40 + c.command);
        EXPECT_EQ(frame[5], c.last) << int(c.command);
    }
}

TEST(SpiCrc, CheckValuesOfTheStandardString) {
    const auto* text = reinterpret_cast<const uint8_t*>("123456789");
    EXPECT_EQ(SpiCrc7(text, 9), 0x75);
    EXPECT_EQ(SpiCrc16(text, 9), 0x31C3);
    uint8_t ones[512];
    std::memset(ones, 0xFF, sizeof ones);
    EXPECT_EQ(SpiCrc16(ones, 512), 0x7FA1);
}

TEST(SpiCard, R1BitsGiveTheirCodesLowestFirst) {
    EXPECT_EQ(tSpiCardDevice::R1Code(0x00), 0);
    EXPECT_EQ(tSpiCardDevice::R1Code(0x01), 6);
    EXPECT_EQ(tSpiCardDevice::R1Code(0x02), 12);
    EXPECT_EQ(tSpiCardDevice::R1Code(0x04), 11);
    EXPECT_EQ(tSpiCardDevice::R1Code(0x08), 10);
    EXPECT_EQ(tSpiCardDevice::R1Code(0x10), 9);
    EXPECT_EQ(tSpiCardDevice::R1Code(0x20), 8);
    EXPECT_EQ(tSpiCardDevice::R1Code(0x40), 7);
    EXPECT_EQ(tSpiCardDevice::R1Code(0x0C), 11);
}

class SpiCardTest : public ::testing::Test, public tSpiCardFixture {};

TEST_F(SpiCardTest, CardRegistersGiveGeometryIdentityAndDetails) {
    tTestCardReader& card = InsertBlankCard(8 << 20);
    EXPECT_TRUE(card.Present());
    EXPECT_EQ(card.SectorCount(), 16384);
    EXPECT_EQ(card.SectorSize(), 512);
    EXPECT_EQ(card.ReadTimeout(), 1000);
    EXPECT_EQ(card.GetMediaIdentity(), 0x12345A);
    tDeviceInfo info;
    card.GetCardInfo(info);
    EXPECT_EQ(info.cardDetailsValid, 1);
    EXPECT_EQ(info.manufacturer, 0x150000);
    EXPECT_TRUE(info.productName == tString("SIMCARD"));
    EXPECT_EQ(info.serialNumber, 0x12345A);
    EXPECT_EQ(info.manufacturingMonth, 6);
    EXPECT_EQ(info.manufacturingYear, 2006);
}

TEST_F(SpiCardTest, CsdSizeFieldsGiveTheSectorCount) {
    // C_SIZE 3839 and C_SIZE_MULT 3 with 512-byte blocks.
    tTestCardReader& card = InsertBlankCard(122880LL * 512);
    EXPECT_EQ(card.SectorCount(), 122880);
    EXPECT_EQ(card.ReadBlockLength(), 512);
}

TEST_F(SpiCardTest, SectorsWrittenReadBackAndReachTheImage) {
    tTestCardReader& card = InsertBlankCard(1 << 20);
    uint8_t data[512];
    for (int i = 0; i < 512; ++i) data[i] = uint8_t(i * 7 + 3);
    ASSERT_TRUE(card.WriteSectors(100, data, 1));
    const uint8_t* back = card.ReadSectors(100, 1);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(std::memcmp(back, data, 512), 0);
    RemoveCard();
    EXPECT_EQ(ReadHostFile(mImage).substr(100 * 512, 512),
              std::string(reinterpret_cast<char*>(data), 512));
}

TEST_F(SpiCardTest, MissingDataTokenFailsTheReadInsteadOfGivingZeros) {
    tTestCardReader& card = InsertBlankCard(1 << 20);
    card.Port().Card().failReadBlock = 7;
    EXPECT_EQ(card.ReadSectors(7, 1), nullptr);
    EXPECT_EQ(card.ClockRate(), 5000000);  // slowed in steps of 5 MHz, no further
    EXPECT_NE(card.ReadSectors(8, 1), nullptr);
}

TEST_F(SpiCardTest, BadDataCrcIsRetriedAndFinallyFails) {
    tTestCardReader& card = InsertBlankCard(1 << 20);
    card.Port().Card().badCrcReadBlock = 3;
    const int64_t before = card.Port().Card().blockReads;
    EXPECT_EQ(card.ReadSectors(3, 1), nullptr);
    EXPECT_EQ(card.Port().Card().blockReads - before, 6);
}

TEST_F(SpiCardTest, WriteProtectedCardReportsTheFailureAndStaysProtected) {
    tTestCardReader& card = InsertBlankCard(1 << 20);
    card.Port().Card().writeProtected = true;
    uint8_t data[512];
    std::memset(data, 0xA5, sizeof data);
    EXPECT_FALSE(card.WriteSectors(10, data, 1));
    EXPECT_EQ(card.LastWriteResult(), tSpiCardDevice::kCardWriteProtected);
    EXPECT_TRUE(card.Port().Card().writeProtected);
    const uint8_t* back = card.ReadSectors(10, 1);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back[0], 0);
}

// An image the host lets us only read (here by its mode, which counts for the superuser too)
// is a card whose write protection is on: writes and the format are refused and the image
// stays as it was.
TEST_F(SpiCardTest, AReadOnlyImageIsAWriteProtectedCard) {
    mImage = mDir / "card.img";
    RunTool("truncate -s 1M '" + mImage + "'");
    ASSERT_EQ(chmod(mImage.c_str(), 0444), 0);
    tTestCardReader& card = InsertCard(mImage);
    EXPECT_TRUE(card.Port().Card().ReadOnly());
    EXPECT_TRUE(card.IsWriteProtected());
    uint8_t data[512];
    std::memset(data, 0xA5, sizeof data);
    EXPECT_FALSE(card.WriteSectors(10, data, 1));
    EXPECT_EQ(card.LastWriteResult(), tSpiCardDevice::kCardWriteProtected);
    EXPECT_EQ(card.FormatVolume(tString("CARD")), tStorageDevice::kFormatWriteProtected);
    RemoveCard();
    std::ifstream image(mImage, std::ios::binary);
    std::vector<char> bytes(1 << 20);
    ASSERT_TRUE(image.read(bytes.data(), static_cast<std::streamsize>(bytes.size())));
    EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\0'), 1 << 20);
}

TEST_F(SpiCardTest, FailedMediumWriteIsReported) {
    tTestCardReader& card = InsertBlankCard(1 << 20);
    card.Port().Card().failWritesFromBlock = 50;
    uint8_t data[512] = {1, 2, 3};
    EXPECT_TRUE(card.WriteSectors(49, data, 1));
    EXPECT_FALSE(card.WriteSectors(50, data, 1));
    EXPECT_NE(card.LastWriteResult(), tSpiCardDevice::kCardDone);
}

TEST_F(SpiCardTest, NoImageMeansNoCardAndNoVolume) {
    SetCardReaderImage("");
    tTestCardReader reader(0, 0);
    EXPECT_TRUE(reader.PortOpen());
    for (int i = 0; i < 9; ++i) {
        reader.PollMedia();
        EXPECT_FALSE(reader.CardSeen());
    }
    reader.PollMedia();  // the tenth miss probes readiness once
    EXPECT_TRUE(reader.CardSeen());
    EXPECT_FALSE(reader.IsMediaReady());
    EXPECT_FALSE(reader.CardSeen());
    reader.Mount();
    EXPECT_FALSE(reader.Present());
    EXPECT_EQ(reader.GetMediaIdentity(), -1);
}

TEST_F(SpiCardTest, ASecondReaderOnTheSameImageHasNoCardUntilTheFirstLetsGo) {
    tTestCardReader& card = InsertBlankCard(1 << 20);
    // Another emulator's reader: the same card position, its own storage slot.
    testing::internal::CaptureStderr();
    tTestCardReader second(0, 1);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("in use"), std::string::npos);
    EXPECT_TRUE(second.PortOpen());
    EXPECT_EQ(second.OpenPort(3), tCardReaderPort::kOpenBadPort);
    for (int i = 0; i < 10; ++i) second.PollMedia();
    EXPECT_FALSE(second.IsMediaReady());
    EXPECT_TRUE(card.PortOpen());
    RemoveCard();
    EXPECT_EQ(second.OpenPort(1), tCardReaderPort::kOpenDone);
    second.PollMedia();
    EXPECT_TRUE(second.IsMediaReady());
}

TEST_F(SpiCardTest, ImageIsNeverCreatedOrTruncatedByTheReader) {
    SetCardReaderImage(mDir / "absent.img");
    tTestCardReader reader(0, 0);
    reader.PollMedia();
    EXPECT_FALSE(reader.IsMediaReady());
    EXPECT_NE(access((mDir / "absent.img").c_str(), F_OK), 0);
}

}  // namespace
