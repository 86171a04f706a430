// The GroupManager commands that EventGenerator's start-up parts send: copy the composed screen
// to the LCD, open a window, select a screen group (the PC link's software-update screen, the
// storage notices' icon popup); and the easy-mode setting the map views are reset with. The
// default one posts the commands to GroupManager and reads the record through the window
// manager's client; tests register their own. EventGenerator starts before GroupManager, so the
// default one keeps the windows asked for before GroupManager has registered and opens them
// when EventGenerator learns that it has (both run in EventGenerator's task).
#pragma once

#include <cstdint>

#include "storage/userdata/GroupStore.h"

class tStartupSequenceWindowLinks {
public:
    virtual ~tStartupSequenceWindowLinks() = default;
    virtual void PostRefreshDisplay();
    virtual void OpenWindow(int32_t category, int32_t id);
    // Command 1: screen mode and group.
    virtual void SelectScreen(int32_t mode, int32_t group);
    // The easy-mode byte of the interface modes (settings record 26).
    virtual bool EasyMode();
    // GroupManager has registered: the windows kept until then are opened.
    virtual void GroupManagerLocated();

private:
    static constexpr int32_t kMaxHeldWindows = 4;
    tWindowKey mHeld[kMaxHeldWindows];
    int32_t mHeldCount = 0;
};

tStartupSequenceWindowLinks& StartupSequenceWindowLinks();
// Null restores the default. The object must outlive its registration.
void RegisterStartupSequenceWindowLinks(tStartupSequenceWindowLinks* links);
