#include "events/StartupSequenceNavigation.h"

namespace {
tStartupSequenceNavigation gDefault;
tStartupSequenceNavigation* gNavigation = &gDefault;
}  // namespace

tStartupSequenceNavigation& StartupSequenceNavigation() { return *gNavigation; }

void RegisterStartupSequenceNavigation(tStartupSequenceNavigation* navigation) {
    gNavigation = navigation ? navigation : &gDefault;
}
