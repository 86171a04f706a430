/*
 * Gives callers one place to start, change and end navigation and to save state before power-off.
 * Apart from the route start, which is posted as a message, the operations are direct calls on the
 * navigation monitor, the start-up objects or the global EventGenerator, so their work runs before
 * the method returns. The two that read EventGenerator's state themselves take its mutex first.
 */
#include "events/generator/EventGeneratorClientRest.h"

#include "base/geo/MercatorPoint.h"
#include "base/geo/Position.h"
#include "events/generator/EventGenerator.h"
#include "events/navigation/NavigationLinksMessages.h"
#include "events/navigation/NavigationMonitor.h"
#include "events/navigation/NavigationMonitorHooks.h"
#include "events/startup/StartupSequenceHooks.h"
#include "events/startup/StartupSequenceNavigation.h"
#include "kernel/messages/Mailbox.h"

// Returning says nothing about the route having started: the arguments travel unchanged in the
// message, and the post result is dropped.
void tEventGeneratorClientRest::StartRouteNavigationAsync(uint16_t route, uint16_t startLeg,
                                                          uint8_t findNearest, uint8_t fromStart,
                                                          uint8_t passingSuppressed) {
    tRefPtr<tMessage> message = MakeRef<tRouteNavigationMessage>(route, startLeg, findNearest,
                                                                 fromStart, passingSuppressed);
    tMailbox::Post(&ServerMailbox(), &message, kPostTimeout);
}

void tEventGeneratorClientRest::ReloadSettings() {
    StartupSequenceHooks().Startup().LoadAndApplySettings();
}

void tEventGeneratorClientRest::SetAudioOptions(const tAudioSettings& settings) {
    EventGenerator().SetAudioOptions(settings);
}

void tEventGeneratorClientRest::SaveStateForPowerOff() {
    // Held until the method returns, through the flush as well, so another task that takes this
    // mutex cannot change the total or the seconds between the two reads.
    tMutexLock lock(EventGenerator().Mutex());
    tOdometer odometer;
    // Loaded before it is changed, so anything in the record besides the two values set below is
    // written back as it was read.
    LoadOdometer(&odometer);
    odometer.distanceTotal = EventGenerator().DistanceTotal();
    odometer.counter = EventGenerator().OperatingSeconds();
    SaveOdometer(odometer);
    StartupSequenceNavigation().FlushTrail();
}

bool tEventGeneratorClientRest::GoToWaypoint(int16_t waypoint) {
    return NavigationMonitor().GoToWaypoint(waypoint);
}

void tEventGeneratorClientRest::GoToCursor() {
    tMercatorPoint cursor;
    {
        // Northing and easting are copied under one lock, so they belong to the same cursor
        // position. The inner block ends the lock before the monitor is called, which keeps this
        // mutex from being held here while navigation starts.
        tMutexLock lock(EventGenerator().Mutex());
        cursor = tMercatorPoint(EventGenerator().mMapCursor[0], EventGenerator().mMapCursor[1]);
    }
    NavigationMonitor().GoToCursor(tPosition(cursor));
}

void tEventGeneratorClientRest::SetAnchorHere() { NavigationMonitor().GoToAnchor(); }

bool tEventGeneratorClientRest::GoToManOverboardWaypoint(int16_t waypoint) {
    return NavigationMonitor().GoToManOverboardWaypoint(waypoint);
}

bool tEventGeneratorClientRest::GoToMapItem(const tCountedHandle& item) {
    return NavigationMonitor().GoToMapItem(item);
}

void tEventGeneratorClientRest::CancelNavigation() { NavigationMonitor().CancelNavigation(); }

void tEventGeneratorClientRest::OnRouteWaypointInserted(int16_t route, int16_t position) {
    NavigationMonitor().OnRouteWaypointInserted(route, position);
}

void tEventGeneratorClientRest::OnRouteWaypointRemoved(int16_t route, int16_t position) {
    NavigationMonitor().OnRouteWaypointRemoved(route, position);
}

void tEventGeneratorClientRest::OnRouteReversed(int16_t route) {
    NavigationMonitor().OnRouteReversed(route);
}

void tEventGeneratorClientRest::OnRouteDeleted(int16_t route) {
    NavigationMonitor().OnRouteDeleted(route);
}

void tEventGeneratorClientRest::OnWaypointChanged(int16_t waypoint) {
    NavigationMonitor().OnWaypointChanged(waypoint);
}

void tEventGeneratorClientRest::OnWaypointRenamed(int16_t waypoint, const tString& name) {
    NavigationMonitor().OnWaypointRenamed(waypoint, name);
}

void tEventGeneratorClientRest::OnWaypointDeleted(int16_t waypoint) {
    NavigationMonitor().OnWaypointDeleted(waypoint);
}

void tEventGeneratorClientRest::OnAllRoutesDeleted() { NavigationMonitor().OnAllRoutesDeleted(); }

void tEventGeneratorClientRest::OnAllWaypointsDeleted() {
    NavigationMonitor().OnAllWaypointsDeleted();
}

// The parameter is really a pointer, so the size 6 is not enforced; elements 2 to 5 are never
// read.
void tEventGeneratorClientRest::SetGpsPowerSettings(const int32_t values[6]) {
    NavigationMonitor().ApplyPowerSettings(values[0], values[1]);
}

// The trail number is not checked here, so the -1 that ends a replay takes the same path as a real
// trail.
void tEventGeneratorClientRest::StartTrailReplay(int16_t trail) {
    NavigationMonitor().StartTrailReplay(trail);
}
