/*
 * Sends LEFT and RIGHT to the slider the derived page names in FocusedSlider(), or to tWindow when
 * it names none, and reports accepted presses back through OnControlChanged().
 */
#include "pages/settings/SliderPage.h"

#include "graphics/controls/SliderControl.h"

tSliderPage::tSliderPage(const tWindowArgs& args)
    : tWindow(args.key, tWindowRect{0, 0, 180, 240}, 0, args.owner, args.mutex, args.context,
              args.manager, args.language) {}

void tSliderPage::_SliderKey(bool left, bool pressed) {
    tSliderControl* slider = FocusedSlider();
    if (!slider) {
        if (left)
            tWindow::OnLeftKey(pressed);
        else
            tWindow::OnRightKey(pressed);
        return;
    }
    const uint8_t refused = left ? slider->OnLeftKey(pressed) : slider->OnRightKey(pressed);
    if (refused) {
        BeepOnce();
        return;
    }
    mRepeatBeep = 0;
    // The slider is given releases as well, but only a press is applied and redrawn, so one
    // keystroke does not store the value twice.
    if (pressed) {
        OnControlChanged(mFocus);
        Invalidate();
    }
}

void tSliderPage::OnLeftKey(bool pressed) { _SliderKey(true, pressed); }
void tSliderPage::OnRightKey(bool pressed) { _SliderKey(false, pressed); }

void tSliderPage::OnEnterKey(bool pressed) {
    if (FocusedSlider()) {
        if (!pressed) Beep();
        return;
    }
    tWindow::OnEnterKey(pressed);
}
