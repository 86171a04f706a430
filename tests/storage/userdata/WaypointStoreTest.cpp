// Waypoints, icons and routes of the record store: limits, results, default names, refused
// writes and what survives a restart.
#include <gtest/gtest.h>

#include "UserDataRig.h"

using namespace logtest;
using namespace userdatatest;

namespace {

class WaypointStoreTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(mRig.Restart(), tFlashLog::kCreated); }

    tWaypointStore& W() { return mRig.Waypoints(); }

    static tWaypoint Point(const char* name, int32_t y = 100, int32_t x = -200) {
        tWaypoint w;
        w.mName = tString(name);
        w.mPosition = {y, x};
        w.mAltitude = 12;
        w.mTime = 86400;
        w.mSymbol = 7;
        return w;
    }
    int16_t MakeRoute(const char* name, std::initializer_list<int16_t> points) {
        uint16_t slot = 0;
        EXPECT_EQ(W().CreateRoute(&slot), 0);
        EXPECT_EQ(W().RenameRoute(static_cast<int16_t>(slot), tString(name)), 0);
        int16_t at = 0;
        for (int16_t p : points)
            EXPECT_EQ(W().InsertRouteWaypoint(static_cast<int16_t>(slot), at++, p), 0);
        return static_cast<int16_t>(slot);
    }
    std::vector<uint16_t> RoutePoints(int16_t slot) {
        uint16_t count = 0;
        W().GetRouteWaypointCount(slot, &count);
        std::vector<uint16_t> points(count);
        for (int16_t i = 0; i < static_cast<int16_t>(count); ++i)
            W().GetRouteWaypoint(slot, i, &points[i]);
        return points;
    }

    tScratch mScratch;
    tUserDataRig mRig{mScratch.Path()};
};

}  // namespace

TEST_F(WaypointStoreTest, WaypointsSurviveARestartAsFarAsTheRecordHoldsThem) {
    tWaypoint w = Point("|1|\xC4\xEE\xEC one");
    w.mComment = tString("not stored~in the log");
    w.mSymbol = 0x12345;  // 16 bits kept
    w.mKind = 300;        // 8 bits kept
    ASSERT_EQ(W().StoreWaypoint(17, w, true), 0);
    std::string longName(200, 'a');
    tWaypoint named = Point(longName.c_str(), -5, 7);
    uint16_t slot = 99;
    ASSERT_EQ(W().CreateWaypoint(named, &slot), 0);
    EXPECT_EQ(slot, 0);

    ASSERT_EQ(mRig.Restart(), tFlashLog::kLoaded);
    tWaypoint back;
    ASSERT_EQ(W().ReadWaypoint(17, &back), 0);
    EXPECT_EQ(back.mName, w.mName);
    EXPECT_TRUE(back.mComment.IsEmpty());
    EXPECT_EQ(back.mPosition, w.mPosition);
    EXPECT_EQ(back.mAltitude, 12);
    EXPECT_EQ(back.mTime, 86400);
    EXPECT_EQ(back.mSymbol, 0x2345);
    EXPECT_EQ(back.mKind, 300 & 0xFF);
    ASSERT_EQ(W().ReadWaypoint(0, &back), 0);
    EXPECT_EQ(back.mName, tString(std::string(128, 'a').c_str()));
    uint16_t count = 0, at = 0;
    W().GetWaypointCount(&count);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(W().GetWaypointIndexAt(1, &at), 0);
    EXPECT_EQ(at, 17);
    EXPECT_EQ(mRig.Store().AccountedBytes(), 2 * 68 + back.mName.Length() + w.mName.Length());
}

TEST_F(WaypointStoreTest, SlotListStaysAscendingThroughStoresAndDeletes) {
    for (int16_t slot : {500, 3, 999, 40}) ASSERT_EQ(W().StoreWaypoint(slot, Point("x"), true), 0);
    W().DeleteWaypoint(40);
    W().DeleteWaypoint(41);  // empty: nothing happens
    std::vector<uint16_t> list;
    for (int16_t i = 0; i < 3; ++i) {
        uint16_t slot = 0, position = 0;
        ASSERT_EQ(W().GetWaypointIndexAt(i, &slot), 0);
        ASSERT_EQ(W().GetWaypointListPosition(static_cast<int16_t>(slot), &position), 0);
        EXPECT_EQ(position, i);
        list.push_back(slot);
    }
    EXPECT_EQ(list, (std::vector<uint16_t>{3, 500, 999}));
    uint16_t out = 9;
    EXPECT_EQ(W().GetWaypointIndexAt(3, &out), 2);
    EXPECT_EQ(out, 0);
    EXPECT_EQ(W().GetWaypointListPosition(40, &out), 2);
    EXPECT_EQ(W().StoreWaypoint(1000, Point("x"), true), 3);
    EXPECT_EQ(W().StoreWaypoint(-1, Point("x"), true), 3);
    tWaypoint w = Point("junk");
    EXPECT_EQ(W().ReadWaypoint(40, &w), 2);
    EXPECT_EQ(w, tWaypoint());
}

TEST_F(WaypointStoreTest, ThousandWaypointsFillEverySlot) {
    for (int16_t slot = 0; slot < 1000; ++slot)
        ASSERT_EQ(W().StoreWaypoint(slot, Point(""), false), 0);
    uint16_t slot = 5;
    EXPECT_EQ(W().CreateWaypoint(Point("x"), &slot), 3);
    EXPECT_EQ(slot, 0);
}

TEST_F(WaypointStoreTest, DefaultWaypointNames) {
    struct tCase {
        std::vector<const char*> names;
        const char* expected;
    };
    const tCase cases[] = {
        {{}, "001"},           {{"001", "002", "004"}, "003"},
        {{"002"}, "001"},      {{"001", "1", "0001"}, "002"},
        {{"003", "x"}, "001"},
    };
    for (const tCase& c : cases) {
        W().DeleteAllWaypoints();
        for (const char* name : c.names) {
            uint16_t slot;
            ASSERT_EQ(W().CreateWaypoint(Point(name), &slot), 0);
        }
        tString name;
        W().MakeNewWaypointName(&name);
        EXPECT_EQ(name, tString(c.expected)) << c.expected;
    }
    W().DeleteAllWaypoints();
    for (int16_t slot = 0; slot < 999; ++slot) {
        tString name;
        name.AppendIntPadded(slot + 1, 3, '0');
        tWaypoint w = Point("");
        w.mName = name;
        ASSERT_EQ(W().StoreWaypoint(slot, w, false), 0);
    }
    tString name;
    W().MakeNewWaypointName(&name);
    EXPECT_EQ(name, tString("1000"));
}

TEST_F(WaypointStoreTest, DefaultRouteNamesUseTheLowestFreeNumber) {
    struct tCase {
        std::vector<const char*> names;
        int32_t language;
        const char* expected;
    };
    const tCase cases[] = {
        {{"Route 1", "Route 3"}, 0, "Route 2"},
        {{"Route", "Routes 1", "Route -1"}, 0, "Route 1"},
        {{"Route 10"}, 0, "Route 1"},
        {{"Route 2x", "Route  1"}, 0, "Route 3"},
        {{"Ruta 1"}, 3, "Ruta 2"},
        {{"Route 1"}, 10, "Reitti 1"},
    };
    for (const tCase& c : cases) {
        W().DeleteAllRoutes();
        for (const char* name : c.names) MakeRoute(name, {});
        tString name;
        W().MakeNewRouteName(c.language, &name);
        EXPECT_EQ(name, tString(c.expected)) << c.expected;
    }
}

TEST_F(WaypointStoreTest, HomeWaypointIsFoundByTheTextOfTheLanguage) {
    uint16_t slot;
    ASSERT_EQ(W().StoreWaypoint(4, Point("Casa"), true), 0);
    ASSERT_EQ(W().StoreWaypoint(9, Point("Base"), true), 0);
    tWaypoint home;
    EXPECT_EQ(W().FindHomeWaypoint(4, &home, &slot), 0);
    EXPECT_EQ(slot, 4);
    EXPECT_EQ(W().FindHomeWaypoint(1, &home, &slot), 0);
    EXPECT_EQ(slot, 9);
    EXPECT_EQ(W().FindHomeWaypoint(0, &home, &slot), 2);
    EXPECT_EQ(slot, 0);
    // Stored over the existing one, or created in the lowest free slot.
    EXPECT_EQ(W().StoreHomeWaypoint(4, Point("Casa", 1, 1), &slot), 0);
    EXPECT_EQ(slot, 4);
    EXPECT_EQ(W().StoreHomeWaypoint(0, Point("Home"), &slot), 0);
    EXPECT_EQ(slot, 0);
}

TEST_F(WaypointStoreTest, RefusedWaypointWritesLeaveTheStoreAsItWas) {
    ASSERT_EQ(W().StoreWaypoint(1, Point("old"), true), 0);
    int32_t accounted = mRig.Store().AccountedBytes();
    mRig.FillLog();
    accounted = mRig.Store().AccountedBytes();
    EXPECT_EQ(W().StoreWaypoint(2, Point("new"), true), 2);
    tWaypoint w;
    EXPECT_EQ(W().ReadWaypoint(2, &w), 2);
    EXPECT_EQ(mRig.Store().AccountedBytes(), accounted);
    // An older waypoint keeps its stored value in memory as in the log.
    EXPECT_EQ(W().StoreWaypoint(1, Point("newer"), true), 2);
    EXPECT_EQ(W().ReadWaypoint(1, &w), 0);
    EXPECT_EQ(w.mName, tString("old"));
    EXPECT_EQ(mRig.Store().AccountedBytes(), accounted);
    uint16_t position = 7;
    EXPECT_EQ(W().CreateIcon({{1, 2}, 3}, &position, true), 2);
    EXPECT_EQ(position, 0);
    uint16_t icons = 9;
    W().GetIconCount(&icons);
    EXPECT_EQ(icons, 0);
    ASSERT_EQ(mRig.Restart(), tFlashLog::kLoaded);
    EXPECT_EQ(W().ReadWaypoint(1, &w), 0);
    EXPECT_EQ(w.mName, tString("old"));
}

TEST_F(WaypointStoreTest, RefusedUpdateReadsBackTheStoredValueBeforeAndAfterARestart) {
    // Updates of one waypoint leave their old records as garbage until the log refuses one.
    tWaypoint stored;
    int32_t n = 0;
    for (;; ++n) {
        std::string name = "Waypoint " + std::to_string(n) + std::string(100, 'x');
        tWaypoint w = Point(name.c_str(), n, -n);
        if (W().StoreWaypoint(5, w, true) != 0) break;
        stored = w;
        ASSERT_LT(n, 10000);
    }
    ASSERT_GT(n, 0);
    const int32_t accounted = mRig.Store().AccountedBytes();
    tWaypoint w;
    ASSERT_EQ(W().ReadWaypoint(5, &w), 0);
    EXPECT_EQ(w.mName, stored.mName);
    EXPECT_EQ(w.mPosition, stored.mPosition);
    ASSERT_EQ(mRig.Restart(), tFlashLog::kLoaded);
    ASSERT_EQ(W().ReadWaypoint(5, &w), 0);
    EXPECT_EQ(w.mName, stored.mName);
    EXPECT_EQ(w.mPosition, stored.mPosition);
    EXPECT_EQ(mRig.Store().AccountedBytes(), accounted);
}

TEST_F(WaypointStoreTest, IconsKeepCreationOrderAndEqualIconsMergeAtRestart) {
    uint16_t position;
    const tIcon a{{1, 2}, 5}, b{{3, 4}, 6};
    ASSERT_EQ(W().CreateIcon(a, &position, true), 0);
    ASSERT_EQ(W().CreateIcon(b, &position, true), 0);
    ASSERT_EQ(W().CreateIcon(a, &position, true), 0);
    EXPECT_EQ(position, 2);
    ASSERT_EQ(mRig.Restart(), tFlashLog::kLoaded);
    uint16_t count = 0;
    W().GetIconCount(&count);
    ASSERT_EQ(count, 2);
    tIcon icon;
    W().ReadIcon(0, &icon);
    EXPECT_EQ(icon, b);
    W().ReadIcon(1, &icon);
    EXPECT_EQ(icon, a);
    EXPECT_EQ(mRig.Store().AccountedBytes(), 48);
    W().DeleteIcon(0);
    W().ReadIcon(0, &icon);
    EXPECT_EQ(icon, a);
    EXPECT_EQ(W().ReadIcon(1, &icon), 2);
    EXPECT_EQ(icon, tIcon());
    ASSERT_EQ(mRig.Restart(), tFlashLog::kLoaded);
    W().GetIconCount(&count);
    EXPECT_EQ(count, 1);
}

TEST_F(WaypointStoreTest, ThousandIconsAtMost) {
    uint16_t position;
    for (int32_t i = 0; i < 1000; ++i) ASSERT_EQ(W().CreateIcon({{i, i}, i}, &position, false), 0);
    EXPECT_EQ(W().CreateIcon({{0, 0}, 0}, &position, false), 3);
}

TEST_F(WaypointStoreTest, RouteEditingRules) {
    int16_t r = MakeRoute("Route 1", {10, 11, 12, 13, 14});
    EXPECT_EQ(W().InsertRouteWaypoint(r, 5, 15), 0);  // at the count: appended
    EXPECT_EQ(W().InsertRouteWaypoint(r, 7, 16), 3);
    EXPECT_EQ(W().InsertRouteWaypoint(r, -1, 16), 3);
    EXPECT_EQ(W().InsertRouteWaypoint(55, 0, 16), 2);
    W().RemoveRouteWaypoint(r, 5);
    W().RemoveRouteWaypoint(r, 9);
    ASSERT_EQ(W().SaveRoute(r), 0);
    EXPECT_EQ(W().SetRouteReversed(r, 0), 0);  // unchanged: still saved, nothing written
    int32_t head = mRig.Log().Head();
    EXPECT_EQ(W().SaveRoute(r), 0);
    EXPECT_EQ(mRig.Log().Head(), head);
    EXPECT_EQ(W().SetRouteReversed(r, 1), 0);
    EXPECT_EQ(RoutePoints(r), (std::vector<uint16_t>{14, 13, 12, 11, 10}));
    uint16_t waypoint = 0;
    EXPECT_EQ(W().GetRouteWaypoint(r, 5, &waypoint), 2);
    EXPECT_EQ(waypoint, 0xFFFF);
    uint8_t aux = 9;
    EXPECT_EQ(W().GetRouteAux(r, &aux), 0);
    EXPECT_EQ(aux, 0);
    // Deleting a waypoint leaves the routes alone.
    W().StoreWaypoint(12, Point("x"), true);
    W().DeleteWaypoint(12);
    EXPECT_EQ(RoutePoints(r).size(), 5u);
    // 100 points at most.
    for (int16_t i = 5; i < 100; ++i) ASSERT_EQ(W().InsertRouteWaypoint(r, i, i), 0);
    EXPECT_EQ(W().InsertRouteWaypoint(r, 0, 1), 4);
}

TEST_F(WaypointStoreTest, RoutesSurviveARestartWithFlagsCleared) {
    int16_t r = MakeRoute("Route 1", {});
    for (int16_t i = 0; i < 100; ++i) ASSERT_EQ(W().InsertRouteWaypoint(r, i, 999 - i), 0);
    W().SetRouteFlag(r, true);
    W().SetRouteReversed(r, 1);
    int16_t unsaved = MakeRoute("Route 2", {1, 2});
    (void)unsaved;
    ASSERT_EQ(W().SaveRoute(r), 0);
    std::vector<uint16_t> points = RoutePoints(r);
    ASSERT_EQ(mRig.Restart(), tFlashLog::kLoaded);
    uint16_t count = 0;
    W().GetRouteCount(&count);
    EXPECT_EQ(count, 1);  // the unsaved route never reached the log
    EXPECT_EQ(RoutePoints(r), points);
    bool flag = true;
    W().GetRouteFlag(r, &flag);
    EXPECT_FALSE(flag);
    uint8_t reversed = 0;
    W().GetRouteReversed(r, &reversed);
    EXPECT_EQ(reversed, 1);
    tString name;
    W().ReadRouteName(r, &name);
    EXPECT_EQ(name, tString("Route 1"));
}

TEST_F(WaypointStoreTest, RefusedRouteSaveDropsANewRouteAndRevertsAnOldOne) {
    int16_t old = MakeRoute("Old", {1, 2, 3});
    ASSERT_EQ(W().SaveRoute(old), 0);
    int16_t fresh = MakeRoute("Fresh", {4});
    W().RenameRoute(old, tString("Renamed"));
    W().InsertRouteWaypoint(old, 0, 9);
    int32_t accounted = mRig.Store().AccountedBytes();
    mRig.FillLog();
    int32_t settings = mRig.Store().AccountedBytes() - accounted;
    EXPECT_EQ(W().SaveRoute(fresh), 2);
    uint16_t count = 0;
    W().GetRouteCount(&count);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(W().SaveRoute(old), 2);
    tString name;
    W().ReadRouteName(old, &name);
    EXPECT_EQ(name, tString("Old"));
    EXPECT_EQ(RoutePoints(old), (std::vector<uint16_t>{1, 2, 3}));
    EXPECT_EQ(mRig.Store().AccountedBytes() - settings, 248 + 3);
    EXPECT_EQ(W().SaveRoute(old), 0);  // saved again: back in step with the log
}

TEST_F(WaypointStoreTest, RoutesAndWaypointsHaveTheirLimits) {
    uint16_t slot;
    for (int32_t i = 0; i < 100; ++i) ASSERT_EQ(W().CreateRoute(&slot), 0);
    EXPECT_EQ(W().CreateRoute(&slot), 3);
    EXPECT_EQ(slot, 0);
    W().DeleteAllRoutes();
    EXPECT_EQ(mRig.Store().AccountedBytes(), 0);
    // The accounted ceiling: a name that would pass it is refused before anything changes.
    std::string big(30000, 'n');
    tWaypoint w = Point(big.c_str());
    int32_t stored = 0;
    while (W().StoreWaypoint(static_cast<int16_t>(stored), w, false) == 0) ++stored;
    EXPECT_EQ(stored, 0x8D000 / (68 + 30000));
    int32_t accounted = mRig.Store().AccountedBytes();
    EXPECT_EQ(W().CreateRoute(&slot), 0);
    uint16_t position;
    EXPECT_EQ(W().RenameRoute(static_cast<int16_t>(slot), tString(big.c_str())), 2);
    EXPECT_EQ(mRig.Store().AccountedBytes(), accounted + 248);
    (void)position;
}
