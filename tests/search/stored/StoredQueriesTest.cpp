// The stored-data works of DataSearch run on the unit's store, with fake settings in place of
// the map page's records and the plotter's shown waypoints: the waypoint, icon and trail under
// the map cursor, route and leg lengths, the nearest stored waypoints and the route from a trail.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "kernel/messages/Mailbox.h"
#include "map/search/MapSearchHooks.h"
#include "plotter/server/Plotter.h"
#include "search/messages/DataSearchReplies.h"
#include "search/records/CountedResult.h"
#include "search/records/ResultLists.h"
#include "search/stored/NearestWaypointList.h"
#include "search/stored/RouteLength.h"
#include "search/stored/ScreenHit.h"
#include "search/stored/StoredQueryFixture.h"
#include "search/stored/StoredQuerySettings.h"
#include "search/stored/TrailHit.h"
#include "search/stored/TrailRoute.h"
#include "search/stored/WaypointHits.h"
#include "storage/store/DataStorageClient.h"
#include "support/KernelHarness.h"

using namespace storedtest;

namespace {

// Radians in one degree. Positions are built from radians, and dividing a reply's bearing by this
// turns it back into degrees.
constexpr double kDegree = M_PI / 180.0;

// The answer to a point query: whether something was found, and the 16-bit value that came with
// it. A value of -1 with found false stands for no reply at all.
struct tHit {
    bool found;
    int16_t value;
};

// Sends the query with a mailbox of its own and reads it straight away, so the reply must already
// be waiting when FindWaypointAtPoint returns; an empty mailbox fails the test. The number 9 has
// to come back unchanged. A pixel of View() is 10 map units, so the default radius of 5 reaches 50
// units.
tHit WaypointHit(const tMercatorPoint& cursor, uint16_t radius = 5) {
    tMailbox replies;
    FindWaypointAtPoint(9, kNoMailbox, 0, cursor, View(), radius, replies.Address());
    auto reply = Take(replies);
    EXPECT_TRUE(reply);
    if (!reply) return {false, -1};
    EXPECT_EQ(reply->mId, kMapWaypointsReplyId);
    EXPECT_EQ(reply->mNumber, 9);
    return {reply->mFlag != 0, reply->mValue16};
}

}  // namespace

// Request 2: the passes over the stored waypoints, the navigation targets and the shown
// waypoints, with the kind rules.
TEST(StoredQueries, WaypointUnderTheCursor) {
    tFakeSettings settings;
    OnStore(settings, [&](tDataStorageClient& store) {
        const tMercatorPoint cursor(1000, 1000);
        // The waypoints lie at four different distances, so the answer shows which of them were
        // considered: place beats system, system beats own, and home can win only when the other
        // three are left out.
        const int16_t own = Waypoint(store, {1000, 1030}, 0);           // 3 px
        const int16_t system = Waypoint(store, {1000, 1020}, 1);        // 2 px, kind 1
        const int16_t place = Waypoint(store, {1010, 1000}, 2);         // 1 px, kind 2
        const int16_t home = Waypoint(store, {1000, 1040}, 0, "Home");  // 4 px
        const int16_t route = Route(store, {own, system, place});
        // A row's set function changes the settings restored before it. The expected value is
        // compared only when found is true, so the 0 in a not-found row is a filler.
        struct tCase {
            const char* name;
            std::function<void()> set;
            tHit expected;
        };
        const std::vector<tCase> cases{
            {"own waypoints only, kinds 1 and 2 skipped", [] {}, {true, own}},
            {"options off, nothing navigated", [&] { settings.mOptions[0] = 0; }, {false, 0}},
            {"options off, shown waypoint of kind 2 taken",
             [&] {
                 // With the stored pass switched off, place can only come from the shown list,
                 // where its kind 2 does not rule it out.
                 settings.mOptions[0] = 0;
                 settings.mShown = {static_cast<uint16_t>(place)};
             },
             {true, place}},
            {"easy mode: the Home waypoint only", [&] { settings.mEasy = true; }, {true, home}},
            {"view mode 4: the view's route, kind 2 skipped",
             [&] {
                 // All three route points are within the radius. Place at 1 px is skipped for its
                 // kind, so system at 2 px beats own at 3 px, although the stored pass would have
                 // skipped system.
                 settings.mMode = 4;
                 settings.mRoute = route;
             },
             {true, system}},
            {"view mode 5",
             [&] {
                 settings.mMode = 5;
                 settings.mRoute = route;
             },
             {true, system}},
            {"view mode 6: no targets",
             [&] {
                 // The same navigation makes system win in the "navigating the route" row. In mode
                 // 6 it adds no target, so the stored pass's own waypoint at 3 px is left as the
                 // answer.
                 settings.mMode = 6;
                 settings.mNavigation.mActive = 1;
                 settings.mNavigation.mRoute = 1;
                 settings.mNavigation.mRouteIndex = route;
             },
             {true, own}},
            {"navigating the route",
             [&] {
                 settings.mNavigation.mActive = 1;
                 settings.mNavigation.mRoute = 1;
                 settings.mNavigation.mRouteIndex = route;
             },
             {true, system}},
            {"navigation inactive",
             [&] {
                 // mActive keeps its default here, so the route flag and index on their own must
                 // not bring in the route's points.
                 settings.mNavigation.mRoute = 1;
                 settings.mNavigation.mRouteIndex = route;
             },
             {true, own}},
            {"go-to a stored waypoint of kind 1",
             [&] {
                 settings.mNavigation.mActive = 1;
                 settings.mNavigation.mSingleTarget = 1;
                 settings.mNavigation.mWaypointNumber = system;
             },
             {true, system}},
            {"go-to from another destination source",
             [&] {
                 // The waypoint number still names system, but with this target kind it must not
                 // be followed; otherwise system at 2 px would beat own at 3 px.
                 settings.mNavigation.mActive = 1;
                 settings.mNavigation.mSingleTarget = 1;
                 settings.mNavigation.mTargetKind = tNavigationState::kTargetPosition;
                 settings.mNavigation.mWaypointNumber = system;
             },
             {true, own}},
        };
        for (const tCase& row : cases) {
            // The rows share one settings object, so each starts from the defaults again. A field
            // that a new row changes has to be restored here too, or it leaks into the rows after
            // it.
            const tFakeSettings clean;
            settings.mEasy = clean.mEasy;
            settings.mMode = clean.mMode;
            settings.mRoute = clean.mRoute;
            settings.mOptions[0] = 1;
            settings.mNavigation = clean.mNavigation;
            settings.mShown.clear();
            row.set();
            const tHit hit = WaypointHit(cursor);
            EXPECT_EQ(hit.found, row.expected.found) << row.name;
            if (row.expected.found) {
                EXPECT_EQ(hit.value, row.expected.value) << row.name;
            }
        }
    });
}

// The later of two equal screen distances wins; the go-to waypoint wins a tie unless its kind
// is 1; a cancel mid-pass answers with what was found.
TEST(StoredQueries, WaypointTiesAndCancel) {
    tFakeSettings settings;
    OnStore(settings, [&](tDataStorageClient& store) {
        const tMercatorPoint cursor(1000, 1000);
        // Both are 30 map units, or 3 px, from the cursor along different axes, so only the tie
        // rule decides between them.
        const int16_t first = Waypoint(store, {1000, 1030}, 0);
        const int16_t second = Waypoint(store, {1030, 1000}, 0);
        EXPECT_EQ(WaypointHit(cursor).value, second);

        const int16_t systemTie = Waypoint(store, {970, 1000}, 1);
        const int16_t ownTie = Waypoint(store, {1000, 970}, 0);
        settings.mNavigation.mActive = 1;
        settings.mNavigation.mSingleTarget = 1;
        // The own waypoint later in index order is the stored pass's answer.
        settings.mNavigation.mWaypointNumber = systemTie;
        // Four waypoints now lie 3 px away. A go-to of kind 1 has to be strictly nearer to win, as
        // system was at 2 px against 3 px in the test above.
        EXPECT_EQ(WaypointHit(cursor).value, ownTie);
        // The go-to waypoint takes over this position with kind 3, so the next answers depend on
        // its kind and not on a new distance.
        store.DeleteWaypoint(ownTie);
        const int16_t goTo = Waypoint(store, {1000, 970}, 3);
        settings.mNavigation.mWaypointNumber = goTo;
        EXPECT_EQ(WaypointHit(cursor).value, goTo) << "a go-to of another kind wins the tie";
        settings.mNavigation.mWaypointNumber = systemTie;
        // The kind 3 waypoint is still 3 px away but no longer navigated to. The answer second
        // therefore also shows that the stored pass does not choose it.
        EXPECT_EQ(WaypointHit(cursor).value, second) << "a go-to of kind 1 loses the tie";

        // A cancel while the shown waypoints are read answers with the stored pass's best.
        settings.mNavigation = tNavigationState();
        // This one is 5 units, or half a pixel, from the cursor. Its kind 2 keeps it out of the
        // stored pass, so only the shown list can bring it in.
        const int16_t nearer = Waypoint(store, {1005, 1000}, 2);
        settings.mShown = {static_cast<uint16_t>(nearer)};
        EXPECT_EQ(WaypointHit(cursor).value, nearer);
        // The fake fills the list first and then raises the cancel flag, so the query has the
        // nearer waypoint's slot in hand but must stop before using it.
        settings.mCancelWhenShownRead = true;
        const tHit cancelled = WaypointHit(cursor);
        EXPECT_TRUE(cancelled.found);
        EXPECT_EQ(cancelled.value, second);
        (void)first;
    });
}

// Request 4: the icon under the cursor by its list position, only with the icons shown.
TEST(StoredQueries, IconUnderTheCursor) {
    tFakeSettings settings;
    OnStore(settings, [&](tDataStorageClient& store) {
        uint16_t position = 0;
        // Positions run from 0 in order of creation. Icon 0 is 200 units, or 20 px, away and
        // outside the radius of 5; icons 1 and 2 are both 2 px away.
        for (const tMercatorPoint& p :
             {tMercatorPoint{1000, 1200}, tMercatorPoint{1000, 1020}, tMercatorPoint{1020, 1000}})
            ASSERT_EQ(store.CreateIcon(tIcon{p, 5}, &position), 0);
        auto hit = [&] {
            tMailbox replies;
            FindIconAtPoint(4, kNoMailbox, 0, {1000, 1000}, View(), 5, replies.Address());
            auto reply = Take(replies);
            EXPECT_TRUE(reply && reply->mId == kMapIconsReplyId);
            return reply ? tHit{reply->mFlag != 0, reply->mValue16} : tHit{false, -1};
        };
        // Icons 1 and 2 tie, and the later one in the list wins, as with waypoints.
        EXPECT_EQ(hit().value, 2);
        EXPECT_TRUE(hit().found);
        // Entry 1 of the object options switches the icon query, as entry 0 does for the stored
        // waypoints.
        settings.mOptions[1] = 0;
        EXPECT_FALSE(hit().found);
    });
}

// Request 75: joined and unjoined points, chunk boundaries at 1000 points, easy mode's active
// trail, invisible trails skipped.
TEST(StoredQueries, TrailUnderTheCursor) {
    tFakeSettings settings;
    OnStore(settings, [&](tDataStorageClient& store) {
        auto query = [&](const tMercatorPoint& cursor) {
            tMailbox replies;
            FindTrailAtPoint(7, kNoMailbox, 0, cursor, View(), 5, replies.Address());
            auto reply = Take(replies);
            EXPECT_TRUE(reply && reply->mId == kMapTrailsReplyId);
            return reply;
        };
        // Its segment from point 999 to 1000 crosses the chunk boundary.
        std::vector<tMercatorPoint> long_trail;
        // The first 1000 points run along northing 0 up to easting 9990. The rest lie at northing
        // 5000 from easting 1000, so one long slanting segment joins the two parts.
        for (int32_t i = 0; i < 1500; ++i)
            long_trail.push_back(i < 1000 ? tMercatorPoint{0, i * 10} : tMercatorPoint{5000, i});
        const int16_t crossing = Trail(store, long_trail);
        // A break at the second point: it is a single point, not a segment from the first.
        const int16_t broken = Trail(store, {{20000, 20000}, {20000, 21000}, {20000, 22000}}, {1});
        // The cursor is 500 units, or 50 px, from the two nearest points of the trail, so only a
        // segment drawn between them could give a hit.
        auto reply = query({20000, 20500});
        ASSERT_TRUE(reply);
        EXPECT_FALSE(reply->mFlag) << "the broken segment is not drawn";
        // This cursor lies on the segment joining points 1 and 2, so the nearest point in the
        // reply is the cursor itself and not one of the stored points.
        reply = query({20000, 21500});
        ASSERT_TRUE(reply);
        EXPECT_TRUE(reply->mFlag);
        EXPECT_EQ(reply->mValue16, broken);
        EXPECT_EQ(reply->mY, 20000);
        EXPECT_EQ(reply->mX, 21500);
        // One pixel off the point at the break: it must still be found, though nothing joins it to
        // the point before.
        reply = query({20010, 21000});
        ASSERT_TRUE(reply);
        EXPECT_TRUE(reply->mFlag);
        EXPECT_EQ(reply->mX, 21000);

        // The chunk boundary: the segment from point 999 ({0, 9990}) to 1000 ({5000, 1000}).
        const tMercatorPoint onSegment(2500, (9990 + 1000) / 2);
        // The midpoint is {2500, 5495}, at least 2500 units, or 250 px, from the rest of the
        // trail. The hit is lost if the last point of one chunk is not carried over to the next.
        reply = query(onSegment);
        ASSERT_TRUE(reply);
        EXPECT_TRUE(reply->mFlag);
        EXPECT_EQ(reply->mValue16, crossing);

        // Invisible trails are skipped; easy mode takes only the active trail.
        store.SetTrailVisible(broken, 0);
        EXPECT_FALSE(query({20000, 21500})->mFlag);
        store.SetTrailVisible(broken, 1);
        // The broken trail is visible again, so the miss that follows comes from easy mode and not
        // from the visibility flag.
        settings.mEasy = true;
        settings.mActiveTrail = crossing;
        EXPECT_FALSE(query({20000, 21500})->mFlag);
        EXPECT_TRUE(query(onSegment)->mFlag);
        settings.mEasy = false;
        // Easy mode is off again, so entry 4 of the object options alone accounts for the miss.
        settings.mOptions[4] = 0;
        EXPECT_FALSE(query(onSegment)->mFlag);
    });
}

// Requests 8 and 10 against GeographicLib on the sphere on which one arc minute is one nautical
// mile. Lengths generated once with:
//   echo "lat1 lon1 lat2 lon2" | GeodSolve -i -e 6366707.0195 0 -p 6   (metres / 1852)
TEST(StoredQueries, RouteAndLegLengths) {
    struct tLeg {
        double lat1, lon1, lat2, lon2, metres;
    };
    // Each leg starts where the one before it ends, so five legs give a route of six points,
    // numbered 0 to 5.
    const tLeg legs[] = {
        {38.8, -94.7, 38.9, -94.6, 14084.277775},      {38.9, -94.6, 40.0, -90.0, 413135.890539},
        {40.0, -90.0, 51.5, -0.1, 6638615.497799},     {51.5, -0.1, -33.9, 151.2, 16983266.422395},
        {-33.9, 151.2, -34.0, -179.5, 2691467.340383},
    };
    tFakeSettings settings;
    OnStore(settings, [&](tDataStorageClient& store) {
        std::vector<int16_t> points{Waypoint(store, At(legs[0].lat1, legs[0].lon1), 0)};
        double total = 0;
        for (const tLeg& leg : legs) {
            points.push_back(Waypoint(store, At(leg.lat2, leg.lon2), 1));
            // 1852 metres make a nautical mile: the first leg's 14084.28 m are about 7.605, and
            // the whole route is about 14438.75.
            total += leg.metres / 1852.0;
        }
        const int16_t route = Route(store, points);
        tMailbox replies;
        ComputeRouteLength(31, static_cast<uint16_t>(route), replies.Address());
        auto reply = Take(replies);
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->mId, kRouteSummaryReplyId);
        EXPECT_EQ(reply->mNumber, 31);
        // The tolerance is five times the 0.002 allowed for a single leg below.
        EXPECT_NEAR(reply->mDouble, total, 0.01);
        // A leg is named by the point it ends at: leg k runs from point k - 1 to point k, so its
        // expected length is legs[k - 1].
        for (int16_t k = 1; k <= 5; ++k) {
            ComputeLegLength(0, static_cast<uint16_t>(route), static_cast<uint16_t>(k),
                             replies.Address());
            reply = Take(replies);
            ASSERT_TRUE(reply);
            EXPECT_EQ(reply->mId, kLegDistanceReplyId);
            EXPECT_NEAR(reply->mDouble, legs[k - 1].metres / 1852.0, 0.002) << k;
        }
        // k <= 0 and a point past the end answer nothing.
        for (const uint16_t k : {uint16_t{0}, uint16_t{6}, uint16_t{0xFFFF}}) {
            // Point 6 is one past the last, and 0xFFFF is -1 as a signed 16-bit number. Earlier
            // replies have all been taken, so an empty mailbox means that this call sent none.
            ComputeLegLength(0, static_cast<uint16_t>(route), k, replies.Address());
            EXPECT_FALSE(Take(replies)) << k;
        }
        // One point: 0.0; no points: no reply.
        const int16_t single = Route(store, {points[0]});
        ComputeRouteLength(1, static_cast<uint16_t>(single), replies.Address());
        reply = Take(replies);
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->mDouble, 0.0);
        const int16_t empty = Route(store, {});
        ComputeRouteLength(2, static_cast<uint16_t>(empty), replies.Address());
        EXPECT_FALSE(Take(replies));
    });
}

// Request 22: kinds 1 and 2 skipped, easy mode's Home waypoint, distances and bearings against
// GeodSolve on the same sphere (azimuth in degrees, distance in metres).
TEST(StoredQueries, NearestStoredWaypoints) {
    struct tTarget {
        double lat, lon, azimuth, metres;
    };
    // GeodSolve gives azimuths from -180 to 180 degrees, while the replies count from 0 to 360,
    // hence the 360 added to the negative ones: -134.35 becomes 225.65.
    const tTarget targets[] = {
        {61.0, 11.0, 25.78238895820, 123858.304615},
        {59.5, 9.0, -134.35183828891 + 360, 78869.183871},
        {62.0, 15.0, 48.30719006624, 349043.046390},
        {45.0, -75.0, -66.91908457090 + 360, 5552682.841963},
    };
    tFakeSettings settings;
    OnStore(settings, [&](tDataStorageClient& store) {
        std::vector<int16_t> slots;
        for (const tTarget& t : targets) slots.push_back(Waypoint(store, At(t.lat, t.lon), 0));
        // These two are only about 0.3 and 0.6 nautical miles from the reference, so they would
        // head the list if their kinds were not skipped.
        Waypoint(store, At(60.0, 10.01), 1);
        Waypoint(store, At(60.0, 10.02), 2);
        const tPosition reference(60 * kDegree, 10 * kDegree);
        auto nearest = [&](uint16_t limit) {
            tMailbox replies;
            FindNearestWaypoints(5, reference, limit, replies.Address());
            auto reply = Take(replies);
            EXPECT_TRUE(reply && reply->mId == kNearestWaypointsReplyId);
            // The pointer leads into the reply, which this lambda lets go on return, so the list
            // is handed back as a copy.
            const tNearWaypointList* list = reply ? ResultOf<tNearWaypointList>(*reply) : nullptr;
            return list ? *list : tNearWaypointList();
        };
        const tNearWaypointList list = nearest(40);
        ASSERT_EQ(list.mCount, 4);
        // Targets by rising distance: about 42.6, 66.9, 188.5 and 2998.2 nautical miles.
        const int order[] = {1, 0, 2, 3};
        for (int i = 0; i < 4; ++i) {
            const tTarget& t = targets[order[i]];
            EXPECT_EQ(list[i].mIndex, slots[order[i]]);
            // The allowed error grows with the distance: about 0.01 for the nearest target and
            // 0.04 for the farthest.
            EXPECT_NEAR(list[i].mDistance, t.metres / 1852.0, 0.01 + t.metres / 1852.0 * 1e-5);
            EXPECT_NEAR(list[i].mBearing / kDegree, t.azimuth, 0.01) << i;
            EXPECT_EQ(list[i].mName, tString("W"));
        }
        EXPECT_EQ(nearest(1).mCount, 1);
        EXPECT_EQ(nearest(0).mCount, 0);

        // Ten degrees of latitude away is 600 nautical miles, farther than three of the targets,
        // so Home is the answer for its name and not for its distance.
        const int16_t home = Waypoint(store, At(50, 10), 0, "Home");
        settings.mEasy = true;
        const tNearWaypointList easy = nearest(5);
        ASSERT_EQ(easy.mCount, 1);
        EXPECT_EQ(easy[0].mIndex, home);
    });
}

// Request 20 on stored trails: the full trail of 10 000 points (read in parts the store
// accepts), an empty trail, a trail that does not exist.
TEST(StoredQueries, RouteFromStoredTrail) {
    tFakeSettings settings;
    OnStore(settings, [&](tDataStorageClient& store) {
        std::vector<tMercatorPoint> points;
        // A slow sine wave in northing, nearly five periods long, over a steady easting, so that
        // the simplified route needs points between its ends.
        for (int32_t i = 0; i < 10000; ++i)
            points.push_back({5000000 + static_cast<int32_t>(3000 * std::sin(i * 0.003)), i * 40});
        const int16_t full = Trail(store, points);
        uint16_t count = 0;
        // Makes sure the store kept every point; a shortened trail would make the comparison below
        // meaningless.
        ASSERT_EQ(store.GetTrailPointCount(full, &count), 0);
        ASSERT_EQ(count, 10000);
        auto route = [&](uint16_t trail) {
            tMailbox replies;
            MakeRouteFromTrail(3, trail, replies.Address());
            auto reply = Take(replies);
            EXPECT_TRUE(reply && reply->mId == kTrailRouteReplyId);
            const tTrailPointList* list = reply ? ResultOf<tTrailPointList>(*reply) : nullptr;
            std::vector<tMercatorPoint> out;
            if (list)
                for (int32_t i = 0; i < list->mCount; ++i) out.push_back((*list)[i]);
            return out;
        };
        const std::vector<tMercatorPoint> answer = route(static_cast<uint16_t>(full));
        // Simplifying the same points in memory gives the expected answer, so a difference points
        // to how the stored trail was read or the reply was filled.
        EXPECT_EQ(answer, SimplifyTrail(points));
        ASSERT_GE(answer.size(), 2u);
        EXPECT_EQ(answer.back(), points.back());

        uint16_t empty = 0;
        ASSERT_EQ(store.CreateTrail(&empty), 0);
        // The lambda still requires a reply here, with no points in it, unlike the route length
        // query, which stays silent for an empty route.
        EXPECT_TRUE(route(empty).empty());
        EXPECT_TRUE(route(99).empty());
    });
}

// Outside tests the shown waypoints are the ones the Plotter was last given to draw.
TEST(StoredQueries, DefaultSettingsReadThePlottersShownWaypoints) {
    // Runs on the harness directly, because OnStore would register fake settings and hide the
    // default ones tested here.
    tKernelHarness harness;
    harness.Start(100, "ShownWaypoints", [] {
        tRefArray<int16_t> waypoints = tRefArray<int16_t>::Make(3);
        ASSERT_TRUE(waypoints);
        waypoints[0] = 7;
        waypoints[1] = 2;
        // The array holds three slots but the count given below is 2, so this 9 must not turn up
        // in the answer.
        waypoints[2] = 9;
        Plotter().SetShownWaypoints(2, waypoints);
        // The 1 is a leftover that the call has to replace, not add to.
        std::vector<uint16_t> slots{1};
        StoredQuerySettings().ShownWaypoints(&slots);
        EXPECT_EQ(slots, (std::vector<uint16_t>{7, 2}));
        Plotter().SetShownWaypoints(0, tRefArray<int16_t>());
        StoredQuerySettings().ShownWaypoints(&slots);
        EXPECT_TRUE(slots.empty());
    });
    harness.Finish();
}
