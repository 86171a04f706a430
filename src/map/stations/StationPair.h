// One pair of a station record's counted array, as read from its two fixed 16.16 values: a
// constituent's {amplitude, phase} or a year row's {node factor, equilibrium argument}.
#pragma once

struct tStationPair {
    double mFirst = 0.0;
    double mSecond = 0.0;
};
