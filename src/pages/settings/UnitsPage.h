// "Units of Measure": the units of speed and distance, depth, altitude, heading and pressure
// (units record) and the time and date formats. Nothing applies while the page is open; both
// records are stored and committed when it closes, and the LCD is refreshed.
#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "base/settings/BaseSettings.h"
#include "kernel/memory/RefPtr.h"
#include "windows/base/Window.h"
#include "windows/registry/WindowFactory.h"

class tUnitsPage : public tWindow {
public:
    static constexpr tWindowKey kKey{kCategoryPage, 2015};
    enum tSlot : int16_t {
        kSpeedDistance = 0,
        kTime = 1,
        kDate = 2,
        kHeading = 3,
        kAltitude = 4,
        kDepth = 5,
        kTemperature = 6,
        kObstruction = 7,
        kPressure = 8,
        kTitle = 9,
    };
    static constexpr int16_t kSlotCount = 10;
    // The values of the units record that the lists edit.
    enum tUnitValue : int32_t {
        kUnitSpeedDistance = 0,
        kUnitDepth = 1,
        kUnitAltitude = 2,
        kUnitFourth = 3,
        kUnitHeading = 4,
        kUnitPressure = 5,
    };

    explicit tUnitsPage(const tWindowArgs& args);
    static std::span<const tWindowLayoutRecord> LayoutTable();
    static tRefPtr<tWindow> Make(const tWindowArgs& args);

    void Close() override;
    void OnButtonPressed(int16_t slot) override;
    void CreateControls() override;
    void InitControls() override;

private:
    int32_t _Selection(int16_t slot) const;

    std::unique_ptr<tControl> mSlots[kSlotCount];
    tFocusNeighbours mRows[kSlotCount];
    int32_t mUnits[kUnitChoices] = {};
    tDateTimeFormats mFormats{0, 0};
};
