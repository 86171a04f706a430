// The running sums of the Average Waypoint dialog: positions summed as easting offsets from the
// first sample, each taken the short way across the date line, so that fixes on both sides of
// 180 degrees average to a point between them; altitudes summed apart.
#pragma once

#include <cstdint>

#include "base/geo/MercatorPoint.h"

class tPositionAverage {
public:
    static constexpr int32_t kNoAltitude = -10000;

    void Clear() { *this = tPositionAverage(); }
    void AddPosition(const tMercatorPoint& point);
    // An altitude in feet; one that is not finite or leaves the int32 range is no sample.
    void AddAltitude(double feet);

    int32_t Count() const { return mCount; }
    int32_t AltitudeCount() const { return mAltitudeCount; }
    const tMercatorPoint& First() const { return mFirst; }
    // The mean position rounded to whole map units, its easting wrapped into the world.
    tMercatorPoint Average() const;
    // The mean altitude rounded half away from zero; kNoAltitude without samples.
    int32_t Altitude() const;

private:
    tMercatorPoint mFirst;
    double mNorthingSum = 0.0;
    double mEastingOffsetSum = 0.0;  // offsets from mFirst, each wrapped
    double mAltitudeSum = 0.0;
    int32_t mCount = 0;
    int32_t mAltitudeCount = 0;
};
