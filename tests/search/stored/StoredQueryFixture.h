// Shared by the stored-data query suites: fake settings in place of the map page's records and
// the plotter's shown waypoints, the unit's store started once per program, and writers of the
// waypoints, routes and trails the queries read.
#pragma once

#include <functional>
#include <vector>

#include "base/geo/MercatorPoint.h"
#include "events/navigation/NavigationState.h"
#include "events/requests/DataSearchLinks.h"
#include "kernel/messages/Mailbox.h"
#include "search/messages/DataSearchReplies.h"
#include "search/stored/StoredQuerySettings.h"
#include "storage/store/DataStorageClient.h"
#include "support/store/ScratchStore.h"

namespace storedtest {

class tFakeSettings : public tStoredQuerySettings {
public:
    bool EasyMode() override { return mEasy; }
    int32_t Language() override { return 0; }
    void MapViewMode(int32_t, int32_t* mode, int32_t* route) override {
        *mode = mMode;
        *route = mRoute;
    }
    void ObjectOptions(int32_t, uint8_t flags[9]) override {
        for (int32_t i = 0; i < 9; ++i) flags[i] = mOptions[i];
    }
    void Navigation(tNavigationState* state) override { *state = mNavigation; }
    int16_t ActiveTrail() override { return mActiveTrail; }
    void ShownWaypoints(std::vector<uint16_t>* slots) override;

    bool mEasy = false;
    int32_t mMode = 0;
    int32_t mRoute = -1;
    uint8_t mOptions[9] = {1, 1, 0, 0, 1, 0, 0, 0, 0};
    tNavigationState mNavigation;
    int16_t mActiveTrail = -1;
    std::vector<uint16_t> mShown;
    bool mCancelWhenShownRead = false;
};

using storetest::EmptyStore;
using storetest::StartStoreOnce;

// Runs body in a kernel task on the store, with the fake settings registered, and empties the
// store afterwards.
void OnStore(tFakeSettings& settings, const std::function<void(tDataStorageClient&)>& body);

tMercatorPoint At(double latitudeDegrees, double longitudeDegrees);

int16_t Waypoint(tDataStorageClient& store, const tMercatorPoint& position, int32_t kind,
                 const char* name = "W");
int16_t Route(tDataStorageClient& store, const std::vector<int16_t>& points);
// A trail of the points, each joined to the one before it unless listed in breaks.
int16_t Trail(tDataStorageClient& store, const std::vector<tMercatorPoint>& points,
              const std::vector<size_t>& breaks = {}, bool visible = true);

// 1 pixel per 10 map units, 200 by 200 pixels from (0, 0).
tMapViewBytes View();

// The next reply in the mailbox, or null when none waits.
tRefPtr<tDataSearchReply> Take(tMailbox& replies);

}  // namespace storedtest
