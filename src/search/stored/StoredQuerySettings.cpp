/*
 * Gives the stored-data queries one replaceable source for the settings of other subsystems. The
 * default methods ask the owning subsystem on each call and cache nothing, so two calls within one
 * query can return different values.
 */
#include "search/stored/StoredQuerySettings.h"

#include <atomic>

#include "events/generator/EventGeneratorClient.h"
#include "events/requests/MapPlotterLinks.h"
#include "plotter/server/Plotter.h"
#include "windows/groups/GroupManagerClient.h"
#include "windows/registry/WindowManagerClient.h"

bool tStoredQuerySettings::EasyMode() {
    tInterfaceModes modes;
    tWindowManagerClient::LoadInterfaceModes(&modes);
    return modes.easyMode;
}

int32_t tStoredQuerySettings::Language() {
    int32_t language = 0;
    tGroupManagerClient().GetLanguage(&language);
    return language;
}

void tStoredQuerySettings::MapViewMode(int32_t slot, int32_t* mode, int32_t* route) {
    MapPlotterLinks().ReadMapViewMode(slot, mode, route);
}

void tStoredQuerySettings::ObjectOptions(int32_t slot, uint8_t flags[9]) {
    MapPlotterLinks().LoadMapObjectOptions(slot, flags);
}

void tStoredQuerySettings::Navigation(tNavigationState* state) { LoadNavigationState(state); }

int16_t tStoredQuerySettings::ActiveTrail() {
    // The start value means no active trail, should the load leave it untouched.
    int16_t trail = -1;
    tEventGeneratorClient().LoadActiveTrail(&trail);
    return trail;
}

void tStoredQuerySettings::ShownWaypoints(std::vector<uint16_t>* slots) {
    // Cleared first, so a failed call returns an empty list and not the caller's old slots.
    slots->clear();
    int16_t count = 0;
    tRefArray<int16_t> waypoints;
    if (Plotter().GetShownWaypoints(&count, &waypoints) != 0) return;
    // Bounded by both the reported count and the array's own size, so a larger count cannot index
    // past the end.
    for (int32_t i = 0; i < count && i < waypoints.Count(); ++i)
        slots->push_back(static_cast<uint16_t>(waypoints[i]));
}

namespace {

tStoredQuerySettings gDefault;
std::atomic<tStoredQuerySettings*> gSettings{&gDefault};

}  // namespace

// Only the pointer is atomic: a caller keeps using the object it got here even after another one
// is registered.
tStoredQuerySettings& StoredQuerySettings() { return *gSettings.load(); }

void RegisterStoredQuerySettings(tStoredQuerySettings* settings) {
    gSettings = settings ? settings : &gDefault;
}
