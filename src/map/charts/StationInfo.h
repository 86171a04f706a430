// The information list of a chart station (tStationInfo) or of a chart object (tObjectInfo,
// the same record): a title, three values (the third is the entry count) and the groups.
// Copies share the group array.
#pragma once

#include <cstdint>

#include "base/text/String.h"
#include "kernel/memory/RefArray.h"
#include "map/charts/InfoGroup.h"

struct tStationInfo {
    tString mTitle;
    int32_t mValues[3] = {};
    tRefArray<tInfoGroup> mGroups;

    // The three values 0 and no groups: what a failed request leaves.
    void Clear() { *this = tStationInfo(); }
};

using tObjectInfo = tStationInfo;
