/*
 * Lets other subsystems change map windows by editing their stored records rather than any live
 * window object. Each setter loads the whole record, changes a few fields and saves it, so the
 * remaining fields keep their values. View state changes reach only the settings store unless a
 * commit follows, while saving the window settings commits by itself. Nothing here holds a lock
 * across a load and its save.
 */
#include "plotter/view/MapWindowLinks.h"

#include "map/settings/MapSettingsRecords.h"
#include "plotter/view/MapViewState.h"
#include "plotter/view/MapWindowSettings.h"
#include "storage/flash/FlashClient.h"

namespace {

using tMapFlag = tMenuActionLinksServices::tMapFlag;

constexpr int32_t kChartFileKind = 12;
constexpr int32_t kVectorCharts = 3;
constexpr int32_t kDemoWindow = 1;

// Covers just the switches kept in tMapWindowSettings. The result points into the caller's
// settings, so it is valid only as long as that object; null means the switch belongs to another
// record or is unknown.
bool* _WindowFlag(tMapWindowSettings& settings, tMapFlag flag) {
    switch (flag) {
        case tMenuActionLinksServices::kAutoZoom:
            return &settings.autoZoom;
        case tMenuActionLinksServices::kViewDestination:
            return &settings.viewDestination;
        case tMenuActionLinksServices::kRangeRings:
            return &settings.rangeRings;
        default:
            return nullptr;
    }
}

bool _ChartFileStored() {
    tFlashClient flash;
    int16_t count = 0;
    // A catalogue that cannot be counted is treated as holding no chart file.
    if (flash.GetFileCount(count) != 0) return false;
    for (int16_t n = 0; n < count; ++n) {
        tFileInfo info;
        // A file whose information cannot be read is passed over, and the search goes on with the
        // next one.
        if (flash.GetFileInfo(n, info) == 0 && info.kind == kChartFileKind) return true;
    }
    return false;
}

}  // namespace

void ReadMapViewMode(int32_t window, int32_t* mode, int32_t* routeIndex) {
    tMapViewState state;
    LoadMapViewState(nullptr, window, &state);
    *mode = state.mode;
    // The route index stays in the record after a route mode ends, so it is reported only while
    // the mode uses it: a state with mode 0 and routeIndex 2 gives -1.
    const bool routeMode =
        state.mode == kMapModePlanningRoute || state.mode == kMapModeViewingRoute;
    *routeIndex = routeMode ? state.routeIndex : -1;
}

void ResetMapViewState(int32_t window, bool clearCursor) {
    tMapViewState state;
    LoadMapViewState(nullptr, window, &state);
    state.mode = kMapModePlain;
    if (clearCursor) state.cursorShown = false;
    SaveMapViewState(nullptr, window, state, false);
}

void SetMapViewMode(int32_t window, int32_t mode) {
    tMapViewState state;
    LoadMapViewState(nullptr, window, &state);
    // The mode is stored without a range check; 9, for instance, is written as given and comes
    // back as 0 from the next load.
    state.mode = mode;
    SaveMapViewState(nullptr, window, state, false);
}

void StartMapFindDistance(int32_t window) {
    tMapViewState state;
    LoadMapViewState(nullptr, window, &state);
    state.mode = 3;
    // The old origin point stays in the record; the cleared flag is what marks it as not set.
    state.distanceOriginSet = false;
    SaveMapViewState(nullptr, window, state, false);
}

void StartMapPositionFromCursor(int32_t mode, int32_t group) {
    tMapViewState state;
    LoadMapViewState(nullptr, 0, &state);
    // The view is copied before anything else changes, so the saved fields hold what was shown
    // before this mode. A further call replaces that saved view with the current one.
    state.savedRange = state.range;
    state.savedCursorShown = state.cursorShown;
    state.savedCursorPosition = state.cursorPosition;
    state.savedCentre = state.centre;
    state.mode = 1;
    state.returnMode = mode;
    state.returnGroup = group;
    SaveMapViewState(nullptr, 0, state, false);
}

void SetMapWindowView(const tPosition& centre, double range) {
    tMapViewState state;
    LoadMapViewState(nullptr, 0, &state);
    state.centre = tMercatorPoint(centre);
    state.range = range;
    state.cursorShown = false;
    // The last argument must be false: with the cursor down, true would put the stored range back
    // in place of the one just given.
    SaveMapViewState(nullptr, 0, state, false);
}

void PrepareDemoMapSettings() {
    if (_ChartFileStored()) {
        for (int32_t index = 0; index < 2; ++index) {
            tMapDataChoice choice;
            LoadMapDataChoice(nullptr, index, &choice);
            choice.mapKind = kVectorCharts;
            choice.chartName = tString();
            SaveMapDataChoice(nullptr, index, choice);
        }
    }
    // Auto zoom is switched on whether or not a chart file was found; only the chart choice above
    // depends on that.
    tMapWindowSettings settings;
    LoadMapWindowSettings(nullptr, kDemoWindow, &settings);
    settings.autoZoom = true;
    SaveMapWindowSettings(nullptr, kDemoWindow, settings);
}

bool GetMapWindowFlag(int16_t window, tMapFlag flag) {
    // Grid and popup switches live in records of their own, so they are handled before the lookup
    // in the window settings.
    if (flag == tMenuActionLinksServices::kGridLines) {
        tMapObjectOptions options;
        LoadMapObjectOptions(nullptr, window, &options);
        return options.options[kShowGrid];
    }
    if (flag == tMenuActionLinksServices::kPopupInfo) {
        tMapViewState state;
        LoadMapViewState(nullptr, window, &state);
        return state.showItemLabels;
    }
    tMapWindowSettings settings;
    LoadMapWindowSettings(nullptr, window, &settings);
    const bool* value = _WindowFlag(settings, flag);
    // A switch with no field reads as off.
    return value && *value;
}

void SetMapWindowFlag(int16_t window, tMapFlag flag, bool on) {
    if (flag == tMenuActionLinksServices::kGridLines) {
        tMapObjectOptions options;
        LoadMapObjectOptions(nullptr, window, &options);
        options.options[kShowGrid] = on;
        SaveMapObjectOptions(nullptr, window, options);
        return;
    }
    if (flag == tMenuActionLinksServices::kPopupInfo) {
        tMapViewState state;
        LoadMapViewState(nullptr, window, &state);
        state.showItemLabels = on;
        SaveMapViewState(nullptr, window, state, false);
        // SaveMapViewState does not commit, unlike SaveMapWindowSettings below, so this branch has
        // to do it.
        CommitMapViewState(nullptr, window);
        return;
    }
    tMapWindowSettings settings;
    LoadMapWindowSettings(nullptr, window, &settings);
    bool* value = _WindowFlag(settings, flag);
    // An unknown switch changes nothing and skips the save.
    if (!value) return;
    *value = on;
    SaveMapWindowSettings(nullptr, window, settings);
}
