// The power status window of the screen groups: the receiver's power mode in the title, a
// battery gauge of the supply level or "External Power", and a symbol while the backlight is on.
// Drawn entirely by its paint; redrawn on every blink.
#pragma once

#include <cstdint>

#include "kernel/memory/RefPtr.h"
#include "windows/base/Window.h"
#include "windows/registry/WindowFactory.h"

class tPowerStatusPopup : public tWindow {
public:
    static constexpr tWindowKey kKey{kCategoryApplication, 3006};

    explicit tPowerStatusPopup(const tWindowArgs& args);
    static tRefPtr<tWindow> Make(const tWindowArgs& args);

    // The gauge's bar in pixels for a supply level in hundredths of a volt (0 to 120).
    static int32_t BarWidth(int32_t level);

    void InitControls() override;
    void Paint() override;
};
