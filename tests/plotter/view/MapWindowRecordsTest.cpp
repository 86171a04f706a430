/*
 * Checks how the map view state and the map window settings are turned into bytes and back. Some
 * tests save a record and look at its bytes, others change bytes in the store and load them, which
 * lets them feed in values that did not pass through a Save call. Loading from an empty store must
 * give defaults and write them back once, while loading an existing record writes nothing;
 * store.writes is the witness for both.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "plotter/view/MapViewState.h"
#include "plotter/view/MapWindowSettings.h"
#include "support/MemorySettings.h"

using testsupport::tConnectedMemorySettings;

namespace {

// Byte offsets in the stored form of record 29.
constexpr size_t kFirstZero = 0;
constexpr size_t kMode = 19;
constexpr size_t kReturnMode = 34;
constexpr size_t kReturnGroup = 36;
constexpr size_t kSecondZero = 38;
// 58 is not a multiple of 8, so the double has no aligned place in the record and is read through
// memcpy.
constexpr size_t kRange = 58;
constexpr size_t kViewStateSize = 80;

void PutInt16(std::vector<uint8_t>& bytes, size_t at, int16_t value) {
    bytes[at] = static_cast<uint8_t>(value);
    // The low byte comes first. Going through uint16_t makes the shift work on the bit pattern, so
    // -1 is stored as 0xFF 0xFF.
    bytes[at + 1] = static_cast<uint8_t>(static_cast<uint16_t>(value) >> 8);
}

double GetDouble(const std::vector<uint8_t>& bytes, size_t at) {
    double value = 0;
    std::memcpy(&value, &bytes[at], sizeof value);
    return value;
}

// The literal numbers all differ, so two of them swapped between saving and loading would show.
// The defaults test also starts from this state, so a checked field that the load leaves alone
// shows up with its value from here.
tMapViewState EveryFieldSet() {
    tMapViewState s;
    s.range = 1234.5;
    s.cursorShown = true;
    s.cursorPosition = {100, -200};
    s.centre = {-300, 400};
    s.mode = kMapModeViewingRoute;
    s.distanceOriginSet = true;
    s.distanceOrigin = {5, 6};
    s.routeIndex = 7;
    s.routeInsertPosition = 8;
    s.returnMode = 9;
    s.returnGroup = 10;
    s.savedRange = 99.25;
    s.savedCursorShown = true;
    s.savedCursorPosition = {11, 12};
    s.savedCentre = {13, 14};
    s.showItemLabels = false;
    s.carried1 = 15;
    s.carried2 = 16;
    s.carried3 = -17;
    return s;
}

}  // namespace

TEST(MapWindowRecords, ViewStateRoundTripsEveryFieldWithItsTwoZeros) {
    tConnectedMemorySettings store;
    const tMapViewState written = EveryFieldSet();
    SaveMapViewState(nullptr, 1, written, false);
    std::vector<uint8_t>& bytes = store.Record(kMapViewStateRecord, 1);
    ASSERT_EQ(bytes.size(), kViewStateSize);
    EXPECT_EQ(bytes[kFirstZero], 0);
    EXPECT_EQ(bytes[kFirstZero + 1], 0);
    EXPECT_EQ(bytes[kSecondZero], 0);
    EXPECT_EQ(bytes[kSecondZero + 1], 0);
    EXPECT_EQ(GetDouble(bytes, kRange), 1234.5);

    // Whatever the two zero places hold is skipped.
    PutInt16(bytes, kFirstZero, 0x5555);
    PutInt16(bytes, kSecondZero, -1);
    tMapViewState read;
    LoadMapViewState(nullptr, 1, &read);
    EXPECT_EQ(read, written);
}

TEST(MapWindowRecords, ViewStateDefaultsOnAnEmptyStoreDependOnTheProductKind) {
    struct tCase {
        int32_t productKind;
        double range;
    };
    // Kind 3 starts at 3218688, exactly half of the 6437376 the other two kinds get; savedRange is
    // the same for all three.
    for (const tCase& c : {tCase{3, 3218688.0}, tCase{0, 6437376.0}, tCase{4, 6437376.0}}) {
        tConnectedMemorySettings store;
        tMapViewState state = EveryFieldSet();
        LoadMapViewState(nullptr, 0, &state, c.productKind);
        EXPECT_EQ(state.range, c.range) << "kind " << c.productKind;
        EXPECT_EQ(state.savedRange, 6437376.0);
        EXPECT_EQ(state.mode, 0);
        EXPECT_FALSE(state.cursorShown);
        EXPECT_TRUE(state.showItemLabels);
        EXPECT_EQ(state.carried3, 1);
        // Written back as loaded.
        EXPECT_EQ(store.writes, 1);
        EXPECT_EQ(GetDouble(store.Record(kMapViewStateRecord, 0), kRange), c.range);
    }
}

TEST(MapWindowRecords, StoredInt16ValuesAreSignExtended) {
    tConnectedMemorySettings store;
    SaveMapViewState(nullptr, 0, tMapViewState(), false);
    std::vector<uint8_t>& bytes = store.Record(kMapViewStateRecord, 0);
    PutInt16(bytes, kReturnMode, -1);
    PutInt16(bytes, kReturnGroup, -1);
    tMapViewState state;
    LoadMapViewState(nullptr, 0, &state);
    // The bytes 0xFF 0xFF must come out as -1 and not as 65535.
    EXPECT_EQ(state.returnMode, -1);
    EXPECT_EQ(state.returnGroup, -1);
}

TEST(MapWindowRecords, AStoredModeOutsideThePageModesReadsAsThePlainMap) {
    struct tCase {
        int16_t stored;
        int32_t read;
    };
    // 8 is kept and 9 is not, which marks the upper limit; -1 covers the lower side.
    for (const tCase& c : {tCase{40, 0}, tCase{-1, 0}, tCase{9, 0}, tCase{8, 8}, tCase{6, 6}}) {
        tConnectedMemorySettings store;
        SaveMapViewState(nullptr, 0, tMapViewState(), false);
        PutInt16(store.Record(kMapViewStateRecord, 0), kMode, c.stored);
        tMapViewState state;
        LoadMapViewState(nullptr, 0, &state);
        EXPECT_EQ(state.mode, c.read) << "stored " << c.stored;
    }
}

TEST(MapWindowRecords, SavingWithAutoZoomKeepsTheStoredRangeOnlyWhileTheCursorIsDown) {
    struct tCase {
        bool keep;
        bool cursorShown;
        double stored;
    };
    for (const tCase& c :
         {tCase{true, false, 5000.0}, tCase{true, true, 800.0}, tCase{false, false, 800.0}}) {
        tConnectedMemorySettings store;
        tMapViewState state;
        state.range = 5000.0;
        SaveMapViewState(nullptr, 0, state, false);
        state.range = 800.0;
        state.cursorShown = c.cursorShown;
        state.centre = {1, 2};
        // Range 800 replaces 5000 unless keep is set and the cursor is down; the centre is stored
        // in each case.
        SaveMapViewState(nullptr, 0, state, c.keep);
        tMapViewState read;
        LoadMapViewState(nullptr, 0, &read);
        EXPECT_EQ(read.range, c.stored) << c.keep << c.cursorShown;
        EXPECT_EQ(read.centre, (tMercatorPoint{1, 2}));
    }
}

TEST(MapWindowRecords, ModeTitlesAndMenuTexts) {
    EXPECT_STREQ(MapModeTitle(0)[0], "");
    EXPECT_STREQ(MapModeTitle(3)[0], "Finding Distance");
    EXPECT_STREQ(MapModeTitle(8)[2], "Karte - Ausguck planen");
    // A mode such as 40 gives an empty title, not a null pointer, whereas MapModeMenuText gives
    // null for modes 2 and 7.
    EXPECT_STREQ(MapModeTitle(40)[0], "");
    ASSERT_NE(MapModeMenuText(4), nullptr);
    EXPECT_STREQ((*MapModeMenuText(4))[0], "Exit route mode to\naccess the main menu.");
    EXPECT_EQ(MapModeMenuText(2), nullptr);
    EXPECT_EQ(MapModeMenuText(7), nullptr);
}

TEST(MapWindowRecords, WindowSettingsRoundTripAndCommit) {
    tConnectedMemorySettings store;
    tMapWindowSettings settings;
    settings.orientation = kHeadingUp;
    settings.rangeRings = true;
    settings.autoZoom = true;
    settings.carriedFlag = true;
    settings.rotateAtAllRanges = true;
    settings.headingLineTicks = false;
    settings.headingLineLength = 2.5f;
    SaveMapWindowSettings(nullptr, 0, settings);
    // Thirteen bytes: the orientation in two, low byte first, then seven flags of one byte, then
    // the float 2.5, 0x40200000, again low byte first.
    const std::vector<uint8_t> expected = {3, 0, 1, 1, 0, 1, 1, 0, 1, 0, 0, 0x20, 0x40};
    EXPECT_EQ(store.Record(kMapWindowSettingsRecord, 0), expected);
    tMapWindowSettings read;
    LoadMapWindowSettings(nullptr, 0, &read);
    EXPECT_EQ(read, settings);
}

TEST(MapWindowRecords, WindowSettingsDefaultsViewTheDestinationOnlyInWindowOne) {
    for (int32_t window : {0, 1, 2}) {
        tConnectedMemorySettings store;
        tMapWindowSettings settings;
        // Set to the opposite of the expected default, as are the ticks, so a field the load does
        // not write fails its check.
        settings.viewDestination = window != 1;
        settings.headingLineTicks = false;
        LoadMapWindowSettings(nullptr, window, &settings);
        EXPECT_EQ(settings.viewDestination, window == 1) << window;
        EXPECT_TRUE(settings.headingLineTicks);
        EXPECT_EQ(settings.orientation, kNorthUp);
        EXPECT_EQ(store.writes, 1);
    }
}

TEST(MapWindowRecords, AStoredMinusOneOrientationReadsAsMinusOne) {
    tConnectedMemorySettings store;
    store.Record(kMapWindowSettingsRecord, 0) = {0xFF, 0xFF, 0, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0};
    tMapWindowSettings settings;
    LoadMapWindowSettings(nullptr, 0, &settings);
    // Unlike a stored mode of -1, which reads as 0, an orientation of -1 is passed on as it is.
    EXPECT_EQ(settings.orientation, -1);
    EXPECT_EQ(store.writes, 0);
}
