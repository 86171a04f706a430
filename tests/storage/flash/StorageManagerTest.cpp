#include <gtest/gtest.h>

#include <algorithm>

#include "StorageFixture.h"
#include "base/streams/ByteStream.h"
#include "base/text/Char16.h"
#include "storage/devices/CardFileKind.h"
#include "storage/flash/StorageNotices.h"
#include "storage/store/MapDirectories.h"

namespace {

using StorageManagerTest = tStorageFixture;

TEST_F(StorageManagerTest, FolderBesideTheExecutableIsCataloguedAtStart) {
    WriteFile(mMaps + "/a.QV7", 10);
    WriteFile(mMaps + "/b.txt", 20);
    WriteFile(mMaps + "/seachart/CHARTS/c.001", 30);
    WriteFile(mMaps + "/other/d.txt", 40);  // other sub-folders are not searched
    mManager->AddStatusListener(7, mMailbox->Address());
    mManager->Start();

    EXPECT_EQ(TakeNotices(), (std::vector<std::string>{"14:7"}));
    const std::vector<int32_t> ids = IdsOf(0);
    ASSERT_EQ(ids.size(), 3u);
    std::vector<std::pair<std::string, int32_t>> files;
    for (int32_t id : ids) {
        tFileInfo info;
        ASSERT_EQ(mManager->GetFileInfoById(id, info), 0);
        std::string name;
        for (int32_t i = 0; i < info.name.Length(); ++i)
            name += static_cast<char>(tChar16::Code(info.name.At(i)));
        files.emplace_back(name.substr(mRoot.size()), info.kind * 1000 + info.size);
    }
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<std::pair<std::string, int32_t>>{
                         {"/Maps0/a.QV7", kCardFileMap * 1000 + 10},
                         {"/Maps0/b.txt", kCardFileText * 1000 + 20},
                         {"/Maps0/seachart/CHARTS/c.001", kCardFileVectorChart * 1000 + 30},
                     }));
    tString name;
    mManager->GetDeviceName(0, name);
    EXPECT_TRUE(name == tString("Map directory"));
}

TEST_F(StorageManagerTest, CardInsertExchangeAndRemovalRenumberAndNotify) {
    WriteFile(mMaps + "/m.qv7", 10);
    WriteFile(mCardA + "/a1.qv7", 10);
    WriteFile(mCardA + "/a2.qv7", 10);
    WriteFile(mCardB + "/b1.qv7", 10);
    mManager->Start();
    EXPECT_EQ(IdsOf(0), (std::vector<int32_t>{0}));
    mManager->AddStatusListener(1, mMailbox->Address());
    mManager->AddDeviceListener(2, mMailbox->Address());
    mManager->AddDeviceChangeListener(3, mMailbox->Address());
    // Added after the first status notice: one at once; one device notice for the folder.
    EXPECT_EQ(TakeNotices(), (std::vector<std::string>{"14:1", "19:2:0"}));

    mManager->Poll();
    EXPECT_TRUE(TakeNotices().empty());

    InsertCard(100, mCardA);
    mManager->Poll();
    EXPECT_EQ(TakeNotices(), (std::vector<std::string>{"19:2:1", "14:1"}));
    std::vector<int32_t> card = IdsOf(1);
    std::sort(card.begin(), card.end());
    EXPECT_EQ(card, (std::vector<int32_t>{1, 2}));
    mManager->Poll();
    EXPECT_TRUE(TakeNotices().empty());

    InsertCard(200, mCardB);
    mManager->Poll();
    EXPECT_EQ(TakeNotices(), (std::vector<std::string>{"14:1", "22:3:1", "19:2:1", "14:1"}));
    EXPECT_EQ(IdsOf(1), (std::vector<int32_t>{3}));
    EXPECT_EQ(IdsOf(0), (std::vector<int32_t>{0}));

    RemoveCard();
    mManager->Poll();
    EXPECT_EQ(TakeNotices(), (std::vector<std::string>{"14:1", "22:3:1"}));
    EXPECT_TRUE(IdsOf(1).empty());
    mManager->Poll();
    mManager->Poll();
    EXPECT_TRUE(TakeNotices().empty());
    int32_t kind = 0;
    uint8_t present = 1;
    uint8_t formatted = 0;
    uint64_t capacity = 0;
    uint64_t used = 0;
    int16_t transfer = 0;
    int16_t files = 0;
    ASSERT_EQ(mManager->GetDeviceInfo(1, kind, present, formatted, capacity, used, transfer, files),
              0);
    EXPECT_EQ(kind, tStorageDevice::kKindHostDrive);
    EXPECT_EQ(present, 0);
    EXPECT_EQ(mManager->GetDeviceInfo(2, kind, present, formatted, capacity, used, transfer, files),
              tStorageManager::kBadSlot);
}

TEST_F(StorageManagerTest, ListenersBeforeTheFirstStatusGetNoImmediateNotice) {
    mManager->AddStatusListener(4, mMailbox->Address());
    mManager->AddDeviceListener(5, mMailbox->Address());
    EXPECT_TRUE(TakeNotices().empty());
    InsertCard(9, mCardA);
    mManager->Start();
    // Both devices mounted: device notices in slot order, one status notice.
    EXPECT_EQ(TakeNotices(), (std::vector<std::string>{"19:5:0", "19:5:1", "14:4"}));
    mManager->RemoveStatusListener(4, mMailbox->Address());
    mManager->NotifyStatus();
    EXPECT_TRUE(TakeNotices().empty());
}

TEST_F(StorageManagerTest, FileInfoBeyondTheCatalogueAndUnknownIdsFail) {
    WriteFile(mMaps + "/a.qv7", 10);
    mManager->Start();
    tFileInfo info;
    int16_t count = 0;
    mManager->GetFileCount(count);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(mManager->GetFileInfo(count, info), 1);
    EXPECT_EQ(mManager->GetFileInfo(-1, info), 1);
    EXPECT_EQ(mManager->GetFileInfoById(99, info), 1);
    int16_t slot = -1;
    int16_t index = -1;
    EXPECT_FALSE(mManager->LookupFile(99, slot, index));
}

TEST_F(StorageManagerTest, CreatingWithoutAMediumConsumesNoId) {
    mManager->Start();
    int16_t index = 5;
    const int32_t next = mManager->NextFileId();
    EXPECT_EQ(mManager->CreateCatalogueEntry(1, tString("x.txt"), 0, 0, 4, 0, index),
              tStorageManager::kNoMedium);
    EXPECT_EQ(index, -1);
    EXPECT_EQ(mManager->NextFileId(), next);
    // The folder refuses to create: the id is consumed all the same.
    EXPECT_NE(mManager->CreateCatalogueEntry(0, tString("x.txt"), 0, 0, 4, 0, index), 0);
    EXPECT_EQ(mManager->NextFileId(), next + 1);
}

TEST(CatalogueArray, RemovalMovesTheLastEntryIntoTheGap) {
    tCatalogueArray array;
    for (int32_t i = 0; i < 4; ++i)
        *array.Touch(i) = tCatalogueEntry{i, static_cast<int16_t>(i % 2), 0, 0};
    array.RemoveAt(0);
    EXPECT_EQ(array.Count(), 3);
    EXPECT_EQ(array.At(0)->mFileId, 3);
    array.RemoveAt(2);
    EXPECT_EQ(array.Count(), 2);
    EXPECT_EQ(array.At(1)->mFileId, 1);
    // Growth beyond the capacity keeps the entries and fills the new ones as free.
    array.Touch(20);
    EXPECT_EQ(array.Count(), 21);
    EXPECT_EQ(array.At(0)->mFileId, 3);
    EXPECT_EQ(array.At(10)->mSlot, -1);
}

TEST(CardFileKind, ExtensionsInAnyCase) {
    const struct {
        const char* extension;
        int32_t kind;
    } cases[] = {
        {"nv2", 12}, {"NV2", 12}, {"nV2", 12}, {"qv7", 10}, {"TCM", 10}, {"mp3", 23},
        {"wma", 22}, {"jpeg", 0}, {"", 0},     {"bt5", 1},  {"tuf", 25}, {"001", 12},
        {"usr", 3},  {"bt1", 8},  {"bt2", 7},  {"abc", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetFileKindByExtension(tString(c.extension)), c.kind) << c.extension;
    EXPECT_EQ(GetFileKindOfName(tString("ROUTE.TXT")), 4);
    EXPECT_EQ(GetFileKindOfName(tString("txt")), 0);
}

}  // namespace

namespace {

TEST(MapDirectories, DefaultsAndTheirStreamForm) {
    tString folders[kMapDirectoryCount];
    folders[4] = tString("junk");
    DefaultMapDirectories(folders);
    const char* expected[] = {"maps\\", "maps\\basemaps\\", "maps\\offroad_roads\\", "maps\\topo\\",
                              ""};
    for (int16_t i = 0; i < kMapDirectoryCount; ++i)
        EXPECT_TRUE(folders[i] == tString(expected[i])) << i;
    tByteStream stream;
    folders[4] = tString("charts\\");
    WriteMapDirectories(stream, folders);
    tByteStream back;
    back.SetBuffer(const_cast<uint8_t*>(stream.Data()), stream.WritePosition());
    tString read[kMapDirectoryCount];
    ReadMapDirectories(back, read);
    EXPECT_FALSE(back.EndOfData());
    for (int16_t i = 0; i < kMapDirectoryCount; ++i) EXPECT_TRUE(read[i] == folders[i]) << i;
}

}  // namespace
