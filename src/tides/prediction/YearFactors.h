// Loads a map file's year row into a tConstituentSpeeds: the year, the valid flag and, slot by
// slot, the node factor and the equilibrium argument. The tide and the current path each call
// their own operation, identical in effect.
#pragma once

#include "map/stations/YearFactorsRecord.h"

class tConstituentSpeeds;

class tYearFactors {
public:
    // A row with fewer than 128 pairs leaves the remaining slots at factor 1 and argument 0.
    // The row (and its reference to the pair array) goes when the call ends. Returns true.
    static bool LoadForTides(tConstituentSpeeds* speeds, tYearFactorsRecord row);
    static bool LoadForCurrents(tConstituentSpeeds* speeds, tYearFactorsRecord row);
};
