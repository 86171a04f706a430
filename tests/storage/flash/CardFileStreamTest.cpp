// Card files read through the storage manager and file streams from a simulated SPI card
// holding a volume made by mkfs.fat and mcopy: every byte matches what mtools reads.
#include <gtest/gtest.h>

#include <map>

#include "base/text/Char16.h"
#include "kernel/memory/Heap.h"
#include "storage/devices/SpiCardSupport.h"
#include "storage/flash/FileStream.h"
#include "storage/flash/StorageManager.h"

namespace {

class CardFileStreamTest : public ::testing::Test, public tSpiCardFixture {
protected:
    void SetUp() override {
        if (!FatToolsPresent()) GTEST_SKIP() << "dosfstools and mtools are not installed";
    }
};

TEST_F(CardFileStreamTest, EveryCardFileReadsAsMtoolsReadsIt) {
    mImage = mDir / "card.img";
    RunTool("mkfs.fat -C '" + mImage + "' 8192");
    const std::map<std::string, std::string> files = {
        {"MAP.QV7", TestBytes(21, 70001)},
        {"sub/Long Name.txt", TestBytes(22, 513)},
        {"EMPTY.TCM", ""},
    };
    RunTool("mmd -i '" + mImage + "' ::/sub");
    for (const auto& [name, bytes] : files) {
        WriteHostFile(mDir / "in", bytes);
        RunTool("mcopy -i '" + mImage + "' '" + (mDir / "in") + "' '::/" + name + "'");
    }
    SetCardReaderImage(mImage);
    tStorageManager manager([](int16_t slot) -> tRefPtr<tStorageDevice> {
        if (slot != 0) return nullptr;
        return tRefPtr<tStorageDevice>(MemNew<tTestCardReader>(int16_t(0), int16_t(0)));
    });
    InstallStorageManager(&manager);
    struct tUninstall {
        ~tUninstall() { InstallStorageManager(nullptr); }
    } uninstall;
    manager.Start();
    int16_t count = 0;
    manager.GetFileCount(count);
    std::map<std::string, int32_t> ids;
    for (int16_t n = 0; n < count; ++n) {
        tFileInfo info;
        if (manager.GetFileInfo(n, info) != 0) continue;
        std::string name;
        for (int32_t i = 0; i < info.name.Length(); ++i)
            name += static_cast<char>(tChar16::Code(info.name.At(i)));
        ids[name] = info.fileId;
    }
    const std::map<std::string, std::string> shown = {
        {"MAP.QV7", "Map.qv7"}, {"sub/Long Name.txt", "Long Name.txt"}, {"EMPTY.TCM", "Empty.tcm"}};
    for (const auto& [name, bytes] : files) {
        ASSERT_EQ(ids.count(shown.at(name)), 1u) << name;
        RunTool("mcopy -n -i '" + mImage + "' '::/" + name + "' '" + (mDir / "out") + "'");
        const std::string expected = ReadHostFile(mDir / "out");
        ASSERT_TRUE(expected == bytes) << name;
        tFileStream stream;
        ASSERT_TRUE(stream.OpenById(ids[shown.at(name)], true)) << name;
        EXPECT_EQ(stream.FileSize(), int32_t(bytes.size()));
        std::string read;
        for (size_t i = 0; i < bytes.size(); ++i) {
            uint8_t byte = 0;
            stream.ReadUInt8(&byte);
            read.push_back(static_cast<char>(byte));
        }
        EXPECT_TRUE(read == expected) << name;
    }
}

}  // namespace
