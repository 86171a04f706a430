// Secondary ports of the four-constituent method: the standard port's high and low waters
// moved by time differences (constant, or interpolated between two standard times of day) and
// height differences interpolated between the standard port's spring and neap levels, with
// both ports' seasonal changes of mean level; heights between the converted turns.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "charts/stations/FourConstituentTide.h"

struct tSecondaryPort {
    int32_t mZone = 0;           // seconds east of UTC
    bool mInterpolated = false;  // time differences between two standard times
    // High water: time 1, difference 1, time 2, difference 2; then low water alike (seconds).
    double mTimes[8] = {};
    // At the standard port's MHWS, MHWN, MLWN, MLWS (metres).
    double mHeights[4] = {};
    std::vector<double> mSeasonal;  // twelve or none
};

// The secondary part of a record (zone, eight time values in minutes, four height
// differences, seasonal changes when long enough); unit is the standard port's (0.3048 for
// feet). ownFlags bit 3 selects interpolated time differences.
tChartStatus ReadSecondaryPort(std::span<const uint8_t> data, uint32_t ownFlags, double unit,
                               tSecondaryPort* port);

// The largest time difference given (seconds), for the event search's lead.
double SecondaryLead(const tSecondaryPort& port);

// Converts a standard-port turn to the secondary port (kind 6 when its differences are
// missing). 0x10018 when no interval of the interpolated differences holds its time, 0x1001d
// for equal standard levels.
tChartStatus SecondaryEvent(const tSecondaryPort& port, const tFourConstituentPort& standard,
                            tFourTurn* turn);

// Heights between converted turns, walking on from turn to turn.
struct tSecondaryWork {
    tFourConstituentWork mStandard;
    tSecondaryPort mPort;
    std::vector<tFourTurn> mStandardTurns;
    std::vector<tFourTurn> mTurns;  // converted, same order
};
// 0x10010017 when a bracketing turn cannot be found or converted.
tChartStatus SecondaryHeight(tSecondaryWork& work, double utc, double* height);
