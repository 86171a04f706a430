// The full-screen window of the factory test start-up: it sets the sound and units settings
// to fixed values and then opens the steps of its sequence over itself, the display test and,
// on products with sensors, the compass calibration sweep. It draws nothing of its own.
#pragma once

#include <cstdint>

#include "kernel/memory/RefPtr.h"
#include "windows/base/Window.h"
#include "windows/registry/WindowFactory.h"

class tStartupWindow : public tWindow {
public:
    static constexpr tWindowKey kKey{kCategoryApplication, 1};

    explicit tStartupWindow(const tWindowArgs& args);
    static tRefPtr<tWindow> Make(const tWindowArgs& args);

    void InitControls() override;
    void Paint() override;

    // Opens the window of the current step; the steps' windows call it when left with EXIT.
    void NextStep();
    int16_t Step() const { return mStep; }

private:
    int16_t mStep = 0;
};
