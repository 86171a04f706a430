// "Trip Calculator": turns the trip computer on and off, sets the speed below which the trip
// does not count (record 41, in knots, entered in the user's speed unit), resets the trip
// (record 42 keeps its distance total) and shows current, average and maximum speed, trip
// distance and trip time from the navigation monitor.
#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "base/settings/BaseSettings.h"
#include "events/generator/EventGeneratorSettings.h"
#include "kernel/memory/RefPtr.h"
#include "windows/base/Window.h"
#include "windows/registry/WindowFactory.h"

class tTripCalculatorPage : public tWindow {
public:
    static constexpr tWindowKey kKey{kCategoryPage, 2027};
    enum tSlot : int16_t {
        kActive = 0,
        kThreshold = 1,
        kReset = 2,
        kTitle = 3,
        kStatistics = 4,
        kUnit = 5,
    };
    static constexpr int16_t kSlotCount = 6;

    explicit tTripCalculatorPage(const tWindowArgs& args);
    static std::span<const tWindowLayoutRecord> LayoutTable();
    static tRefPtr<tWindow> Make(const tWindowArgs& args);

    void Close() override;
    void OnControlChanged(int16_t slot) override;
    void OnButtonPressed(int16_t slot) override;
    void CreateControls() override;
    void InitControls() override;
    void Paint() override;
    void OnEvent(int32_t event) override;

    // The five statistics lines, as Paint fills them from the navigation monitor.
    void ShowStatistics();
    const tTripCalculatorSettings& Record() const { return mRecord; }

private:
    std::unique_ptr<tControl> mSlots[kSlotCount];
    tFocusNeighbours mRows[kSlotCount];
    tTripCalculatorSettings mRecord;
    int32_t mUnit = 0;  // 0 statute, 1 nautical, 2 metric
};
