// The GPS and Navigation broadcasts the navigation monitor subscribes to: GPS messages 1
// (clock, once a second), 3 (satellites) and 4 (receiver status), and Navigation message 0
// (the navigation values with the leg they were computed for). Each starts with the
// subscriber's 16-bit key, which the monitor ignores.
#pragma once

#include <cstdint>

#include "base/geo/Position.h"
#include "base/time/DateTime.h"
#include "events/navigation/NavigationLinks.h"
#include "kernel/messages/Message.h"
#include "kernel/servers/ServerIds.h"

class tGpsTimeMessage : public tMessage {
public:
    static constexpr int16_t kId = 1;
    tGpsTimeMessage(uint16_t key, const tDateTime& utc, const tDateTime& local)
        : tMessage(kGpsId, kId), mKey(key), mUtc(utc), mLocal(local) {}

    uint16_t mKey;
    tDateTime mUtc;
    tDateTime mLocal;
};

class tGpsSatelliteMessage : public tMessage {
public:
    static constexpr int16_t kId = 3;
    tGpsSatelliteMessage(uint16_t key, const tGpsSatelliteData& data)
        : tMessage(kGpsId, kId), mKey(key), mData(data) {}

    uint16_t mKey;
    tGpsSatelliteData mData;
};

class tGpsStatusMessage : public tMessage {
public:
    static constexpr int16_t kId = 4;
    tGpsStatusMessage(uint16_t key, const tGpsStatusValues& status)
        : tMessage(kGpsId, kId), mKey(key), mStatus(status) {}

    uint16_t mKey;
    tGpsStatusValues mStatus;
};

class tNavigationMessage : public tMessage {
public:
    static constexpr int16_t kId = 0;
    tNavigationMessage(uint16_t key, const tNavigationValues& values, const tPosition& legStart,
                       const tPosition& legDestination)
        : tMessage(kNavigationId, kId),
          mKey(key),
          mValues(values),
          mLegStart(legStart),
          mLegDestination(legDestination) {}

    uint16_t mKey;
    tNavigationValues mValues;
    tPosition mLegStart;
    tPosition mLegDestination;
};

// EventGenerator message 19: starts route navigation on the EventGenerator task (the client's
// asynchronous route start posts it).
class tRouteNavigationMessage : public tMessage {
public:
    static constexpr int16_t kId = 19;
    tRouteNavigationMessage(uint16_t route, uint16_t start, uint8_t findNearest, uint8_t fromStart,
                            uint8_t passingSuppressed)
        : tMessage(kEventGeneratorId, kId),
          mRoute(route),
          mStart(start),
          mFindNearest(findNearest),
          mFromStart(fromStart),
          mPassingSuppressed(passingSuppressed) {}

    uint16_t mRoute;
    uint16_t mStart;
    uint8_t mFindNearest;
    uint8_t mFromStart;
    uint8_t mPassingSuppressed;
};
