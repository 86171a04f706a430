/*
 * Carries the map page's requests to the services of the running program and brings their answers
 * back as plain values. The page calls MapPagePorts() to get the current port object, whose
 * virtual methods then forward to the plot tracker, the query broker, the navigation monitor, the
 * map database or a client built for that one call. The port object keeps no data of its own; what
 * is shared lives in those services, so reads of several related fields are made under the owning
 * service's mutex and copied out before it is released. Plots and cursor queries are answered
 * later: the page submits first, then asks for the result by plot number or by map index.
 */
#include "plotter/pages/MapPagePorts.h"

#include <atomic>
#include <cstring>

#include "base/text/TextCatalogue.h"
#include "events/generator/EventGenerator.h"
#include "events/generator/EventGeneratorClient.h"
#include "events/navigation/NavigationMonitor.h"
#include "events/navigation/NavigationMonitorHooks.h"
#include "events/requests/QueryBroker.h"
#include "events/startup/StartupSequenceHooks.h"
#include "gps/server/GpsClient.h"
#include "graphics/engine/Graphics.h"
#include "host/ProductModel.h"
#include "kernel/tasks/KernelMutex.h"
#include "map/catalogue/MapDatabase.h"
#include "map/client/MapDatabaseClient.h"
#include "map/view/CountedMapView.h"
#include "storage/store/DataStorageClient.h"
#include "windows/actions/UserDataFunctions.h"
#include "windows/base/MessageBox.h"
#include "windows/base/Window.h"
#include "windows/base/WindowCalculation.h"
#include "windows/groups/GroupManagerClient.h"
#include "windows/menus/MenuLinks.h"
#include "windows/menus/MenuServerClient.h"
#include "windows/registry/PageRegistry.h"
#include "windows/registry/WindowManager.h"
#include "windows/registry/WindowManagerTexts.h"

namespace {

// Used whenever nothing is registered. The class has no data members, so one instance can serve
// all callers.
tMapPagePorts gRealPorts;
// Not owned. Null selects gRealPorts.
std::atomic<tMapPagePorts*> gPorts{nullptr};

constexpr int32_t kMapBackground = 38;

// The plot tracker's request: map index, background colour, first-image and perspective flags.
uint16_t _Submit(int32_t mapIndex, tScreenSize size, const tSurfaceHandle& image,
                 const tSurfaceHandle& companion, const tMapView& view, int32_t background,
                 bool firstImage, bool perspective) {
    // The tracker takes the view as a counted tObject, so a new tCountedMapView is built from the
    // caller's view for each request.
    tRefPtr<tObject> counted = MakeRef<tCountedMapView>(view);
    tDrawParameters params;
    // The four values are positional and the drawing side has to read them in the same order. A
    // first image of map 2 without perspective, sent through SubmitPlot, gives 2, 38, 1, 0.
    params.mValues[0] = mapIndex;
    params.mValues[1] = background;
    params.mValues[2] = firstImage ? 1 : 0;
    params.mValues[3] = perspective ? 1 : 0;
    // The number returned is the one to hand to IsPlotPending and IsPlotDone. CancelPlot goes by
    // map index and surface instead.
    return StartupSequenceHooks().PlotTracker().SubmitPlot(mapIndex, size, image, companion,
                                                           counted, params);
}

}  // namespace

// The pointer is loaded once into a local, so the null test and the dereference see the same
// object even if another thread registers ports in between.
tMapPagePorts& MapPagePorts() {
    tMapPagePorts* ports = gPorts.load();
    return ports ? *ports : gRealPorts;
}

// Only later calls of MapPagePorts() see the change; a reference obtained earlier still points to
// the previous object.
void RegisterMapPagePorts(tMapPagePorts* ports) { gPorts.store(ports); }

uint16_t tMapPagePorts::SubmitPlot(int32_t mapIndex, tScreenSize size, const tSurfaceHandle& image,
                                   const tSurfaceHandle& companion, const tMapView& view,
                                   bool firstImage, bool perspective) {
    return _Submit(mapIndex, size, image, companion, view, kMapBackground, firstImage, perspective);
}

// The empty handle stands for the missing companion surface, and the final false turns perspective
// off.
uint16_t tMapPagePorts::SubmitPlotOnBackground(int32_t mapIndex, tScreenSize size,
                                               const tSurfaceHandle& image, const tMapView& view,
                                               int32_t background, bool firstImage) {
    return _Submit(mapIndex, size, image, tSurfaceHandle(), view, background, firstImage, false);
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

// The tracker's mutex is held just for the count, so the answer describes that moment; another
// thread may submit a plot as soon as the method returns.
bool tMapPagePorts::PlotterIdle() {
    tPlotRequestTracker& tracker = StartupSequenceHooks().PlotTracker();
    tMutexLock lock(tracker.Mutex());
    return tracker.PendingCount() == 0;
}

void tMapPagePorts::BeginFrame() { StartupSequenceHooks().PlotTracker().BeginFrame(); }

void tMapPagePorts::EndFrame() { StartupSequenceHooks().PlotTracker().EndFrame(); }

// The other broker methods of this class go through this virtual method rather than the startup
// hooks, so overriding it alone redirects the requests, the kept answers and the cancels together.
tQueryBroker& tMapPagePorts::QueryBroker() { return StartupSequenceHooks().QueryBroker(); }

bool tMapPagePorts::CancelMapQueries(int32_t mapIndex) {
    return QueryBroker().CancelMapQueries(mapIndex);
}

// Clears the kept answers of three query kinds and then cancels the map index's queries. The
// cancel's return value is dropped, so a caller that must know whether an object-information
// question was lost has to call CancelMapQueries itself.
void tMapPagePorts::ClearMapResults(int32_t mapIndex) {
    tQueryBroker& broker = QueryBroker();
    broker.ClearMapResult(tQueryBroker::kWaypointsRoutes, mapIndex);
    broker.ClearMapResult(tQueryBroker::kTrails, mapIndex);
    broker.ClearMapResult(tQueryBroker::kIcons, mapIndex);
    broker.CancelMapQueries(mapIndex);
}

uint32_t tMapPagePorts::NowMs() { return StartupSequenceHooks().NowMs(); }

uint8_t tMapPagePorts::BlinkPhase() { return EventGenerator().BlinkPhase(); }

void tMapPagePorts::ReadNavigation(tMapNavigationSnapshot* out) {
    // EventGenerator's mutex comes before the monitor's: the blink phase is read first.
    out->blinkPhase = EventGenerator().BlinkPhase();
    tNavigationMonitor& monitor = NavigationMonitor();
    // Copied before the monitor's mutex is taken, so GetState does not run under that lock. The
    // target and the values below can therefore stem from two different moments.
    const tNavigationState target = monitor.Target().GetState();
    // v refers to the monitor's own data, not to a copy, so the lock must stay held until the last
    // field has been read.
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

// Success needs both a zero result and a handle that really holds a surface; either one alone
// counts as failure.
bool tMapPagePorts::CreateSurface(tScreenSize size, tSurfaceHandle* out) {
    return GraphicsCreateSurface(size, false, 2, out) == 0 && !out->Empty();
}

bool tMapPagePorts::QueryChartAt(const tMercatorPoint& centre, double pixelSize, double threshold,
                                 int32_t kind, double* newPixel) {
    // Two things must hold for true: the request itself returned 0 and the database reported a
    // chart. Callers should use newPixel only then.
    bool found = false;
    const int32_t result =
        tMapDatabaseClient().QueryChartAt(centre, pixelSize, threshold, kind, &found, newPixel);
    return result == 0 && found;
}

void tMapPagePorts::TakeLabels(bool empty, std::vector<tPlacedLabel>* out) {
    tMapDatabase& database = MapDatabase();
    // One lock spans the copying and the clearing. Were it released between them, a label added in
    // the gap would be cleared without ever reaching the caller.
    tMutexLock lock(database.Mutex());
    tRefArray<tPlacedLabel> labels;
    const int32_t count = database.PlacedLabels(&labels);
    out->clear();
    // The test of labels covers an array that was never set; out then stays empty whatever the
    // count says.
    for (int32_t i = 0; i < count && labels; ++i) out->push_back(labels[i]);
    if (empty) database.ClearPlacedLabels();
}

bool tMapPagePorts::OverZoomed(int32_t mapIndex) {
    // The range is checked on the full 32-bit value, before it is narrowed. Narrowed first, 65536
    // would become 0 and be answered as the first view.
    if (mapIndex < 0 || mapIndex >= tMapDatabase::kViews) return false;
    return MapDatabase().Overzoom(static_cast<int16_t>(mapIndex)) != 0;
}

bool tMapPagePorts::BacklightOn() {
    // Starts as false, so the backlight reads as off if the call leaves the value untouched.
    bool on = false;
    GraphicsGetBacklight(&on);
    return on;
}

// Fills the state in stages: the recording option, then the recorder's last point and flags, then
// visibility and style from the store. The reset at the top matters because the last stage can be
// skipped, and the defaults (not visible, pattern 0xFFFF, colour 0) must then stand instead of the
// values of an earlier call.
void tMapPagePorts::ReadTrail(tMapTrailState* out) {
    *out = tMapTrailState{};
    tTrailOptions options;
    tEventGeneratorClient().LoadTrailOptions(&options);
    out->recording = options.recordingOn;
    tTrailRecorder& recorder = NavigationMonitor().Trail();
    uint8_t continues = 0, known = 0;
    recorder.GetState(&out->lastPoint, &continues, &known);
    out->continues = continues != 0;
    out->known = known != 0;
    const uint16_t trail = recorder.GetActiveTrail();
    // For these two numbers the store is not asked for a slot. The recording flag and the
    // recorder's point are already filled in by now, so the caller still gets them.
    if (trail == tTrailRecorder::kNoTrail || trail == tTrailRecorder::kCurrentTrail) return;
    tDataStorageClient store;
    const auto slot = static_cast<int16_t>(trail);
    uint8_t visible = 0;
    // A failed read counts as not visible, whatever was written to the local.
    out->visible = store.GetTrailVisible(slot, &visible) == 0 && visible != 0;
    store.GetTrailStyle(slot, &out->pattern, &out->colour);
}

// ---- Cursor and keys ----------------------------------------------------------------------------

void tMapPagePorts::RequestMapQuery(int32_t kind, const tMapQuery& query) {
    // Checked before the cast, so that no number outside the broker's kinds becomes an enum value.
    // Such a request is dropped silently.
    if (kind < 0 || kind >= tQueryBroker::kMapKinds) return;
    QueryBroker().RequestMapQuery(static_cast<tQueryBroker::tMapKind>(kind), query);
}

// An out-of-range kind gives the default result, with arrived and found both false.
tMapQueryResult tMapPagePorts::TakeMapResult(int32_t kind, int32_t mapIndex) {
    tMapQueryResult out;
    if (kind < 0 || kind >= tQueryBroker::kMapKinds) return out;
    tQueryBroker& broker = QueryBroker();
    tMutexLock lock(broker.Mutex());
    tQueryBroker::tKept& kept =
        broker.MapResult(static_cast<tQueryBroker::tMapKind>(kind), mapIndex);
    // Reading and clearing the flag under one lock makes each answer count as new once. The rest
    // of the kept answer stays: if the first take gives arrived true with index 7, a second take
    // before any new answer gives arrived false, still with index 7.
    out.arrived = kept.ready != 0;
    kept.ready = 0;
    out.found = kept.flag != 0;
    out.index = kept.value;
    out.reply = kept.reply;
    return out;
}

tRefPtr<tDataSearchReply> tMapPagePorts::ExitDetails(int32_t mapIndex) {
    tQueryBroker& broker = QueryBroker();
    tMutexLock lock(broker.Mutex());
    const tQueryBroker::tKept& kept = broker.ExitDetails(mapIndex);
    // Unlike TakeMapResult this leaves ready set, so repeated calls return the same reply. The
    // returned reference keeps the reply alive after the lock is gone.
    return kept.ready ? kept.reply : tRefPtr<tDataSearchReply>();
}

namespace {
// Null until the application registers a reader; ReadExitLabel then returns false without touching
// the broker.
std::atomic<tExitLabelReader> gExitLabelReader{nullptr};
}  // namespace

void RegisterExitLabelReader(tExitLabelReader reader) { gExitLabelReader.store(reader); }

// The registered reader runs while the broker's mutex is held. It should be short, and it must not
// wait for a lock whose holder may itself be waiting for the broker.
bool tMapPagePorts::ReadExitLabel(int32_t mapIndex, tMapExitLabel* out) {
    const tExitLabelReader reader = gExitLabelReader.load();
    if (!reader) return false;
    tQueryBroker& broker = QueryBroker();
    tMutexLock lock(broker.Mutex());
    const tQueryBroker::tKept& kept = broker.ExitList(mapIndex);
    // The order of the tests matters: the reply is dereferenced only once it is known to be ready
    // and not null.
    return kept.ready && kept.reply && reader(*kept.reply, out);
}

void tMapPagePorts::RefreshNavigationDisplays() { QueryBroker().RefreshNavigationDisplays(); }

void tMapPagePorts::QueueReadout(int32_t mapIndex, tWindow& page, tWindowCalculationItem* item) {
    // The index is narrowed to 16 bits without a check here, so the caller must pass one that
    // fits.
    WindowCalculation().RequestCursorReadout(static_cast<int16_t>(mapIndex),
                                             tRefPtr<tWindow>(&page), item);
}

void tMapPagePorts::WithdrawReadout(int32_t mapIndex) {
    WindowCalculation().WithdrawCursorReadout(static_cast<int16_t>(mapIndex));
}

void tMapPagePorts::PublishCursor(bool up, const tMercatorPoint& position, int32_t mapIndex) {
    tEventGenerator& generator = EventGenerator();
    // Flag, position and window index are written under one lock, so a reader that takes the same
    // mutex never sees a new position paired with an old window.
    tMutexLock lock(generator.Mutex());
    generator.mMapCursorFlag = up ? 1 : 0;
    // Y goes into slot 0 and X into slot 1. PublishedCursor passes the slots to the point's
    // constructor in that order, so both places must change together.
    generator.mMapCursor[0] = position.mY;
    generator.mMapCursor[1] = position.mX;
    generator.mActiveMapWindow = static_cast<int16_t>(mapIndex);
}

void tMapPagePorts::ClearPublishedCursor() {
    tEventGenerator& generator = EventGenerator();
    tMutexLock lock(generator.Mutex());
    // Only the flag is lowered. The last position and window index remain, and PublishedCursor
    // goes on returning that position.
    generator.mMapCursorFlag = 0;
}

// Does not look at mMapCursorFlag, so the result alone does not tell whether a cursor is up at the
// moment.
tMercatorPoint tMapPagePorts::PublishedCursor() {
    tEventGenerator& generator = EventGenerator();
    tMutexLock lock(generator.Mutex());
    return tMercatorPoint(generator.mMapCursor[0], generator.mMapCursor[1]);
}

// This and the similar calls below pass the client's result code on unchanged. Where this code
// tests such codes itself, 0 means success.
int32_t tMapPagePorts::ReadWaypoint(int16_t index, tWaypoint* out) {
    return tDataStorageClient().ReadWaypoint(index, out);
}

int32_t tMapPagePorts::ReadTrailName(int16_t index, tString* out) {
    return tDataStorageClient().ReadTrailName(index, out);
}

int32_t tMapPagePorts::ReadIcon(int16_t index, tIcon* out) {
    return tDataStorageClient().ReadIcon(index, out);
}

void tMapPagePorts::DeleteIcon(int16_t index) { tDataStorageClient().DeleteIcon(index); }

int32_t tMapPagePorts::CreateWaypoint(const tWaypoint& waypoint, uint16_t* index) {
    return tDataStorageClient().CreateWaypoint(waypoint, index);
}

int32_t tMapPagePorts::InsertRouteWaypoint(int16_t route, int16_t position, int16_t waypoint) {
    return tDataStorageClient().InsertRouteWaypoint(route, position, waypoint);
}

int32_t tMapPagePorts::GetRouteWaypoint(int16_t route, int16_t position, uint16_t* waypoint) {
    return tDataStorageClient().GetRouteWaypoint(route, position, waypoint);
}

void tMapPagePorts::UpdateRouteWaypointNames(int16_t route, const tMailboxAddress* owner) {
    UserDataFunctions().UpdateRouteWaypointNames(route, owner);
}

void tMapPagePorts::OnRouteWaypointInserted(int16_t route, int16_t position) {
    NavigationMonitor().OnRouteWaypointInserted(route, position);
}

void tMapPagePorts::PostEvent(int32_t event) { EventGenerator().PostEvent(event); }

int32_t tMapPagePorts::GetItemKind(const tCountedHandle& item, int32_t* kind) {
    return tMapDatabaseClient().GetItemKind(item, kind);
}

int32_t tMapPagePorts::GetItemDetails(const tCountedHandle& item, tMapObjectInfo* out) {
    return tMapDatabaseClient().GetItemDetails(item, out);
}

int32_t tMapPagePorts::FindMapItemsAt(const tMercatorPoint& point, const tString& name,
                                      tCountedHandle* item) {
    // X comes before Y here, the reverse of the order in mMapCursor.
    return DataSearchLinks().FindMapItemsAt(point.mX, point.mY, name, item);
}

void tMapPagePorts::DrawMarkedItem(int32_t mapIndex, const tSurfaceHandle& surface, tPoint16 offset,
                                   const tMapView& view, const tCountedHandle& item) {
    tMapDatabaseClient().DrawMap(kNoMailbox, static_cast<int16_t>(mapIndex), surface, offset, view,
                                 item, 1);
}

void tMapPagePorts::InitReceiverPosition(const tPosition& position) {
    tGpsClient gps;
    tDateTime utc;
    // The time is fetched first because the receiver is given the position and the UTC time in a
    // single call.
    gps.GetDateTime(&utc);
    gps.InitReceiverPosition(position, 0.0, true, utc);
}

// Magnetic declination varies with both date and place, so the model needs its time and position
// before it can convert. The date comes from the virtual NowSeconds, so ports that override the
// clock change this result too.
double tMapPagePorts::TrueToMagnetic(double bearing, const tPosition& origin) {
    tMagneticModel model;
    model.SetTime(NowSeconds());
    model.SetPosition(origin);
    return model.TrueToMagnetic(bearing);
}

int32_t tMapPagePorts::NowSeconds() {
    tDateTime utc;
    tGpsClient().GetDateTime(&utc);
    return utc.ToSeconds();
}

void tMapPagePorts::Beep(const tMailboxAddress& owner) { tGroupManagerClient(owner).PostBeep(); }

void tMapPagePorts::ShowMessage(tWindow& page, const tString& title, const tString& text,
                                int32_t timeoutMs, bool question) {
    static constexpr tUiText kYes = TranslatedText("Yes");
    static constexpr tUiText kNo = TranslatedText("No");
    // A question passes 0 in place of timeoutMs, so the caller's timeout has an effect only on
    // plain messages. The button texts are looked up in the page's language each time a box is
    // shown.
    if (question)
        ShowMessageBox(tRefPtr<tWindow>(&page), title, text, -1, 0, 1, 1,
                       UiText(kYes, page.mLanguage), UiText(kNo, page.mLanguage));
    else
        ShowMessageBox(tRefPtr<tWindow>(&page), title, text, -1, timeoutMs, 1, 0, tString());
}

void tMapPagePorts::RegisterMenu(const tMailboxAddress& owner, int32_t item, int16_t priority) {
    tMenuServerClient(owner).RegisterMenu({kCategoryMenuRow, item}, priority);
}

bool tMapPagePorts::EasyMode() { return TheWindowManager().InterfaceModes().easyMode; }

void tMapPagePorts::PushMenu(const tMailboxAddress& owner, int32_t menu) {
    tMenuServerClient(owner).PushMenu(menu);
}

void tMapPagePorts::OpenMenu(tWindow& page, int32_t menu) { page.OpenMenu(menu); }

void tMapPagePorts::SetContextTitle(const tMailboxAddress& owner, bool flag, const tString& text) {
    tMenuServerClient(owner).SetContextTitle(flag, text);
}

void tMapPagePorts::SelectGroup(const tMailboxAddress& owner, int32_t mode, int32_t group) {
    tGroupManagerClient(owner).PostSelectGroup(mode, group);
}

void tMapPagePorts::SetKeyInputAll(const tMailboxAddress& owner) {
    tGroupManagerClient(owner).PostSetKeyInputAll(1);
}

void tMapPagePorts::RefreshDisplay(const tMailboxAddress& owner) {
    tGroupManagerClient(owner).PostRefreshDisplay();
}

// The repeat is set key by key for the page's own window key: four messages with arrowMs and two
// with zoomMs, followed by one that accepts held keys.
void tMapPagePorts::StartKeyRepeat(tWindow& page, int32_t arrowMs, int32_t zoomMs) {
    tGroupManagerClient client(page.mOwner);
    for (int32_t code : {kKeyCodeUp, kKeyCodeDown, kKeyCodeLeft, kKeyCodeRight})
        client.PostSetKeyRepeat(page.mKey, code, 1, arrowMs);
    for (int32_t code : {kKeyCodeZoomOut, kKeyCodeZoomIn})
        client.PostSetKeyRepeat(page.mKey, code, 1, zoomMs);
    // Up and Right held together move the cursor on the diagonal.
    client.PostSetAcceptHeldKeys(page.mKey, 1);
}

bool tMapPagePorts::OpenWaypointInfo(tWindow& page, bool stored, int16_t index,
                                     const tCountedHandle& item) {
    const tPageRegistry::tMakers makers = PageRegistry().Makers();
    // The maker is null until a waypoint page has been registered. True means that the maker was
    // called, not that it reported success.
    if (!makers.waypointInfo) return false;
    makers.waypointInfo(tRefPtr<tWindow>(&page), stored, index, item, 0, false);
    return true;
}

double tMapPagePorts::OdometerNm() { return EventGenerator().DistanceTotal(); }

int32_t tMapPagePorts::LoadSpeedScale() {
    // Stays 0 if the load writes nothing.
    int32_t value = 0;
    tEventGeneratorClient().LoadMapPageOption(&value);
    return value;
}

void tMapPagePorts::SaveSpeedScale(int32_t value) {
    tEventGeneratorClient().SaveMapPageOption(value);
}

int32_t tMapPagePorts::GroupActiveWindow() {
    tDataStorageClient store;
    int32_t group = 0, active = 0;
    // Either lookup failing gives 0, which the caller cannot tell apart from a stored value of 0.
    if (store.GetCurrentGroup(&group) != 0) return 0;
    if (store.GetGroupActiveWindow(group, &active) != 0) return 0;
    return active;
}

int16_t tMapPagePorts::SelectableWindows() { return MenuLinks().CountSelectableWindows(); }

bool tMapPagePorts::AtActiveWindowPlace(int16_t x, int16_t y) {
    // The store keeps the screen shown (a slot of the current group) and, per slot, the index
    // of its active window among the slot's items.
    tDataStorageClient store;
    int32_t group = 0, slot = 0;
    uint16_t item = 0;
    // Each lookup needs the result of the one before: the group gives the slot, and the two give
    // the item. The || stops at the first failure, so no later call works with an index that was
    // not read.
    if (store.GetCurrentGroup(&group) != 0 || store.GetGroupActiveWindow(group, &slot) != 0 ||
        store.GetGroupSlotWindow(group, slot, &item) != 0)
        return false;
    tWindowKey key;
    int16_t left = 0, top = 0, width = 0, height = 0, option = 0;
    // The call delivers the window's whole geometry, but only left and top are used.
    if (store.ReadGroupSlotItem(group, slot, static_cast<int16_t>(item), &key, &left, &top, &width,
                                &height, &option) != 0)
        return false;
    // The match is exact. With the active window at (0, 120), a window at (0, 120) gives true and
    // one at (0, 121) gives false.
    return left == x && top == y;
}

bool tMapPagePorts::ExtendedSpeedScale() { return ProductHasExtendedScale(); }
