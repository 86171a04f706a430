// Where the chart information pages get their lists: the Database server's chart station and
// point-object requests, or a source a test installs.
#pragma once

#include <cstdint>

#include "kernel/memory/CountedHandle.h"
#include "map/charts/StationInfo.h"

struct tChartInfoSource {
    // 0 on success, as the map database client answers.
    int32_t (*stationInfo)(const tCountedHandle& item, tStationInfo* info) = nullptr;
    int32_t (*pointObjects)(const tCountedHandle& item, tObjectInfo* info) = nullptr;
};

// Null restores the Database client.
void SetChartInfoSource(const tChartInfoSource* source);
int32_t ChartStationInfo(const tCountedHandle& item, tStationInfo* info);
int32_t ChartPointObjects(const tCountedHandle& item, tObjectInfo* info);
