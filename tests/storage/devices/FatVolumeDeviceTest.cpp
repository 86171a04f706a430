// The FAT volume device end to end: the simulated SPI card, the device's file table and the
// FAT layer, checked against mkfs.fat, mtools and fsck.fat.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>

#include "SpiCardSupport.h"
#include "base/text/Char16.h"
#include "storage/fat/FatFileSystem.h"

namespace {

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    return text;
}

std::set<std::string> LowerSet(const std::set<std::string>& names) {
    std::set<std::string> out;
    for (const std::string& name : names) out.insert(Lower(name));
    return out;
}

std::string Narrow(const tString& text) {
    std::string out;
    for (int32_t i = 0; i < text.Length(); ++i)
        out.push_back(static_cast<char>(tChar16::Code(text.At(i))));
    return out;
}

class FatVolumeDeviceTest : public ::testing::Test, public tSpiCardFixture {
protected:
    void SetUp() override {
        if (!FatToolsPresent()) GTEST_SKIP() << "dosfstools and mtools are not installed";
    }

    // Writes a new file through the device as the storage manager does: sector-size blocks,
    // the file extended before each block that lies beyond its reserved size.
    int16_t WriteFile(tFatVolumeDevice& device, const std::string& name, const std::string& data,
                      int32_t kind = 0) {
        int16_t index = -1;
        EXPECT_EQ(device.CreateFile(77, tString(name.c_str()), 0, 0x20, kind, int32_t(data.size()),
                                    index),
                  0)
            << name;
        if (index < 0) return index;
        const int32_t sector = device.SectorSize();
        for (size_t offset = 0; offset < data.size(); offset += size_t(sector)) {
            if (int32_t(offset) >= device.GetFileSize(index)) {
                EXPECT_TRUE(device.ExtendFile(index));
            }
            std::string block = data.substr(offset, size_t(sector));
            block.resize(size_t(sector), '\0');
            device.WriteBlock(index, int32_t(offset),
                              reinterpret_cast<const uint8_t*>(block.data()));
        }
        device.CloseFileForWrite(index, int32_t(data.size()));
        return index;
    }

    bool ReadFile(tFatVolumeDevice& device, int16_t index, std::string& data) {
        data.clear();
        if (!device.OpenFile(index)) return false;
        const int32_t size = device.GetFileSize(index);
        bool ok = true;
        for (int32_t offset = 0; offset < size && ok; offset += device.SectorSize()) {
            const uint8_t* block = device.ReadBlock(index, offset);
            ok = block != nullptr;
            if (ok)
                data.append(reinterpret_cast<const char*>(block),
                            size_t(std::min<int32_t>(device.SectorSize(), size - offset)));
        }
        device.CloseFile(index);
        return ok;
    }

    int16_t Find(tFatVolumeDevice& device, const std::string& name) {
        for (int16_t i = 0; i < device.FileCount(); ++i) {
            tString shown;
            if (device.IsFileListed(i) &&
                Lower(Narrow(device.GetFileName(shown, i))) == Lower(name))
                return i;
        }
        return -1;
    }

    // The first partition of the image copied out (the whole image when it has none).
    std::string Partition(const std::string& image) {
        const std::string bytes = ReadHostFile(image);
        const auto* b = reinterpret_cast<const uint8_t*>(bytes.data());
        std::string part = mDir / "part.img";
        if (uint8_t(b[510]) == 0x55 && uint8_t(b[511]) == 0xAA && b[0x1C2] != 0) {
            const uint32_t start =
                b[0x1C6] | b[0x1C7] << 8 | b[0x1C8] << 16 | uint32_t(b[0x1C9]) << 24;
            const uint32_t count =
                b[0x1CA] | b[0x1CB] << 8 | b[0x1CC] << 16 | uint32_t(b[0x1CD]) << 24;
            WriteHostFile(part, bytes.substr(size_t(start) * 512, size_t(count) * 512));
        } else {
            WriteHostFile(part, bytes);
        }
        return part;
    }
};

TEST_F(FatVolumeDeviceTest, FormatCreateWriteCopyRenameGiveACleanVolume) {
    tTestCardReader& card = InsertBlankCard(8 << 20);
    EXPECT_TRUE(card.Present());
    EXPECT_FALSE(card.Formatted());
    ASSERT_EQ(card.FormatVolume(tString("MYCARD")), 0);
    EXPECT_TRUE(card.FatMode());
    EXPECT_EQ(card.FileCount(), 1024);
    tString label;
    EXPECT_EQ(Narrow(card.GetVolumeName(label)), "Mycard");

    const std::string notes = TestBytes(1, 1000);
    const std::string big = TestBytes(2, 70000);
    const std::string chart = TestBytes(3, 3000);
    WriteFile(card, "Notes.txt", notes);
    const int16_t bigIndex = WriteFile(card, "Big.qv7", big, 10);
    WriteFile(card, "Sea.nav", chart, 12);
    EXPECT_EQ(card.GetFileKind(bigIndex), 10);

    std::string read;
    ASSERT_TRUE(ReadFile(card, bigIndex, read));
    EXPECT_TRUE(read == big);
    WriteFile(card, "Copy.qv7", read);
    EXPECT_EQ(card.RenameFile(Find(card, "Notes.txt"), tString("Renamed.txt")), 0);
    EXPECT_EQ(card.RenameFile(Find(card, "Renamed.txt"), tString("copy.QV7")), 6);
    EXPECT_EQ(card.RenameFile(Find(card, "Sea.nav"), tString("Other.nav")), 3);
    EXPECT_EQ(card.DeleteFile(Find(card, "Sea.nav")), 3);
    EXPECT_EQ(card.FormatVolume(tString("X")), 3);  // a chart file keeps the volume
    RemoveCard();

    const std::string part = Partition(mImage);
    EXPECT_EQ(FsckFaults(part), "");
    EXPECT_EQ(LowerSet(MtoolsTree(part)),
              (std::set<std::string>{"big.qv7", "copy.qv7", "renamed.txt", "seachart/",
                                     "seachart/charts/", "seachart/charts/sea.nav"}));
    const std::map<std::string, std::string> expected = {{"Big.qv7", big},
                                                         {"Copy.qv7", big},
                                                         {"Renamed.txt", notes},
                                                         {"SeaChart/Charts/Sea.nav", chart}};
    for (const auto& [name, bytes] : expected) {
        RunTool("mcopy -n -i '" + part + "' '::/" + name + "' '" + (mDir / "out") + "'");
        EXPECT_TRUE(ReadHostFile(mDir / "out") == bytes) << name;
    }
    EXPECT_NE(RunTool("mlabel -s -i '" + part + "' ::").find("MYCARD"), std::string::npos);
}

// Every reason to refuse a format is found before the first sector is written: the card an
// mkfs.fat made (no label) stays byte for byte as it was, files and all.
TEST_F(FatVolumeDeviceTest, ARefusedFormatLeavesTheCardByteForByte) {
    const struct {
        const char* name;
        const char* label;
        bool chart;
        bool writeProtected;
        int32_t result;
    } cases[] = {
        {"a chart file on the card", "NEW", true, false, tStorageDevice::kFormatChartFiles},
        {"an empty label", "", false, false, tStorageDevice::kFormatBadLabel},
        {"a label of blanks", "   ", false, false, tStorageDevice::kFormatBadLabel},
        {"a full stop in the label", "MY.CARD", false, false, tStorageDevice::kFormatBadLabel},
        {"a write-protected card", "NEW", false, true, tStorageDevice::kFormatWriteProtected},
    };
    for (const auto& c : cases) {
        mImage = mDir / "card.img";
        RunTool("rm -f '" + mImage + "'; mkfs.fat -C '" + mImage + "' 8192");
        WriteHostFile(mDir / "in", TestBytes(8, 3000));
        RunTool("mcopy -i '" + mImage + "' '" + (mDir / "in") + "' ::/CITY.QV7");
        if (c.chart) RunTool("mcopy -i '" + mImage + "' '" + (mDir / "in") + "' ::/SEA.NAV");
        const std::string before = ReadHostFile(mImage);
        tTestCardReader& card = InsertCard(mImage);
        ASSERT_TRUE(card.FatMode()) << c.name;
        card.Port().Card().writeProtected = c.writeProtected;
        const int64_t writes = card.Port().Card().blockWrites;
        EXPECT_EQ(card.FormatVolume(tString(c.label)), c.result) << c.name;
        EXPECT_EQ(card.Port().Card().blockWrites, writes) << c.name;
        EXPECT_GE(Find(card, "City.qv7"), 0) << c.name;
        RemoveCard();
        EXPECT_TRUE(ReadHostFile(mImage) == before) << c.name << ": the card changed";
    }
}

// A card an mkfs.fat made without a label formats with the label given and lists no files.
TEST_F(FatVolumeDeviceTest, AnUnlabelledToolMadeCardFormatsWithTheLabelGiven) {
    mImage = mDir / "card.img";
    RunTool("mkfs.fat -C '" + mImage + "' 16384");
    WriteHostFile(mDir / "in", TestBytes(9, 5000));
    RunTool("mcopy -i '" + mImage + "' '" + (mDir / "in") + "' ::/CITY.QV7");
    tTestCardReader& card = InsertCard(mImage);
    tString label;
    EXPECT_EQ(Narrow(card.GetVolumeName(label)), "");
    ASSERT_EQ(card.FormatVolume(tString("Card 1")), tStorageDevice::kFormatDone);
    EXPECT_EQ(Find(card, "City.qv7"), -1);
    EXPECT_EQ(Narrow(card.GetVolumeName(label)), "Card 1");
    RemoveCard();
    const std::string part = Partition(mImage);
    EXPECT_EQ(FsckFaults(part), "");
    EXPECT_EQ(MtoolsTree(part), std::set<std::string>{});
    EXPECT_NE(RunTool("mlabel -s -i '" + part + "' ::").find("CARD 1"), std::string::npos);
}

TEST_F(FatVolumeDeviceTest, FilesOfAToolMadeVolumeReadAsMtoolsReadsThem) {
    mImage = mDir / "card.img";
    RunTool("mkfs.fat -C -n TOOLS '" + mImage + "' 8192");
    const std::string img = "-i '" + mImage + "' ";
    std::map<std::string, std::string> files = {
        {"ROOT.TXT", TestBytes(4, 513)}, {"maps/Long file name.qv7", TestBytes(5, 40000)},
        {"maps/deep/EMPTY.DAT", ""},     {"SEACHART/CHARTS/ANY.DAT", TestBytes(6, 1024)},
        {"x.NV2", TestBytes(7, 10)},
    };
    RunTool("mmd " + img + "::/maps ::/maps/deep ::/SEACHART ::/SEACHART/CHARTS");
    for (const auto& [name, bytes] : files) {
        WriteHostFile(mDir / "in", bytes);
        RunTool("mcopy " + img + "'" + (mDir / "in") + "' '::/" + name + "'");
    }
    tTestCardReader& card = InsertCard(mImage);
    ASSERT_TRUE(card.FatMode());
    tString label;
    EXPECT_EQ(Narrow(card.GetVolumeName(label)), "Tools");
    int listed = 0;
    for (const auto& [name, bytes] : files) {
        const std::string leaf = name.substr(name.rfind('/') + 1);
        const int16_t index = Find(card, leaf);
        ASSERT_GE(index, 0) << name;
        ++listed;
        RunTool("mcopy -n " + img + "'::/" + name + "' '" + (mDir / "out") + "'");
        std::string read;
        ASSERT_TRUE(ReadFile(card, index, read)) << name;
        EXPECT_TRUE(read == ReadHostFile(mDir / "out")) << name;
        EXPECT_TRUE(read == bytes) << name;
    }
    EXPECT_EQ(card.GetFileKind(Find(card, "ANY.DAT")), 12);
    EXPECT_EQ(card.GetFileKind(Find(card, "x.NV2")), 12);
    EXPECT_EQ(card.GetFileKind(Find(card, "Long file name.qv7")), 10);
    tString shown;
    EXPECT_EQ(Narrow(card.GetFileName(shown, Find(card, "ROOT.TXT"))), "Root.txt");
}

TEST_F(FatVolumeDeviceTest, FolderPointingBackAtItsParentIsScannedOnce) {
    mImage = mDir / "card.img";
    RunTool("mkfs.fat -C '" + mImage + "' 8192");
    RunTool("mmd -i '" + mImage + "' ::/OUTER ::/OUTER/LOOP");
    WriteHostFile(mDir / "in", "payload");
    RunTool("mcopy -i '" + mImage + "' '" + (mDir / "in") + "' ::/OUTER/FILE.TXT");
    std::string bytes = ReadHostFile(mImage);
    const size_t outer = bytes.find("OUTER      \x10");
    const size_t loop = bytes.find("LOOP       \x10");
    ASSERT_NE(outer, std::string::npos);
    ASSERT_NE(loop, std::string::npos);
    bytes[loop + 26] = bytes[outer + 26];  // LOOP now holds OUTER's own entries
    bytes[loop + 27] = bytes[outer + 27];
    WriteHostFile(mImage, bytes);

    tTestCardReader& card = InsertCard(mImage);
    ASSERT_TRUE(card.FatMode());
    int count = 0;
    for (int16_t i = 0; i < card.FileCount(); ++i) count += card.IsFileListed(i) ? 1 : 0;
    EXPECT_EQ(count, 1);
}

// A 200-sector card with folders D\D\...\D, ten deep, a file in each, and two more entries E
// and F in every folder pointing at its sub-folder D: 3^10 paths reach the deepest folder.
class FatSharedFolderTest : public FatVolumeDeviceTest {
protected:
    static constexpr int kLevels = 10;

    void MakeCard() {
        mImage = mDir / "card.img";
        RunTool("mkfs.fat -C '" + mImage + "' 100");
        const std::string img = "-i '" + mImage + "' ";
        std::string folder = "::";
        for (int level = 0; level < kLevels; ++level) {
            WriteHostFile(mDir / "in", "level " + std::to_string(level));
            RunTool("mcopy " + img + "'" + (mDir / "in") + "' '" + folder + "/LEVEL" +
                    std::to_string(level) + ".TXT'");
            folder += "/D";
            RunTool("mmd " + img + "'" + folder + "'");
        }
        WriteHostFile(mDir / "in", "deepest");
        RunTool("mcopy " + img + "'" + (mDir / "in") + "' '" + folder + "/DEEP.TXT'");
        std::string bytes = ReadHostFile(mImage);
        int shared = 0;
        for (size_t at = 0; at + 32 <= bytes.size(); at += 32) {
            if (bytes.compare(at, 12, std::string("D          \x10", 12)) != 0) continue;
            const std::string entry = bytes.substr(at, 32);
            const size_t sectorEnd = (at / 512 + 1) * 512;
            for (const char name : {'E', 'F'}) {
                size_t free = at + 32;
                while (free < sectorEnd && bytes[free] != 0) free += 32;
                ASSERT_LT(free, sectorEnd);
                bytes.replace(free, 32, entry);
                bytes[free] = name;
            }
            ++shared;
        }
        ASSERT_EQ(shared, kLevels);
        WriteHostFile(mImage, bytes);
    }
};

TEST_F(FatSharedFolderTest, MountScansEachFolderOnceAndListsEachFileOnce) {
    MakeCard();
    RunTool("mcopy -n -i '" + mImage + "' ::/LEVEL0.TXT '" + (mDir / "out") + "'");
    tTestCardReader& card = InsertCard(mImage);
    ASSERT_TRUE(card.FatMode());
    std::map<std::string, int> listed;
    for (int16_t i = 0; i < card.FileCount(); ++i) {
        tString shown;
        if (card.IsFileListed(i)) ++listed[Narrow(card.GetFileName(shown, i))];
    }
    std::map<std::string, int> expected = {{"Deep.txt", 1}};
    for (int level = 0; level < kLevels; ++level)
        expected["Level" + std::to_string(level) + ".txt"] = 1;
    EXPECT_EQ(listed, expected);

    // The FAT layer's own walks on the same card: a path through the shared folders, the
    // listing of a shared folder, and the free space.
    std::string path = "A:\\";
    for (int level = 0; level < kLevels; ++level) path += std::string(1, "DEF"[level % 3]) + "\\";
    std::string data;
    ASSERT_TRUE(FatReadAll(path + "DEEP.TXT", data));
    EXPECT_EQ(data, "deepest");
    tFatFind find;
    std::set<std::string> names;
    for (int32_t found = FatFindFirst(find, "A:\\F\\E\\*.*"); found; found = FatFindNext(find))
        names.insert(std::string(find.name, strnlen(find.name, 8)));
    FatFindDone(find);
    EXPECT_EQ(names, (std::set<std::string>{".       ", "..      ", "LEVEL2  ", "D       ",
                                            "E       ", "F       "}));
    // mdir ends with the free bytes, digits grouped by blanks.
    const std::string mdir = RunTool("mdir -i '" + mImage + "' ::");
    std::string digits;
    for (size_t at = mdir.rfind("bytes free"); at > 0 && !std::isalpha(mdir[at - 1]); --at)
        if (std::isdigit(static_cast<unsigned char>(mdir[at - 1])))
            digits.insert(0, 1, mdir[at - 1]);
    ASSERT_FALSE(digits.empty()) << mdir;
    EXPECT_EQ(FatFreeSpace(0), std::stoull(digits));
    EXPECT_EQ(card.FreeBytes(), FatFreeSpace(0));
}

TEST_F(FatSharedFolderTest, AFolderGraphBeyondTheCardsClustersStopsTheWalk) {
    // 400 root entries point at one folder on a card of some 40 clusters; a sound folder
    // made after them is no longer reached, while everything found before stays listed.
    mImage = mDir / "card.img";
    RunTool("mkfs.fat -C -r 512 '" + mImage + "' 100");
    const std::string img = "-i '" + mImage + "' ";
    RunTool("mmd " + img + "::/SHARED");
    WriteHostFile(mDir / "in", "x");
    RunTool("mcopy " + img + "'" + (mDir / "in") + "' ::/SHARED/INSIDE.TXT");
    RunTool("mcopy " + img + "'" + (mDir / "in") + "' ::/ROOT.TXT");
    std::string bytes = ReadHostFile(mImage);
    const size_t at = bytes.find("SHARED     \x10");
    ASSERT_NE(at, std::string::npos);
    const std::string entry = bytes.substr(at, 32);
    size_t free = at;
    for (int n = 0; n < 400; ++n) {
        while (bytes[free] != 0) free += 32;
        const std::string name = "D" + std::to_string(1000 + n).substr(1);
        bytes.replace(free, 32, entry);
        bytes.replace(free, 4, name);
    }
    WriteHostFile(mImage, bytes);
    RunTool("mmd " + img + "::/LATE");
    RunTool("mcopy " + img + "'" + (mDir / "in") + "' ::/LATE/LATE.TXT");

    tTestCardReader& card = InsertCard(mImage);
    ASSERT_TRUE(card.FatMode());
    std::map<std::string, int> listed;
    for (int16_t i = 0; i < card.FileCount(); ++i) {
        tString shown;
        if (card.IsFileListed(i)) ++listed[Narrow(card.GetFileName(shown, i))];
    }
    EXPECT_EQ(listed, (std::map<std::string, int>{{"Inside.txt", 1}, {"Root.txt", 1}}));
    std::string data;
    EXPECT_TRUE(FatReadAll("A:\\LATE\\LATE.TXT", data));
}

TEST_F(FatVolumeDeviceTest, ReadWithEveryHandleHeldByOpenFilesFailsAtOnce) {
    tTestCardReader& card = InsertBlankCard(8 << 20);
    ASSERT_EQ(card.FormatVolume(tString("H")), 0) << FatGetError();
    std::vector<int16_t> files;
    for (int i = 0; i < 20; ++i)
        files.push_back(WriteFile(card, "F" + std::to_string(i) + ".TXT", "data"));
    for (int i = 0; i < 19; ++i) {
        ASSERT_TRUE(card.OpenFile(files[size_t(i)]));
        ASSERT_NE(card.ReadBlock(files[size_t(i)], 0), nullptr) << i;
    }
    EXPECT_EQ(tFatVolumeDevice::HeldHandles(), 19);
    ASSERT_TRUE(card.OpenFile(files[19]));
    EXPECT_EQ(card.ReadBlock(files[19], 0), nullptr);
    card.CloseFile(files[0]);
    const uint8_t* block = card.ReadBlock(files[19], 0);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(std::memcmp(block, "data", 4), 0);
    EXPECT_EQ(tFatVolumeDevice::HeldHandles(), 19);
    for (int16_t index : files) card.CloseFile(index);
    RemoveCard();
    EXPECT_EQ(tFatVolumeDevice::HeldHandles(), 0);
}

TEST_F(FatVolumeDeviceTest, CreateRefusesBadAndTakenNames) {
    tTestCardReader& card = InsertBlankCard(8 << 20);
    int16_t index = 0;
    EXPECT_EQ(card.CreateFile(1, tString("A.TXT"), 0, 0, 4, 0, index), 4);  // not formatted
    EXPECT_EQ(index, -1);
    ASSERT_EQ(card.FormatVolume(tString("N")), 0);
    WriteFile(card, "Taken.txt", "x");
    struct tCase {
        const char* name;
        int32_t result;
    };
    constexpr tCase kCases[] = {{"", 5},        {".", 5},         {"..", 5},
                                {"a/b.txt", 5}, {"a\\b.txt", 5},  {"a:b", 5},
                                {"a*.txt", 5},  {"TAKEN.TXT", 8}, {"ok name_1~{}.txt", 0}};
    for (const tCase& c : kCases) {
        EXPECT_EQ(card.CreateFile(1, tString(c.name), 0, 0, 4, 0, index), c.result) << c.name;
        if (index >= 0) card.CloseFileForWrite(index, 0);
    }
}

}  // namespace

namespace {

TEST_F(FatVolumeDeviceTest, CardRemovedWithAFileOpenForWritingLeavesACleanVolume) {
    tTestCardReader& card = InsertBlankCard(8 << 20);
    ASSERT_EQ(card.FormatVolume(tString("OPEN")), 0);
    int16_t index = -1;
    ASSERT_EQ(card.CreateFile(1, tString("Open.txt"), 0, 0x20, 4, 0, index), 0);
    const std::string block = TestBytes(11, 512);
    card.WriteBlock(index, 0, reinterpret_cast<const uint8_t*>(block.data()));
    RemoveCard();
    EXPECT_EQ(tFatVolumeDevice::HeldHandles(), 0);
    const std::string part = Partition(mImage);
    EXPECT_EQ(FsckFaults(part), "");
    RunTool("mcopy -n -i '" + part + "' ::/Open.txt '" + (mDir / "out") + "'");
    EXPECT_TRUE(ReadHostFile(mDir / "out") == block);
}

}  // namespace
