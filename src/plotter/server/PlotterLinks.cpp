/*
 * Connects the map windows to the plotter, the map database and the map settings through one
 * static object, which RegisterPlotterLinks hands over. The methods convert arguments, copy the
 * callers' arrays into counted ones and pass the call on.
 */
#include "plotter/server/PlotterLinks.h"

#include "map/client/MapDatabaseClient.h"
#include "map/settings/MapSettingsRecords.h"
#include "map/view/CountedMapView.h"
#include "plotter/server/Plotter.h"
#include "plotter/view/MapWindowLinks.h"

namespace {

tPlotterLinks gLinks;

}  // namespace

void RegisterPlotterLinks() { RegisterMapPlotterLinks(&gLinks); }

void tPlotterLinks::RequestDraw(uint16_t number, int32_t /*windowId*/, tScreenSize size,
                                const tSurfaceHandle& a, const tSurfaceHandle& b,
                                const tRefPtr<tObject>& view, const tDrawParameters& params,
                                const tMailboxAddress& replyTo) {
    tPlotter::tDrawArguments arguments;
    // Numbers above 32767 turn negative here and are turned back in the reply: 40000 becomes
    // -25536, then 40000 again.
    arguments.requestNumber = static_cast<int16_t>(number);
    arguments.mapIndex = static_cast<int16_t>(params.mValues[0]);
    arguments.target = a;
    arguments.secondTarget = b;
    arguments.backgroundColour = params.mValues[1];
    arguments.firstDraw = params.mValues[2] != 0;
    arguments.replyTo = replyTo;
    // A null view or one of another type leaves the default view with just the screen size filled
    // in; otherwise the size argument isn't used.
    if (const auto* counted = dynamic_cast<const tCountedMapView*>(view.Get()))
        arguments.view = counted->View();
    else
        arguments.view.mScreenSize = {size.w, size.h};
    Plotter().RequestDrawOfView(arguments);
}

void tPlotterLinks::CancelDraw(int32_t /*windowId*/, const tSurfaceHandle& surface) {
    Plotter().CancelDrawOfTarget(surface);
}

void tPlotterLinks::SetShownWaypoints(const int16_t* numbers, int16_t count) {
    if (count < 0) count = 0;
    tRefArray<int16_t> list = tRefArray<int16_t>::Make(count);
    // If the array can't be made, an empty list is set instead of writing through a null one.
    if (count > 0 && !list) count = 0;
    for (int16_t i = 0; i < count; ++i) list[i] = numbers[i];
    Plotter().SetShownWaypoints(count, list);
}

void tPlotterLinks::SetMarkedItems(const tCountedHandle* items, int16_t count) {
    // Null items count as an empty list, which replaces the earlier marks.
    if (count < 0 || !items) count = 0;
    tRefArray<tCountedHandle> list = tRefArray<tCountedHandle>::Make(count);
    if (count > 0 && !list) count = 0;
    for (int16_t i = 0; i < count; ++i) list[i] = items[i];
    tMapDatabaseClient().SetMarkedItems(count, list);
}

// The leading :: in the body picks the free function of the same name; without it the method would
// hide that function. The same holds for the three methods below.
void tPlotterLinks::LoadMapObjectOptions(int32_t slot, uint8_t flags[9]) {
    tMapObjectOptions options;
    ::LoadMapObjectOptions(nullptr, slot, &options);
    for (int32_t i = 0; i < kMapObjectOptionCount; ++i) flags[i] = options.options[i] ? 1 : 0;
}

void tPlotterLinks::ReadMapViewMode(int32_t window, int32_t* mode, int32_t* routeIndex) {
    ::ReadMapViewMode(window, mode, routeIndex);
}

void tPlotterLinks::ResetMapViewState(int32_t window, bool clearFlag) {
    ::ResetMapViewState(window, clearFlag);
}

void tPlotterLinks::SetMapViewMode(int32_t window, int32_t mode) { ::SetMapViewMode(window, mode); }
