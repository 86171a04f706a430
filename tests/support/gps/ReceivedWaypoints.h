// The set-up under which the GPS server takes waypoint and distress sentences, and the read-back
// of what it stored: shared by the server's tests and the fuzz target of those sentences.
#pragma once

#include <cstdint>

#include "base/time/DateTime.h"
#include "events/navigation/NavigationMonitor.h"
#include "events/navigation/NavigationMonitorHooks.h"
#include "gps/serial/SerialPortSettings.h"
#include "kernel/tasks/KernelMutex.h"
#include "storage/store/DataStorageClient.h"

// Record 20 with "NMEA Input" as given, and the last time notice at 2026-03-10 12:00 UTC.
inline void SetUpReceivedWaypoints(bool nmeaInput) {
    tSerialPortSettings ports;
    ports.mNmeaInput = nmeaInput;
    SaveSerialPortSettings(ports);
    tDateTime utc;
    utc.mYear = 2026;
    utc.mMonth = 3;
    utc.mDay = 10;
    utc.mHour = 12;
    tMutexLock lock(NavigationMonitor().Mutex());
    NavigationMonitor().mUtcTime = utc;
}

// Calls visit(const tWaypoint&) for every waypoint of the store, in index order.
template <class Visit>
void ForEachStoredWaypoint(const Visit& visit) {
    tDataStorageClient store;
    uint16_t count = 0;
    store.GetWaypointCount(&count);
    for (uint16_t i = 0; i < count; ++i) {
        uint16_t slot = 0;
        tWaypoint waypoint;
        if (store.GetWaypointIndexAt(static_cast<int16_t>(i), &slot) != 0) continue;
        store.ReadWaypoint(static_cast<int16_t>(slot), &waypoint);
        visit(waypoint);
    }
}
