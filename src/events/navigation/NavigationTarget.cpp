#include "events/navigation/NavigationTarget.h"

#include "base/geo/MercatorPoint.h"
#include "base/geo/NavLeg.h"
#include "events/navigation/NavigationLinks.h"
#include "storage/store/DataStorageClient.h"
#include "storage/userdata/Waypoint.h"

namespace {

int16_t _PointCount(int16_t route) {
    tDataStorageClient store;
    uint16_t count = 0;
    if (store.GetRouteWaypointCount(route, &count) != 0) return 0;
    return static_cast<int16_t>(count);
}

bool _ReadWaypoint(int16_t number, tWaypoint* out) {
    tDataStorageClient store;
    return store.ReadWaypoint(number, out) == 0;
}

}  // namespace

bool ReadRoutePoint(int16_t route, int16_t position, int16_t* waypoint, tPosition* at) {
    tDataStorageClient store;
    uint16_t slot = 0;
    if (position < 0 || store.GetRouteWaypoint(route, position, &slot) != 0) return false;
    tWaypoint read;
    if (store.ReadWaypoint(static_cast<int16_t>(slot), &read) != 0) return false;
    *waypoint = static_cast<int16_t>(slot);
    *at = tPosition(read.mPosition);
    return true;
}

bool tNavigationTarget::_OnRoute(int16_t route) const {
    return mState.mActive && mState.mRoute && mState.mRouteIndex == route;
}

void tNavigationTarget::_Deactivate() {
    mState.mActive = 0;
    NavigationLinks().StopNavigation();
}

void tNavigationTarget::_Save() {
    SaveNavigationState(mState);
    _ComputeRemaining();
}

void tNavigationTarget::_ComputeRemaining() {
    mRemaining = 0.0;
    if (!mState.mActive || !mState.mRoute) return;
    const int16_t count = _PointCount(mState.mRouteIndex);
    tPosition previous;
    bool havePrevious = false;
    for (int16_t i = mState.mRoutePosition < 0 ? 0 : mState.mRoutePosition; i < count; ++i) {
        int16_t waypoint = 0;
        tPosition at;
        if (!ReadRoutePoint(mState.mRouteIndex, i, &waypoint, &at)) continue;
        if (havePrevious) {
            tNavLeg leg;
            leg.mPosition = previous;
            leg.SetDestination(at);
            leg.UpdatePosition();
            leg.ComputeDistance();
            mRemaining += leg.mDistance;
        }
        previous = at;
        havePrevious = true;
    }
}

bool tNavigationTarget::_SetLegToWaypoint(int16_t number, const tPosition& start, bool immediate,
                                          const tString& fallbackName, bool addToRecent,
                                          const tString& finalName) {
    tWaypoint waypoint;
    if (!_ReadWaypoint(number, &waypoint)) return false;
    const tPosition destination(waypoint.mPosition);
    NavigationLinks().SetLeg(start, destination, immediate);
    mState.mLegStart = start;
    mState.mDestination = destination;
    mState.mDestinationName = waypoint.mName.IsEmpty() ? fallbackName : waypoint.mName;
    mState.mDestinationSymbol = waypoint.mSymbol;
    mState.mWaypointNumber = number;
    mState.mTargetKind = tNavigationState::kTargetWaypoint;
    mState.mFinalName = finalName;
    if (addToRecent) NavigationLinks().AddRecentFind(destination, mState.mDestinationName);
    return true;
}

bool tNavigationTarget::GoToWaypoint(int16_t number, const tPosition& present, bool manOverboard) {
    tMutexLock lock(mMutex);
    _Deactivate();
    if (!_SetLegToWaypoint(number, present, true, tString(), true, tString())) return false;
    mState.mManOverboard = manOverboard ? 1 : 0;
    mState.mActive = 1;
    mState.mAnchor = 0;
    mState.mSingleTarget = 1;
    mState.mRoute = 0;
    NavigationLinks().SetSimulatorSteering(!manOverboard);
    _Save();
    return true;
}

void tNavigationTarget::GoToPosition(const tPosition& destination, const tPosition& present,
                                     const tString& name, int32_t symbol, bool anchor) {
    tMutexLock lock(mMutex);
    _Deactivate();
    mState.mAnchor = anchor ? 1 : 0;
    mState.mTargetKind = tNavigationState::kTargetPosition;
    mState.mActive = 1;
    mState.mSingleTarget = 0;
    mState.mRoute = 0;
    NavigationLinks().SetLeg(present, destination, true);
    NavigationLinks().SetSimulatorSteering(!anchor);
    mState.mDestinationName = name;
    mState.mLegStart = present;
    mState.mDestination = destination;
    mState.mDestinationSymbol = symbol;
    mState.mFinalName = tString();
    NavigationLinks().AddRecentFind(destination, name);
    _Save();
}

void tNavigationTarget::GoToMapItem(const tPosition& item, const tPosition& present,
                                    const tString& name) {
    tMutexLock lock(mMutex);
    _Deactivate();
    mState.mActive = 1;
    mState.mAnchor = 0;
    mState.mSingleTarget = 1;
    mState.mRoute = 0;
    NavigationLinks().SetLeg(present, item, true);
    NavigationLinks().SetSimulatorSteering(true);
    mState.mDestinationName = name;
    mState.mLegStart = present;
    mState.mDestination = item;
    mState.mDestinationSymbol = tNavigationState::kMapItemSymbol;
    mState.mTargetKind = tNavigationState::kTargetMapItem;
    mState.mFinalName = tString();
    NavigationLinks().AddRecentFind(item, name);
    _Save();
}

int16_t tNavigationTarget::NearestLeg(int16_t route, const tPosition& present) {
    const int16_t count = _PointCount(route);
    if (count < 2) return 0;
    const tMercatorPoint here(present);
    int32_t best = 0x7FFFFFFF;
    int16_t bestLeg = 0;
    bool bestAtStart = false;
    int16_t unused = 0;
    tPosition start;
    if (!ReadRoutePoint(route, 0, &unused, &start)) return 0;
    for (int16_t i = 1; i < count; ++i) {
        tPosition end;
        if (!ReadRoutePoint(route, i, &unused, &end)) return 0;
        int32_t distance = 0;
        bool atStart = false;
        SegmentDistance(tMercatorPoint(start), tMercatorPoint(end), here, &distance, &atStart);
        if (distance <= best) {
            best = distance;
            bestLeg = i;
            bestAtStart = atStart;
        }
        start = end;
    }
    return bestLeg == 1 && bestAtStart ? 0 : bestLeg;
}

bool tNavigationTarget::StartRoute(int16_t route, int16_t start, bool findNearest,
                                   const tPosition& present, bool fromStart) {
    tMutexLock lock(mMutex);
    if (findNearest) {
        start = NearestLeg(route, present);
        mState.mFromStart = start == 0 ? 1 : 0;
    } else {
        mState.mFromStart = fromStart ? 1 : 0;
    }
    _Deactivate();
    const int16_t count = _PointCount(route);
    int16_t last = 0;
    tPosition lastAt;
    tString lastName;
    if (count > 0 && ReadRoutePoint(route, static_cast<int16_t>(count - 1), &last, &lastAt)) {
        tWaypoint waypoint;
        _ReadWaypoint(last, &waypoint);
        mState.mFinalDestination = lastAt;
        mState.mFinalName = waypoint.mName;
        mState.mFinalSymbol = waypoint.mSymbol;
        lastName = waypoint.mName;
    }
    mState.mLegStart = present;
    mState.mRouteIndex = route;
    const bool started = _SetRoutePosition(start, false, true);
    if (count > 0) NavigationLinks().AddRecentFind(lastAt, lastName);
    NavigationLinks().SetSimulatorSteering(true);
    return started;
}

bool tNavigationTarget::_SetRoutePosition(int16_t index, bool clearFromStart, bool immediate) {
    mState.mRoutePosition = index;
    if (index == 0) {
        mState.mFromStart = 1;
    } else if (clearFromStart) {
        mState.mFromStart = 0;
    }
    tPosition start = mState.mLegStart;
    int16_t previous = 0;
    bool ok =
        mState.mFromStart ||
        ReadRoutePoint(mState.mRouteIndex, static_cast<int16_t>(index - 1), &previous, &start);
    int16_t waypoint = 0;
    tPosition at;
    if (ok) ok = ReadRoutePoint(mState.mRouteIndex, index, &waypoint, &at);
    if (ok) {
        tDataStorageClient store;
        tString routeName;
        store.ReadRouteName(mState.mRouteIndex, &routeName);
        const tString finalName = mState.mFinalName;
        ok = _SetLegToWaypoint(waypoint, start, immediate, routeName, false, finalName);
    }
    if (!ok) {
        LoadNavigationState(&mState);
        _ComputeRemaining();
        return false;
    }
    mState.mActive = 1;
    mState.mAnchor = 0;
    mState.mSingleTarget = 0;
    mState.mRoute = 1;
    _Save();
    return true;
}

bool tNavigationTarget::Advance() {
    tMutexLock lock(mMutex);
    if (mState.mActive && mState.mRoute &&
        _SetRoutePosition(static_cast<int16_t>(mState.mRoutePosition + 1), true, false))
        return true;
    // Nothing follows: a leg still waiting in Navigation applies at once.
    NavigationLinks().SetSimulatorSteering(false);
    return false;
}

void tNavigationTarget::_StopLocked() {
    mState.mActive = 0;
    _Save();
    NavigationLinks().StopNavigation();
    mState.mFinalName = tString();
}

void tNavigationTarget::Stop() {
    tMutexLock lock(mMutex);
    _StopLocked();
}

void tNavigationTarget::Restore() {
    tMutexLock lock(mMutex);
    LoadNavigationState(&mState);
    // A route that no longer reaches the stored position has no leg left to restore.
    if (mState.mActive && mState.mRoute) {
        const int16_t count = _PointCount(mState.mRouteIndex);
        if (count == 0 || mState.mRoutePosition >= count) _StopLocked();
    }
    if (mState.mActive) {
        NavigationLinks().SetLeg(mState.mLegStart, mState.mDestination, true);
        const bool manOverboard = mState.mSingleTarget &&
                                  mState.mTargetKind == tNavigationState::kTargetWaypoint &&
                                  mState.mManOverboard;
        NavigationLinks().SetSimulatorSteering(!mState.mAnchor && !manOverboard);
    }
    _ComputeRemaining();
}

void tNavigationTarget::OnRouteWaypointInserted(int16_t route, int16_t position) {
    tMutexLock lock(mMutex);
    if (_OnRoute(route)) {
        if (mState.mRoutePosition < position) {
            _ComputeRemaining();
        } else {
            _SetRoutePosition(static_cast<int16_t>(mState.mRoutePosition + 1), false, true);
        }
    }
    _Save();
}

// With the mutex held, on the followed route; true when navigation ended.
bool tNavigationTarget::_RemovedPoint(int16_t position) {
    const int16_t count = _PointCount(mState.mRouteIndex);
    if (position < mState.mRoutePosition) {
        _SetRoutePosition(static_cast<int16_t>(mState.mRoutePosition - 1), false, true);
    } else if (position == mState.mRoutePosition) {
        if (mState.mRoutePosition < count) {
            _SetRoutePosition(mState.mRoutePosition, true, true);
        } else {
            _StopLocked();
            return true;
        }
    }
    return false;
}

bool tNavigationTarget::OnRouteWaypointRemoved(int16_t route, int16_t position) {
    tMutexLock lock(mMutex);
    bool ended = _OnRoute(route) && _RemovedPoint(position);
    _Save();
    return ended;
}

bool tNavigationTarget::OnRouteDeleted(int16_t route) {
    tMutexLock lock(mMutex);
    if (!_OnRoute(route)) return false;
    _StopLocked();
    return true;
}

bool tNavigationTarget::OnAllRoutesDeleted() {
    tMutexLock lock(mMutex);
    bool ended = mState.mActive && mState.mRoute;
    if (ended) {
        _StopLocked();
    } else {
        _Save();
    }
    return ended;
}

bool tNavigationTarget::OnAllWaypointsDeleted() {
    tMutexLock lock(mMutex);
    bool ended = mState.mActive && (mState.mRoute || mState.mSingleTarget);
    if (ended) {
        _StopLocked();
    } else {
        _Save();
    }
    return ended;
}

bool tNavigationTarget::OnWaypointDeleted(int16_t number) {
    tMutexLock lock(mMutex);
    if (mState.mActive && mState.mRoute) {
        tDataStorageClient store;
        const int16_t route = mState.mRouteIndex;
        for (int16_t i = 0; i < _PointCount(route);) {
            uint16_t slot = 0;
            if (store.GetRouteWaypoint(route, i, &slot) == 0 && slot == uint16_t(number)) {
                store.RemoveRouteWaypoint(route, i);
                if (_RemovedPoint(i)) break;
                continue;
            }
            ++i;
        }
        _Save();
        return false;
    }
    if (mState.mActive && mState.mSingleTarget &&
        mState.mTargetKind == tNavigationState::kTargetWaypoint &&
        mState.mWaypointNumber == number) {
        _StopLocked();
        return true;
    }
    return false;
}

void tNavigationTarget::OnWaypointChanged(int16_t number) {
    tMutexLock lock(mMutex);
    if (mState.mActive && mState.mRoute) {
        int16_t destination = -1;
        int16_t start = -1;
        tPosition unused;
        ReadRoutePoint(mState.mRouteIndex, mState.mRoutePosition, &destination, &unused);
        if (!mState.mFromStart)
            ReadRoutePoint(mState.mRouteIndex, static_cast<int16_t>(mState.mRoutePosition - 1),
                           &start, &unused);
        if (destination == number || start == number) {
            _SetRoutePosition(mState.mRoutePosition, false, true);
        } else {
            _ComputeRemaining();
        }
        return;
    }
    if (mState.mActive && mState.mSingleTarget &&
        mState.mTargetKind == tNavigationState::kTargetWaypoint &&
        mState.mWaypointNumber == number) {
        const tPosition start = mState.mLegStart;
        const bool manOverboard = mState.mManOverboard != 0;
        GoToWaypoint(number, start, manOverboard);
    }
}

void tNavigationTarget::OnWaypointRenamed(int16_t number, const tString& name) {
    tMutexLock lock(mMutex);
    if (!mState.mActive || mState.mWaypointNumber != number) return;
    const bool waypointTarget =
        mState.mSingleTarget && mState.mTargetKind == tNavigationState::kTargetWaypoint;
    if (!mState.mRoute && !waypointTarget) return;
    mState.mDestinationName = name;
    _Save();
}

void tNavigationTarget::OnRouteReversed(int16_t route) {
    tMutexLock lock(mMutex);
    if (!_OnRoute(route)) return;
    const int16_t count = _PointCount(route);
    const int16_t position =
        static_cast<int16_t>(count - mState.mRoutePosition - (mState.mFromStart ? 1 : 0));
    _SetRoutePosition(position, !mState.mFromStart, true);
}

tNavigationState tNavigationTarget::GetState() {
    tMutexLock lock(mMutex);
    return mState;
}

tPosition tNavigationTarget::GetLegStart() {
    tMutexLock lock(mMutex);
    return mState.mLegStart;
}

tPosition tNavigationTarget::GetLegDestination() {
    tMutexLock lock(mMutex);
    return mState.mDestination;
}

int16_t tNavigationTarget::GetRouteIndex() {
    tMutexLock lock(mMutex);
    return mState.mActive && mState.mRoute ? mState.mRouteIndex : -1;
}

int16_t tNavigationTarget::GetRoutePosition() {
    tMutexLock lock(mMutex);
    return mState.mActive && mState.mRoute ? mState.mRoutePosition : -1;
}

int16_t tNavigationTarget::GetOriginRoutePosition() {
    tMutexLock lock(mMutex);
    if (mState.mActive && mState.mRoute && !mState.mFromStart)
        return static_cast<int16_t>(mState.mRoutePosition - 1);
    return -1;
}

bool tNavigationTarget::IsActive() {
    tMutexLock lock(mMutex);
    return mState.mActive != 0;
}

bool tNavigationTarget::IsManOverboard() {
    tMutexLock lock(mMutex);
    return mState.mActive && mState.mSingleTarget &&
           mState.mTargetKind == tNavigationState::kTargetWaypoint && mState.mManOverboard;
}

double tNavigationTarget::GetRemainingDistance() {
    tMutexLock lock(mMutex);
    return mRemaining;
}
