// Loran-C time differences: the propagation times from the stations of the coordinate format's
// chain over sea water, the two time differences a receiver would measure at a position, and
// the position of two time differences by Newton steps. Positions are on the format's datum;
// the stations are shifted to it from WGS-84.
#pragma once

#include "base/geo/Position.h"

class tCoordinateFormat;

struct tLoranStations {
    tPosition mMaster;
    tPosition mSecondary1;
    tPosition mSecondary2;
    double mCodingDelay1 = 0;  // microseconds
    double mCodingDelay2 = 0;
};

// False when the format's GRI or either secondary letter is not in the chain table.
bool LoranStations(const tCoordinateFormat& format, tLoranStations* stations);
// The propagation time in microseconds between two points (with the secondary phase
// correction), and the azimuth at the first point towards the second.
double LoranRange(const tCoordinateFormat& format, const tPosition& from, const tPosition& to,
                  double* azimuth);
// The secondary phase correction over sea water of a free-space time t (microseconds).
double LoranCorrectedTime(double t);
// TD1 and TD2 in microseconds; false for an unknown chain or secondary.
bool LoranTimeDifferences(const tCoordinateFormat& format, const tPosition& position, double* td1,
                          double* td2);
// False for an unknown chain or secondary, or when the iteration does not settle in 25 steps.
bool LoranPosition(const tCoordinateFormat& format, double td1, double td2, tPosition* position);
