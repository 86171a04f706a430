// The messages of the Database server (family 4) that its client sends and receives: the two
// posted commands (12 rescan, 14 categories changed), the chart query 10008 with its reply 9,
// and the chart station and object requests 10009 and 10010 with their replies 10 and 11.
#pragma once

#include <cstdint>

#include "base/geo/MercatorPoint.h"
#include "kernel/memory/CountedHandle.h"
#include "kernel/messages/Message.h"
#include "kernel/servers/ServerIds.h"
#include "map/charts/StationInfo.h"

enum tDatabaseMessageId : int16_t {
    kRescanMapsMessage = 12,
    kCategoriesChangedMessage = 14,
    kChartQueryRequest = 10008,
    kChartStationRequest = 10009,
    kChartObjectsRequest = 10010,
    kChartQueryReply = 9,
    kChartStationReply = 10,
    kChartObjectsReply = 11,
};

class tDatabaseCommand : public tMessage {
public:
    explicit tDatabaseCommand(int16_t id) : tMessage(kDatabaseId, id) {}
};

class tChartQueryMessage : public tRequestMessage {
public:
    tChartQueryMessage() : tRequestMessage(kDatabaseId, kChartQueryRequest) {}

    tMercatorPoint mPoint;
    double mMetresPerPixel = 0.0;
    double mThreshold = 0.0;
    int32_t mStep = 0;  // 0 the present scale, 1 one step finer, 2 one step coarser
};

class tChartQueryReplyMessage : public tMessage {
public:
    tChartQueryReplyMessage() : tMessage(kDatabaseId, kChartQueryReply) {}

    uint8_t mFound = 0;
    double mMetresPerPixel = 0.0;
    int32_t mResult = 0;
};

// 10009 (station) or 10010 (objects).
class tChartInfoMessage : public tRequestMessage {
public:
    explicit tChartInfoMessage(int16_t id) : tRequestMessage(kDatabaseId, id) {}

    tCountedHandle mItem;
};

// 10 (station) or 11 (objects); owns its record.
class tChartInfoReplyMessage : public tMessage {
public:
    explicit tChartInfoReplyMessage(int16_t id) : tMessage(kDatabaseId, id) {}

    tStationInfo mInfo;
    int32_t mResult = 0;
};
