/*
 * Completes a caller's waypoint record and stores it, handing back the store's own result.
 */
#include "pages/waypoints/CreateWaypointRecord.h"

#include "base/text/Languages.h"
#include "events/generator/EventGenerator.h"
#include "events/navigation/NavigationMonitor.h"
#include "events/navigation/NavigationMonitorHooks.h"
#include "kernel/tasks/KernelMutex.h"
#include "storage/store/DataStorageClient.h"

namespace {

// The store's own name for a waypoint that no free number could name.
constexpr tTextArray kNoName = NeutralText("Error");

}  // namespace

int32_t CreateWaypointRecord(const tMailboxAddress* owner, int32_t /*language*/, int32_t northing,
                             int32_t easting, int32_t altitude, uint16_t* slot,
                             tWaypoint* waypoint) {
    tDataStorageClient store(owner);
    waypoint->mPosition = tMercatorPoint(northing, easting);
    // When no name can be made, the fixed text replaces whatever name the record held.
    if (store.MakeNewWaypointName(&waypoint->mName) != 0) waypoint->mName = tString(kNoName[0]);
    waypoint->mSymbol = EventGenerator().DefaultSymbol();
    waypoint->mAltitude = altitude;
    {
        // The monitor's mutex is held only while the time is read and is released before the store
        // is called.
        tMutexLock lock(NavigationMonitor().Mutex());
        waypoint->mTime = NavigationMonitor().mLocalTime.ToSeconds();
    }
    waypoint->mKind = 0;
    return store.CreateWaypoint(*waypoint, slot);
}
