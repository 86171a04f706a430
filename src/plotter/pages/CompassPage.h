// The compass page (0, 3007): a rose turned by the orientation of record 101 with the heading
// pointer, the destination marker and the distance in its centre, and the strip of overlay
// data boxes at its bottom. While it is open the compass is sampled every 250 ms; it warns
// once per run when the compass is not calibrated.
#pragma once

#include <cstdint>

#include "base/settings/BaseSettings.h"
#include "base/text/String.h"
#include "kernel/memory/RefPtr.h"
#include "plotter/fields/DataBoxOverlay.h"
#include "windows/base/Window.h"
#include "windows/registry/WindowFactory.h"

// The turn of the rose, the pointer's angle and the marker's angle, in degrees clockwise.
struct tCompassAngles {
    int32_t rose = 0;
    int32_t pointer = 0;
    int32_t marker = 0;
};

class tCompassPage : public tWindow {
public:
    static constexpr tWindowKey kKey{kCategoryApplication, 3007};
    static constexpr int32_t kOpenSensorPeriod = 250;
    static constexpr int32_t kClosedSensorPeriod = 1000;
    static constexpr int32_t kCalibrationAlarm = 35;
    static constexpr int32_t kPositionSymbol = 191;

    explicit tCompassPage(const tWindowArgs& args);
    ~tCompassPage() override;
    static tRefPtr<tWindow> Make(const tWindowArgs& args);
    static void Register();

    // The angles for an orientation (0 heading up, 1 north up, 2 bearing up; others count as
    // 0) from the bearing to the destination and the compass heading, both in degrees.
    static tCompassAngles Angles(int32_t orientation, double bearing, int32_t heading);
    // The distance in the centre of the rose: below half a unit in whole short units.
    static tString DistanceText(double nauticalMiles, int32_t distanceSystem, int32_t language);
    // Forgets that the calibration warning was given (a new run, for tests).
    static void ForgetCalibrationWarning();

    void Close() override;
    void OnActivated() override;
    void ReloadSettings() override;
    void InitControls() override;
    void OnClose() override;
    void Paint() override;

    int16_t RoseRadius() const { return mRadiusX; }
    int16_t RoseCentreX() const { return mCentreX; }
    int16_t RoseCentreY() const { return mCentreY; }
    int32_t DestinationSymbol() const { return mDestinationSymbol; }
    int32_t Orientation() const { return mOrientation; }

private:
    void _LoadDestinationSymbol();
    void _PaintRose();
    tScreenPoint _OnRose(int32_t degrees, int32_t radius) const;

    tRefPtr<tDataBoxOverlay> mOverlay;
    int16_t mRadiusX = 0, mRadiusY = 0;
    int16_t mCentreX = 0, mCentreY = 0;
    int16_t mInitialW = 0, mInitialH = 0;
    int32_t mDestinationSymbol = kPositionSymbol;
    int32_t mOrientation = 0;
    int32_t mUnits[kUnitChoices] = {};
    int32_t mHeading = 0;
    bool mCalibrated = false;
};
