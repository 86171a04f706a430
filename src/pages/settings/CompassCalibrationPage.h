// "Compass Calibration": whether the compass is calibrated and, while a calibration runs, a
// circle with a line sweeping round it for the user to follow while turning the unit. The
// set-up form is opened from the menu; the start-up form is the second step of the start-up
// window's sequence and draws the sweep at once with a read-out of the sensor values.
#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "events/generator/EventGeneratorSettings.h"
#include "kernel/memory/RefPtr.h"
#include "windows/base/Window.h"
#include "windows/registry/WindowFactory.h"

class tCompassCalibrationPage : public tWindow {
public:
    static constexpr tWindowKey kKey{kCategoryPage, 2068};
    static constexpr tWindowKey kStartupKey{kCategoryPage, 34};
    enum tSlot : int16_t {
        kStart = 0,
        kTitle = 1,
        kMinX = 2,
        kMaxX = 3,
        kMinY = 4,
        kMaxY = 5,
        kStatus = 6,
        kInstructions = 7,
    };
    static constexpr int16_t kSlotCount = 8;
    static constexpr int32_t kSweepStep = 12;  // degrees per repaint

    // The set-up form (window factory).
    explicit tCompassCalibrationPage(const tWindowArgs& args);
    // The start-up form, a child of the start-up window.
    explicit tCompassCalibrationPage(const tRefPtr<tWindow>& parent);
    static std::span<const tWindowLayoutRecord> LayoutTable();
    static tRefPtr<tWindow> Make(const tWindowArgs& args);

    void OnExitKey(bool pressed) override;
    void OnButtonPressed(int16_t slot) override;
    void CreateControls() override;
    void InitControls() override;
    void Paint() override;

    bool StartupForm() const { return mStartupForm; }
    int32_t Angle() const { return mAngle; }
    int16_t CentreX() const { return mCentreX; }
    int16_t CentreY() const { return mCentreY; }

private:
    bool _Calibrating();
    void _ShowReadout();

    std::unique_ptr<tControl> mSlots[kSlotCount];
    tFocusNeighbours mRows[kSlotCount];
    bool mStartupForm = false;
    int16_t mCentreX = 0, mCentreY = 0;
    int16_t mBoxWidth = 0, mBoxHeight = 0;
    int32_t mAngle = 0;
    tSensorCalibration mRecord;
};
