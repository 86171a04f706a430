// The fixed sky of the simulator: twelve satellites worked out from their row. The Satellites
// page draws it while the unit simulates or no receiver reports a sky, and the NMEA output
// describes it while the unit simulates, so that a program reading the output sees the
// satellites the page shows.
#pragma once

#include <cstdint>

#include "events/navigation/NavigationLinks.h"

struct tSimulatedSatellite {
    int16_t prn = 0;
    int32_t elevation = 0;  // whole degrees
    int32_t azimuth = 0;    // whole degrees
    int32_t signal = 0;     // 0 when too weak to show
};

inline constexpr int32_t kSimulatedSatellites = tGpsSatelliteData::kCount;

// Satellite i (0 to 11) of the sky.
tSimulatedSatellite SimulatedSatellite(int32_t i);

// The sky as a satellite notice would carry it: all twelve in view, those with a signal tracked
// and used in the solution, and the dilutions of the used satellites' geometry.
tGpsSatelliteData SimulatedSky();
