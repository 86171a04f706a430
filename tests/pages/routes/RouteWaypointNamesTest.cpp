// Route waypoint numbering: the route's own waypoints (kind 1) are named by their place in the
// route, counted from the end on a reversed route; other kinds keep their names.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/text/Char16.h"
#include "pages/routes/RouteWaypointNames.h"
#include "storage/store/DataStorageClient.h"
#include "windows/registry/WindowManagerStoreFixture.h"

namespace {

// Checks the names that UpdateRouteWaypointNames gives to a route's waypoints, using the real
// record store. MakeRoute creates new waypoints and puts them into a route in the listed order,
// the test runs the update, and Names reads the stored names back by place in the route. The store
// is emptied before and after each test, and again before each case of the table, so waypoints of
// one case can't affect the next.
std::string Plain(const tString& text) {
    std::string out;
    for (int32_t i = 0; i < text.Length(); ++i) out += static_cast<char>(tChar16::Code(text.At(i)));
    return out;
}

struct tPoint {
    int32_t kind;
    const char* name;
};

class RouteWaypointNamesTest : public wmtest::tStoreTest {
protected:
    void SetUp() override {
        wmtest::tStoreTest::SetUp();
        mStore.DeleteAllRoutes();
        mStore.DeleteAllWaypoints();
    }
    void TearDown() override {
        mStore.DeleteAllRoutes();
        mStore.DeleteAllWaypoints();
        wmtest::tStoreTest::TearDown();
    }
    // A route of new waypoints of the given kinds and names, in order.
    int16_t MakeRoute(const std::vector<tPoint>& points, bool reversed) {
        uint16_t route = 0;
        EXPECT_EQ(mStore.CreateRoute(tString("R"), &route), 0);
        int16_t position = 0;
        for (const tPoint& p : points) {
            tWaypoint waypoint;
            waypoint.mKind = p.kind;
            waypoint.mName = tString(p.name);
            uint16_t slot = 0;
            EXPECT_EQ(mStore.CreateWaypoint(waypoint, &slot), 0);
            EXPECT_EQ(mStore.InsertRouteWaypoint(static_cast<int16_t>(route), position++,
                                                 static_cast<int16_t>(slot)),
                      0);
        }
        // The flag is set after the inserts, so the points are always listed in stored order in
        // the cases, whichever way the route is then read.
        mStore.SetRouteReversed(static_cast<int16_t>(route), reversed ? 1 : 0);
        return static_cast<int16_t>(route);
    }
    std::string Names(int16_t route) {
        uint16_t count = 0;
        mStore.GetRouteWaypointCount(route, &count);
        std::string names;
        for (int16_t i = 0; i < count; ++i) {
            uint16_t slot = 0;
            mStore.GetRouteWaypoint(route, i, &slot);
            tWaypoint waypoint;
            mStore.ReadWaypoint(static_cast<int16_t>(slot), &waypoint);
            names += (names.empty() ? "" : " ") + Plain(waypoint.mName);
        }
        return names;
    }
};

TEST_F(RouteWaypointNamesTest, NumbersOwnWaypointsByPlace) {
    struct tCase {
        std::vector<tPoint> points;
        bool reversed;
        std::string names;
    };
    // Waypoints of other kinds still take up a place: in the third case "b" is fourth and becomes
    // "(4)", not "(2)". The last case shows that a name which already looks like a number is
    // replaced too, so "(7)" in second place becomes "(2)".
    const tCase cases[] = {
        {{{1, "x"}, {1, "y"}, {1, "z"}}, false, "(1) (2) (3)"},
        {{{1, "a"}, {1, "b"}, {1, "c"}, {1, "d"}}, true, "(4) (3) (2) (1)"},
        {{{1, "a"}, {0, "HOME"}, {2, "Cafe"}, {1, "b"}}, false, "(1) HOME Cafe (4)"},
        // Read in the reversed order: the last stored point comes first.
        {{{1, "a"}, {0, "HOME"}, {2, "Cafe"}, {1, "b"}}, true, "(4) Cafe HOME (1)"},
        {{{1, "(1)"}, {1, "(7)"}}, false, "(1) (2)"},
    };
    for (const tCase& c : cases) {
        mStore.DeleteAllRoutes();
        mStore.DeleteAllWaypoints();
        const int16_t route = MakeRoute(c.points, c.reversed);
        // The update writes to the store, which is why Names can check it by reading the waypoints
        // again.
        UpdateRouteWaypointNames(route, nullptr);
        EXPECT_EQ(Names(route), c.names) << c.names;
    }
}

TEST_F(RouteWaypointNamesTest, RemovingTheMiddlePointRenumbers) {
    const int16_t route = MakeRoute({{1, "a"}, {1, "b"}, {1, "c"}}, false);
    UpdateRouteWaypointNames(route, nullptr);
    // Positions count from 0, so this takes out "b", by now named "(2)". Without the second update
    // the names would read "(1) (3)".
    mStore.RemoveRouteWaypoint(route, 1);
    UpdateRouteWaypointNames(route, nullptr);
    EXPECT_EQ(Names(route), "(1) (2)");
}

}  // namespace
