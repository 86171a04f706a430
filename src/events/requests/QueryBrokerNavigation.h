// What the query broker's navigation highlights read of the navigation state: whether
// navigation is active, on which route, or towards which single target. The navigation monitor
// registers its implementation; the default one reports no navigation.
#pragma once

#include <cstdint>

#include "base/text/String.h"

struct tBrokerNavigationTarget {
    bool active = false;
    int16_t route = -1;      // the active route, -1 for a single target
    int32_t targetKind = 0;  // 2: a map item
    int32_t x = 0;           // the target in map coordinates
    int32_t y = 0;
    tString name;
};

class tQueryBrokerNavigation {
public:
    virtual ~tQueryBrokerNavigation() = default;
    virtual void ReadTarget(tBrokerNavigationTarget* target) { *target = {}; }
};

tQueryBrokerNavigation& QueryBrokerNavigation();
// Null restores the default. The object must outlive its registration.
void RegisterQueryBrokerNavigation(tQueryBrokerNavigation* navigation);
