/*
 * Checks that the calls which read or change a map window's settings agree with the stored
 * records. A test connects an in-memory store, saves a starting state where it needs one, makes
 * the call and loads the record again, so results are seen as a later reader of the store would
 * get them. The store has to be connected before the first load or save, and the loops make a new
 * one per pass so that no record carries over.
 */
#include <gtest/gtest.h>

#include "map/settings/MapSettingsRecords.h"
#include "plotter/view/MapViewState.h"
#include "plotter/view/MapWindowLinks.h"
#include "plotter/view/MapWindowSettings.h"
#include "support/MemorySettings.h"

using testsupport::tConnectedMemorySettings;
using tServices = tMenuActionLinksServices;

TEST(MapWindowLinks, TheViewModeGivesItsRouteOnlyInTheRouteModes) {
    struct tCase {
        int32_t mode;
        int32_t route;
    };
    // Route 3 is stored in all four cases, yet modes 6 and 0 must give -1.
    for (const tCase& c : {tCase{4, 3}, tCase{5, 3}, tCase{6, -1}, tCase{0, -1}}) {
        tConnectedMemorySettings store;
        tMapViewState state;
        state.mode = c.mode;
        state.routeIndex = 3;
        SaveMapViewState(nullptr, 1, state, false);
        // -5 is no expected result, so an output left unwritten fails the checks.
        int32_t mode = -5;
        int32_t route = -5;
        ReadMapViewMode(1, &mode, &route);
        EXPECT_EQ(mode, c.mode);
        EXPECT_EQ(route, c.route) << "mode " << c.mode;
    }
}

TEST(MapWindowLinks, ResettingAViewStateClearsTheModeAndInEasyModeTheCursor) {
    for (bool easy : {false, true}) {
        tConnectedMemorySettings store;
        tMapViewState state;
        state.mode = kMapModePlanningRoute;
        state.cursorShown = true;
        state.range = 777.0;
        SaveMapViewState(nullptr, 3, state, false);
        ResetMapViewState(3, easy);
        tMapViewState read;
        LoadMapViewState(nullptr, 3, &read);
        EXPECT_EQ(read.mode, 0);
        // The cursor goes down only in easy mode; the range of 777 shows that the reset does not
        // replace the whole record by defaults.
        EXPECT_EQ(read.cursorShown, !easy);
        EXPECT_EQ(read.range, 777.0);
    }
}

TEST(MapWindowLinks, TheDemoViewCentresMapWindowZeroWithTheCursorDown) {
    tConnectedMemorySettings store;
    tMapViewState state;
    // Stored as shown first, because false is also the default and would prove nothing.
    state.cursorShown = true;
    SaveMapViewState(nullptr, 0, state, false);
    const tPosition centre(0.7509194749125089, -1.8918121181203356);
    SetMapWindowView(centre, 12874.752);
    tMapViewState read;
    LoadMapViewState(nullptr, 0, &read);
    EXPECT_EQ(read.centre, tMercatorPoint(centre));
    EXPECT_EQ(read.range, 12874.752);
    EXPECT_FALSE(read.cursorShown);
}

TEST(MapWindowLinks, TheDemoKeepsTheDestinationInViewInMapWindowOne) {
    tConnectedMemorySettings store;
    PrepareDemoMapSettings();
    tMapWindowSettings one;
    LoadMapWindowSettings(nullptr, 1, &one);
    EXPECT_TRUE(one.autoZoom);
    tMapWindowSettings zero;
    LoadMapWindowSettings(nullptr, 0, &zero);
    EXPECT_FALSE(zero.autoZoom);
}

TEST(MapWindowLinks, EachMapFlagIsKeptInItsRecordForItsWindow) {
    struct tCase {
        tServices::tMapFlag flag;
        bool initially;
    };
    const tCase cases[] = {{tServices::kAutoZoom, false},
                           {tServices::kViewDestination, false},
                           {tServices::kRangeRings, false},
                           {tServices::kGridLines, false},
                           {tServices::kPopupInfo, true}};
    for (const tCase& c : cases) {
        tConnectedMemorySettings store;
        EXPECT_EQ(GetMapWindowFlag(0, c.flag), c.initially) << c.flag;
        SetMapWindowFlag(0, c.flag, !c.initially);
        EXPECT_EQ(GetMapWindowFlag(0, c.flag), !c.initially) << c.flag;
        SetMapWindowFlag(0, c.flag, c.initially);
        EXPECT_EQ(GetMapWindowFlag(0, c.flag), c.initially) << c.flag;
        // Window 0 is left away from the default, so a change that leaked into window 2 would show
        // below.
        SetMapWindowFlag(0, c.flag, !c.initially);
        // Window 0's change leaves window 2 alone.
        EXPECT_EQ(GetMapWindowFlag(2, c.flag), c.initially) << c.flag;
    }
    tConnectedMemorySettings store;
    SetMapWindowFlag(1, tServices::kGridLines, true);
    // The grid flag lives in the object options, while the range rings are kept in the window
    // settings.
    tMapObjectOptions options;
    LoadMapObjectOptions(nullptr, 1, &options);
    EXPECT_TRUE(options.options[kShowGrid]);
    SetMapWindowFlag(1, tServices::kRangeRings, true);
    tMapWindowSettings settings;
    LoadMapWindowSettings(nullptr, 1, &settings);
    EXPECT_TRUE(settings.rangeRings);
    // Window 1 starts with this on, and setting the rings must leave it so.
    EXPECT_TRUE(settings.viewDestination);
}

TEST(MapWindowLinks, TheCursorToolsPutTheWindowIntoTheirModes) {
    tConnectedMemorySettings store;
    tMapViewState state;
    LoadMapViewState(nullptr, 1, &state);
    state.distanceOriginSet = true;
    SaveMapViewState(nullptr, 1, state, false);
    StartMapFindDistance(1);
    LoadMapViewState(nullptr, 1, &state);
    EXPECT_EQ(state.mode, kMapModeFindingDistance);
    EXPECT_FALSE(state.distanceOriginSet);

    // Reads window 0 over the state left from window 1, so nothing of the distance steps is saved
    // into it.
    LoadMapViewState(nullptr, 0, &state);
    state.range = 1234.0;
    state.cursorShown = true;
    state.cursorPosition = tMercatorPoint(10, 20);
    state.centre = tMercatorPoint(30, 40);
    SaveMapViewState(nullptr, 0, state, false);
    // Takes no window number and works on window 0. The 3 and 5 come back as returnMode and
    // returnGroup, and the view of that moment goes into the saved fields.
    StartMapPositionFromCursor(3, 5);
    LoadMapViewState(nullptr, 0, &state);
    EXPECT_EQ(state.mode, kMapModeInitializingGps);
    EXPECT_EQ(state.returnMode, 3);
    EXPECT_EQ(state.returnGroup, 5);
    EXPECT_DOUBLE_EQ(state.savedRange, 1234.0);
    EXPECT_TRUE(state.savedCursorShown);
    EXPECT_EQ(state.savedCursorPosition, tMercatorPoint(10, 20));
    EXPECT_EQ(state.savedCentre, tMercatorPoint(30, 40));
}
