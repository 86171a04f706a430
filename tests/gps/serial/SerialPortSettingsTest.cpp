// Records 20 and 19: the stream forms, the defaults written back, and stored indexes outside
// their tables.
#include <gtest/gtest.h>

#include "gps/serial/BeaconSettings.h"
#include "gps/serial/SerialPortSettings.h"
#include "support/MemorySettings.h"

namespace {

using tBytes = std::vector<uint8_t>;

TEST(SerialPortSettings, StreamFormHoldsTheFieldsInOrder) {
    testsupport::tConnectedMemorySettings store;
    tSerialPortSettings settings;
    settings.mBaudIndex = 5;
    settings.mNmeaOutput = true;
    settings.mStarlinkDgps = true;
    settings.mNmeaPaceIndex = 1;
    settings.mNmeaGpsInput = true;
    settings.mSpareFlag9 = true;
    settings.mSpareFlag10 = true;
    SaveSerialPortSettings(settings);
    EXPECT_EQ(store.Record(20), (tBytes{5, 0, 1, 0, 1, 1, 0, 0, 0, 0, 0, 0, 1, 1, 0, 1}));
    const tSerialPortSettings read = LoadSerialPortSettings();
    EXPECT_EQ(read.mBaudIndex, 5);
    EXPECT_TRUE(read.mStarlinkDgps && read.mNmeaGpsInput && read.mSpareFlag9 && read.mSpareFlag10);
    EXPECT_EQ(read.mNmeaPaceIndex, 1);
}

TEST(SerialPortSettings, MissingOrShortRecordIsCompletedWithTheDefaults) {
    testsupport::tConnectedMemorySettings store;
    const tSerialPortSettings defaults = LoadSerialPortSettings();
    EXPECT_EQ(defaults.mBaudIndex, 2);
    EXPECT_EQ(defaults.mNmeaPaceIndex, 3);
    EXPECT_EQ(store.Record(20), (tBytes{2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    store.Record(20) = {7, 0, 1};
    const tSerialPortSettings shortRecord = LoadSerialPortSettings();
    EXPECT_EQ(shortRecord.mBaudIndex, 7);
    EXPECT_TRUE(shortRecord.mNmeaOutput);
    EXPECT_EQ(store.Record(20).size(), 16u);

    const tBeaconSettings beacon = LoadBeaconSettings();
    EXPECT_EQ(beacon.mNmeaSentences, -1);
    EXPECT_EQ(store.Record(19).size(), 11u);
}

// Both indexes pick table entries (the baud rate here, the pacing divider in EventGenerator).
TEST(SerialPortSettings, StoredIndexesOutsideTheirTablesReadAsTheDefaults) {
    testsupport::tConnectedMemorySettings store;
    struct {
        int16_t baud, pace;
        int32_t readBaud, readPace;
    } const cases[] = {
        {40, 9, 2, 3}, {-1, -1, 2, 3}, {10, 7, 10, 7}, {11, 8, 2, 3}, {0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        tSerialPortSettings stored;
        stored.mBaudIndex = c.baud;
        stored.mNmeaPaceIndex = c.pace;
        SaveSerialPortSettings(stored);
        const tSerialPortSettings read = LoadSerialPortSettings();
        EXPECT_EQ(read.mBaudIndex, c.readBaud) << c.baud;
        EXPECT_EQ(read.mNmeaPaceIndex, c.readPace) << c.pace;
        EXPECT_EQ(read.Baud(), tSerialPortSettings::kBaudRates[c.readBaud]);
    }
}

// Record 19's bit-rate index picks one of four rates.
TEST(BeaconSettings, StreamFormAndAStoredBitRateIndexOutsideTheTable) {
    testsupport::tConnectedMemorySettings store;
    tBeaconSettings settings;
    settings.mNmeaSentences = 0x15;
    settings.mAutoTune = true;
    settings.mBitRateIndex = 1;
    settings.mFrequency = 299.0f;  // 0x43958000
    SaveBeaconSettings(settings);
    EXPECT_EQ(store.Record(19), (tBytes{0x15, 0, 0, 0, 1, 1, 0, 0x00, 0x80, 0x95, 0x43}));
    for (const int16_t stored : {-1, 4, 212, 3, 0}) {
        store.Record(19)[5] = static_cast<uint8_t>(stored);
        store.Record(19)[6] = static_cast<uint8_t>(stored >> 8);
        const tBeaconSettings read = LoadBeaconSettings();
        EXPECT_EQ(read.mBitRateIndex, stored >= 0 && stored <= 3 ? stored : 3) << stored;
        EXPECT_TRUE(read.mAutoTune);
        EXPECT_FLOAT_EQ(read.mFrequency, 299.0f);
    }
}

}  // namespace
