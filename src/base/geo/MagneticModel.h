// Magnetic declination from the World Magnetic Model 2000 (degree and order 12) and the conversion
// of bearings between true and magnetic north. Each page or task that shows magnetic bearings
// keeps its own model: set the time first, then the position, then convert.
#pragma once

#include <cstdint>

#include "base/geo/Position.h"

class tMagneticModel {
public:
    static constexpr int kMaxDegree = 12;
    static constexpr int kSize = kMaxDegree + 1;

    tMagneticModel();

    // Seconds since 2000-01-01 00:00:00; takes effect at the next change of position.
    void SetTime(int32_t seconds);
    // Recomputes the declination at sea level when the position differs from the last one.
    int32_t SetPosition(const tPosition& position);

    double TrueToMagnetic(double bearing) const;
    double MagneticToTrue(double bearing) const;

    double Declination() const { return mDeclination; }

private:
    void ComputeDeclination();

    double mDeclination = 0.0;         // radians, east positive
    tPosition mPosition{0.0, 1000.0};  // a longitude no position has: the first set computes
    // Time-adjusted Schmidt-weighted Gauss coefficients: g(n, m) at [m][n], h(n, m) at [n][m - 1].
    double mCoefficients[kSize][kSize] = {};
};
