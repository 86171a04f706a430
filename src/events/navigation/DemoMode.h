// Demo mode: clears the user's data, builds the route "Demo Route" of fourteen waypoints,
// follows it and runs the GPS simulator from its first point. Run by the event generator at
// start-up and when the navigation monitor's periodic step restarts the demo.
#pragma once

#include <cstdint>

#include "base/geo/MercatorPoint.h"

class tNavigationMonitor;

class tDemoMode {
public:
    static constexpr int32_t kRouteLength = 14;
    static constexpr int32_t kDemoModeRecord = 85;
    static constexpr int32_t kDisclaimerAlarm = 32;
    static const tMercatorPoint kRoute[kRouteLength];

    // Runs without the event generator's mutex.
    static void Run(tNavigationMonitor& monitor);
    // The demo-mode message: commits the record; leaving demo mode clears the demo's routes,
    // waypoints and options. Stores the new flag in demoFlag.
    static void OnDemoModeMessage(tNavigationMonitor& monitor, uint8_t* demoFlag, uint8_t newFlag);
};
