// The current at one moment as the current predictor gives it to the map renderer: the speed
// in knots (negative on the ebb) and the direction it sets towards, degrees from true north.
#pragma once

struct tCurrentEvent {
    double mSpeed = 0.0;
    double mDirection = 0.0;
};
