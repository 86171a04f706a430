// Map page ports for tests: plots are recorded and answered by the test, the clock and the
// navigation values are set by the test, and surfaces come from the test's graphics engine.
#pragma once

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "plotter/pages/MapPagePorts.h"

// Answers the map page's port calls from plain public members, so that a test sets an input,
// drives the page and then reads what the page asked for. The constructor registers the object as
// the page's ports and the destructor withdraws it, so it has to exist for as long as a page uses
// the ports. A plot number goes from pending to done through Finish, and a query answer waits in
// results until the page takes it. With a broker set, queries and their answers go on to the base
// class instead. The recording vectors are not emptied here, so a test that compares them clears
// them or remembers their state first.
class tFakeMapPagePorts : public tMapPagePorts {
public:
    // One recorded SubmitPlot call. The number is the key that IsPlotPending, IsPlotDone and
    // Finish work with.
    struct tSubmit {
        uint16_t number;
        tMapView view;
        bool firstImage;
        tScreenSize imageSize;  // of the picture the plot goes into
    };

    tFakeMapPagePorts() { RegisterMapPagePorts(this); }
    // Null is registered whatever is registered at that moment, so the lifetimes of two of these
    // objects should not overlap.
    ~tFakeMapPagePorts() override { RegisterMapPagePorts(nullptr); }

    // Numbers count up from 1, so 0 is not handed out before the 16-bit counter wraps. An empty
    // image handle is recorded with a default size, because there is no surface to ask.
    uint16_t SubmitPlot(int32_t, tScreenSize, const tSurfaceHandle& image, const tSurfaceHandle&,
                        const tMapView& view, bool firstImage, bool) override {
        const uint16_t number = next++;
        submits.push_back(
            {number, view, firstImage, image.Empty() ? tScreenSize{} : image.Get()->ScreenSize()});
        // The plot stays in flight until the test calls Finish, which lets a test press keys or
        // move the clock while the page still waits.
        pending.insert(number);
        return number;
    }
    // Only counted: the number stays in pending, so a cancelled plot still looks in flight until
    // the test finishes it or erases it.
    void CancelPlot(int32_t, const tSurfaceHandle&) override { ++cancels; }
    bool IsPlotPending(uint16_t number) override { return pending.count(number) != 0; }
    bool IsPlotDone(uint16_t number) override { return done.count(number) != 0; }
    bool PlotterIdle() override { return idle; }
    // BeginFrame counts up and EndFrame down, so frames is the current nesting depth, 0 when the
    // calls are balanced, and not a total.
    void BeginFrame() override { ++frames; }
    void EndFrame() override { --frames; }
    // With a broker set, the cursor queries go through it as in the unit (the test plays
    // DataSearch's part); without one they are recorded and answered by Answer.
    tQueryBroker* broker = nullptr;
    // The query methods below test broker themselves, so the base class's broker is reached only
    // by a caller that asks for it here.
    tQueryBroker& QueryBroker() override { return broker ? *broker : tMapPagePorts::QueryBroker(); }
    // The cancel is counted with or without a broker. Stored results stay, so an answer given
    // before the cancel can still be taken afterwards.
    bool CancelMapQueries(int32_t mapIndex) override {
        ++queryCancels;
        return broker && tMapPagePorts::CancelMapQueries(mapIndex);
    }
    void ClearMapResults(int32_t) override {}
    uint32_t NowMs() override { return now; }
    void ReadNavigation(tMapNavigationSnapshot* out) override { *out = navigation; }
    // Read from the same snapshot as ReadNavigation, so the two cannot disagree about the phase.
    uint8_t BlinkPhase() override { return navigation.blinkPhase; }
    bool CreateSurface(tScreenSize size, tSurfaceHandle* out) override {
        // Without makeSurface the creation fails and the caller's handle keeps its value. A
        // makeSurface that returns an empty handle is the second way to fail.
        if (!makeSurface) return false;
        *out = makeSurface(size);
        return !out->Empty();
    }
    // The chart query: each question is recorded; chartScale answers (none when unset).
    struct tChartAsk {
        tMercatorPoint centre;
        double pixel;
        double threshold;
        int32_t kind;
    };
    bool QueryChartAt(const tMercatorPoint& centre, double pixel, double threshold, int32_t kind,
                      double* newPixel) override {
        // Recorded before chartScale runs, so a refused question is seen too. The result starts at
        // 0.0 and keeps that value unless chartScale writes it.
        chartAsks.push_back({centre, pixel, threshold, kind});
        *newPixel = 0.0;
        return chartScale ? chartScale(kind, pixel, threshold, newPixel) : false;
    }
    std::vector<tChartAsk> chartAsks;
    std::function<bool(int32_t kind, double pixel, double threshold, double* newPixel)> chartScale;
    void TakeLabels(bool empty, std::vector<tPlacedLabel>* out) override {
        *out = labels;
        // The copy has been made by now, so the caller still receives the labels that are removed
        // here.
        if (empty) labels.clear();
    }
    bool OverZoomed(int32_t) override { return overZoomed; }
    bool BacklightOn() override { return backlight; }
    void ReadTrail(tMapTrailState* out) override { *out = trail; }

    // ---- Cursor and keys --------------------------------------------------------------------
    struct tSentQuery {
        int32_t kind;
        tMapQuery query;
    };
    struct tShown {
        std::string title, text;
        int32_t timeoutMs;
        bool question;
    };
    // The question is recorded first, so queries shows kind, radius and point in both set-ups.
    void RequestMapQuery(int32_t kind, const tMapQuery& query) override {
        queries.push_back({kind, query});
        if (broker) tMapPagePorts::RequestMapQuery(kind, query);
    }
    // Without a broker an answer is handed out once and then erased. The key is the kind together
    // with the map index, so an answer stored for map 1 is not seen by a page that asks for map 0.
    tMapQueryResult TakeMapResult(int32_t kind, int32_t mapIndex) override {
        if (broker) return tMapPagePorts::TakeMapResult(kind, mapIndex);
        tMapQueryResult out;
        auto it = results.find({kind, mapIndex});
        if (it == results.end()) return out;
        out = it->second;
        results.erase(it);
        return out;
    }
    // The broker keeps an answer for the map index.
    void Answer(int32_t kind, int32_t mapIndex, bool found, int16_t index,
                tRefPtr<tDataSearchReply> reply = {}) {
        tMapQueryResult r;
        // Tells "answered, nothing found" from "no answer yet": with arrived set and found false
        // the page can go on to its next question.
        r.arrived = true;
        r.found = found;
        r.index = index;
        r.reply = reply;
        results[{kind, mapIndex}] = r;
    }
    bool ReadExitLabel(int32_t, tMapExitLabel* out) override {
        if (!hasExit) return false;
        *out = exit;
        return true;
    }
    void RefreshNavigationDisplays() override { ++navigationRefreshes; }
    // Counts the requests only; WithdrawReadout does not lower the number.
    void QueueReadout(int32_t, tWindow&, tWindowCalculationItem*) override { ++readouts; }
    void WithdrawReadout(int32_t) override {}
    void PublishCursor(bool up, const tMercatorPoint& position, int32_t) override {
        publishedUp = up;
        published = position;
    }
    // Only the flag goes down. PublishedCursor still returns the last position.
    void ClearPublishedCursor() override { publishedUp = false; }
    tMercatorPoint PublishedCursor() override { return published; }
    // The status reads here return 0 for success and another value for failure. For an index the
    // test has not filled in, the result is 1 and the output is untouched.
    int32_t ReadWaypoint(int16_t index, tWaypoint* out) override {
        auto it = waypoints.find(index);
        if (it == waypoints.end()) return 1;
        *out = it->second;
        return 0;
    }
    int32_t ReadTrailName(int16_t, tString* out) override {
        *out = tString("Trail");
        return 0;
    }
    int32_t ReadIcon(int16_t, tIcon* out) override {
        *out = tIcon{};
        return 0;
    }
    void DeleteIcon(int16_t index) override { deletedIcons.push_back(index); }
    int32_t CreateWaypoint(const tWaypoint& waypoint, uint16_t* index) override {
        // A failure code set by the test returns before anything is stored, so nextWaypoint,
        // waypoints and created stay as they were.
        if (createResult != 0) return createResult;
        *index = nextWaypoint++;
        waypoints[static_cast<int16_t>(*index)] = waypoint;
        created.push_back(waypoint);
        return 0;
    }
    int32_t InsertRouteWaypoint(int16_t, int16_t position, int16_t waypoint) override {
        if (insertResult != 0) return insertResult;
        // A position past the end appends: with two waypoints, 7 becomes 2. A negative position
        // turns into a huge size_t and appends as well.
        route.insert(route.begin() + std::min<size_t>(position, route.size()), waypoint);
        return 0;
    }
    int32_t GetRouteWaypoint(int16_t, int16_t position, uint16_t* waypoint) override {
        // Valid positions run from 0 to size - 1, so asking for the neighbour after the last point
        // fails with 1 and leaves the output alone.
        if (position < 0 || position >= static_cast<int16_t>(route.size())) return 1;
        *waypoint = static_cast<uint16_t>(route[position]);
        return 0;
    }
    void UpdateRouteWaypointNames(int16_t, const tMailboxAddress*) override { ++renames; }
    void OnRouteWaypointInserted(int16_t, int16_t position) override {
        insertedAt.push_back(position);
    }
    void PostEvent(int32_t event) override { events.push_back(event); }
    int32_t GetItemKind(const tCountedHandle&, int32_t* kind) override {
        *kind = itemKind;
        return 0;
    }
    int32_t GetItemDetails(const tCountedHandle&, tMapObjectInfo* out) override {
        *out = details;
        return 0;
    }
    int32_t FindMapItemsAt(const tMercatorPoint&, const tString&, tCountedHandle* item) override {
        *item = mapItem;
        // Success depends on the handle holding an object, so a test has to create one in mapItem
        // before the page can find anything.
        return mapItem.Object() ? 0 : 1;
    }
    void DrawMarkedItem(int32_t, const tSurfaceHandle& surface, tPoint16 offset, const tMapView&,
                        const tCountedHandle&) override {
        // No pixel is drawn. Surface and offset are appended in the same call and match by index,
        // until a test clears one vector without the other.
        ++markedDraws;
        markedSurfaces.push_back(surface.Get());
        markedOffsets.push_back(offset);
    }
    void InitReceiverPosition(const tPosition& position) override {
        initialised.push_back(position);
    }
    double TrueToMagnetic(double bearing, const tPosition&) override {
        // Both angles are in radians, and the difference is not brought back into a full circle: a
        // bearing below the declination comes out negative.
        return bearing - declination;
    }
    int32_t NowSeconds() override { return 1000; }
    void Beep(const tMailboxAddress&) override { ++beeps; }
    void ShowMessage(tWindow&, const tString& title, const tString& text, int32_t timeoutMs,
                     bool question) override {
        auto ascii = [](const tString& t) {
            std::string s;
            // A tString element carries its character in the high byte, so the shift by 8 yields
            // plain text that a test can compare with a literal.
            for (int32_t i = 0; i < t.Length(); ++i) s += static_cast<char>(t.At(i) >> 8);
            return s;
        };
        messages.push_back({ascii(title), ascii(text), timeoutMs, question});
    }
    void RegisterMenu(const tMailboxAddress&, int32_t item, int16_t) override {
        menuItems.push_back(item);
    }
    bool EasyMode() override { return easyMode; }
    void PushMenu(const tMailboxAddress&, int32_t menu) override { menus.push_back(menu); }
    // Pushed and opened menus share one vector. The 100 keeps them apart: menu 5 is recorded as 5
    // when pushed and as 105 when opened.
    void OpenMenu(tWindow&, int32_t menu) override { menus.push_back(100 + menu); }
    void SetContextTitle(const tMailboxAddress&, bool, const tString&) override {}
    void SelectGroup(const tMailboxAddress&, int32_t mode, int32_t group) override {
        selected.push_back({mode, group});
    }
    void SetKeyInputAll(const tMailboxAddress&) override {}
    void RefreshDisplay(const tMailboxAddress&) override {}
    void StartKeyRepeat(tWindow&, int32_t, int32_t) override {}
    bool OpenWaypointInfo(tWindow&, bool, int16_t index, const tCountedHandle&) override {
        infoPages.push_back(index);
        return true;
    }
    double OdometerNm() override { return odometer; }
    int32_t LoadSpeedScale() override { return speedScale; }
    // Written back into the value LoadSpeedScale returns, so a page opened later starts with the
    // scale an earlier one saved.
    void SaveSpeedScale(int32_t value) override { speedScale = value; }
    int32_t GroupActiveWindow() override { return groupActive; }
    int16_t SelectableWindows() override { return selectableWindows; }
    bool AtActiveWindowPlace(int16_t x, int16_t y) override {
        return activePlace && x == activeX && y == activeY;
    }
    bool ExtendedSpeedScale() override { return extendedScale; }

    std::vector<tSentQuery> queries;
    std::map<std::pair<int32_t, int32_t>, tMapQueryResult> results;
    bool hasExit = false;
    tMapExitLabel exit;
    int navigationRefreshes = 0;
    int markedDraws = 0;
    // Plain pointers for comparing identity; they do not keep the surfaces alive.
    std::vector<const tDrawingSurface*> markedSurfaces;
    std::vector<tPoint16> markedOffsets;
    tCountedHandle mapItem;  // what FindMapItemsAt finds
    bool backlight = false;
    tMapTrailState trail;
    int readouts = 0;
    bool publishedUp = false;
    tMercatorPoint published;
    std::map<int16_t, tWaypoint> waypoints;
    std::vector<int16_t> deletedIcons;
    int32_t createResult = 0;
    int32_t insertResult = 0;
    uint16_t nextWaypoint = 10;
    std::vector<tWaypoint> created;
    std::vector<int16_t> route;
    int renames = 0;
    std::vector<int16_t> insertedAt;
    std::vector<int32_t> events;
    int32_t itemKind = 1;
    tMapObjectInfo details;
    std::vector<tPosition> initialised;
    double declination = 0.0;
    int beeps = 0;
    std::vector<tShown> messages;
    std::vector<int32_t> menuItems;
    bool easyMode = false;
    double odometer = 0.0;
    std::vector<int32_t> menus;
    std::vector<std::pair<int32_t, int32_t>> selected;
    std::vector<int16_t> infoPages;
    int32_t speedScale = 100;
    bool overZoomed = false;
    int32_t groupActive = 0;
    int16_t selectableWindows = 1;
    bool activePlace = false;  // the window at (activeX, activeY) is the group's active one
    int16_t activeX = 0, activeY = 0;
    bool extendedScale = false;

    // The plot in flight finishes: the tracker forgets it as pending and keeps its result.
    void Finish(uint16_t number) {
        // The page is not told. The test sends the plot-done event itself, and idle is a separate
        // switch that this does not touch.
        pending.erase(number);
        done.insert(number);
    }

    std::vector<tSubmit> submits;
    std::set<uint16_t> pending, done;
    uint16_t next = 1;
    int cancels = 0;
    int queryCancels = 0;
    int frames = 0;
    bool idle = true;
    uint32_t now = 1000;
    tMapNavigationSnapshot navigation;
    std::vector<tPlacedLabel> labels;
    std::function<tSurfaceHandle(tScreenSize)> makeSurface;
};
