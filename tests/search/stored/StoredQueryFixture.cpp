/*
 * Puts the stored-data queries on a real store while their settings come from a fake. OnStore runs
 * a test body in a kernel task between registering the settings and clearing them. Inside it the
 * writers fill the store and return slots as signed numbers, the queries answer to a mailbox, and
 * Take collects the replies. The store outlives a single test, so it is emptied after each body.
 */
#include "search/stored/StoredQueryFixture.h"

#include <gtest/gtest.h>

#include <cmath>

#include "map/search/MapSearchHooks.h"
#include "search/stored/ScreenHit.h"
#include "support/KernelHarness.h"

namespace storedtest {

void tFakeSettings::ShownWaypoints(std::vector<uint16_t>* slots) {
    *slots = mShown;
    if (mCancelWhenShownRead) MapQueryCancelled() = 1;
}

void OnStore(tFakeSettings& settings, const std::function<void(tDataStorageClient&)>& body) {
    RegisterStoredQuerySettings(&settings);
    tKernelHarness harness;
    harness.Start(100, "StoredQuery", [&] {
        StartStoreOnce();
        tDataStorageClient store;
        body(store);
        // A failed ASSERT in the body leaves only the body, so this still runs and the next test
        // finds no leftovers.
        EmptyStore(store);
    });
    harness.Finish();
    // The settings belong to the caller, so the pointer to them is withdrawn before they can go
    // out of scope.
    RegisterStoredQuerySettings(nullptr);
}

tMercatorPoint At(double latitudeDegrees, double longitudeDegrees) {
    constexpr double kDegree = M_PI / 180.0;
    return tMercatorPoint(tPosition(latitudeDegrees * kDegree, longitudeDegrees * kDegree));
}

int16_t Waypoint(tDataStorageClient& store, const tMercatorPoint& position, int32_t kind,
                 const char* name) {
    tWaypoint w;
    w.mPosition = position;
    w.mKind = kind;
    w.mName = tString(name);
    uint16_t slot = 0;
    EXPECT_EQ(store.CreateWaypoint(w, &slot), 0);
    return static_cast<int16_t>(slot);
}

int16_t Route(tDataStorageClient& store, const std::vector<int16_t>& points) {
    uint16_t slot = 0;
    EXPECT_EQ(store.CreateRoute(tString(), &slot), 0);
    for (size_t i = 0; i < points.size(); ++i)
        EXPECT_EQ(store.InsertRouteWaypoint(static_cast<int16_t>(slot), static_cast<int16_t>(i),
                                            points[i]),
                  0);
    return static_cast<int16_t>(slot);
}

int16_t Trail(tDataStorageClient& store, const std::vector<tMercatorPoint>& points,
              const std::vector<size_t>& breaks, bool visible) {
    return storetest::MakeTrail(store, points, breaks, visible);
}

tMapViewBytes View() {
    return MapViewToBytes(
        tMapView({0, 0}, {1990, 1990}, {200, 200}, 0, {995, 995}, 1.0f, false, {0, 0}));
}

tRefPtr<tDataSearchReply> Take(tMailbox& replies) {
    tRefPtr<tMessage> message;
    const tMailboxAddress address = replies.Address();
    if (tMailbox::MessageCount(&address) == 0) return {};
    if (replies.Get(&message) != kMailboxOk) return {};
    // The cast checks nothing; callers compare mId to learn which reply they hold.
    return tRefPtr<tDataSearchReply>(static_cast<tDataSearchReply*>(message.Get()));
}

}  // namespace storedtest
