// The map page's ENTER, EXIT, PAGES, MENU and WAYPOINT keys in each page mode: ending a mode
// and taking the cursor down, the hidden speed display, initialising the GPS at the cursor,
// deleting icons, measuring distances, adding route points; the page's menu items and the
// prompt that offers to take the cursor down.
#include <iterator>

#include "base/text/Char16.h"
#include "base/text/TextCatalogue.h"
#include "host/ProductModel.h"
#include "plotter/pages/MapPage.h"
#include "windows/base/WindowMarkingLink.h"
#include "windows/registry/WindowManagerTexts.h"

namespace {

constexpr tUiText kNotice = TranslatedText("Notice");
constexpr tUiText kError = TranslatedText("Error");
constexpr tUiText kQuestion = TranslatedText("Question");
constexpr tUiText kNoIcon = TranslatedText("No icon found to delete.");
constexpr tUiText kWaypointsFull = TranslatedText(
    "No more waypoints are allowed. You must delete an existing waypoint before another can be "
    "added.");
constexpr tUiText kStoreFull = TranslatedText(
    "Out of data storage space. Delete waypoints, routes, icons, or trails to free storage.");
constexpr tUiText kRouteFull = TranslatedText(
    "This route is full. You must remove a waypoint from the route before another can be added.");
constexpr tUiText kWaypointAdded = TranslatedText("Waypoint Added");
constexpr tUiText kCursorPrompt = TranslatedText(
    "The cursor is still up so you are not seeing your present position. Would you like to see "
    "your present position?");
constexpr tUiText kExitHint = TranslatedText("You can press the exit key to take down the cursor.");

// Timeouts of the message boxes in ms; the error messages and the cursor prompt pass 0 instead.
constexpr int32_t kNoticeMs = 5000;
constexpr int32_t kAddedMs = 3000;
constexpr int32_t kUserDataEvent = 34;
constexpr int32_t kItemSymbol = 10042;
constexpr int32_t kCursorSymbol = 10043;
constexpr int32_t kItemWaypoint = tMapPage::kMapItemWaypoint;
constexpr int32_t kCursorWaypoint = 1;
// Result codes of the ports: the first two are checked after CreateWaypoint, the third after
// InsertRouteWaypoint. Both calls return 0 on success.
constexpr int32_t kWaypointTableFull = 2;
constexpr int32_t kStoreIsFull = 3;
constexpr int32_t kRouteIsFull = 4;
constexpr int32_t kWaypointMenu = 7;
constexpr int32_t kWaypointKeyMenu = 8;
constexpr int32_t kCustomizeItem = 7;
constexpr int32_t kToggleActiveMapValue = 4;

// The modes for which _ExitRelease puts back the saved range, centre and cursor. Finding a
// waypoint and finding a distance are not among them, so the map stays where the user left it.
bool RestoresView(int32_t mode) {
    return mode == kMapModeInitializingGps || mode == kMapModePlanningRoute ||
           mode == kMapModeViewingRoute || mode == kMapModeViewingLookout ||
           mode == kMapModePlanningLookout;
}

// The modes in which the WAYPOINT key opens an information page for the object under the cursor,
// or beeps, instead of opening a menu.
bool PointRequestMode(int32_t mode) {
    return mode == kMapModeInitializingGps || mode == kMapModePlanningRoute ||
           mode == kMapModeViewingRoute || mode == kMapModeFindingWaypoint;
}

// The item's name on one line: carriage returns and line feeds become blanks.
tString OneLine(const tString& text) {
    tString out;
    for (int32_t i = 0; i < text.Length(); ++i) {
        const uint16_t c = text.At(i);
        const bool breakChar = c == tChar16::Make('\r') || c == tChar16::Make('\n');
        out += breakChar ? tChar16::Make(' ') : c;
    }
    return out;
}

// The item kinds whose own position is used, both as a measuring origin and as a new route point.
bool PointItem(int32_t kind) { return kind == 1 || kind == 8 || kind == 9; }

// The product's feature switches that choose the "Show ..." items.
bool FeatureA() { return ProductHasSensors(); }
constexpr bool kFeatureB = true;

}  // namespace

void tMapPage::_Message(const tTextArray& title, const tTextArray& text, int32_t timeoutMs) {
    MapPagePorts().ShowMessage(*this, UiText(title, mLanguage), UiText(text, mLanguage), timeoutMs,
                               false);
}

// Answers arrive here for the cursor prompt and for other boxes; mPromptOpen tells them apart. It
// is cleared before the hint is shown, so that a later answer is not taken for the prompt's.
// Answer 1 runs the same path as a release of EXIT.
void tMapPage::OnMessageBoxAnswer(int16_t answer) {
    mOwnAnswer = 0;
    if (!mPromptOpen) return WindowMarkingLink().OnHomeAnswer(*this, answer);
    mPromptOpen = false;
    if (answer != 1) return;  // "No" or EXIT
    _ExitRelease();
    _Message(kNotice, kExitHint, kNoticeMs);
}

// Called while painting, so mPromptShown is set before the box opens and keeps the next paint from
// opening another. Nothing is offered without a valid fix, as there is no present position to
// return to.
void tMapPage::_PaintPrompt() {
    if (!mLive.fixValid || !mCursorUp || mPromptShown || ResizeWindowMode()) return;
    // The signed difference stays right when the millisecond counter wraps: with the due time at
    // 10 and the clock at 0xFFFFFFF0 it is -26, so the prompt still waits.
    if (static_cast<int32_t>(MapPagePorts().NowMs() - mPromptDue) < 0) return;
    mPromptShown = true;
    mPromptOpen = true;
    mOwnAnswer = 1;  // the page takes the prompt's answer itself
    MapPagePorts().ShowMessage(*this, UiText(kQuestion, mLanguage),
                               UiText(kCursorPrompt, mLanguage), 0, true);
}

// ---- EXIT -----------------------------------------------------------------------------------

void tMapPage::_ExitRelease() {
    // Three cases: a special mode is ended, a raised cursor is taken down, and with the cursor
    // already down it is raised again at its stored position. All three then share the saving and
    // the layout at the end. The mode is copied first because mViewState.mode is overwritten on
    // the way.
    tMapPagePorts& ports = MapPagePorts();
    const int32_t mode = mViewState.mode;
    // A range test, so it depends on the navigation modes being numbered together, from planning a
    // route to planning a lookout.
    const bool navigationMode = mode >= kMapModePlanningRoute && mode <= kMapModePlanningLookout;
    if (mode != kMapModePlain && mode != kMapModeDeletingIcons) {
        // Measuring a distance does not switch back to the return mode and group.
        if (mode != kMapModeFindingDistance)
            ports.SelectGroup(mOwner, mViewState.returnMode, mViewState.returnGroup);
        if (navigationMode) {
            ports.SetKeyInputAll(mOwner);
            ports.RefreshDisplay(mOwner);
        }
        if (RestoresView(mode)) {
            mViewState.range = mViewState.savedRange;
            mViewState.cursorShown = mViewState.savedCursorShown;
            mCursorUp = mViewState.cursorShown;
            mViewState.cursorPosition = mViewState.savedCursorPosition;
            // Both centres are set, since the shared end copies mCentre into the view state and
            // would otherwise overwrite the saved one.
            mViewState.centre = mCentre = mViewState.savedCentre;
            // The restored cursor may be up, so the prompt's delay starts afresh.
            mPromptDue = ports.NowMs() + kPromptDelayMs;
            SetRange(0);
            // The saved view is shown again: a new image about the saved centre.
            viewChanged = true;
            if (!plotterIdle && !mImage.Empty()) ports.CancelPlot(mMapIndex, mImage);
            Redraw();
        }
        mViewState.mode = kMapModePlain;
        StartObjectQueries();
    } else if (mCursorUp) {
        // The flag falls before ComputeLayout, which gives the read-out panel's room back to the
        // map. Then the page follows the navigation again: new values are taken first, the centre
        // is derived, checked against the latitude limit, and the rotation computed, before the
        // range and the redraw.
        mCursorUp = false;
        mViewState.cursorShown = false;
        mCursorMoved = false;
        mViewState.mode = kMapModePlain;
        ComputeLayout(false);
        _ClearReadoutTexts();
        _TakeSnapshot();
        _Recentre();
        _CheckLatitudeLimit();
        _ComputeRotation();
        StartObjectQueries();
        SetRange(0);
        viewChanged = true;
        if (!plotterIdle && !mImage.Empty()) ports.CancelPlot(mMapIndex, mImage);
        Redraw();
    } else {
        mViewState.mode = kMapModePlain;
        // _RaiseCursor stores the point under the new cursor in cursorPosition, so the old value
        // is kept here and put back afterwards.
        const tMercatorPoint stored = mViewState.cursorPosition;
        // A position of exactly 0, 0 counts as no stored cursor: the key beeps and the cursor
        // stays down.
        if (stored.mX == 0 && stored.mY == 0) {
            _BeepOnce();
        } else {
            _RaiseCursor(false);
            mViewState.cursorPosition = stored;
            _CentreOnCursor();
            SetRange(0);
            viewChanged = true;
            Redraw();
            // Repeated after Redraw, so that the cursor's pixel fits the shown view and scroll
            // offset as they are now.
            _CentreOnCursor();
            QueueReadout();
            StartObjectQueries();
            SaveMapViewState(&mOwner, mMapIndex, mViewState, mWindowSettings.autoZoom);
        }
        if (mSpeedDisplay) mSpeedDisplay = false;
        // Two releases that arrive here within 1000 ms, on a window of exactly 180 x 240, open the
        // speed display. A release that takes the cursor down in between neither counts nor
        // resets. With a stored cursor, releases at 0, 400 and 800 ms raise it (count 1), lower it
        // and raise it (count 2).
        if (mW == 180 && mH == 240) {
            const uint32_t now = ports.NowMs();
            // The time runs from the first counted release; a later one beyond the limit becomes a
            // new first. The unsigned difference also holds across a wrap of the clock.
            if (mExitCount == 0 || now - mExitTime > kExitPairMs) {
                mExitCount = 0;
                mExitTime = now;
            }
            if (++mExitCount >= 2) {
                mSpeedDisplay = true;
                mExitCount = 0;
            }
        }
    }

    mViewState.mode = kMapModePlain;
    ports.SetContextTitle(mOwner, true, tString());
    SaveMapWindowSettings(&mOwner, mMapIndex, mWindowSettings);
    // mCentre is the working centre; it has to be copied into the view state before that is saved.
    mViewState.centre = mCentre;
    SaveMapViewState(&mOwner, mMapIndex, mViewState, mWindowSettings.autoZoom);
    // The window's stored orientation applies again once the mode has ended.
    mOrientation = mWindowSettings.orientation;
    mRestrictPages = false;
    UpdateTitle();
    ComputeLayout(false);
    if (navigationMode) ports.RefreshNavigationDisplays();
    Invalidate();
}

// EXIT acts on its release. The press only rearms the beep, which _ExitRelease may need.
void tMapPage::OnExitKey(bool pressed) {
    _KeyTouched(true);
    if (pressed) {
        mRepeatBeep = 0;
        return;
    }
    _ExitRelease();
}

// ---- ENTER ------------------------------------------------------------------------------------

bool tMapPage::_ObjectPoint(tMercatorPoint* point) const {
    if (mWaypointFound) {
        *point = mWaypoint.mPosition;
        return true;
    }
    if (mTrailFound) {
        *point = mTrailPoint;
        return true;
    }
    if (mItemFound && PointItem(mItemKind)) {
        *point = mItemPosition;
        return true;
    }
    return false;
}

// ENTER on release, by page mode. Setting the GPS position ends its mode, while deleting icons and
// measuring stay in theirs so that the key can be used again.
void tMapPage::_EnterRelease() {
    tMapPagePorts& ports = MapPagePorts();
    switch (mViewState.mode) {
        case kMapModeInitializingGps:
            // Has to come before _ExitRelease, which replaces the cursor position with the saved
            // one.
            ports.InitReceiverPosition(tPosition(mViewState.cursorPosition));
            _ExitRelease();
            return;
        case kMapModeDeletingIcons:
            if (mIconFound) {
                ports.DeleteIcon(static_cast<int16_t>(mIconIndex));
                // The index is used up, so a second ENTER must not delete by it again; the posted
                // event makes the page take up the changed user data.
                mIconFound = false;
                ports.PostEvent(kUserDataEvent);
            } else {
                _Message(kNotice, kNoIcon, kNoticeMs);
            }
            return;
        case kMapModeFindingDistance: {
            // The cursor is the origin unless _ObjectPoint finds an object and overwrites it, so
            // the measurement starts exactly on a waypoint or trail point under the cursor.
            tMercatorPoint origin = mViewState.cursorPosition;
            _ObjectPoint(&origin);
            mViewState.distanceOrigin = origin;
            mViewState.distanceOriginSet = true;
            QueueReadout();
            Invalidate();
            return;
        }
        case kMapModePlanningRoute:
            _AddRoutePoint();
            return;
        case kMapModeViewingRoute:
            _BeepOnce();
            return;
        default:
            tWindow::OnEnterKey(false);
            return;
    }
}

void tMapPage::OnEnterKey(bool pressed) {
    _KeyTouched(false);
    if (pressed) {
        // The base class sees the press only in these two modes; elsewhere ENTER does nothing
        // until it is released.
        if (mViewState.mode == kMapModePlain || mViewState.mode == kMapModeFindingWaypoint)
            tWindow::OnEnterKey(true);
        return;
    }
    _EnterRelease();
}

// Uses the waypoint under the cursor if there is one; otherwise it creates one from the map item,
// the trail point or the published cursor position. The index, found or created, is then inserted
// into the route. A failed creation returns before the route is touched.
void tMapPage::_AddRoutePoint() {
    tMapPagePorts& ports = MapPagePorts();
    uint16_t index = 0;
    if (mWaypointFound) {
        index = mWaypointIndex;
    } else {
        tWaypoint waypoint;
        if (mItemFound && PointItem(mItemKind)) {
            // Names are stored on one line, and OnWaypointKey looks items up by the same one-line
            // form.
            waypoint.mName = OneLine(mItemName);
            waypoint.mPosition = mItemPosition;
            waypoint.mSymbol = kItemSymbol;
            waypoint.mKind = kItemWaypoint;
        } else if (mTrailFound) {
            waypoint.mPosition = mTrailPoint;
            waypoint.mSymbol = kCursorSymbol;
            waypoint.mKind = kCursorWaypoint;
        } else {
            waypoint.mPosition = ports.PublishedCursor();
            waypoint.mSymbol = kCursorSymbol;
            waypoint.mKind = kCursorWaypoint;
        }
        waypoint.mTime = ports.NowSeconds();
        const int32_t result = ports.CreateWaypoint(waypoint, &index);
        if (result == kWaypointTableFull) return _Message(kError, kWaypointsFull, 0);
        if (result == kStoreIsFull) return _Message(kError, kStoreFull, 0);
        if (result != 0) return;
    }
    const int16_t route = static_cast<int16_t>(mViewState.routeIndex);
    const int16_t position = static_cast<int16_t>(mViewState.routeInsertPosition);
    const int32_t inserted =
        ports.InsertRouteWaypoint(route, position, static_cast<int16_t>(index));
    if (inserted == kRouteIsFull) {
        // A full route also ends the planning mode; the message follows, after the view has been
        // restored.
        _ExitRelease();
        return _Message(kError, kRouteFull, 0);
    }
    if (inserted != 0) return;
    ports.UpdateRouteWaypointNames(route, &mOwner);
    ports.OnRouteWaypointInserted(route, position);
    // Draws the leg to the point at the insertion position, so it must run before that position
    // moves on.
    _PaintNewLeg();
    ++mViewState.routeInsertPosition;
    SaveMapViewState(&mOwner, mMapIndex, mViewState, mWindowSettings.autoZoom);
    // Needs the advanced position: after an insertion at 3 the position is 4, and the neighbours
    // read are 3, the new point, and 4.
    _RouteNeighbours();
    viewChanged = true;
    if (!plotterIdle && !mImage.Empty()) ports.CancelPlot(mMapIndex, mImage);
    Redraw();
    _Message(kNotice, kWaypointAdded, kAddedMs);
}

// The item is emptied first, so a failure leaves no handle from an earlier point. For a point made
// from a map item the lookup may find nothing; the point still counts as read and the item stays
// empty.
bool tMapPage::_ReadRoutePoint(int32_t position, tWaypoint* point, tCountedHandle* item) {
    tMapPagePorts& ports = MapPagePorts();
    *item = tCountedHandle();
    // Happens for the neighbour before the insertion position 0, which is asked for as -1.
    if (position < 0) return false;
    uint16_t index = 0;
    if (ports.GetRouteWaypoint(static_cast<int16_t>(mViewState.routeIndex),
                               static_cast<int16_t>(position), &index) != 0 ||
        ports.ReadWaypoint(static_cast<int16_t>(index), point) != 0)
        return false;
    if (point->mKind == kItemWaypoint) ports.FindMapItemsAt(point->mPosition, point->mName, item);
    return true;
}

// Entry 0 is the point before the insertion position and entry 1 the one now at it. At either end
// of the route the missing neighbour is marked invalid.
void tMapPage::_RouteNeighbours() {
    for (int32_t i = 0; i < 2; ++i)
        mNeighbourValid[i] = _ReadRoutePoint(mViewState.routeInsertPosition - 1 + i, &mNeighbour[i],
                                             &mNeighbourItem[i]);
}

// ---- PAGES, MENU, WAYPOINT ------------------------------------------------------------------

void tMapPage::OnPagesKey(bool pressed) {
    // While mRestrictPages is set the key is refused: the press rearms the beep and the release
    // sounds it. _ExitRelease lifts the restriction.
    _KeyTouched(false);
    if (mRestrictPages) {
        if (!pressed)
            _BeepOnce();
        else
            mRepeatBeep = 0;
        return;
    }
    tWindow::OnPagesKey(pressed);
}

void tMapPage::OnMenuKey(bool pressed) {
    _KeyTouched(false);
    tWindow::OnMenuKey(pressed);
}

// Acts on release. Unlike the other keys it restarts only the label timeout and leaves the count
// of EXIT releases alone.
void tMapPage::OnWaypointKey(bool pressed) {
    mLabelTimedOut = false;
    mLabelTime = 0;
    if (pressed) {
        mRepeatBeep = 0;
        return;
    }
    tMapPagePorts& ports = MapPagePorts();
    if (PointRequestMode(mViewState.mode)) {
        if (mWaypointFound) {
            ports.OpenWaypointInfo(*this, true, static_cast<int16_t>(mWaypointIndex),
                                   tCountedHandle());
            return;
        }
        if (mItemFound && (mItemKind == 1 || mItemKind == 9)) {
            tCountedHandle item;
            // The item is looked up again by position and name; the page opens only if the lookup
            // succeeds and yields an object. Otherwise the key beeps, as it does when nothing
            // suitable is under the cursor.
            if (ports.FindMapItemsAt(mItemPosition, OneLine(mItemName), &item) == 0 &&
                item.Object()) {
                ports.OpenWaypointInfo(*this, false, -1, item);
                return;
            }
        }
        _BeepOnce();
        return;
    }
    // These kinds have entries in the waypoint menu; the list is wider than PointItem's and
    // includes kinds without a usable position.
    const bool menuItem =
        mItemFound && (mItemKind == 1 || mItemKind == 5 || mItemKind == 6 || mItemKind == 8 ||
                       mItemKind == 9 || mItemKind == 10 || mItemKind == 11);
    // The menu for an object needs a raised cursor and something found under it; otherwise the key
    // opens its general menu.
    if (mCursorUp && (mTrailFound || mWaypointFound || menuItem))
        ports.PushMenu(mOwner, kWaypointMenu);
    else
        ports.OpenMenu(*this, kWaypointKeyMenu);
}

// Filters a fixed table, so the result keeps the order of the rows. With sensors the first three
// rows show; without them only 2070 can, and only in interface variant 3. Item 2027 belongs to map
// window 1 alone.
std::vector<tMapPage::tMenuRow> tMapPage::MenuItems() const {
    const bool a = FeatureA();
    const bool variant3 = mInterfaceVariant == 3;
    const struct {
        tMenuRow row;
        bool shown;
    } rows[] = {
        {{2067, 96}, a && kFeatureB},
        {{2070, 97}, (a && kFeatureB) || (!a && variant3)},
        {{2068, 97}, a},
        {{2021, 100}, true},
        {{2030, 101}, true},
        {{2023, 109}, true},
        {{2026, 110}, true},
        {{2027, 112}, mMapIndex == 1},
        {{2038, 310}, true},
        {{2034, 311}, true},
        {{2024, 312}, true},
        {{2059, 32767}, mGroupActive == kToggleActiveMapValue},
        {{kCustomizeItem, 32767}, true},
    };
    std::vector<tMenuRow> out;
    for (const auto& r : rows)
        if (r.shown) out.push_back(r.row);
    return out;
}

// In easy mode the page adds no menu items of its own.
void tMapPage::OnActivated() {
    tMapPagePorts& ports = MapPagePorts();
    if (ports.EasyMode()) return;
    for (const tMenuRow& row : MenuItems()) ports.RegisterMenu(mOwner, row.item, row.priority);
}
