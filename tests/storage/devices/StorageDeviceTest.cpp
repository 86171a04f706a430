// The device interface's defaults and the factory's slot table.
#include <gtest/gtest.h>

#include "base/text/String.h"
#include "storage/devices/StorageDeviceFactory.h"
#include "storage/fat/FatClock.h"
#include "storage/fat/ImageSectorDevice.h"

namespace {

TEST(StorageDeviceFactory, SlotsOutsideTheTableGiveNoDevice) {
    for (int16_t slot : {-1, 4, 5, 100}) EXPECT_FALSE(CreateStorageDevice(slot, slot)) << slot;
}

TEST(StorageDeviceFactory, EachSlotGetsTheDeviceOfItsRow) {
    // Slot 4 is beyond the table.
    EXPECT_FALSE(CreateStorageDevice(4, 4));
    tRefPtr<tStorageDevice> reader = CreateStorageDevice(0, 0);
    ASSERT_TRUE(reader);
    EXPECT_EQ(reader->Kind(), tStorageDevice::kKindSpiCard);
    for (int16_t slot : {1, 2}) {
        tRefPtr<tStorageDevice> device = CreateStorageDevice(slot, slot);
        ASSERT_TRUE(device) << slot;
        EXPECT_EQ(device->Kind(), tStorageDevice::kKindHostDrive);
        EXPECT_EQ(device->Slot(), slot);
    }
    tRefPtr<tStorageDevice> demo = CreateStorageDevice(3, 3);
    ASSERT_TRUE(demo);
    EXPECT_EQ(demo->Kind(), tStorageDevice::kKindDemoRom);
}

TEST(StorageDevice, BaseOperationsHaveTheirDefaults) {
    tImageSectorDevice device("/nonexistent/card.img");
    EXPECT_EQ(device.CheckFileName(tString("ANY NAME.TXT")), 0);
    EXPECT_EQ(device.FormatBlockTable(tString("x")), 4);
    EXPECT_TRUE(device.OpenFile(0));
    EXPECT_TRUE(device.OpenFileForWrite(-1));
    EXPECT_EQ(device.EnableWrite(0x12345678), 0);
    int32_t format = -1;
    EXPECT_EQ(device.GetVolumeFormat(format), tStorageDevice::kFormatHostFiles);
    EXPECT_EQ(format, tStorageDevice::kFormatHostFiles);
    tDeviceInfo info;
    info.cardDetailsValid = 1;
    device.GetCardInfo(info);
    EXPECT_EQ(info.cardDetailsValid, 0);
    EXPECT_FALSE(device.Present());
    EXPECT_FALSE(device.Formatted());
    EXPECT_EQ(device.FileCount(), 0);
    EXPECT_EQ(device.FreeBytes(), 0u);
    EXPECT_EQ(device.GetTransferSize(), device.SectorSize());
}

TEST(FatClock, StampsInFatFieldsAndConvertsToSecondsSince2000) {
    FatSetClock(0, 0, 0, 1, 1, 2000);
    EXPECT_EQ(FatClockTime(), 0);
    EXPECT_EQ(FatClockDate(), 1 + 1 * 32 + 20 * 512);
    FatSetClock(59, 30, 13, 14, 12, 2026);
    EXPECT_EQ(FatClockTime(), 29 + 30 * 32 + 13 * 2048);
    EXPECT_EQ(FatClockDate(), 14 + 12 * 32 + 46 * 512);
    EXPECT_EQ(FatStampToSeconds(FatClockDate(), FatClockTime()) % 86400, 13 * 3600 + 30 * 60 + 58);
    FatSetClockSeconds(86400 * 366 + 3723);  // 2001-01-01 01:02:03
    EXPECT_EQ(FatClockDate(), 1 + 32 + 21 * 512);
    EXPECT_EQ(FatClockTime(), 1 + 2 * 32 + 1 * 2048);
    // Years outside what a FAT date holds are brought into range.
    FatSetClock(0, 0, 0, 1, 1, 1970);
    EXPECT_EQ(FatClockDate() >> 9, 0);
    FatSetClock(0, 0, 0, 1, 1, 2000);
}

}  // namespace
