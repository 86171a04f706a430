// The current navigation target as settings record 27: what the unit navigates to (nothing, a
// waypoint, a position, a map item, the man-overboard waypoint or one leg of a route) and the
// route's end. The navigation target keeps it; pages and other servers read it with
// LoadNavigationState.
#pragma once

#include <cstdint>

#include "base/geo/Position.h"
#include "base/text/String.h"

class tStream;

struct tNavigationState {
    uint8_t mActive = 0;
    uint8_t mAnchor = 0;
    uint8_t mSingleTarget = 0;  // a stored waypoint or a map item
    uint8_t mRoute = 0;
    tPosition mLegStart;  // for a route: where route navigation began
    tPosition mDestination;
    tString mDestinationName;
    int32_t mDestinationSymbol = 0;  // 121 cursor and positions, 122 anchor, -1 map items
    int16_t mRouteIndex = -1;
    int16_t mRoutePosition = -1;  // route point of the current leg's destination
    uint8_t mFromStart = 0;       // the leg begins at mLegStart, not at the previous point
    tPosition mFinalDestination;
    tString mFinalName;
    int32_t mFinalSymbol = 0;
    int16_t mTargetKind = 0;  // 0 stored waypoint, 1 position, 2 map item
    int16_t mWaypointNumber = 0;
    uint8_t mManOverboard = 0;
    uint8_t mExtraByte = 0;  // stored and read back as they are
    int16_t mExtraWord = 0;

    static constexpr int32_t kRecordId = 27;
    static constexpr int16_t kTargetWaypoint = 0;
    static constexpr int16_t kTargetPosition = 1;
    static constexpr int16_t kTargetMapItem = 2;
    static constexpr int32_t kCursorSymbol = 121;
    static constexpr int32_t kAnchorSymbol = 122;
    static constexpr int32_t kMapItemSymbol = -1;
};

void SerializeNavigationState(tStream& stream, const tNavigationState& state);
// Fields past the end of the data keep their values (a tByteStream then reports EndOfData).
void DeserializeNavigationState(tStream& stream, tNavigationState* state);

// Fills the defaults (keeping the caller's final destination and symbol), then reads record
// 27; a missing or short record is replaced by the defaults, written back uncommitted.
void LoadNavigationState(tNavigationState* state);
// Writes record 27 and commits it.
void SaveNavigationState(const tNavigationState& state);
