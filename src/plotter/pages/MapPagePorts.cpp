#include "plotter/pages/MapPagePorts.h"

#include <atomic>

#include "events/generator/EventGenerator.h"
#include "events/navigation/NavigationMonitor.h"
#include "events/navigation/NavigationMonitorHooks.h"
#include "events/startup/StartupSequenceHooks.h"
#include "graphics/engine/Graphics.h"
#include "kernel/KernelMutex.h"
#include "map/catalogue/MapDatabase.h"
#include "map/view/CountedMapView.h"

namespace {

tMapPagePorts gRealPorts;
std::atomic<tMapPagePorts*> gPorts{nullptr};

}  // namespace

tMapPagePorts& MapPagePorts() {
    tMapPagePorts* ports = gPorts.load();
    return ports ? *ports : gRealPorts;
}

void RegisterMapPagePorts(tMapPagePorts* ports) { gPorts.store(ports); }

uint16_t tMapPagePorts::SubmitPlot(int32_t mapIndex, tScreenSize size,
                                   const tSurfaceHandle& image, const tSurfaceHandle& companion,
                                   const tMapView& view, bool firstImage, bool perspective) {
    tRefPtr<tObject> counted = MakeRef<tCountedMapView>(view);
    tDrawParameters params;
    params.mValues[0] = mapIndex;
    params.mValues[1] = 38;  // background colour
    params.mValues[2] = firstImage ? 1 : 0;
    params.mValues[3] = perspective ? 1 : 0;
    return StartupSequenceHooks().PlotTracker().SubmitPlot(mapIndex, size, image, companion,
                                                           counted, params);
}

void tMapPagePorts::CancelPlot(int32_t mapIndex, const tSurfaceHandle& surface) {
    StartupSequenceHooks().PlotTracker().CancelPlot(mapIndex, surface);
}

bool tMapPagePorts::IsPlotPending(uint16_t number) {
    return StartupSequenceHooks().PlotTracker().IsPending(number);
}

bool tMapPagePorts::IsPlotDone(uint16_t number) {
    return StartupSequenceHooks().PlotTracker().IsResultKept(number);
}

bool tMapPagePorts::PlotterIdle() {
    tPlotRequestTracker& tracker = StartupSequenceHooks().PlotTracker();
    tMutexLock lock(tracker.Mutex());
    return tracker.PendingCount() == 0;
}

void tMapPagePorts::BeginFrame() { StartupSequenceHooks().PlotTracker().BeginFrame(); }

void tMapPagePorts::EndFrame() { StartupSequenceHooks().PlotTracker().EndFrame(); }

void tMapPagePorts::CancelMapQueries(int32_t mapIndex) {
    StartupSequenceHooks().QueryBroker().CancelMapQueries(mapIndex);
}

void tMapPagePorts::ClearMapResults(int32_t mapIndex) {
    tQueryBroker& broker = StartupSequenceHooks().QueryBroker();
    broker.ClearMapResult(tQueryBroker::kWaypointsRoutes, mapIndex);
    broker.ClearMapResult(tQueryBroker::kTrails, mapIndex);
    broker.ClearMapResult(tQueryBroker::kIcons, mapIndex);
    broker.CancelMapQueries(mapIndex);
}

uint32_t tMapPagePorts::NowMs() { return StartupSequenceHooks().NowMs(); }

void tMapPagePorts::ReadNavigation(tMapNavigationSnapshot* out) {
    // EventGenerator's mutex comes before the monitor's: the blink phase is read first.
    out->blinkPhase = EventGenerator().BlinkPhase();
    tNavigationMonitor& monitor = NavigationMonitor();
    const tNavigationState target = monitor.Target().GetState();
    tMutexLock lock(monitor.Mutex());
    const tNavigationValues& v = monitor.mValues;
    out->position = tMercatorPoint(v.mPosition);
    out->fixValid = v.mValid != 0;
    out->course = v.mCourse;
    out->speedKnots = v.mSpeed;
    out->navigating = v.mNavigating != 0;
    out->bearingTo = v.mBearingTo;
    out->distance = v.mDistance;
    out->simulated = v.mSimulated != 0;
    out->destinationActive = target.mActive != 0;
    out->destination = tMercatorPoint(target.mDestination);
    out->manOverboard = target.mManOverboard != 0;
}

bool tMapPagePorts::CreateSurface(tScreenSize size, tSurfaceHandle* out) {
    return GraphicsCreateSurface(size, false, 2, out) == 0 && !out->Empty();
}

bool tMapPagePorts::QueryChartAt(const tMercatorPoint& /*centre*/, double /*pixelSize*/,
                                 double /*threshold*/, int32_t /*kind*/, double* /*newPixel*/) {
    return false;
}

void tMapPagePorts::TakeLabels(bool empty, std::vector<tPlacedLabel>* out) {
    tMapDatabase& database = MapDatabase();
    tMutexLock lock(database.Mutex());
    tRefArray<tPlacedLabel> labels;
    const int32_t count = database.PlacedLabels(&labels);
    out->clear();
    for (int32_t i = 0; i < count && labels; ++i) out->push_back(labels[i]);
    if (empty) database.ClearPlacedLabels();
}

bool tMapPagePorts::OverZoomed(int32_t mapIndex) {
    if (mapIndex < 0 || mapIndex >= tMapDatabase::kViews) return false;
    return MapDatabase().Overzoom(static_cast<int16_t>(mapIndex)) != 0;
}
