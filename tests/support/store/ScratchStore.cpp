/*
 * Starts the program's one record store on a temporary file and gives suites helpers to clear it
 * and to fill trails. The store is shared by its callers, so a suite that needs it empty calls
 * EmptyStore itself. Steps of building a trail that fail are reported as test failures without
 * stopping the run.
 */
#include "support/store/ScratchStore.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "storage/store/DataStorage.h"
#include "storage/store/DataStore.h"
#include "storage/store/FlashLog.h"

namespace storetest {

void StartStoreOnce() {
    static std::string dir = [] {
        char path[] = "/tmp/scratchstoreXXXXXX";
        return std::string(mkdtemp(path));
    }();
    static bool started = false;
    if (started) return;
    TheFlashLog().SetPath((dir + "/unit.dat").c_str());
    AttachStoreParts();
    TheDataStore().StartUp();
    started = true;
}

void EmptyStore(tDataStorageClient& store) {
    store.DeleteAllRoutes();
    store.DeleteAllWaypoints();
    store.DeleteAllIcons();
    store.DeleteAllTrails();
}

int16_t MakeTrail(tDataStorageClient& store, const std::vector<tMercatorPoint>& points,
                  const std::vector<size_t>& breaks, bool visible) {
    uint16_t slot = 0;
    EXPECT_EQ(store.CreateTrail(&slot), 0);
    const int16_t trail = static_cast<int16_t>(slot);
    EXPECT_EQ(store.SetTrailMaxPoints(trail, 10000), 0);
    for (size_t first = 0; first < points.size(); first += 500) {
        const size_t n = std::min<size_t>(500, points.size() - first);
        tTrailPoints part;
        part.SetCount(static_cast<int16_t>(n));
        for (size_t i = 0; i < n; ++i) {
            part.Points()[i] = points[first + i];
            // Breaks index the whole list and not the part, hence first + i: with 1200 points and
            // a break at 500, the second part's first point is unjoined. Point 0 is unjoined
            // whatever breaks holds.
            bool joined = first + i > 0;
            for (size_t b : breaks) joined &= b != first + i;
            part.SetPointFlag(static_cast<int16_t>(i), joined);
        }
        EXPECT_EQ(store.AppendTrailPoint(trail, part), 0);
    }
    store.SetTrailVisible(trail, visible ? 1 : 0);
    return trail;
}

}  // namespace storetest
