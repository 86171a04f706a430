// The client of the Database server (server 4). Most operations run in the caller's task on
// the one catalogue under its locks; the rescan and the category change are posted to the
// Database task, and the three chart requests are answered by it (only that task drives the
// chart engine). Every operation returns 0 or the error, with its outputs cleared on error.
#pragma once

#include <cstdint>

#include "base/geo/MercatorPoint.h"
#include "graphics/engine/SurfaceHandle.h"
#include "kernel/memory/CountedHandle.h"
#include "kernel/memory/RefArray.h"
#include "kernel/servers/ServerProxy.h"
#include "map/catalogue/MapObjectInfo.h"
#include "map/charts/StationInfo.h"
#include "map/view/MapView.h"

class tMapDatabaseClient : public tServerProxy {
public:
    static constexpr int32_t kTimeout = 12000;

    explicit tMapDatabaseClient(const tMailboxAddress* reply = nullptr);

    // Draws one map item into the surface in the caller's task. 0.
    int32_t DrawMap(const tMailboxAddress& reply, int16_t viewIndex, const tSurfaceHandle& surface,
                    tPoint16 offset, const tMapView& view, const tCountedHandle& item,
                    uint8_t halo);
    int32_t GetItemKind(const tCountedHandle& item, int32_t* kind);
    int32_t GetItemDetails(const tCountedHandle& item, tMapObjectInfo* details);
    int32_t GetItemText1(const tCountedHandle& item, tString* text);
    int32_t GetItemText2(const tCountedHandle& item, tString* text);
    int32_t SetMarkedItems(int16_t count, const tRefArray<tCountedHandle>& items);
    int32_t GetCount(int16_t* count);
    int32_t GetRegionCount(int16_t mapIndex, int32_t* count);
    int32_t GetRegionInfo(int16_t mapIndex, int32_t entryIndex, uint8_t* flags, uint8_t* level,
                          bool* overlay, tMercatorPoint* first, tMercatorPoint* second,
                          int16_t* resolution);
    // Posts request 12: the Database task rescans the maps.
    int32_t PostRescanMaps();
    int32_t HasFlaggedFeatureMap(bool* flagged);
    // The open map files on a card (points-of-interest files with poi).
    int32_t CountCardMaps(bool poi, int32_t* count);
    // Posts request 14: the Database task rescans the categories.
    int32_t PostCategoriesChanged();
    int32_t Subscribe(uint16_t key, const tMailboxAddress& address);
    // Request 10008: the chart scale at a point for a zoom step (0 present, 1 one step finer,
    // 2 one step coarser); found with the chart's metres per pixel.
    int32_t QueryChartAt(const tMercatorPoint& point, double metresPerPixel, double threshold,
                         int32_t step, bool* found, double* answer);
    int32_t GetChartStationInfo(const tCountedHandle& item, tStationInfo* info);
    int32_t GetChartPointObjects(const tCountedHandle& item, tObjectInfo* info);

private:
    int32_t _Post(int16_t id);
    int32_t _ChartInfo(int16_t requestId, int16_t replyId, const tCountedHandle& item,
                       tStationInfo* info);
};
