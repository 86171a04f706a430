/*
 * Checks how map settings are saved and loaded, using an in-memory store: object options and data
 * choice are kept per map index, the linked flag just once. Each test builds its own connected
 * store first, then calls the load and save functions and looks at the loaded values, the raw
 * bytes or the number of writes. A load can write as well: when the record is absent or too short,
 * the complete record goes back to the store with defaults filled in.
 */
#include <gtest/gtest.h>

#include <vector>

#include "map/settings/MapSettingsRecords.h"
#include "support/MemorySettings.h"

using testsupport::tConnectedMemorySettings;

TEST(MapSettingsRecords, AFreshStoreGivesTheDefaultObjectOptionsAndStoresThem) {
    tConnectedMemorySettings store;
    tMapObjectOptions options;
    // Clears the options first, so a true found afterwards comes from the load and not from the
    // constructor.
    for (bool& option : options.options) option = false;
    LoadMapObjectOptions(nullptr, 2, &options);
    const bool expected[9] = {true, true, true, false, true, true, true, true, false};
    for (int i = 0; i < 9; ++i) EXPECT_EQ(options.options[i], expected[i]) << "option " << i;
    EXPECT_EQ(store.Record(kMapObjectOptionsRecord, 2),
              (std::vector<uint8_t>{1, 1, 1, 0, 1, 1, 1, 1, 0}));
}

TEST(MapSettingsRecords, ObjectOptionsOfEachMapIndexAreKeptApart) {
    tConnectedMemorySettings store;
    tMapObjectOptions options;
    options.options[kShowGrid] = true;
    SaveMapObjectOptions(nullptr, 1, options);
    tMapObjectOptions zero, one;
    LoadMapObjectOptions(nullptr, 0, &zero);
    LoadMapObjectOptions(nullptr, 1, &one);
    EXPECT_FALSE(zero.options[kShowGrid]);
    EXPECT_TRUE(one.options[kShowGrid]);
}

TEST(MapSettingsRecords, ADataChoiceOfChartsWithAnEmptyNameLoadsAnEmptyName) {
    tConnectedMemorySettings store;
    tMapDataChoice choice;
    choice.mapKind = 3;
    SaveMapDataChoice(nullptr, 0, choice);
    tMapDataChoice loaded;
    // The old name would survive a load that skipped an empty text, so length 0 has to overwrite
    // it.
    loaded.chartName = tString("stale");
    LoadMapDataChoice(nullptr, 0, &loaded);
    EXPECT_EQ(loaded.mapKind, 3);
    EXPECT_EQ(loaded.chartName.Length(), 0);
}

TEST(MapSettingsRecords, AStoredMinusOneDetailLoadsAsMinusOne) {
    tConnectedMemorySettings store;
    // int16 -1, bool, int16 0, bool, text length 0, bool, int16 0.
    store.Record(kMapDataChoiceRecord, 1) = {0xFF, 0xFF, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    tMapDataChoice choice;
    LoadMapDataChoice(nullptr, 1, &choice);
    EXPECT_EQ(choice.earthMapDetail, -1);
    // The 13 bytes form a complete record, so nothing is written back.
    EXPECT_EQ(store.writes, 0);
}

TEST(MapSettingsRecords, ADataChoiceRoundTripsEveryField) {
    tConnectedMemorySettings store;
    tMapDataChoice choice;
    choice.earthMapDetail = 3;
    choice.drawBoundaries = false;
    choice.mapKind = 3;
    choice.landGray = true;
    choice.chartName = tString("Harbour");
    choice.dataFlag = true;
    choice.dataValue = -7;
    SaveMapDataChoice(nullptr, 2, choice);
    tMapDataChoice loaded;
    LoadMapDataChoice(nullptr, 2, &loaded);
    EXPECT_EQ(loaded.earthMapDetail, 3);
    EXPECT_FALSE(loaded.drawBoundaries);
    EXPECT_EQ(loaded.mapKind, 3);
    EXPECT_TRUE(loaded.landGray);
    EXPECT_TRUE(loaded.chartName == tString("Harbour"));
    EXPECT_TRUE(loaded.dataFlag);
    EXPECT_EQ(loaded.dataValue, -7);
}

TEST(MapSettingsRecords, AShortRecordKeepsTheDefaultsForTheRestAndIsWrittenBack) {
    tConnectedMemorySettings store;
    store.Record(kMapDataChoiceRecord, 0) = {1, 0};  // the detail level only
    tMapDataChoice choice;
    LoadMapDataChoice(nullptr, 0, &choice);
    EXPECT_EQ(choice.earthMapDetail, 1);
    EXPECT_TRUE(choice.drawBoundaries);
    EXPECT_EQ(store.writes, 1);
    // The full record is 2 + 1 + 2 + 1 + 4 + 1 + 2 = 13 bytes; an empty name still takes its four
    // length bytes.
    EXPECT_EQ(store.Record(kMapDataChoiceRecord, 0).size(), 13u);
}

TEST(MapSettingsRecords, MapsLinkedDefaultsToFalseAndIsSaved) {
    tConnectedMemorySettings store;
    // Starts as true so that the false below must come from the load.
    bool linked = true;
    LoadMapsLinked(nullptr, &linked);
    EXPECT_FALSE(linked);
    EXPECT_EQ(store.Record(kMapsLinkedRecord), (std::vector<uint8_t>{0}));
    SaveMapsLinked(nullptr, true);
    LoadMapsLinked(nullptr, &linked);
    EXPECT_TRUE(linked);
}
