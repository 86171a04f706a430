// "Power Save": a slider chooses one of seven receiver power presets and a text describes it.
// The preset is stored (record 81), sent to the receiver and committed when the page closes,
// also when the slider was not moved.
#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "gps/server/GpsSettings.h"
#include "kernel/memory/RefPtr.h"
#include "pages/settings/SliderPage.h"

class tPowerSavePage : public tSliderPage {
public:
    static constexpr tWindowKey kKey{kCategoryPage, 2057};
    enum tSlot : int16_t {
        kSlider = 0,
        kTitle = 1,
        kDescription = 2,
        kMin = 3,
        kMax = 4,
    };
    static constexpr int16_t kSlotCount = 5;
    static constexpr int16_t kPresetCount = 7;

    explicit tPowerSavePage(const tWindowArgs& args);
    static tRefPtr<tWindow> Make(const tWindowArgs& args);
    static std::span<const tWindowLayoutRecord> LayoutTable();
    // The preset of a slider position (0..6).
    static const tGpsPowerSettings& Preset(int16_t index);
    // The first preset whose mode, period, on time and sixth value match; 0 when none does.
    static int16_t MatchingPreset(const tGpsPowerSettings& settings);

    void Close() override;
    void OnEnterKey(bool pressed) override;
    void OnExitKey(bool pressed) override;
    void OnControlChanged(int16_t slot) override;
    void CreateControls() override;
    void InitControls() override;

    int16_t Selected() const;

protected:
    tSliderControl* FocusedSlider() const override;

private:
    void _ShowDescription();

    std::unique_ptr<tControl> mSlots[kSlotCount];
    tFocusNeighbours mRows[kSlotCount];
};
