// Formatting cards: the partition table and boot sector written, and volumes at sizes around
// each FAT-type and cluster-size boundary checked by fsck.fat and minfo.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>

#include "FatToolSupport.h"
#include "ImageSectorDevice.h"
#include "storage/fat/FatFileSystem.h"
#include "storage/fat/FatVolume.h"

namespace {

uint32_t _U16(const std::string& s, size_t at) {
    return static_cast<uint8_t>(s[at]) | (static_cast<uint8_t>(s[at + 1]) << 8);
}

uint32_t _U32(const std::string& s, size_t at) { return _U16(s, at) | (_U16(s, at + 2) << 16); }

class FatFormatTest : public testing::Test {
protected:
    void SetUp() override {
        if (!FatToolsPresent()) GTEST_SKIP() << "dosfstools or mtools missing";
    }

    // A blank card of count sectors as the layer's volume 0.
    void Insert(uint32_t count) {
        mImage = mDir / "card.img";
        RunTool("rm -f '" + mImage + "'; truncate -s " + std::to_string(uint64_t{count} * 512) +
                " '" + mImage + "'");
        mDevice = std::make_unique<tImageSectorDevice>(mImage);
        mDevice->Mount();
        FatAttachDevice(0, mDevice.get());
    }
    // A blank card of count sectors, formatted by the layer; false when the format refused it.
    bool Format(uint32_t count) {
        Insert(count);
        return FatFormat(0) == 1;
    }

    void TearDown() override {
        FatShutdownVolume(0);
        FatAttachDevice(0, nullptr);
    }

    std::string Sector(uint32_t n) {
        std::ifstream in(mImage, std::ios::binary);
        in.seekg(int64_t{n} * 512);
        std::string data(512, '\0');
        in.read(data.data(), 512);
        return data;
    }

    // The partition copied out, whole or only the volume's metadata into a sparse file of the
    // partition's size (the rest of a fresh card is zeros).
    std::string CopyPartition(bool whole = false) {
        const std::string mbr = Sector(0);
        const uint32_t start = _U32(mbr, 446 + 8), length = _U32(mbr, 446 + 12);
        const std::string boot = Sector(start);
        const uint32_t metadata = whole ? length : 1 + 2 * _U16(boot, 22) + 32;
        const std::string part = mDir / "part.img";
        RunTool("rm -f '" + part + "'; truncate -s " + std::to_string(uint64_t{length} * 512) +
                " '" + part + "' && dd if='" + mImage + "' of='" + part +
                "' bs=512 skip=" + std::to_string(start) + " count=" + std::to_string(metadata) +
                " conv=notrunc status=none");
        return part;
    }

    tTempDir mDir;
    std::string mImage;
    std::unique_ptr<tImageSectorDevice> mDevice;
};

TEST_F(FatFormatTest, ACardOf32768SectorsGetsTheFat12Layout) {
    ASSERT_TRUE(Format(32768)) << FatGetError();
    const std::string mbr = Sector(0);
    const uint8_t* entry = reinterpret_cast<const uint8_t*>(mbr.data()) + 446;
    EXPECT_EQ(entry[0], 0x80);
    EXPECT_EQ(entry[4], 1);    // FAT12
    EXPECT_EQ(entry[5], 1);    // end head
    EXPECT_EQ(entry[6], 96);   // end sector byte
    EXPECT_EQ(entry[7], 254);  // end cylinder 510
    EXPECT_EQ(_U32(mbr, 446 + 8), 32u);
    EXPECT_EQ(_U32(mbr, 446 + 12), 32672u);
    EXPECT_EQ(_U16(mbr, 510), 0xAA55u);
    const std::string boot = Sector(32);
    EXPECT_EQ(boot.substr(3, 8), "MSDOS5.0");
    EXPECT_EQ(static_cast<uint8_t>(boot[13]), 8);
    EXPECT_EQ(_U16(boot, 17), 512u);
    EXPECT_EQ(_U16(boot, 19), 32672u);
    EXPECT_EQ(_U16(boot, 22), 12u);
    EXPECT_EQ(_U32(boot, 28), 32u);
    EXPECT_EQ(boot.substr(43, 11), "DODEVI     ");
    EXPECT_EQ(boot.substr(54, 8), "FAT12   ");
    EXPECT_EQ(FsckFaults(CopyPartition()), "");
    // The label stands in the root folder as well, where other systems read it.
    EXPECT_NE(RunTool("mlabel -s -i '" + mImage + "@@16384' ::").find("DODEVI"), std::string::npos);
}

TEST_F(FatFormatTest, ACardOf131072SectorsGetsFat16WithPartitionType6) {
    ASSERT_TRUE(Format(131072));
    EXPECT_EQ(static_cast<uint8_t>(Sector(0)[446 + 4]), 6);
    EXPECT_EQ(Sector(32).substr(54, 8), "FAT16   ");
    EXPECT_EQ(FsckFaults(CopyPartition()), "");
}

TEST_F(FatFormatTest, EverySizeMountsWithTheTypeItWasWrittenWith) {
    struct tCase {
        uint32_t sectors;
        int32_t sectorsPerCluster;
    };
    // Around the FAT12/FAT16 boundary (cylinders 511 to 516 of 64 sectors) and each change
    // of cluster size.
    const tCase kCases[] = {
        {511 * 64, 8}, {512 * 64, 8}, {513 * 64, 8}, {514 * 64, 8}, {515 * 64, 8},
        {516 * 64, 8}, {262144, 8},   {524288, 8},   {524352, 16},  {1048576, 16},
        {1048640, 32}, {2097152, 32}, {2097216, 64}, {4190208, 64}, {4096, 8},
    };
    for (const tCase& c : kCases) {
        ASSERT_TRUE(Format(c.sectors)) << c.sectors;
        const std::string boot = Sector(32);
        EXPECT_EQ(static_cast<uint8_t>(boot[13]), c.sectorsPerCluster) << c.sectors;
        tFatVolume volume;
        ASSERT_EQ(volume.Mount(mDevice.get()), kFatOk) << c.sectors;
        const std::string written = boot.substr(54, 8);
        EXPECT_EQ(written, volume.Type() == tFatVolume::kFat12 ? "FAT12   " : "FAT16   ")
            << c.sectors;
        volume.Release();
        EXPECT_EQ(FsckFaults(CopyPartition()), "") << c.sectors;
        const std::string info =
            RunTool("minfo -i '" + mImage + "@@" + std::to_string(32 * 512) + "' ::");
        EXPECT_NE(info.find("cluster size: " + std::to_string(c.sectorsPerCluster) + " sectors"),
                  std::string::npos)
            << info;
        EXPECT_NE(info.find("disk type=\"" + written + "\""), std::string::npos) << info;
        EXPECT_NE(info.find("disk label=\"DODEVI     \""), std::string::npos) << info;
    }
}

TEST_F(FatFormatTest, CardsTooLargeForFat16AreRefusedUntouched) {
    for (uint32_t sectors : {4194304u, 8388608u}) {
        EXPECT_FALSE(Format(sectors)) << sectors;
        EXPECT_EQ(Sector(0), std::string(512, '\0'));
    }
}

// The check a format makes first answers as the format would, with its error, and writes
// nothing: too small a card, one that fits, and one too large for FAT16.
TEST_F(FatFormatTest, CanFormatAnswersAsTheFormatWouldWithoutWriting) {
    const struct {
        uint32_t sectors;
        int32_t answer;
        int16_t error;
    } cases[] = {{100, 0, kFatNoSpace}, {20000, 1, kFatOk}, {4194304, 0, kFatNoSpace}};
    for (const auto& c : cases) {
        Insert(c.sectors);
        EXPECT_EQ(FatCanFormat(0), c.answer) << c.sectors;
        EXPECT_EQ(FatGetError(), c.error) << c.sectors;
        // Every sector a format writes lies in the card's first 4 MiB.
        int status = -1;
        const uint64_t checked = std::min<uint64_t>(uint64_t{c.sectors} * 512, 4 << 20);
        RunTool("cmp -s -n " + std::to_string(checked) + " '" + mImage + "' /dev/zero", &status);
        EXPECT_EQ(status, 0) << c.sectors << ": the card is no longer blank";
        EXPECT_EQ(FatFormat(0), c.answer) << c.sectors;
    }
    EXPECT_EQ(FatCanFormat(1), 0);
    EXPECT_EQ(FatGetError(), kFatNoVolume);
}

TEST_F(FatFormatTest, TheFormattedCardTakesFiles) {
    ASSERT_TRUE(Format(20000));
    ASSERT_EQ(FatMakeDir("A:\\Maps"), 1);
    ASSERT_TRUE(FatWriteAll("A:\\Maps\\Some Map File.qv7", TestBytes(1, 100000)));
    FatShutdownVolume(0);
    EXPECT_EQ(FsckFaults(CopyPartition(true)), "");
    const std::string image = mImage + "@@16384";
    EXPECT_EQ(MtoolsTree(image), (std::set<std::string>{"MAPS/", "MAPS/Some Map File.qv7"}));
    const std::string out = mDir / "map.qv7";
    RunTool("mcopy -n -i '" + image + "' '::/MAPS/Some Map File.qv7' '" + out + "'");
    EXPECT_TRUE(ReadHostFile(out) == TestBytes(1, 100000));
}

TEST_F(FatFormatTest, OnlyVolumeZeroOfAMemoryCardIsFormatted) {
    mImage = mDir / "card.img";
    RunTool("truncate -s 16M '" + mImage + "'");
    EXPECT_EQ(FatFormat(1), 0);
    EXPECT_EQ(FatGetError(), kFatNoVolume);
    tImageSectorDevice hostDrive(mImage, tStorageDevice::kKindHostDrive);
    hostDrive.Mount();
    FatAttachDevice(0, &hostDrive);
    EXPECT_EQ(FatFormat(0), 0);
    EXPECT_EQ(FatGetError(), kFatBadDevice);
    FatAttachDevice(0, nullptr);
}

}  // namespace
