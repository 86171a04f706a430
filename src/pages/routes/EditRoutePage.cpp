/*
 * Shows one route as a list of points, with a selector of actions above it and the selected row's
 * leg data below. InitControls opens or creates the route; ReloadSettings then reads settings and
 * navigation and calls FillList, which builds mLegs and the list rows side by side. The leg
 * figures come later: each RunCalculation fills one mLegs entry and asks for the next run, and
 * mRestart tells it that a fill came in between. UpdateLabels shows what is known so far. A
 * changed name stays in mRouteName until Close renames and saves the route.
 */
#include "pages/routes/EditRoutePage.h"

#include <algorithm>
#include <cmath>

#include "base/geo/Position.h"
#include "base/numeric/NumericHelpers.h"
#include "base/settings/BaseSettings.h"
#include "base/text/Char16.h"
#include "base/text/Languages.h"
#include "base/text/StringFormat.h"
#include "base/text/TextCatalogue.h"
#include "events/navigation/NavigationMonitor.h"
#include "events/navigation/NavigationMonitorHooks.h"
#include "graphics/controls/ColumnList.h"
#include "graphics/controls/SelectorControl.h"
#include "pages/dialogs/EditNamePage.h"
#include "pages/routes/DisplayRouteDataPage.h"
#include "pages/routes/EditRouteWaypointsPage.h"
#include "pages/routes/RouteDataDisplay.h"
#include "pages/routes/RoutePageServices.h"
#include "pages/routes/RoutesPage.h"
#include "pages/waypoints/WaypointInfoServices.h"
#include "plotter/helpers/HeadingText.h"
#include "plotter/view/MapViewState.h"
#include "search/client/DataSearchClient.h"
#include "storage/store/DataStorageClient.h"
#include "windows/base/MessageBox.h"
#include "windows/groups/DefaultGroups.h"
#include "windows/groups/GroupManagerClient.h"
#include "windows/registry/WindowManagerClient.h"
#include "windows/registry/WindowManagerProduct.h"
#include "windows/registry/WindowManagerTexts.h"

namespace {

constexpr tLanguageTexts kEmptyText = NeutralText("");
constexpr tLanguageTexts kBearingSample = TranslatedText("Brg: 234\260");
constexpr tLanguageTexts kDistanceSample = TranslatedText("525.5 mi");
constexpr tLanguageTexts kTimeSample = TranslatedText("ETE: 99:99:99");
constexpr tLanguageTexts kListHelp =
    TranslatedText("Choose or add a route leg by pressing the ENT key.");
constexpr tLanguageTexts kTitleText = TranslatedText("Edit Route");

using P = tEditRoutePage;
// clang-format off
constexpr tWindowLayoutRecord kLayout[P::kSlotCount] = {
    //type              slot          up           down      left         right        param font pct  x   y    w    h    caption           help
    {kLayoutSelector,   P::kActions,  P::kActions, P::kList, P::kActions, P::kActions, 1,    11,  0,  2,  14,  174, 23,  &kEmptyText,      nullptr},
    {kLayoutLabel,      P::kBearing,  -1,          -1,       -1,          -1,          0,    11,  0,  96, 220, 79,  16,  &kBearingSample,  nullptr},
    {kLayoutLabel,      P::kDistance, -1,          -1,       -1,          -1,          0,    11,  0,  4,  220, 91,  16,  &kDistanceSample, nullptr},
    {kLayoutColumnList, P::kList,     P::kActions, P::kList, P::kList,    P::kList,    1,    11,  0,  2,  38,  174, 176, &kEmptyText,      &kListHelp},
    {kLayoutTitle,      P::kTitle,    -1,          -1,       -1,          -1,          0,    11,  0,  0,  0,   0,   0,   &kTitleText,      nullptr},
    {kLayoutLabel,      P::kTime,     -1,          -1,       -1,          -1,          0,    11,  0,  4,  220, 105, 16,  &kTimeSample,     nullptr},
};
// clang-format on

constexpr tUiText kNavigateText = TranslatedText("Navigate Route");
constexpr tUiText kPreviewText = TranslatedText("Preview Route");
constexpr tUiText kEditNameText = TranslatedText("Edit Route Name");
constexpr tUiText kReverseText = TranslatedText("Reverse Route");
constexpr tUiText kDeleteText = TranslatedText("Delete Route");
constexpr tUiText kShowDataText = TranslatedText("Show Data");
constexpr tUiText kAddRow = TranslatedText("(ENT to add)");
constexpr tUiText kEndRow = TranslatedText("(Route end)");
constexpr tUiText kErrorTitle = TranslatedText("Error");
constexpr tUiText kOutOfSpace = TranslatedText(
    "Out of data storage space. Delete waypoints, routes, icons, or trails to free storage.");
constexpr tUiText kNoMoreRoutes = TranslatedText(
    "No more routes are allowed. You must delete an existing route before another can be "
    "added.");
constexpr tUiText kWarning = TranslatedText("Warning");
constexpr tUiText kDeleteQuestion = TranslatedText("Delete this route?");
constexpr tUiText kYes = TranslatedText("Yes");
constexpr tUiText kNo = TranslatedText("No");
constexpr tUiText kDistancePrefix = TranslatedText("Dist: ");
constexpr tUiText kBearingPrefix = TranslatedText("Brg: ");
constexpr tUiText kEtePrefix = TranslatedText("ETE: ");
constexpr tUiText kEtaPrefix = TranslatedText("ETA: ");

// Distance units (units value 0): factor from nautical miles.
constexpr double kDistanceFactors[] = {
    1.15077944802, 1.0, 1.8519999999942989, 6076.1154855456, 6076.1154855456, 1851.9999999942988};

constexpr int32_t kEvents[] = {P::kNavigationEvent, P::kTimeEvent};
constexpr int32_t kListFont = 11;
constexpr int32_t kMarkerFont = 20;
constexpr int16_t kRowHeight = 24;
constexpr int32_t kErrorSymbol = 71;
constexpr int32_t kQuestionSymbol = 72;
constexpr int32_t kNoSymbol = -1;
constexpr int32_t kUiSymbols = 0;
constexpr int32_t kWaypointSymbols = 0;
constexpr int32_t kMapPlaceKind = 2;
constexpr int32_t kMagneticReference = 1;
constexpr int32_t kElapsedTime = 2;
constexpr int32_t kStoreFull = 2;
constexpr int32_t kNoMoreSlots = 3;
constexpr double kMaxPreviewRange = 2000.0;
constexpr int32_t kNewTimeSeconds = 2;  // event 10 moves "now" only past this
constexpr uint8_t kDegreeSign = 0xB0;

// Keeps a map place's name on a single list row. Each line break cell becomes a space, so a
// carriage return with a line feed leaves two.
tString _OneLine(const tString& text) {
    tString copy = text;
    copy.ReplaceCell(tChar16::Make('\r'), tChar16::Make(' '));
    copy.ReplaceCell(tChar16::Make('\n'), tChar16::Make(' '));
    return copy;
}

tEditRoutePage* _Page(const tRefPtr<tWindow>& window) {
    return dynamic_cast<tEditRoutePage*>(window.Get());
}

// Receives the text from the name dialog. A window that is not this page is ignored. The name only
// reaches the page here; the store gets it in Close.
void _OnName(const tRefPtr<tWindow>& window, tString name) {
    if (tEditRoutePage* page = _Page(window)) {
        tWindowLock lock(page->Mutex());
        page->ApplyName(name);
    }
}

// Paints the marker column from the current mNavigation, so the marker moves to the next point
// without the list being filled again. The context is the page pointer that FillList registered
// with the cell.
bool _MarkerCell(void* context, int32_t row, int32_t* symbolSet, int32_t* symbol) {
    auto* page = static_cast<tEditRoutePage*>(context);
    tWindowLock lock(page->Mutex());
    *symbolSet = kUiSymbols;
    *symbol = page->RowActive(row) ? tEditRoutePage::kFollowedMarker : kNoSymbol;
    return false;  // asked again at every paint
}

}  // namespace

tEditRoutePage::tEditRoutePage(const tRefPtr<tWindow>& parent, uint16_t route)
    : tWindow(parent, kKey, tWindowRect{0, 0, 180, 240}, 1), mRoute(route) {
    mEventList = kEvents;
    mEventCount = static_cast<int16_t>(std::size(kEvents));
}

// Makes no page without a parent. The route number keeps its 16 bits in the cast, so -1 becomes
// 65535.
void tEditRoutePage::Make(const tRefPtr<tWindow>& parent, int16_t route) {
    if (!parent) return;
    MakeRef<tEditRoutePage>(parent, static_cast<uint16_t>(route));
}

std::span<const tWindowLayoutRecord> tEditRoutePage::LayoutTable() { return kLayout; }

void tEditRoutePage::CreateControls() {
    mControls = mSlots;
    mNeighbours = mRows;
    mControlCount = kSlotCount;
    BuildControls(kLayout);
}

// Null when the list control is absent or of another type; callers have to check.
tColumnList* tEditRoutePage::List() const {
    return dynamic_cast<tColumnList*>(mSlots[kList].get());
}

tString tEditRoutePage::LabelText(int16_t slot) const {
    const tControl* control = ControlAt(slot);
    return control ? control->mCaption : tString();
}

bool tEditRoutePage::LabelShown(int16_t slot) const {
    const tControl* control = ControlAt(slot);
    return control && control->mVisible;
}

// Prepares the page before its first fill. With kNoRoute it creates a route, otherwise it reads
// the name of the given one. The rows are not filled here but in ReloadSettings.
void tEditRoutePage::InitControls() {
    auto* selector = dynamic_cast<tSelectorControl*>(mSlots[kActions].get());
    tColumnList* list = List();
    if (!selector || !list) return;
    list->mConfirmOnEnter = true;
    {
        // The monitor's time is read under its mutex. It is set once for the page; RunCalculation
        // later adds only the position before it converts a bearing.
        tMutexLock lock(NavigationMonitor().Mutex());
        mMagnetic.SetTime(NavigationMonitor().mUtcTime.ToSeconds());
    }
    LoadUnitsSettings(&mOwner, mUnits);
    // The labels still hold their sample captions, so they stay hidden until UpdateLabels has real
    // text for them.
    for (int16_t slot : {kDistance, kBearing, kTime})
        if (mSlots[slot]) mSlots[slot]->mVisible = false;

    tDataStorageClient store(&mOwner);
    if (mRoute == kNoRoute) {
        uint16_t slot = 0;
        const int32_t result = store.CreateRoute(tString(), &slot);
        if (result != 0) {
            // The refresh that follows closes the page: the route does not exist.
            const tUiText& text = result == kNoMoreSlots ? kNoMoreRoutes : kOutOfSpace;
            ShowMessageBox(tRefPtr<tWindow>(this), UiText(kErrorTitle, mLanguage),
                           UiText(text, mLanguage), kErrorSymbol, 0, 1, 0, tString());
            return;
        }
        // From here on the page works on a real slot. The route was created with an empty name;
        // the generated one is held in mRouteName and stored when Close renames the route.
        mRoute = slot;
        store.MakeNewRouteName(mLanguage, &mRouteName);
    } else {
        store.ReadRouteName(static_cast<int16_t>(mRoute), &mRouteName);
        LoadNavigationState(&mNavigation);
        // If this route is being navigated, its current point is remembered for the first fill.
        // ReloadSettings clears the flag afterwards, so later fills keep the row the user has
        // chosen.
        if (_Followed()) {
            mNavigated = 1;
            mNavigatedPoint = mNavigation.mRoutePosition;
        }
    }
    ApplyName(mRouteName);
    selector->Clear();
    // The order must match the action values that OnFieldEnter compares with the selector's index.
    for (const tUiText* text : {&kNavigateText, &kPreviewText, &kEditNameText, &kReverseText,
                                &kDeleteText, &kShowDataText})
        selector->AddChoice(UiText(*text, mLanguage), true);
    selector->mConfirmOnEnter = true;
    if (mNavigated) {
        // Focus is moved by hand, so the old control's flag is cleared first; otherwise two
        // controls would count as focused.
        if (tTextControl* old = TextControlAt(mFocus)) old->mFocused = false;
        mFocus = kList;
        list->mFocused = true;
    }
    // A press and a release of Enter are played to the focused control: the list when the route is
    // being navigated, otherwise the control that already had the focus.
    tWindow::OnEnterKey(true);
    tWindow::OnEnterKey(false);
}

// Before the first fill the list has no title column, so only mRouteName changes and FillList puts
// it in the title later.
void tEditRoutePage::ApplyName(const tString& name) {
    mRouteName = name;
    if (mTitleSet) {
        if (tColumnList* list = List()) list->SetColumnTitle(1, mRouteName);
        Invalidate();
    }
}

// True only while navigation is active, runs along a route and that route is this one. The index
// is compared as int16_t because mRoute is held unsigned.
bool tEditRoutePage::_Followed() const {
    return mNavigation.mActive && mNavigation.mRoute && mRoute != kNoRoute &&
           mNavigation.mRouteIndex == static_cast<int16_t>(mRoute);
}

// The two end rows lie at mPointCount and beyond, so they are refused before mLegs is read.
bool tEditRoutePage::RowActive(int32_t row) const {
    if (row < 0 || row >= mPointCount || !_Followed()) return false;
    return mLegs[static_cast<size_t>(row)].position == mNavigation.mRoutePosition;
}

// Brings the page up to date with the store. The settings and the navigation state are read before
// FillList, because the calculation it starts takes mCalculationMode for each leg and the labels
// need the new position and speed.
void tEditRoutePage::ReloadSettings() {
    if (mCloseRequested) return;
    uint16_t position = 0;
    // A route that could not be created, or that has since left the route list, closes the page
    // here.
    if (mRoute == kNoRoute || tDataStorageClient(&mOwner).GetRouteListPosition(
                                  static_cast<int16_t>(mRoute), &position) != 0) {
        Close();
        return;
    }
    mCalculationMode = ReadRouteDataDisplay(&mOwner);
    tDateTimeFormats formats{};
    LoadDateTimeFormats(&mOwner, &formats);
    mTimeFormat = formats.timeFormat;
    _TakeNavigation();
    {
        tMutexLock lock(NavigationMonitor().Mutex());
        const int32_t now = NavigationMonitor().mLocalTime.ToSeconds();
        if (now - mLastNavigationUpdate > kNewTimeSeconds) mNow = now;
    }
    // The navigated point steers one fill only; after that the user's own selection counts.
    FillList(mNavigated != 0, mNavigatedPoint);
    mNavigated = 0;
    Invalidate();
}

// Event 8: the navigation state and the monitor's time, time to go and speed.
void tEditRoutePage::_TakeNavigation() {
    LoadNavigationState(&mNavigation);
    tMutexLock lock(NavigationMonitor().Mutex());
    const tNavigationMonitor& monitor = NavigationMonitor();
    mNow = monitor.mLocalTime.ToSeconds();
    mLastNavigationUpdate = mNow;
    mSpeed = monitor.mValues.mSpeed;
    // Without valid leg times the time to the current point counts as the maximum, which EteText
    // prints as 99:99:99.
    mEteToCurrent = kMaxTravelSeconds;
    if (monitor.mLegTimes.mValid)
        mEteToCurrent = std::clamp(monitor.mLegTimes.mTimeToGo.ToSeconds(), 0, kMaxTravelSeconds);
}

// Both events end in UpdateLabels, so the selected row's ETE or ETA follows the new navigation
// values or the clock without a refill.
void tEditRoutePage::OnEvent(int32_t event) {
    if (mCloseRequested) return;
    if (event == kNavigationEvent) {
        _TakeNavigation();
        if (mCalculationMode == kRouteDataEte || mCalculationMode == kRouteDataEta) Invalidate();
    } else if (event == kTimeEvent) {
        tMutexLock lock(NavigationMonitor().Mutex());
        const int32_t now = NavigationMonitor().mLocalTime.ToSeconds();
        // Arrival times add the travel time to mNow, and that travel time dates from the last
        // navigation update. With an update at 1000, mNow stays 1000 up to 1002 and follows the
        // clock from 1003.
        if (now - mLastNavigationUpdate > kNewTimeSeconds) mNow = now;
    }
    UpdateLabels();
}

// Rebuilds the rows and mLegs from the store and starts the leg calculation again from the first
// point. With navigated set, the row of navigatedPoint is selected; otherwise the old selection is
// kept as far as the new length allows.
void tEditRoutePage::FillList(bool navigated, int16_t navigatedPoint) {
    tColumnList* list = List();
    if (!list) return;
    tDataStorageClient store(&mOwner);
    const int16_t route = static_cast<int16_t>(mRoute);
    // These two lines cancel work in progress: a leg being measured now finds mRestart set when it
    // returns and drops its result, and the next run begins at row 0.
    mNextLeg = 0;
    mRestart = 1;
    store.GetRouteReversed(route, &mReversed);
    uint16_t count = 0;
    store.GetRouteWaypointCount(route, &count);
    mPointCount = static_cast<int16_t>(count);
    if (mPointCount > 0) {
        // The total must start at 0 with each fill, since RunCalculation adds one leg to it per
        // run.
        mRunningTotal = 0.0;
        WindowCalculation().RequestRouteLegs(tRefPtr<tWindow>(this), this);
    }

    // Scroll position and selection are read before the list is cleared and mLegs replaced;
    // afterwards neither could be recovered.
    const int32_t top = list->mTopRow;
    const int32_t selected = list->mSelection;
    int32_t wanted = -1;
    if (navigated)
        wanted = navigatedPoint;
    else if (selected >= 0 && selected < static_cast<int32_t>(mLegs.size()))
        wanted = mLegs[static_cast<size_t>(selected)].position;

    list->Clear();
    list->SetVScrollAllowed(false);
    list->AddColumn(1, 0, 23, kListFont, nullptr, nullptr, nullptr);
    list->mColumns[0].alignRight = true;
    list->AddColumn(0, 24, 129, kListFont, nullptr, nullptr, nullptr);
    list->AddColumn(1, 130, 150, kMarkerFont, nullptr, nullptr, nullptr);
    list->mRowHeight = kRowHeight;
    list->SetColumnTitle(1, mRouteName);
    mTitleSet = 1;

    // Two spare entries stand for the add and end rows, so a list row is always a valid index here
    // too. With 3 points there are 5 entries, rows 3 and 4 being the end rows with default values.
    mLegs.assign(static_cast<size_t>(mPointCount) + 2, tRouteLegEntry());
    int32_t found = -1;
    for (int16_t i = 0; i < mPointCount; ++i) {
        tRouteLegEntry& entry = mLegs[static_cast<size_t>(i)];
        entry.position = i;
        store.GetRouteWaypoint(route, i, &entry.waypointIndex);
        store.ReadWaypoint(static_cast<int16_t>(entry.waypointIndex), &entry.waypoint);
        // A stored map place is looked up again by position and name. If it is not found, the row
        // falls back to the waypoint's own symbol and name.
        if (entry.waypoint.mKind == kMapPlaceKind &&
            RoutePageServices().FindNamedItemNear(entry.waypoint.mPosition, entry.waypoint.mName,
                                                  &entry.mapPlace) == 0) {
            entry.isMapPlace = 1;
            WaypointInfoServices().ItemDetails(entry.mapPlace, &entry.mapPlaceDetails);
            entry.mapPlaceDetails.name = _OneLine(entry.mapPlaceDetails.name);
        }
        if (entry.isMapPlace) {
            list->AddSymbolCell(0, entry.mapPlaceDetails.kindCode,
                                entry.mapPlaceDetails.definitionIndex);
            list->AddTextCell(1, entry.mapPlaceDetails.name, true);
        } else {
            list->AddSymbolCell(0, kWaypointSymbols, entry.waypoint.mSymbol);
            list->AddTextCell(1, entry.waypoint.mName, true);
        }
        list->AddSymbolCellResolver(2, &_MarkerCell, this);
        if (i == wanted) found = i;
    }
    // Both end rows get empty symbols in their outer columns and no marker resolver, as they can
    // never be the followed point.
    for (const tUiText* text : {&kAddRow, &kEndRow}) {
        list->AddSymbolCell(0, kUiSymbols, kNoSymbol);
        list->AddTextCell(1, UiText(*text, mLanguage), true);
        list->AddSymbolCell(2, kUiSymbols, kNoSymbol);
    }
    list->Relayout();
    list->ScrollTo(std::clamp<int32_t>(top, 0, mPointCount));
    // The upper limit is the add row. With 5 points, an old selection of 8 becomes 5; the route
    // end row at 6 is never selected by a fill.
    list->SetSelection(std::clamp<int32_t>(found >= 0 ? found : selected, 0, mPointCount), false);
    UpdateLabels();
}

// Computes the data of one leg, the one that leads to row mNextLeg, in three steps: copy the input
// under the lock, measure without it, store the result under it again.
void tEditRoutePage::RunCalculation() {
    tPosition start, end;
    int16_t index = 0;
    int32_t mode = 0;
    {
        tWindowLock lock(Mutex());
        // Cleared at the start so that a value of 1 after the measuring can only come from a fill
        // in between.
        mRestart = 0;
        if (mNextLeg >= mPointCount) {
            WindowCalculation().WithdrawRouteLegs();
            return;
        }
        index = mNextLeg;
        mode = mCalculationMode;
        // A row's leg runs from the point before it to its own, so row 0 has none. The positions
        // are copied because a fill may replace mLegs while the leg is measured.
        if (index > 0) {
            start = tPosition(mLegs[static_cast<size_t>(index) - 1].waypoint.mPosition);
            end = tPosition(mLegs[static_cast<size_t>(index)].waypoint.mPosition);
        }
    }
    // The leg is computed with the page unlocked: keys and repaints go meanwhile.
    const bool distances = mode >= kRouteDataTotal && mode <= kRouteDataEta;
    double legMiles = 0.0, legBearing = 0.0;
    // The time modes need no bearing, so a null pointer is passed for it.
    if (distances && index > 0)
        RoutePageServices().MeasureLeg(
            start, end, &legMiles,
            mode == kRouteDataTotal || mode == kRouteDataLeg ? &legBearing : nullptr);

    tWindowLock lock(Mutex());
    // A fill meanwhile rebuilt the rows and starts again from the first.
    if (mRestart) return;
    tRouteLegEntry& entry = mLegs[static_cast<size_t>(index)];
    // For the time modes each row keeps the distance from the first point: legs of 4 and 6 give 0,
    // 4 and 10. _TravelSeconds uses only differences between rows.
    if (mode == kRouteDataEte || mode == kRouteDataEta) {
        entry.cumulativeDistance =
            index > 0 ? mLegs[static_cast<size_t>(index) - 1].cumulativeDistance + legMiles : 0.0;
    } else if (mode == kRouteDataTotal || mode == kRouteDataLeg) {
        tString distance, bearing;
        if (index == 0) {
            distance = tString("--.--");
            bearing = tString("---");
            bearing += tChar16::Make(kDegreeSign);
        } else {
            // A 10 mile leg becomes about 11.51 with unit value 0 and stays 10 with 1. Values
            // outside the table are clamped to its ends.
            const double shown = legMiles * kDistanceFactors[std::clamp(mUnits[0], 0, 5)];
            if (mode == kRouteDataTotal) {
                // This relies on the legs arriving in row order and once each. A run dropped
                // because of mRestart has returned before this line, so it adds nothing.
                mRunningTotal += shown;
                FormatNumberFitted(&distance, mRunningTotal, 5, 2);
            } else {
                FormatNumberFitted(&distance, shown, 5, 2);
            }
            double angle = legBearing;
            // The difference between true and magnetic north depends on the place, so the leg's
            // start is set before the angle is converted.
            if (mUnits[4] == kMagneticReference) {
                mMagnetic.SetPosition(start);
                angle = mMagnetic.TrueToMagnetic(angle);
            }
            tInterfaceModes modes;
            tWindowManagerClient::LoadInterfaceModes(&modes);
            bearing = FormatAngle(angle, modes.variant, tString());
        }
        entry.distanceText = UiText(kDistancePrefix, mLanguage) + distance;
        entry.bearingText = UiText(kBearingPrefix, mLanguage) + bearing;
    }
    // One run handles one leg and then asks for another, which leaves room for other work between
    // legs. After the last leg the request is withdrawn and the page repainted.
    ++mNextLeg;
    if (mNextLeg < mPointCount) {
        WindowCalculation().RequestRouteLegs(tRefPtr<tWindow>(this), this);
    } else {
        WindowCalculation().WithdrawRouteLegs();
        Invalidate();
    }
}

void tEditRoutePage::_ShowLabel(int16_t slot, const tString& text) {
    if (!mSlots[slot]) return;
    mSlots[slot]->SetText(text);
    mSlots[slot]->mVisible = true;
}

// Picks the labels for the selected row by the stored display choice. With no data chosen, all
// three stay hidden.
void tEditRoutePage::UpdateLabels() {
    // The time label lies over the place of the other two, so everything is hidden before anything
    // is shown.
    for (int16_t slot : {kDistance, kBearing, kTime})
        if (mSlots[slot]) mSlots[slot]->mVisible = false;
    tColumnList* list = List();
    if (!list) return;
    const int32_t row = list->mSelection;
    tString text;
    switch (ReadRouteDataDisplay(&mOwner)) {
        case kRouteDataTotal:
        case kRouteDataLeg:
            // Only rows already calculated have texts. mNextLeg never passes mPointCount, so this
            // also keeps the end rows blank.
            if (row >= 0 && row < mNextLeg && row < static_cast<int32_t>(mLegs.size())) {
                _ShowLabel(kDistance, mLegs[static_cast<size_t>(row)].distanceText);
                _ShowLabel(kBearing, mLegs[static_cast<size_t>(row)].bearingText);
            }
            break;
        case kRouteDataEte:
            if (EteText(row, &text)) _ShowLabel(kTime, text);
            break;
        case kRouteDataEta:
            if (EtaText(row, &text)) _ShowLabel(kTime, text);
            break;
        default:
            break;
    }
    Invalidate();
}

// Finds the travel time to a row for both time texts. False means that nothing is shown; true with
// dashes set means that the time is unknown, and otherwise seconds holds the value.
bool tEditRoutePage::_TravelSeconds(int32_t row, bool forArrival, int32_t* seconds,
                                    bool* dashes) const {
    *seconds = 0;
    *dashes = false;
    // The end rows show nothing.
    if (row < 0 || row >= mPointCount || row >= static_cast<int32_t>(mLegs.size())) return false;
    const int32_t current = mNavigation.mRoutePosition;
    // Points already passed, and all points of a route that is not being followed, get dashes.
    if (!_Followed() || row < current) {
        *dashes = true;
        return true;
    }
    // The current point needs no leg data, since the monitor supplies its time. An arrival time is
    // still refused when there is no speed.
    if (row == current) {
        if (forArrival && !(mSpeed > 0.0)) {
            *dashes = true;
            return true;
        }
        *seconds = mEteToCurrent;
        return true;
    }
    // The row's cumulative distance may not have been calculated yet; the label stays hidden until
    // it has.
    if (row >= mNextLeg || current < 0 || current >= static_cast<int32_t>(mLegs.size()))
        return false;
    // Standing still, a later point shows dashes as its arrival time but the maximum as its travel
    // time, which EteText prints as 99:99:99.
    if (!(mSpeed > 0.0)) {
        *dashes = forArrival;
        *seconds = kMaxTravelSeconds;
        return true;
    }
    // In double and capped before the conversion: a speed just above 0 would overflow int32.
    const double ahead = mLegs[static_cast<size_t>(row)].cumulativeDistance -
                         mLegs[static_cast<size_t>(current)].cumulativeDistance;
    // With 15 between the two rows and a speed of 6 this gives 9000 seconds; a further 600 to the
    // current point makes 9600.
    double travel = ahead / mSpeed * 3600.0;
    // Written as a negated comparison so that a result that is not a number also ends at the
    // maximum.
    if (!(travel < kMaxTravelSeconds)) travel = kMaxTravelSeconds;
    if (travel < 0.0) travel = 0.0;
    *seconds = RoundDoubleToInt(travel) + mEteToCurrent;
    return true;
}

// Builds the travel time text, or returns false without touching it when the row has nothing to
// show. The sum with the time to the current point can pass the maximum, hence the test for equal
// or above.
bool tEditRoutePage::EteText(int32_t row, tString* text) const {
    int32_t seconds = 0;
    bool dashes = false;
    if (!_TravelSeconds(row, false, &seconds, &dashes)) return false;
    *text = UiText(kEtePrefix, mLanguage);
    if (dashes) {
        *text += tString("--:--:--");
    } else if (seconds >= kMaxTravelSeconds) {
        *text += tString("99:99:99");
    } else {
        tString value;
        tDateTime(seconds).FormatTime(&value, kElapsedTime, ' ', true);
        *text += value;
    }
    return true;
}

bool tEditRoutePage::EtaText(int32_t row, tString* text) const {
    int32_t seconds = 0;
    bool dashes = false;
    if (!_TravelSeconds(row, true, &seconds, &dashes)) return false;
    *text = UiText(kEtaPrefix, mLanguage);
    // An arrival a day or more ahead gets dashes, because a clock time alone would not tell the
    // day.
    if (dashes || seconds >= kDaySeconds) {
        *text += tString("--:--:--");
    } else {
        tString value;
        tDateTime(mNow + seconds).FormatTime(&value, mTimeFormat, ' ', true);
        *text += value;
    }
    return true;
}

// On the first row, Up leaves the list for the action selector and opens it at once. This is done
// by playing Exit, Up and Enter, each as press and release.
void tEditRoutePage::OnUpKey(bool pressed) {
    tColumnList* list = List();
    if (mFocus == kList && pressed && list && list->mSelection == 0) {
        // The base class is named in these calls because this page's own OnExitKey would close the
        // page on the release.
        tWindow::OnExitKey(true);
        tWindow::OnExitKey(false);
        tWindow::OnUpKey(true);
        tWindow::OnUpKey(false);
        tWindow::OnEnterKey(true);
        tWindow::OnEnterKey(false);
    } else {
        tWindow::OnUpKey(pressed);
    }
    UpdateLabels();
}

// The counterpart of OnUpKey: from the selector, a press of Down goes straight into the list,
// whatever choice is showing. The base class calls again avoid the page's closing Exit.
void tEditRoutePage::OnDownKey(bool pressed) {
    if (mFocus == kActions && pressed) {
        tWindow::OnExitKey(true);
        tWindow::OnExitKey(false);
        tWindow::OnDownKey(true);
        tWindow::OnDownKey(false);
        tWindow::OnEnterKey(true);
        tWindow::OnEnterKey(false);
    } else {
        tWindow::OnDownKey(pressed);
    }
    UpdateLabels();
}

// The press goes to the base class, and the release closes the page instead of only leaving the
// field.
void tEditRoutePage::OnExitKey(bool pressed) {
    if (pressed)
        tWindow::OnExitKey(true);
    else
        Close();
}

// Enter on a list row opens the waypoint page for it; Enter on the selector runs the chosen
// action. Without a route the actions do nothing.
void tEditRoutePage::OnFieldEnter(int16_t slot) {
    const tRefPtr<tWindow> self(this);
    if (slot == kList) {
        tColumnList* list = List();
        if (!list) return;
        const int32_t row = list->mSelection;
        if (row < 0 || row >= static_cast<int32_t>(mLegs.size())) return;
        // For an end row this is a spare entry with default values, and it is handed on just like
        // a real point.
        const tRouteLegEntry& entry = mLegs[static_cast<size_t>(row)];
        MakeRef<tEditRouteWaypointsPage>(self, mRoute, entry.position, entry.waypointIndex,
                                         entry.isMapPlace, entry.mapPlace);
        return;
    }
    auto* selector = dynamic_cast<tSelectorControl*>(mSlots[kActions].get());
    if (slot != kActions || !selector || mRoute == kNoRoute) return;
    switch (selector->mIndex) {
        case kNavigate:
            return _Navigate();
        case kPreview:
            return _Preview();
        case kEditName:
            MakeRef<tEditNamePage>(self, mRouteName, kMaxNameLength, &_OnName);
            return;
        case kReverse:
            return _Reverse();
        case kDelete:
            // The answer arrives later in OnMessageBoxAnswer, which ignores any answer while this
            // flag is 0.
            mDeletePending = 1;
            ShowMessageBox(self, UiText(kWarning, mLanguage), UiText(kDeleteQuestion, mLanguage),
                           kQuestionSymbol, 0, 1, 2, UiText(kYes, mLanguage),
                           UiText(kNo, mLanguage));
            return;
        case kShowData:
            MakeRef<tDisplayRouteDataPage>(self);
            return;
        default:
            return;
    }
}

// A route without points cannot be navigated and only beeps; the page then stays open.
void tEditRoutePage::_Navigate() {
    if (mPointCount <= 0) {
        Beep();
        return;
    }
    RoutePageServices().StartRouteNavigation(static_cast<int16_t>(mRoute), 0, true, true, false);
    CloseChain(false);
    tGroupManagerClient(mOwner).PostRefreshDisplay();
}

// Points the map of window 0 at this route and switches to the main group. The page itself is not
// closed.
void tEditRoutePage::_Preview() {
    tWaypointInfoServices& services = WaypointInfoServices();
    tMapViewState state;
    if (services.LoadMapViewState(0, &state)) {
        state.mode = kMapModeViewingRoute;
        state.routeIndex = mRoute;
        state.routeInsertPosition = 0;
        // Without points, mLegs[0] would be the add row with a default waypoint, so the map keeps
        // its old centre.
        if (mPointCount > 0) state.centre = mLegs[0].waypoint.mPosition;
        if (state.range > kMaxPreviewRange) state.range = kMaxPreviewRange;
        services.SaveMapViewState(0, state);
    }
    tGroupManagerClient groups(mOwner);
    groups.PostSelectGroup(MainGroupOf(ProductFlags()), 0);
    groups.PostSetKeyInputAll(0);
}

// Only the stored flag is flipped here. The rows change when the refresh leads to FillList, which
// reads the flag and the points again.
void tEditRoutePage::_Reverse() {
    mReversed = mReversed ? 0 : 1;
    tDataStorageClient(&mOwner).SetRouteReversed(static_cast<int16_t>(mRoute), mReversed);
    RoutePageServices().OnRouteReversed(static_cast<int16_t>(mRoute));
    tGroupManagerClient(mOwner).PostRefreshDisplay();
}

void tEditRoutePage::OnMessageBoxAnswer(int16_t answer) {
    if (!mDeletePending) return;
    // Cleared before the answer is acted on, so one question can delete at most once.
    mDeletePending = 0;
    if (answer == 1) _DeleteRoute();
}

void tEditRoutePage::_DeleteRoute() {
    // Close comes first because it renames and saves the route; after the deletion it would be
    // writing to a route that is gone.
    Close();
    tDataStorageClient store(&mOwner);
    tRoutePageServices& services = RoutePageServices();
    const int16_t route = static_cast<int16_t>(mRoute);
    services.OnRouteDeleted(route);
    // The route's own points and map places, each once: a loaded file may share one
    // waypoint between two points.
    std::vector<uint16_t> owned;
    uint16_t count = 0;
    // The points are gathered before DeleteRoute, as they are reached through the route.
    store.GetRouteWaypointCount(route, &count);
    for (int16_t i = 0; i < static_cast<int16_t>(count); ++i) {
        uint16_t slot = 0xFFFF;
        if (store.GetRouteWaypoint(route, i, &slot) != 0) continue;
        tWaypoint waypoint;
        if (store.ReadWaypoint(static_cast<int16_t>(slot), &waypoint) != 0) continue;
        // Waypoints of kind 0 are not collected and so outlive the route. The search keeps a slot
        // used twice from being deleted twice.
        if (waypoint.mKind != 0 && std::find(owned.begin(), owned.end(), slot) == owned.end())
            owned.push_back(slot);
    }
    store.DeleteRoute(route);
    // A waypoint that another route still holds stays, or that route would point at an
    // empty slot.
    for (uint16_t slot : owned) {
        int16_t holders = 0;
        // Counted after DeleteRoute, so this route is no longer among the holders. If the count
        // fails, the waypoint is kept as well.
        if (tDataSearchClient(&mOwner).CountRoutesWithWaypoint(static_cast<int16_t>(slot),
                                                               &holders) != 0 ||
            holders > 0)
            continue;
        // The services are told while the waypoint is still in the store.
        services.OnWaypointDeleted(static_cast<int16_t>(slot));
        store.DeleteWaypoint(static_cast<int16_t>(slot));
    }
    tGroupManagerClient(mOwner).PostRefreshDisplay();
}

// Saves the route on the way out and reports a full store. The guard at the top keeps a second
// call from saving or showing the message again.
void tEditRoutePage::Close() {
    if (mCloseRequested) return;
    tWindow::Close();
    WindowCalculation().WithdrawRouteLegs();
    // This page is closing, so the message box hangs on the parent when there is one.
    const tRefPtr<tWindow> boxParent = Parent() ? Parent() : tRefPtr<tWindow>(this);
    tDataStorageClient store(&mOwner);
    if (mRoute != kNoRoute) {
        const int16_t route = static_cast<int16_t>(mRoute);
        int32_t result = store.RenameRoute(route, mRouteName);
        // After a full store on renaming, the save is skipped so that its result cannot hide the
        // error. Any other rename result is replaced by that of the save.
        if (result != kStoreFull) result = store.SaveRoute(route);
        if (result == kStoreFull)
            ShowMessageBox(boxParent, UiText(kErrorTitle, mLanguage),
                           UiText(kOutOfSpace, mLanguage), kErrorSymbol, 0, 1, 0, tString());
    }
    // Runs even without a route, because the display choice does not belong to one.
    store.CommitSettingsRecord(kRouteDataDisplayRecord, 0);
    tGroupManagerClient(mOwner).PostRefreshDisplay();
    // Only the routes page can take the selection, so the parent's key is checked first.
    if (Parent() && SameWindowKey(Parent()->mKey, tRoutesPage::kKey))
        tRoutesPage::SetRouteToSelect(Parent(), mRoute);
}

// Withdraws again for a window that ends without passing through Close, so that no leg stays
// requested for it.
void tEditRoutePage::OnClose() { WindowCalculation().WithdrawRouteLegs(); }
