// The EventGenerator client operations that belong to the parts built around its task: the
// route start poster (message 19), the settings reload of the options reset, the audio options
// copy, the power-off save, and the forwarders to the navigation monitor, which run in the
// caller's task. Use it where tEventGeneratorClient is used; it adds these.
#pragma once

#include <cstdint>

#include "base/text/String.h"
#include "events/audio/AudioSettings.h"
#include "events/generator/EventGeneratorClient.h"
#include "kernel/memory/CountedHandle.h"

class tEventGeneratorClientRest : public tEventGeneratorClient {
public:
    explicit tEventGeneratorClientRest(const tMailboxAddress* replyAddress = nullptr)
        : tEventGeneratorClient(replyAddress) {}

    // Posted; the request is lost when the mailbox is full or EventGenerator not registered.
    void StartRouteNavigationAsync(uint16_t route, uint16_t startLeg, uint8_t findNearest,
                                   uint8_t fromStart, uint8_t passingSuppressed);
    // The settings load of start-up, in the caller's task (the options reset).
    void ReloadSettings();
    // The audio settings copy that RaiseAlarm reads; called by tAudioClient::SetAudioSettings.
    void SetAudioOptions(const tAudioSettings& settings);
    // Saves the distance total (record 86) and flushes the trail recorder; before power-off.
    void SaveStateForPowerOff();

    // Forwarders to the navigation monitor.
    bool GoToWaypoint(int16_t waypoint);
    // Towards the map cursor kept in the EventGenerator object.
    void GoToCursor();
    void SetAnchorHere();
    bool GoToManOverboardWaypoint(int16_t waypoint);
    bool GoToMapItem(const tCountedHandle& item);
    void CancelNavigation();
    void OnRouteWaypointInserted(int16_t route, int16_t position);
    void OnRouteWaypointRemoved(int16_t route, int16_t position);
    void OnRouteReversed(int16_t route);
    void OnRouteDeleted(int16_t route);
    void OnWaypointChanged(int16_t waypoint);
    void OnWaypointRenamed(int16_t waypoint, const tString& name);
    void OnWaypointDeleted(int16_t waypoint);
    void OnAllRoutesDeleted();
    void OnAllWaypointsDeleted();
    // The monitor's copy of the GPS power settings: mode and update period are what it uses.
    void SetGpsPowerSettings(const int32_t values[6]);
    // -1 ends a replay.
    void StartTrailReplay(int16_t trail);
};
