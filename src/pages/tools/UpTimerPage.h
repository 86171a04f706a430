// "Up Timer" of the Timers menu: counts seconds up from a reset and sounds its alarm when the
// count reaches the alarm value.
#pragma once

#include "pages/tools/TimerPage.h"

class tUpTimerPage : public tTimerPage {
public:
    static constexpr tWindowKey kKey{kCategoryPage, 2024};

    explicit tUpTimerPage(const tWindowArgs& args) : tTimerPage(args, kUp) {}
    static tRefPtr<tWindow> Make(const tWindowArgs& args);
};
