// "Down Timer" of the Timers menu: counts seconds down from its initial value and sounds its
// alarm on reaching 0; a reset puts the initial value back.
#pragma once

#include "pages/tools/TimerPage.h"

class tDownTimerPage : public tTimerPage {
public:
    static constexpr tWindowKey kKey{kCategoryPage, 2025};

    explicit tDownTimerPage(const tWindowArgs& args) : tTimerPage(args, kDown) {}
    static tRefPtr<tWindow> Make(const tWindowArgs& args);
};
