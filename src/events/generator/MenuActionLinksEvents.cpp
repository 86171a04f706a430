#include "events/generator/MenuActionLinksEvents.h"

#include <atomic>

#include "events/generator/EventGenerator.h"
#include "events/generator/EventGeneratorClientRest.h"
#include "events/navigation/NavigationMonitor.h"
#include "events/navigation/NavigationMonitorHooks.h"
#include "events/requests/QueryBroker.h"
#include "events/startup/StartupSequenceHooks.h"

namespace {

tMenuActionLinksEvents gLinks;
std::atomic<tRoutePointReader> gPointReader{nullptr};

tObject* _Result(const tQueryBroker::tKept& kept) {
    return kept.reply ? kept.reply->mResult.Get() : nullptr;
}

}  // namespace

bool tMenuActionLinksEvents::DemoMode() { return EventGenerator().DemoMode(); }

bool tMenuActionLinksEvents::PositionValid() {
    tMutexLock lock(NavigationMonitor().Mutex());
    return NavigationMonitor().mValues.mValid != 0;
}

bool tMenuActionLinksEvents::NavigationRunning() {
    tMutexLock lock(NavigationMonitor().Mutex());
    return NavigationMonitor().mRunning != 0;
}

bool tMenuActionLinksEvents::CursorFlag() {
    tMutexLock lock(EventGenerator().Mutex());
    return EventGenerator().mMapCursorFlag != 0;
}

int16_t tMenuActionLinksEvents::ActiveMapWindow() {
    tMutexLock lock(EventGenerator().Mutex());
    return EventGenerator().mActiveMapWindow;
}

void tMenuActionLinksEvents::CancelNavigation() { tEventGeneratorClientRest().CancelNavigation(); }
void tMenuActionLinksEvents::GoToCursor() { tEventGeneratorClientRest().GoToCursor(); }
void tMenuActionLinksEvents::GoToWaypoint(int16_t waypoint) {
    tEventGeneratorClientRest().GoToWaypoint(waypoint);
}
void tMenuActionLinksEvents::ReloadSettings() { tEventGeneratorClientRest().ReloadSettings(); }
void tMenuActionLinksEvents::PostEvent(int32_t event) {
    tEventGeneratorClient().PostEventAsync(event);
}

bool tMenuActionLinksEvents::LoadRequireDgps() {
    bool on = false;
    tEventGeneratorClient().LoadRequireDgps(&on);
    return on;
}
void tMenuActionLinksEvents::SaveRequireDgps(bool on) {
    tEventGeneratorClient().SaveRequireDgps(on);
}
bool tMenuActionLinksEvents::LoadShowWaasAlarm() {
    bool on = false;
    tEventGeneratorClient().LoadShowWaasAlarm(&on);
    return on;
}
void tMenuActionLinksEvents::SaveShowWaasAlarm(bool on) {
    tEventGeneratorClient().SaveShowWaasAlarm(on);
}
int16_t tMenuActionLinksEvents::LoadActiveTrail() {
    int16_t trail = -1;
    tEventGeneratorClient().LoadActiveTrail(&trail);
    return trail;
}
void tMenuActionLinksEvents::SaveActiveTrail(int16_t trail) {
    tEventGeneratorClient().SaveActiveTrail(trail);
}

void tMenuActionLinksEvents::OnAllRoutesDeleted() { NavigationMonitor().OnAllRoutesDeleted(); }
void tMenuActionLinksEvents::OnAllWaypointsDeleted() {
    NavigationMonitor().OnAllWaypointsDeleted();
}
void tMenuActionLinksEvents::OnRouteDeleted(int16_t route) {
    NavigationMonitor().OnRouteDeleted(route);
}
void tMenuActionLinksEvents::OnWaypointDeleted(int16_t waypoint) {
    NavigationMonitor().OnWaypointDeleted(waypoint);
}
void tMenuActionLinksEvents::StartRouteNavigation(int16_t route) {
    NavigationMonitor().StartRouteNavigation(route, 0, true, true, false);
}

int32_t tMenuActionLinksEvents::LocalTimeSeconds() {
    tMutexLock lock(NavigationMonitor().Mutex());
    return NavigationMonitor().mLocalTime.ToSeconds();
}

bool tMenuActionLinksEvents::LoadDestination(tDestinationTarget* out) {
    const tNavigationState state = NavigationMonitor().Target().GetState();
    out->route = state.mRoute;
    out->routeIndex = state.mRouteIndex;
    out->routePosition = state.mRoutePosition;
    out->targetKind = state.mTargetKind;
    out->waypointNumber = state.mWaypointNumber;
    out->singleTarget = state.mSingleTarget;
    out->anchor = state.mAnchor;
    out->destination = tMercatorPoint(state.mDestination);
    out->destinationName = state.mDestinationName;
    return true;
}

void tMenuActionLinksEvents::CreateRouteFromTrail(int16_t trail) {
    tSearchQuery query;
    query.mTrailIndex = static_cast<uint16_t>(trail);
    StartupSequenceHooks().QueryBroker().RequestSingle(tQueryBroker::kRouteFromTrail, query);
}

bool tMenuActionLinksEvents::TakeRouteFromTrail(std::vector<tMercatorPoint>* points) {
    tQueryBroker& broker = StartupSequenceHooks().QueryBroker();
    tMutexLock lock(broker.Mutex());
    const tQueryBroker::tKept& kept = broker.SingleResult(tQueryBroker::kRouteFromTrail);
    const tRoutePointReader reader = gPointReader.load();
    const tObject* block = _Result(kept);
    if (!kept.ready || !reader || !block) return false;
    points->clear();
    return reader(*block, points);
}

tSelectedMapItem tMenuActionLinksEvents::SelectedItem(int16_t mapWindow) {
    tQueryBroker& broker = StartupSequenceHooks().QueryBroker();
    tSelectedMapItem item;
    tMutexLock lock(broker.Mutex());
    const tQueryBroker::tKept& info = broker.MapResult(tQueryBroker::kObjectInfo, mapWindow);
    item.objectFlag = info.flag;
    if (info.reply) {
        item.item = info.reply->mItem;
        item.name = info.reply->mTexts[0];
        item.kind = info.reply->mKind;
    }
    const tQueryBroker::tKept& stored = broker.MapResult(tQueryBroker::kWaypointsRoutes, mapWindow);
    item.storedWaypoint = stored.flag;
    item.waypointNumber = stored.value;
    const tQueryBroker::tKept& trail = broker.MapResult(tQueryBroker::kTrails, mapWindow);
    item.trailFlag = trail.flag;
    item.trailNumber = trail.value;
    item.exitList = tRefPtr<tObject>(_Result(broker.ExitList(mapWindow)));
    item.exitDetails = tRefPtr<tObject>(_Result(broker.ExitDetails(mapWindow)));
    return item;
}

void RegisterMenuActionLinksEvents() { RegisterMenuActionLinks(&gLinks); }

void SetRoutePointReader(tRoutePointReader reader) { gPointReader = reader; }
