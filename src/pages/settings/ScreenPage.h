// "Screen": contrast, backlight brightness, display mode and light delay of the display
// settings. Every change is applied at once; the record is committed to flash on closing.
// Opened from the system menu by its window key.
#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "graphics/engine/DisplaySettings.h"
#include "kernel/memory/RefPtr.h"
#include "pages/settings/SliderPage.h"
#include "windows/base/Window.h"
#include "windows/registry/WindowFactory.h"

class tSliderControl;

class tScreenPage : public tSliderPage {
public:
    static constexpr tWindowKey kKey{kCategoryPage, 4};
    enum tSlot : int16_t {
        kContrast = 0,
        kBrightness = 1,
        kDisplayMode = 2,
        kLightDelay = 3,
        kTitle = 4,
        kContrastMinus = 5,
        kContrastPlus = 6,
        kBrightnessMinus = 7,
        kBrightnessPlus = 8,
    };
    static constexpr int16_t kSlotCount = 9;
    // The seconds of the light delay entries, in list order (0: continuous).
    static constexpr int32_t kLightDelays[] = {5, 10, 15, 20, 30, 60, 120, 240, 0};

    explicit tScreenPage(const tWindowArgs& args);
    static std::span<const tWindowLayoutRecord> LayoutTable();
    static tRefPtr<tWindow> Make(const tWindowArgs& args);

    void Close() override;
    void OnControlChanged(int16_t slot) override;
    void OnButtonPressed(int16_t slot) override;
    void CreateControls() override;
    void InitControls() override;
    void Paint() override;

    const tDisplaySettings& Settings() const { return mSettings; }

protected:
    tSliderControl* FocusedSlider() const override;

private:
    tSliderControl* _Slider(int16_t slot) const;

    std::unique_ptr<tControl> mSlots[kSlotCount];
    tFocusNeighbours mRows[kSlotCount];
    tDisplaySettings mSettings;
};
