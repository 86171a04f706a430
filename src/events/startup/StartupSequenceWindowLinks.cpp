#include "events/startup/StartupSequenceWindowLinks.h"

#include "windows/groups/GroupManagerClient.h"
#include "windows/registry/WindowManagerClient.h"

namespace {
tStartupSequenceWindowLinks gDefaultLinks;
tStartupSequenceWindowLinks* gLinks = &gDefaultLinks;
}  // namespace

tStartupSequenceWindowLinks& StartupSequenceWindowLinks() { return *gLinks; }

void RegisterStartupSequenceWindowLinks(tStartupSequenceWindowLinks* links) {
    gLinks = links ? links : &gDefaultLinks;
}

void tStartupSequenceWindowLinks::PostRefreshDisplay() {
    tGroupManagerClient().PostRefreshDisplay();
}

void tStartupSequenceWindowLinks::OpenWindow(int32_t category, int32_t id) {
    tGroupManagerClient client;
    if (client.ServerMailbox() == kNoMailbox) {
        if (mHeldCount < kMaxHeldWindows) mHeld[mHeldCount++] = tWindowKey{category, id};
        return;
    }
    client.PostOpenWindow(tWindowKey{category, id});
}

void tStartupSequenceWindowLinks::GroupManagerLocated() {
    tGroupManagerClient client;
    for (int32_t i = 0; i < mHeldCount; ++i) client.PostOpenWindow(mHeld[i]);
    mHeldCount = 0;
}

void tStartupSequenceWindowLinks::SelectScreen(int32_t mode, int32_t group) {
    tGroupManagerClient().PostSelectGroup(mode, group);
}

bool tStartupSequenceWindowLinks::EasyMode() {
    tInterfaceModes modes;
    tWindowManagerClient::LoadInterfaceModes(&modes);
    return modes.easyMode;
}
