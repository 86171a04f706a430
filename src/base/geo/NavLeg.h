// The great-circle geometry of the leg being navigated: distance and bearings to the destination,
// desired track, cross-track and along-track distances, velocity made good and time to go. The
// navigation code sets the current position, speed and course, then calls Update; the sines and
// cosines of the leg are cached so that one update costs one set of them.
#pragma once

#include <cstdint>

#include "base/geo/Position.h"

struct tNavLeg {
    tPosition mPosition;                   // current position
    double mSpeed = 0.0;                   // speed over ground, knots
    double mCourse = 0.0;                  // course over ground, radians
    double mDistance = 0.0;                // to the destination, nautical miles
    double mBearing = 0.0;                 // to the destination, radians 0..2pi
    double mReverseBearing = 0.0;          // from the destination to the current position
    double mDesiredTrack = 0.0;            // from a point on the leg to the destination
    double mCrossTrack = 0.0;              // nautical miles, signed
    double mAlongTrack = 0.0;              // nautical miles from the destination along the leg
    double mVelocityMadeGood = 0.0;        // knots towards the destination
    int32_t mTimeToGo = kUnknownTimeToGo;  // seconds
    tPosition mStart;                      // leg start
    tPosition mDestination;
    double mSinLatitude = 0.0;  // of the current position
    double mCosLatitude = 1.0;
    double mSinDestinationLatitude = 0.0;
    double mCosDestinationLatitude = 1.0;
    double mCosDeltaLongitude = 1.0;  // of destination longitude - current longitude
    double mSinDeltaLongitude = 0.0;
    double mLegCourse = 0.0;  // bearing from the destination back to the leg start
    uint8_t mValid = 0;

    static constexpr int32_t kUnknownTimeToGo = 0x7FFFFFFF;

    void SetDestination(const tPosition& destination);
    void SetLeg(const tPosition& start, const tPosition& destination);
    void UpdatePosition();
    void ComputeDistance();
    void ComputeBearing();
    void ComputeReverseBearing();
    void ComputeAlongTrack();
    void Update();
    tNavLeg* Invalidate() {
        mValid = 0;
        return this;
    }
};

// Initial great-circle bearing from point 1 to point 2 in [0, 2pi), from the sines and cosines of
// both latitudes and of the longitude difference (point 2 minus point 1); 0 for coincident points.
double GreatCircleBearing(double sinLat1, double cosLat1, double sinLat2, double cosLat2,
                          double sinDeltaLon, double cosDeltaLon);
