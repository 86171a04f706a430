// A full-screen settings page whose sliders take LEFT and RIGHT: a step the slider refuses
// beeps once, a step it takes is applied through OnControlChanged at once, and ENTER on a
// slider only beeps. Other controls get the window's own key handling.
#pragma once

#include "windows/base/Window.h"
#include "windows/registry/WindowFactory.h"

class tSliderControl;

class tSliderPage : public tWindow {
public:
    explicit tSliderPage(const tWindowArgs& args);

    void OnLeftKey(bool pressed) override;
    void OnRightKey(bool pressed) override;
    void OnEnterKey(bool pressed) override;

protected:
    // The slider that has the focus; null when the focus is on another control.
    virtual tSliderControl* FocusedSlider() const = 0;

private:
    void _SliderKey(bool left, bool pressed);
};
