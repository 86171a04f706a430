// "Altitude Calibration": gives the barometric altimeter a known altitude, either the present
// 3-D fix's altitude ("Use GPS Altitude") or a typed one. One calibration altitude is kept for
// the program's run (700 at start, in the altitude unit of the time it was set); only "Save
// Calibration" calibrates, and it closes the page.
#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "base/settings/BaseSettings.h"
#include "kernel/memory/RefPtr.h"
#include "windows/base/Window.h"
#include "windows/registry/WindowFactory.h"

class tAltitudeCalibrationPage : public tWindow {
public:
    static constexpr tWindowKey kKey{kCategoryPage, 2074};
    enum tSlot : int16_t {
        kAltitude = 0,
        kUseGps = 1,
        kSave = 2,
        kTitle = 3,
    };
    static constexpr int16_t kSlotCount = 4;
    static constexpr double kStartAltitude = 700.0;

    explicit tAltitudeCalibrationPage(const tWindowArgs& args);
    static tRefPtr<tWindow> Make(const tWindowArgs& args);
    static std::span<const tWindowLayoutRecord> LayoutTable();

    // The calibration altitude kept across openings (tests reset it).
    static double CalibrationAltitude();
    static void SetCalibrationAltitude(double altitude);

    void OnEnterKey(bool pressed) override;
    void OnExitKey(bool pressed) override;
    void ReloadSettings() override;
    void OnButtonPressed(int16_t slot) override;
    void CreateControls() override;
    void InitControls() override;
    void Paint() override;

    bool UseGps() const;

private:
    double _Factor() const;
    void _ShowAltitude();

    std::unique_ptr<tControl> mSlots[kSlotCount];
    tFocusNeighbours mRows[kSlotCount];
    int32_t mUnits[kUnitChoices] = {};
};
