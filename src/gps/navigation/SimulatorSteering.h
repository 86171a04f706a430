// Navigation's steering of the GPS simulator: a second leg whose destination bearing becomes
// the simulator's course, and the leg waiting to take over once that destination is passed.
#pragma once

#include "base/geo/NavLeg.h"
#include "base/geo/Position.h"

struct tSimulatorSteering {
    tPosition mPendingStart;
    tPosition mPendingDestination;
    bool mPending = false;
    bool mOn = false;
    tNavLeg mLeg;
};
