// What the map page reaches outside itself while it redraws: EventGenerator's plot request
// tracker and query broker, the navigation state, the clock, the drawing surfaces, the chart
// scale and the Database's label list. The real ports talk to the running unit; tests
// register their own to script plot results.
#pragma once

#include <cstdint>
#include <vector>

#include "base/geo/MercatorPoint.h"
#include "base/geo/Position.h"
#include "base/text/String.h"
#include "events/requests/DataSearchLinks.h"
#include "graphics/engine/GraphicsTypes.h"
#include "graphics/engine/SurfaceHandle.h"
#include "map/catalogue/MapObjectInfo.h"
#include "map/catalogue/PlacedLabel.h"
#include "map/view/MapView.h"
#include "storage/userdata/GroupStore.h"
#include "storage/userdata/Icon.h"
#include "storage/userdata/Waypoint.h"

class tQueryBroker;
class tWindow;
class tWindowCalculationItem;

// What the map page reads of the exit record of a highway exit under the cursor.
struct tMapExitLabel {
    tString exitNumber;  // empty: the mile marker is shown
    tString mileText;
    int32_t seventhValue = 1;             // 0: the exit counts as no object
    std::vector<int32_t> serviceSymbols;  // one per service, in list order
    int32_t symbolSet = 0;                // the symbol set of serviceSymbols
};

// Reads a kept exit list (reply 58) into the label; false when the reply carries no exit. The
// record's types are DataSearch's, above this library, so the application registers it.
using tExitLabelReader = bool (*)(const tDataSearchReply& exitList, tMapExitLabel* out);
// Null: the real ports find no exit record.
void RegisterExitLabelReader(tExitLabelReader reader);

// A map window's kept answer to one of its cursor queries, taken from the query broker.
struct tMapQueryResult {
    bool arrived = false;  // a new answer since the last take
    bool found = false;
    int16_t index = 0;  // the waypoint, trail or icon found
    tRefPtr<tDataSearchReply> reply;
};

// The navigation values the map page copies on each update.
struct tMapNavigationSnapshot {
    tMercatorPoint position;
    bool fixValid = false;
    double course = 0.0;  // radians from true north
    double speedKnots = 0.0;
    bool navigating = false;
    double bearingTo = 0.0;  // radians, while navigating
    double distance = 0.0;   // nautical miles, while navigating
    bool destinationActive = false;
    tMercatorPoint destination;
    bool simulated = false;
    bool manOverboard = false;
    uint8_t blinkPhase = 1;
};

// The active trail as the map page adds its newest segment to the shown image.
struct tMapTrailState {
    bool recording = false;  // the trail options' recording flag
    bool visible = false;    // an active trail exists and is shown
    uint16_t pattern = 0xFFFF;
    uint8_t colour = 0;
    // The trail recorder's last point drawn, and whether the fix was valid at its last step.
    tMercatorPoint lastPoint;
    bool continues = false;
    bool known = false;
};

class tMapPagePorts {
public:
    virtual ~tMapPagePorts() = default;

    // The plot request tracker.
    virtual uint16_t SubmitPlot(int32_t mapIndex, tScreenSize size, const tSurfaceHandle& image,
                                const tSurfaceHandle& companion, const tMapView& view,
                                bool firstImage, bool perspective);
    // The same request with no companion and no perspective on another background colour (the
    // navigation page's small map; the map windows' requests above use colour 38).
    virtual uint16_t SubmitPlotOnBackground(int32_t mapIndex, tScreenSize size,
                                            const tSurfaceHandle& image, const tMapView& view,
                                            int32_t background, bool firstImage);
    virtual void CancelPlot(int32_t mapIndex, const tSurfaceHandle& surface);
    // Event 12: whether the draw is still known; event 13: whether its finished result is.
    virtual bool IsPlotPending(uint16_t number);
    virtual bool IsPlotDone(uint16_t number);
    virtual bool PlotterIdle();
    virtual void BeginFrame();
    virtual void EndFrame();
    // The query broker: EventGenerator's, unless a test gives its own.
    virtual tQueryBroker& QueryBroker();
    // True when the cancel dropped the map index's object-information question, whose answer
    // then never comes (the other questions' answers still do).
    virtual bool CancelMapQueries(int32_t mapIndex);
    virtual void ClearMapResults(int32_t mapIndex);

    virtual uint32_t NowMs();
    virtual void ReadNavigation(tMapNavigationSnapshot* out);
    // EventGenerator's blink phase alone, taken at each blink event between snapshots.
    virtual uint8_t BlinkPhase();
    virtual bool CreateSurface(tScreenSize size, tSurfaceHandle* out);
    // The chart scale at the centre for the zoom kind (0 keep, 1 in, 2 out): the Database's
    // chart query (request 10008); true with the chart's metres per pixel.
    virtual bool QueryChartAt(const tMercatorPoint& centre, double pixelSize, double threshold,
                              int32_t kind, double* newPixel);
    // Copies the Database's label list, emptying it when asked.
    virtual void TakeLabels(bool empty, std::vector<tPlacedLabel>* out);
    // Whether the Plotter reported the map index over-zoomed.
    virtual bool OverZoomed(int32_t mapIndex);
    // Whether the display's backlight is on.
    virtual bool BacklightOn();
    // The trail options, the trail recorder's active trail and state, and the trail's style.
    virtual void ReadTrail(tMapTrailState* out);

    // ---- Cursor and keys --------------------------------------------------------------------
    // The cursor queries of the query broker, by tQueryBroker::tMapKind (0 object
    // information, 1 waypoints and routes, 2 trails, 3 icons).
    virtual void RequestMapQuery(int32_t kind, const tMapQuery& query);
    // Takes and clears the arrived flag of the kept answer under the broker's mutex.
    virtual tMapQueryResult TakeMapResult(int32_t kind, int32_t mapIndex);
    // The exit details kept for the map index (the exit record of the item under the cursor).
    virtual tRefPtr<tDataSearchReply> ExitDetails(int32_t mapIndex);
    // The exit record and services of the map index's exit list, through the registered
    // reader; false when none is kept.
    virtual bool ReadExitLabel(int32_t mapIndex, tMapExitLabel* out);
    virtual void RefreshNavigationDisplays();
    // The WindowCalculation hand-off slot of the map index.
    virtual void QueueReadout(int32_t mapIndex, tWindow& page, tWindowCalculationItem* item);
    virtual void WithdrawReadout(int32_t mapIndex);
    // The map cursor published in EventGenerator for other pages.
    virtual void PublishCursor(bool up, const tMercatorPoint& position, int32_t mapIndex);
    virtual void ClearPublishedCursor();
    virtual tMercatorPoint PublishedCursor();

    // User data.
    virtual int32_t ReadWaypoint(int16_t index, tWaypoint* out);
    virtual int32_t ReadTrailName(int16_t index, tString* out);
    virtual int32_t ReadIcon(int16_t index, tIcon* out);
    virtual void DeleteIcon(int16_t index);
    virtual int32_t CreateWaypoint(const tWaypoint& waypoint, uint16_t* index);
    virtual int32_t InsertRouteWaypoint(int16_t route, int16_t position, int16_t waypoint);
    virtual int32_t GetRouteWaypoint(int16_t route, int16_t position, uint16_t* waypoint);
    virtual void UpdateRouteWaypointNames(int16_t route, const tMailboxAddress* owner);
    virtual void OnRouteWaypointInserted(int16_t route, int16_t position);
    // Broadcast of a window event (34: user data changed).
    virtual void PostEvent(int32_t event);

    // The map database and DataSearch.
    virtual int32_t GetItemKind(const tCountedHandle& item, int32_t* kind);
    virtual int32_t GetItemDetails(const tCountedHandle& item, tMapObjectInfo* out);
    virtual int32_t FindMapItemsAt(const tMercatorPoint& point, const tString& name,
                                   tCountedHandle* item);
    // The item drawn again as a marked item into the surface, at the screen offset.
    virtual void DrawMarkedItem(int32_t mapIndex, const tSurfaceHandle& surface, tPoint16 offset,
                                const tMapView& view, const tCountedHandle& item);

    // GPS: the receiver starts from the position at the current date and time.
    virtual void InitReceiverPosition(const tPosition& position);
    // The bearing (radians, true) as magnetic at the origin, for the current date.
    virtual double TrueToMagnetic(double bearing, const tPosition& origin);
    // The current UTC time, seconds since 2000.
    virtual int32_t NowSeconds();

    // The window system.
    virtual void Beep(const tMailboxAddress& owner);
    // A message box on the page; a question has the buttons "Yes" and "No".
    virtual void ShowMessage(tWindow& page, const tString& title, const tString& text,
                             int32_t timeoutMs, bool question);
    virtual void RegisterMenu(const tMailboxAddress& owner, int32_t item, int16_t priority);
    virtual bool EasyMode();
    virtual void PushMenu(const tMailboxAddress& owner, int32_t menu);
    virtual void OpenMenu(tWindow& page, int32_t menu);
    virtual void SetContextTitle(const tMailboxAddress& owner, bool flag, const tString& text);
    virtual void SelectGroup(const tMailboxAddress& owner, int32_t mode, int32_t group);
    virtual void SetKeyInputAll(const tMailboxAddress& owner);
    virtual void RefreshDisplay(const tMailboxAddress& owner);
    // The auto-repeat of the arrow keys and of the zoom keys while they are held.
    virtual void StartKeyRepeat(tWindow& page, int32_t arrowMs, int32_t zoomMs);
    // The waypoint information page for a stored waypoint or a map item; false when none.
    virtual bool OpenWaypointInfo(tWindow& page, bool stored, int16_t index,
                                  const tCountedHandle& item);
    // The odometer kept by EventGenerator (nautical miles).
    virtual double OdometerNm();
    // Record 100: the speed display's full scale.
    virtual int32_t LoadSpeedScale();
    virtual void SaveSpeedScale(int32_t value);
    // The group's active-window value at construction.
    virtual int32_t GroupActiveWindow();
    // How many windows of the screen group shown may become its active window.
    virtual int16_t SelectableWindows();
    // Whether a window at (x, y) stands where the screen group's active window stands.
    virtual bool AtActiveWindowPlace(int16_t x, int16_t y);
    // Whether the product lets the speed display's full scale grow to 1500.
    virtual bool ExtendedSpeedScale();
};

tMapPagePorts& MapPagePorts();
// Null restores the real ports; the object must outlive its registration.
void RegisterMapPagePorts(tMapPagePorts* ports);
