/*
 * Lists the stored routes by name, marks the one being followed, and opens the Edit Route page for
 * the chosen row or for a new route. FillList copies the routes from the store into mEntries and
 * fills the list in the same order, so a list row is also an index into mEntries. The selected
 * route's length comes later: UpdateLabels sends a request to the query broker, and OnEvent writes
 * the answer into the label. InitControls chooses the route to select first, and ReloadSettings
 * uses that choice once.
 */
#include "pages/routes/RoutesPage.h"

#include <algorithm>

#include "base/settings/BaseSettings.h"
#include "base/text/Languages.h"
#include "base/text/StringFormat.h"
#include "base/text/TextCatalogue.h"
#include "events/requests/QueryBroker.h"
#include "events/startup/StartupSequenceHooks.h"
#include "graphics/controls/ColumnList.h"
#include "graphics/controls/SelectorControl.h"
#include "pages/routes/EditRoutePage.h"
#include "pages/routes/RoutePageServices.h"
#include "storage/store/DataStorageClient.h"
#include "storage/userdata/Waypoint.h"
#include "windows/base/MessageBox.h"
#include "windows/groups/GroupManagerClient.h"
#include "windows/registry/WindowManagerTexts.h"

namespace {

constexpr tLanguageTexts kEmptyText = NeutralText("");
constexpr tLanguageTexts kTitleText = TranslatedText("Routes");

using P = tRoutesPage;
// clang-format off
constexpr tWindowLayoutRecord kLayout[P::kSlotCount] = {
    //type              slot         up           down      left         right        param font pct x   y    w    h    caption      help
    {kLayoutLabel,      P::kLegs,    -1,          -1,       -1,          -1,          0,    11,  0,  92, 220, 83,  18,  &kEmptyText, nullptr},
    {kLayoutLabel,      P::kLength,  -1,          -1,       -1,          -1,          0,    11,  0,  4,  220, 83,  18,  &kEmptyText, nullptr},
    {kLayoutColumnList, P::kList,    P::kActions, P::kList, P::kList,    P::kList,    1,    11,  0,  4,  44,  174, 171, &kEmptyText, nullptr},
    {kLayoutSelector,   P::kActions, P::kActions, P::kList, P::kActions, P::kActions, 1,    11,  0,  2,  16,  174, 23,  &kEmptyText, nullptr},
    {kLayoutTitle,      P::kTitle,   -1,          -1,       -1,          -1,          0,    11,  0,  0,  0,   0,   0,   &kTitleText, nullptr},
};
// clang-format on

constexpr tUiText kNewRouteText = TranslatedText("New Route");
constexpr tUiText kDeleteAllText = TranslatedText("Delete All");
constexpr tUiText kNoRoutes = TranslatedText("(No routes)");
constexpr tUiText kLeg = TranslatedText("Leg");
constexpr tUiText kLegs = TranslatedText("Legs");
constexpr tUiText kWarning = TranslatedText("Warning");
constexpr tUiText kDeleteAllQuestion = TranslatedText("Delete all routes?");
constexpr tUiText kYes = TranslatedText("Yes");
constexpr tUiText kNo = TranslatedText("No");

// Distance units (units value 0): factor from nautical miles and name.
constexpr double kDistanceFactors[] = {
    1.15077944802, 1.0, 1.8519999999942989, 6076.1154855456, 6076.1154855456, 1851.9999999942988};
// Indexed by the same units value as kDistanceFactors, so the two tables must keep the same order
// and length.
constexpr tUiText kDistanceNames[] = {TranslatedText("mi"), TranslatedText("nm"), TranslatedText("km"),
                                      TranslatedText("ft"), TranslatedText("ft"), TranslatedText("m")};

// The page stores a pointer to this table and its length, so the table must outlive every page.
// OnEvent relies on there being just these two events.
constexpr int32_t kEvents[] = {P::kRouteSummaryEvent, P::kNavigationEvent};
constexpr int32_t kListFont = 11;
constexpr int32_t kQuestionSymbol = 72;
constexpr int32_t kNoSymbol = -1;
constexpr int32_t kUiSymbols = 0;

tQueryBroker& Broker() { return StartupSequenceHooks().QueryBroker(); }

tString _LegsText(uint16_t points, int32_t language) {
    tString text;
    text.AppendInt(points);
    return text + tString(" ") + UiText(points == 1 ? kLeg : kLegs, language);
}

// The marker column: the followed route's row shows the marker.
bool _MarkerCell(void* context, int32_t row, int32_t* symbolSet, int32_t* symbol) {
    auto* page = static_cast<tRoutesPage*>(context);
    // The list calls this with the page as its context, so the page's mutex is taken here before
    // the entries and the navigation state are read.
    tWindowLock lock(page->Mutex());
    *symbolSet = kUiSymbols;
    *symbol = page->RowActive(row) ? tRoutesPage::kFollowedMarker : kNoSymbol;
    return false;  // asked again at every paint
}

}  // namespace

tRoutesPage::tRoutesPage(const tWindowArgs& args)
    : tWindow(args.key, tWindowRect{0, 0, 180, 240}, 0, args.owner, args.mutex, args.context,
              args.manager, args.language) {
    mEventList = kEvents;
    mEventCount = static_cast<int16_t>(std::size(kEvents));
}

tRefPtr<tWindow> tRoutesPage::Make(const tWindowArgs& args) { return MakeRef<tRoutesPage>(args); }

std::span<const tWindowLayoutRecord> tRoutesPage::LayoutTable() { return kLayout; }

// Takes effect at the next ReloadSettings. If it is called before InitControls and a route is
// being followed, InitControls replaces the choice with the followed route.
void tRoutesPage::SetRouteToSelect(const tRefPtr<tWindow>& page, uint16_t route) {
    auto* routes = dynamic_cast<tRoutesPage*>(page.Get());
    if (!routes) return;
    tWindowLock lock(routes->Mutex());
    routes->mRouteToSelect = route;
    routes->mSelectFlag = 1;
}

void tRoutesPage::CreateControls() {
    mControls = mSlots;
    mNeighbours = mRows;
    mControlCount = kSlotCount;
    BuildControls(kLayout);
}

tColumnList* tRoutesPage::List() const { return dynamic_cast<tColumnList*>(mSlots[kList].get()); }

tString tRoutesPage::LabelText(int16_t slot) const {
    const tControl* control = ControlAt(slot);
    return control ? control->mCaption : tString();
}

// Compares with the copy of the navigation state loaded last, not with the live state. The stored
// route index is unsigned and the navigation index signed, hence the cast before comparing.
bool tRoutesPage::RowActive(int32_t row) const {
    if (row < 0 || row >= static_cast<int32_t>(mEntries.size())) return false;
    return mNavigation.mActive && mNavigation.mRoute &&
           mNavigation.mRouteIndex ==
               static_cast<int16_t>(mEntries[static_cast<size_t>(row)].route);
}

void tRoutesPage::InitControls() {
    auto* selector = dynamic_cast<tSelectorControl*>(mSlots[kActions].get());
    tColumnList* list = List();
    if (!selector || !list) return;
    selector->Clear();
    selector->AddChoice(UiText(kNewRouteText, mLanguage), true);
    selector->AddChoice(UiText(kDeleteAllText, mLanguage), true);
    selector->mConfirmOnEnter = true;
    list->mConfirmOnEnter = true;

    // A followed route takes precedence over one set through SetRouteToSelect.
    LoadNavigationState(&mNavigation);
    if (mNavigation.mActive && mNavigation.mRoute) {
        mRouteToSelect = static_cast<uint16_t>(mNavigation.mRouteIndex);
        mSelectFlag = 1;
    }
    uint16_t count = 0;
    tDataStorageClient(&mOwner).GetRouteCount(&count);
    // The flag does two jobs: here it moves the focus to the list, and in ReloadSettings it makes
    // FillList look for mRouteToSelect. If that route is not in the list, FillList falls back to
    // the previous row, limited to the rows there are.
    if (count > 0) mSelectFlag = 1;
    if (mSelectFlag) {
        // mFocus is set directly here, so the focus flags of the old and the new control must be
        // changed by hand to match.
        if (tTextControl* old = TextControlAt(mFocus)) old->mFocused = false;
        mFocus = kList;
        list->mFocused = true;
    }
    // A simulated Enter press and release enters the focused control, so that the user's first
    // arrow key already works inside it.
    tWindow::OnEnterKey(true);
    tWindow::OnEnterKey(false);
}

// The flag is cleared after the fill, so a later reload keeps the row the user has selected. The
// labels come after the fill because they depend on the new selection.
void tRoutesPage::ReloadSettings() {
    LoadUnitsSettings(&mOwner, mUnits);
    FillList(mSelectFlag != 0, mRouteToSelect);
    mSelectFlag = 0;
    UpdateLabels();
    Invalidate();
}

void tRoutesPage::FillList(bool selectRoute, uint16_t routeToSelect) {
    tColumnList* list = List();
    if (!list) return;
    tDataStorageClient store(&mOwner);
    LoadNavigationState(&mNavigation);
    uint16_t count = 0;
    store.GetRouteCount(&count);
    mRouteCount = static_cast<int16_t>(count);

    // Taken before Clear() and before mEntries is replaced. The selection is remembered by route
    // and not only by row, because a renamed, added or deleted route can move the others in the
    // sorted list.
    const int32_t top = list->mTopRow;
    const int32_t selected = list->mSelection;
    uint16_t wanted = kNoRoute;
    if (selectRoute)
        wanted = routeToSelect;
    else if (selected >= 0 && selected < static_cast<int32_t>(mEntries.size()))
        wanted = mEntries[static_cast<size_t>(selected)].route;

    list->Clear();
    // OnDownKey tests this flag, so an empty list cannot be entered from the selector.
    list->mEnabled = count > 0;
    if (count == 0) {
        mEntries.clear();
        list->AddColumn(0, 0, 158, kListFont, nullptr, nullptr, nullptr);
        list->AddTextCell(0, UiText(kNoRoutes, mLanguage), true);
        // The only row is a notice, so editing is ended both in the list and, if it has the focus,
        // in the page.
        list->SetEditing(false);
        if (mFocus == kList) mEditing = 0;
        return;
    }
    list->AddColumn(0, 0, 133, kListFont, nullptr, nullptr, nullptr);
    list->AddColumn(0, 134, 135, kListFont, nullptr, nullptr, nullptr);
    list->AddColumn(1, 136, 158, kListFont, nullptr, nullptr, nullptr);
    mEntries.assign(count, tRouteListEntry());
    for (uint16_t i = 0; i < count; ++i) {
        tRouteListEntry& entry = mEntries[i];
        // The store's position i is not the route's index; the index is looked up here and used
        // for every later access to the route.
        store.GetRouteIndexAt(static_cast<int16_t>(i), &entry.route);
        store.ReadRouteName(static_cast<int16_t>(entry.route), &entry.name);
        store.GetRouteWaypointCount(static_cast<int16_t>(entry.route), &entry.points);
    }
    // Must be done before the cells are added, since row n of the list has to show mEntries[n].
    std::sort(mEntries.begin(), mEntries.end(),
              [](const tRouteListEntry& a, const tRouteListEntry& b) {
                  return a.name.CompareNatural(b.name) < 0;
              });
    for (const tRouteListEntry& entry : mEntries) {
        list->AddTextCell(0, entry.name, true);
        list->AddTextCell(1, _LegsText(entry.points, mLanguage), true);
        list->AddSymbolCellResolver(2, &_MarkerCell, this);
    }
    // The empty list has returned above, so last is at least 0 and both clamps get a valid range.
    const int32_t last = count - 1;
    list->ScrollTo(std::clamp(top, 0, last));
    // Used when the wanted route is gone: after row 4 of five routes is deleted, last is 3 and the
    // selection moves to row 3. A selection of -1 becomes row 0.
    int32_t row = selected;
    for (int32_t i = 0; i < count; ++i) {
        if (mEntries[static_cast<size_t>(i)].route == wanted) {
            row = i;
            break;
        }
    }
    list->SetSelection(std::clamp(row, 0, last), false);
}

void tRoutesPage::UpdateLabels() {
    tColumnList* list = List();
    if (!list || !mSlots[kLength] || !mSlots[kLegs]) return;
    const int32_t row = list->mSelection;
    // Also covers the "(No routes)" row, which has no entry behind it.
    if (row < 0 || row >= static_cast<int32_t>(mEntries.size())) {
        mSlots[kLength]->SetText(tString());
        mSlots[kLegs]->SetText(tString());
        return;
    }
    const tRouteListEntry& entry = mEntries[static_cast<size_t>(row)];
    tSearchQuery query;
    query.mRouteIndex = entry.route;
    // The length is not known yet, so its label is emptied until the summary event arrives; a
    // length left from the previous row would be taken for this one.
    Broker().RequestSingle(tQueryBroker::kRouteSummary, query);
    mSlots[kLength]->SetText(tString());
    mSlots[kLegs]->SetText(_LegsText(entry.points, mLanguage));
}

void tRoutesPage::OnEvent(int32_t event) {
    // The other event in kEvents is the navigation event. Repainting is enough for it, because the
    // marker cells ask RowActive again.
    if (event != kRouteSummaryEvent) {
        LoadNavigationState(&mNavigation);
        Invalidate();
        return;
    }
    tColumnList* list = List();
    if (!list || list->mSelection < 0 || list->mSelection >= static_cast<int32_t>(mEntries.size()))
        return;
    double distance = 0.0;
    bool pending = false;
    {
        tQueryBroker& broker = Broker();
        // Distance and pending flag are read under one lock so that they belong together.
        tMutexLock lock(broker.Mutex());
        distance = broker.RouteSummary();
        pending = broker.SinglePending(tQueryBroker::kRouteSummary);
    }
    tString text;
    // While a request is still pending, the distance may belong to a row selected earlier, so the
    // label stays empty until a later event brings the answer.
    if (!pending) {
        // Limited to the six entries of the unit tables. The summary is in nautical miles: a
        // distance of 10 with units value 2 becomes about 18.52 and is shown in km.
        const int32_t unit = std::clamp(mUnits[0], 0, 5);
        FormatNumberFitted(&text, distance * kDistanceFactors[unit], 4, 2);
        text += tString(" ") + UiText(kDistanceNames[unit], mLanguage);
    }
    if (mSlots[kLength]) mSlots[kLength]->SetText(text);
    Invalidate();
}

void tRoutesPage::OnUpKey(bool pressed) {
    tColumnList* list = List();
    // On the first row, Up leaves the list for the selector. The order matters: Exit ends the work
    // inside the list, Up then moves the focus, and Enter enters the selector. Each key is sent as
    // a press and a release, through the base class, so that this page's own handlers do not run
    // again.
    if (mFocus == kList && pressed && list && list->mSelection == 0) {
        tWindow::OnExitKey(true);
        tWindow::OnExitKey(false);
        tWindow::OnUpKey(true);
        tWindow::OnUpKey(false);
        tWindow::OnEnterKey(true);
        tWindow::OnEnterKey(false);
    } else {
        tWindow::OnUpKey(pressed);
    }
    // The release changes nothing: asking again would only send a second request.
    if (pressed) UpdateLabels();
}

void tRoutesPage::OnDownKey(bool pressed) {
    tColumnList* list = List();
    // The reverse of OnUpKey: leaves the selector, moves down and enters the list. With no routes
    // the list is disabled and the key goes to the base class as usual.
    if (mFocus == kActions && pressed && list && list->mEnabled) {
        tWindow::OnExitKey(true);
        tWindow::OnExitKey(false);
        tWindow::OnDownKey(true);
        tWindow::OnDownKey(false);
        tWindow::OnEnterKey(true);
        tWindow::OnEnterKey(false);
    } else {
        tWindow::OnDownKey(pressed);
    }
    if (pressed) UpdateLabels();
}

// The press goes to the base class and the release closes the page, so one full key stroke leaves
// it even from inside the list.
void tRoutesPage::OnExitKey(bool pressed) {
    if (pressed)
        tWindow::OnExitKey(true);
    else
        Close();
}

void tRoutesPage::OnFieldEnter(int16_t slot) {
    const tRefPtr<tWindow> self(this);
    if (slot == kList) {
        tColumnList* list = List();
        if (!list) return;
        const int32_t row = list->mSelection;
        // The "(No routes)" row has no entry, so choosing it opens nothing.
        if (row < 0 || row >= static_cast<int32_t>(mEntries.size())) return;
        MakeRef<tEditRoutePage>(self, mEntries[static_cast<size_t>(row)].route);
        return;
    }
    if (slot != kActions) return;
    auto* selector = dynamic_cast<tSelectorControl*>(mSlots[kActions].get());
    if (!selector) return;
    if (selector->mIndex == kNewRoute) {
        // kNoRoute makes the Edit Route page create the route itself when it opens.
        MakeRef<tEditRoutePage>(self, kNoRoute);
    } else if (selector->mIndex == kDeleteAll) {
        // Nothing is deleted yet; the answer comes to OnMessageBoxAnswer, where 1 means Yes and
        // anything else leaves the routes alone.
        ShowMessageBox(self, UiText(kWarning, mLanguage), UiText(kDeleteAllQuestion, mLanguage),
                       kQuestionSymbol, 0, 1, 2, UiText(kYes, mLanguage), UiText(kNo, mLanguage));
    }
}

void tRoutesPage::OnMessageBoxAnswer(int16_t answer) {
    if (answer == 1) _DeleteAll();
}

void tRoutesPage::_DeleteAll() {
    tDataStorageClient store(&mOwner);
    tRoutePageServices& services = RoutePageServices();
    // The routes go first. With none left, no waypoint can still be held by a route, so the loop
    // below needs no count of holders as the removal of a single point does.
    store.DeleteAllRoutes();
    services.OnAllRoutesDeleted();
    uint16_t count = 0;
    store.GetWaypointCount(&count);
    // From the last position down: a deletion moves only the positions after it.
    for (int32_t position = count - 1; position >= 0; --position) {
        uint16_t slot = 0;
        if (store.GetWaypointIndexAt(static_cast<int16_t>(position), &slot) != 0) continue;
        tWaypoint waypoint;
        if (store.ReadWaypoint(static_cast<int16_t>(slot), &waypoint) != 0) continue;
        // Waypoints of kind 0 are kept; the other kinds belong to routes and go with them.
        if (waypoint.mKind == 0) continue;
        // A route point being navigated to is gone: the monitor must not go on to its slot.
        services.OnWaypointDeleted(static_cast<int16_t>(slot));
        store.DeleteWaypoint(static_cast<int16_t>(slot));
    }
    tGroupManagerClient(mOwner).PostRefreshDisplay();
}
