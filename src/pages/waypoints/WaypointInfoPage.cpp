/*
 * Shows one place, a stored waypoint or a map object, as scrolling text above a selector of
 * actions. Refresh reads the place again and rebuilds text and actions together; it runs on
 * opening, on user data changes and on navigation events. ENTER leads to RunAction, which finds
 * the chosen action in mActions by the selector's index. Editors answer through callbacks that
 * lock the page and call an Apply method, which rewrites the stored record and posts the event
 * that leads back to Refresh. Actions on the place use mWaypoint or mDetails as last read.
 */
#include "pages/waypoints/WaypointInfoPage.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "base/geo/NavLeg.h"
#include "base/geo/Position.h"
#include "base/settings/BaseSettings.h"
#include "base/text/Char16.h"
#include "base/text/Languages.h"
#include "base/text/StringFormat.h"
#include "base/text/TextCatalogue.h"
#include "base/time/DateTime.h"
#include "events/generator/EventGenerator.h"
#include "events/generator/EventGeneratorClient.h"
#include "events/generator/EventGeneratorClientRest.h"
#include "events/navigation/NavigationMonitor.h"
#include "events/navigation/NavigationMonitorHooks.h"
#include "events/requests/MapPlotterLinks.h"
#include "gps/coords/CoordinateSettings.h"
#include "graphics/controls/SelectorControl.h"
#include "graphics/controls/TextView.h"
#include "pages/dialogs/EditAltitudePage.h"
#include "pages/dialogs/EditNamePage.h"
#include "pages/dialogs/EditPositionPage.h"
#include "pages/routes/RouteWaypointNames.h"
#include "pages/symbols/SelectSymbolPage.h"
#include "pages/waypoints/WaypointInfoServices.h"
#include "plotter/helpers/HeadingText.h"
#include "search/client/DataSearchClient.h"
#include "search/records/RecentFindList.h"
#include "storage/store/DataStorageClient.h"
#include "windows/actions/MenuActions.h"
#include "windows/base/MessageBox.h"
#include "windows/groups/GroupManagerClient.h"
#include "windows/registry/WindowManagerClient.h"
#include "windows/registry/WindowManagerProduct.h"
#include "windows/registry/WindowManagerTexts.h"

namespace {

// Neither control has a caption row (param 1).
// clang-format off
constexpr tWindowLayoutRecord kLayout[tWaypointInfoPage::kSlotCount] = {
    //type            slot up down left right param font pct  x    y    w    h  caption  help
    {kLayoutSelector, 0,   0,  0,   0,   0,    1,   11,  0,  3, 213, 174,  23, nullptr, nullptr},
    {kLayoutTextView, 1,  -1, -1,  -1,  -1,    1,   11,  0,  3,   3, 174, 209, nullptr, nullptr},
    {kLayoutTitle,    2,  -1, -1,  -1,  -1,    0,   11,  0,  0,   0,   0,   0, nullptr, nullptr},
};
// clang-format on

constexpr int32_t kUserDataChangedEvent = 34;
constexpr int32_t kNavigationEvent = 8;
constexpr int32_t kEvents[] = {kUserDataChangedEvent, kNavigationEvent};

constexpr int16_t kLineAdvance = 17;
constexpr int32_t kTextFont = 11;
constexpr int32_t kDetailFont = 10;
constexpr int32_t kPositionFont = 20;
constexpr int16_t kSymbolX = 124;
constexpr int16_t kValueX = 85;
constexpr int32_t kMaxNameLength = 20;
constexpr int32_t kQuestionSymbol = 72;
constexpr double kMaxFindRange = 2000.0;
constexpr int32_t kFindOnMapViewMode = 6;
constexpr int32_t kWaypointSymbolSet = 0;

// The kinds of map item this page can show; _BuildMapObjectText closes the page for any other.
enum tMapItemKind : int32_t { kDetailItem = 1, kHighwayExit = 8, kPointItem = 9 };

// Distance units (units value 0): factor from nautical miles and name.
constexpr double kDistanceFactors[] = {
    1.15077944802, 1.0, 1.8519999999942989, 6076.1154855456, 6076.1154855456, 1851.9999999942988};
// Each name stands at the index of its factor: 10 nautical miles with units value 2 are 18.52 km.
constexpr tUiText kDistanceNames[] = {TranslatedText("mi"), TranslatedText("nm"), TranslatedText("km"),
                                      TranslatedText("ft"), TranslatedText("ft"), TranslatedText("m")};
// Altitude units (units value 2): factor from feet and name.
constexpr double kAltitudeFactors[] = {1.0, 0.3048};
// Same order as the factors: 1000 feet with units value 1 are 304.8, which _WholeUnits turns into
// 304 m.
constexpr tUiText kAltitudeNames[] = {TranslatedText("ft"), TranslatedText("m")};
// Heading references (units value 4).
constexpr tUiText kReferenceNames[] = {TranslatedText("true"), TranslatedText("mag")};

constexpr tUiText kGoTo = TranslatedText("Go To");
constexpr tUiText kGoHome = TranslatedText("Go Home");
constexpr tUiText kTextFindOnMap = TranslatedText("Find On Map");
constexpr tUiText kTextEditName = TranslatedText("Edit Name");
constexpr tUiText kTextEditSymbol = TranslatedText("Edit Symbol");
constexpr tUiText kTextEditPosition = TranslatedText("Edit Position");
constexpr tUiText kTextEditAltitude = TranslatedText("Edit Altitude");
constexpr tUiText kTextDelete = TranslatedText("Delete");
constexpr tUiText kDataNotFound = TranslatedText("(Data not found)");
constexpr tUiText kAltitude = TranslatedText("Altitude");
constexpr tUiText kElevation = TranslatedText("Elevation");
constexpr tUiText kDistance = TranslatedText("Distance");
constexpr tUiText kBearing = TranslatedText("Bearing");
constexpr tUiText kWarning = TranslatedText("Warning");
constexpr tUiText kYes = TranslatedText("Yes");
constexpr tUiText kNo = TranslatedText("No");
constexpr tUiText kRemoveRecent =
    TranslatedText("Are you sure you want to remove this recent destination?");
constexpr tUiText kInRoute = TranslatedText("Waypoint exists in a route. Delete this waypoint?");
constexpr tUiText kDeleteQuestion = TranslatedText("Delete this waypoint?");

// Keeps a stored setting usable as a table index: a value outside the table, such as 7 with a
// count of 6, becomes 0. The count must match the length of the table being indexed.
int32_t _Unit(const int32_t* units, int32_t index, int32_t count) {
    const int32_t value = units[index];
    return value >= 0 && value < count ? value : 0;
}

// The text with carriage returns and line feeds made blanks.
tString _OneLine(const tString& text) {
    tString copy = text;
    copy.ReplaceCell(tChar16::Make('\r'), tChar16::Make(' '));
    copy.ReplaceCell(tChar16::Make('\n'), tChar16::Make(' '));
    return copy;
}

// value × factor with the fraction dropped; false when that is not finite or leaves int32
// (map data is outside input).
bool _WholeUnits(double value, double factor, int32_t* out) {
    const double scaled = std::trunc(value * factor);
    // Checked while still a double, because converting a value outside int32 to an integer is
    // undefined. On false the output is left untouched.
    if (!std::isfinite(scaled) || scaled < INT32_MIN || scaled > INT32_MAX) return false;
    *out = static_cast<int32_t>(scaled);
    return true;
}

// The separator goes only between two parts that both have text, so a missing city does not leave
// a leading comma.
void _AppendPart(tString* text, const char* separator, const tString& part) {
    if (part.IsEmpty()) return;
    if (!text->IsEmpty()) *text += tString(separator);
    *text += part;
}

// A county of the USA is named as it stands in every language.
constexpr tTextArray kCountySuffix = NeutralText(" County");

// City (or the county in the USA when there is no city), then state, country and postal code.
tString _Place(const tMapObjectInfo& info, bool cityAllowed, bool usaShown) {
    // For Salem in Marion county, OR 97301, with the country hidden, this gives "Salem, OR 97301".
    // When the city is not allowed it gives "Marion County, OR 97301".
    const bool usa = info.country == tString("USA");
    tString text;
    if (cityAllowed) text = info.city;
    // The county steps in both when the city is empty and when the caller has ruled the city out.
    if (usa && text.IsEmpty() && !info.county.IsEmpty()) text = info.county + tString(kCountySuffix[0]);
    _AppendPart(&text, ", ", info.state);
    // Only the USA can be left out; any other country is named whenever it is known.
    if (usaShown || !usa) _AppendPart(&text, ", ", info.country);
    _AppendPart(&text, " ", info.postalCode);
    return text;
}

// Gives null for an empty reference and for a window of another class, and the callbacks then
// ignore the answer.
tWaypointInfoPage* _Page(const tRefPtr<tWindow>& window) {
    return dynamic_cast<tWaypointInfoPage*>(window.Get());
}

// The four editor callbacks work alike: find the page, take its lock, then apply the value. The
// Apply methods take no lock themselves.
void _OnName(const tRefPtr<tWindow>& window, tString name) {
    if (tWaypointInfoPage* page = _Page(window)) {
        tWindowLock lock(page->Mutex());
        page->ApplyName(name);
    }
}

void _OnSymbol(const tRefPtr<tWindow>& window, int32_t symbol) {
    if (tWaypointInfoPage* page = _Page(window)) {
        tWindowLock lock(page->Mutex());
        page->ApplySymbol(symbol);
    }
}

void _OnPosition(const tRefPtr<tWindow>& window, const tMercatorPoint* position) {
    // Without a position there is nothing to apply, and the stored waypoint stays as it was.
    if (!position) return;
    if (tWaypointInfoPage* page = _Page(window)) {
        tWindowLock lock(page->Mutex());
        page->ApplyPosition(*position);
    }
}

void _OnAltitude(const tRefPtr<tWindow>& window, int32_t value) {
    if (tWaypointInfoPage* page = _Page(window)) {
        tWindowLock lock(page->Mutex());
        page->ApplyAltitude(value);
    }
}

}  // namespace

std::span<const tWindowLayoutRecord> tWaypointInfoPage::LayoutTable() { return kLayout; }

tWaypointInfoPage::tWaypointInfoPage(const tRefPtr<tWindow>& parent, uint8_t itemKind,
                                     uint16_t slot, const tCountedHandle& mapItem,
                                     uint8_t recentDestination, uint8_t closeChain)
    : tWaypointInfoPage(parent, itemKind, slot, mapItem, recentDestination, tPointRequest(),
                        closeChain) {}

tWaypointInfoPage::tWaypointInfoPage(const tRefPtr<tWindow>& parent, uint8_t itemKind,
                                     uint16_t slot, const tCountedHandle& mapItem,
                                     uint8_t recentDestination, const tPointRequest& request,
                                     uint8_t closeChain)
    : tWindow(parent, kKey, tWindowRect{0, 0, 180, 240}, 1),
      mItemKind(itemKind),
      mSlot(slot),
      mMapItem(mapItem),
      mRequest(request),
      mCloseChain(closeChain),
      mRecentDestination(recentDestination) {
    mEventList = kEvents;
    mEventCount = static_cast<int16_t>(std::size(kEvents));
}

// Exactly one of the two identities is passed on: a stored waypoint keeps its number and gets an
// empty map item, while a map object gets slot 0 and keeps its item. A non-zero page value marks a
// recent destination, which changes what Delete does.
void tWaypointInfoPage::Make(const tRefPtr<tWindow>& parent, bool stored, int16_t number,
                             const tCountedHandle& item, int32_t pageValue, bool closeChain) {
    // The page exists only as a child, so without a parent nothing is made.
    if (!parent) return;
    MakeRef<tWaypointInfoPage>(
        parent, stored ? kStoredWaypoint : kMapObject, static_cast<uint16_t>(stored ? number : 0),
        stored ? tCountedHandle() : item, static_cast<uint8_t>(pageValue != 0),
        static_cast<uint8_t>(closeChain));
}

void tWaypointInfoPage::CreateControls() {
    mControls = mSlots;
    mNeighbours = mRows;
    mControlCount = kSlotCount;
    BuildControls(kLayout);
}

void tWaypointInfoPage::InitControls() {
    tCoordinateSettings settings;
    LoadCoordinateFormat(&mOwner, &settings);
    // The entries used here are 0 for distance, 2 for altitude, 3 for the map units and 4 for the
    // bearing reference.
    LoadUnitsSettings(&mOwner, mUnits);
    mFormat.Configure(settings, settings.mPrimaryFormat, mLanguage);
    GridFormatIndex(settings.mPrimaryFormat, &mFormat.mGridIndex);
    mFormat.mMapUnits = mUnits[3];
    mFormat.mLanguage = mLanguage;
    tDateTimeFormats formats{};
    LoadDateTimeFormats(&mOwner, &formats);
    mTimeFormat = formats.timeFormat;
    mDateFormat = formats.dateFormat;
    // Fills mWaypoint before the page opens; Refresh reads it again in AfterOpen.
    if (mItemKind == kStoredWaypoint) tDataStorageClient(&mOwner).ReadWaypoint(mSlot, &mWaypoint);
    // ENTER through the base puts the action selector into editing: LEFT and RIGHT step
    // through the actions and ENTER runs the one shown.
    tWindow::OnEnterKey(true);
    tWindow::OnEnterKey(false);
}

void tWaypointInfoPage::AfterOpen() {
    tWindow::AfterOpen();
    Refresh();
}

void tWaypointInfoPage::OnFieldEnter(int16_t slot) {
    if (slot == kActions) RunAction();
}

// A change of user data rebuilds the page at once, while navigation events may be held back to
// save battery.
void tWaypointInfoPage::OnEvent(int32_t event) {
    if (event == kUserDataChangedEvent) {
        Refresh();
    } else if (event == kNavigationEvent) {
        tWaypointInfoServices& services = WaypointInfoServices();
        // With external power each navigation event refreshes. On battery one does so only when
        // more than kBatteryRefreshMs has passed since the last refresh, whatever caused that one.
        if (services.ExternalPower() || services.TickMs() - mLastRefresh > kBatteryRefreshMs)
            Refresh();
    }
}

// The selector is the control being edited, so UP and DOWN are passed to the text view directly. A
// non-zero result from the view gives a beep; otherwise a press repaints the page.
void tWaypointInfoPage::OnUpKey(bool pressed) {
    auto* view = dynamic_cast<tTextView*>(mSlots[kText].get());
    if (!view) return;
    // Cleared on release only, so the mark survives for as long as the key is held.
    if (!pressed) mRepeatBeep = 0;
    if (view->OnUpKey(pressed) != 0)
        BeepOnce();
    else if (pressed)
        Invalidate();
}

void tWaypointInfoPage::OnDownKey(bool pressed) {
    auto* view = dynamic_cast<tTextView*>(mSlots[kText].get());
    if (!view) return;
    if (!pressed) mRepeatBeep = 0;
    if (view->OnDownKey(pressed) != 0)
        BeepOnce();
    else if (pressed)
        Invalidate();
}

void tWaypointInfoPage::OnExitKey(bool pressed) {
    // The page closes on release; the press alone does nothing.
    if (!pressed) Close();
}

// Multiplies feet into the shown unit. The factor cannot be zero, which ApplyAltitude needs
// because it divides by it.
double tWaypointInfoPage::_AltitudeFactor() const { return kAltitudeFactors[_Unit(mUnits, 2, 2)]; }

tString tWaypointInfoPage::_AltitudeUnitName() const {
    return UiText(kAltitudeNames[_Unit(mUnits, 2, 2)], mLanguage);
}

// The cast is unchecked: Refresh has already made sure that this slot holds a text view, so the
// line builders must be called from there. The font stays set in the view for whatever is added
// next.
void tWaypointInfoPage::_AddLine(const tString& text, int32_t font) {
    auto* view = static_cast<tTextView*>(mSlots[kText].get());
    view->mTextFont = font;
    view->AddText(text, true, 0);
}

// Uses whatever font the text before it left in the view.
void tWaypointInfoPage::_AddEmptyLine() {
    auto* view = static_cast<tTextView*>(mSlots[kText].get());
    view->AddText(tString(), true, 0);
}

// The first half of the position and the symbol share a row, with the symbol placed at kSymbolX;
// the second half follows on a row of its own. The order of the three calls matters.
void tWaypointInfoPage::_AddPositionLines(const tMercatorPoint& position, int32_t symbolSet,
                                          int32_t symbol) {
    auto* view = static_cast<tTextView*>(mSlots[kText].get());
    tString first, second;
    mFormat.FormatPositionTwoLines(tPosition(position), &first, &second);
    view->mTextFont = kPositionFont;
    view->AddText(first, false, 0);
    view->AddSymbol(symbolSet, symbol, true, kSymbolX);
    view->AddText(second, true, 0);
}

// Label and value share a row, with the value starting at kValueX so that the values line up in a
// column.
void tWaypointInfoPage::_AddLabelled(const tString& label, const tString& value) {
    auto* view = static_cast<tTextView*>(mSlots[kText].get());
    view->mTextFont = kDetailFont;
    view->AddText(label, false, 0);
    view->AddText(value, true, kValueX);
}

bool tWaypointInfoPage::_BuildStoredText() {
    _AddLine(mWaypoint.mName, kTextFont);
    tString head, middle, last;
    mWaypoint.GetCommentPart0(&head);
    mWaypoint.GetCommentPart1(&middle);
    mWaypoint.GetCommentPart2(&last);
    // A comment that merely repeats the name is not shown twice, and empty parts add no row.
    if (!head.IsEmpty() && !(head == mWaypoint.mName)) _AddLine(head, kTextFont);
    if (!middle.IsEmpty()) _AddLine(middle, kTextFont);
    if (!last.IsEmpty()) _AddLine(last, kTextFont);
    _AddEmptyLine();
    _AddPositionLines(mWaypoint.mPosition, kWaypointSymbolSet, mWaypoint.mSymbol);
    // RunFirstAction gives kind 2 to the waypoints it makes from map objects. They end here,
    // without altitude or time.
    if (mWaypoint.mKind == 2) {
        _AddEmptyLine();
        _AddLine(UiText(kDataNotFound, mLanguage), kDetailFont);
        _AddEmptyLine();
        return true;
    }
    int32_t shown = 0;
    // An unset altitude, or one that does not convert, drops the whole line instead of showing a
    // false number.
    if (mWaypoint.mAltitude != kNoAltitude &&
        _WholeUnits(mWaypoint.mAltitude, _AltitudeFactor(), &shown)) {
        _AddEmptyLine();
        tString line = UiText(kAltitude, mLanguage) + tString(": ");
        line.AppendInt(shown);
        _AddLine(line + tString(" ") + _AltitudeUnitName(), kDetailFont);
    }
    tDateTime stamp(mWaypoint.mTime);
    tString time, date;
    stamp.FormatTime(&time, mTimeFormat, ' ', true);
    stamp.FormatDate(&date, mLanguage, mDateFormat, true);
    // The time takes the label's place and the date the value's, so both stand on one row.
    _AddLabelled(time, tString(" ") + date);
    _AddEmptyLine();
    return true;
}

// Reads the map item into mDetails and adds its text. Returns false after closing the page for an
// item it cannot show, and Refresh must then stop. Sets addressShown only for detail items, so
// that Refresh adds the address for the other kinds.
bool tWaypointInfoPage::_BuildMapObjectText(bool* addressShown) {
    tWaypointInfoServices& services = WaypointInfoServices();
    // Zero is none of the accepted kinds, so an item whose kind is not filled in closes the page.
    int32_t kind = 0;
    services.ItemKind(mMapItem, &kind);
    if (kind != kDetailItem && kind != kHighwayExit && kind != kPointItem) {
        Close();
        return false;
    }
    // Starts from an empty record, so no field of the previous refresh can remain.
    mDetails = tMapObjectInfo();
    services.ItemDetails(mMapItem, &mDetails);
    const tString name = _OneLine(mDetails.name);
    // The name of a point item is not shown, though RunFirstAction still hands it back.
    if (kind != kPointItem && !name.IsEmpty()) _AddLine(name, kTextFont);
    if (kind == kDetailItem) {
        if (!mDetails.secondLabel.IsEmpty()) {
            // With the flag's lowest bit set the second label gets its own paragraph below the
            // name; otherwise it follows in parentheses.
            if (mDetails.flags & 1) {
                if (!name.IsEmpty()) _AddEmptyLine();
                _AddLine(mDetails.secondLabel, kDetailFont);
            } else {
                _AddLine(tString("(") + mDetails.secondLabel + tString(")"), kDetailFont);
            }
        }
        if (!mDetails.street.IsEmpty()) _AddLine(mDetails.street, kDetailFont);
        int32_t shown = 0;
        if (mDetails.elevation != tMapObjectInfo::kNoElevation &&
            _WholeUnits(mDetails.elevation, _AltitudeFactor(), &shown)) {
            tString line = UiText(kElevation, mLanguage) + tString(" ");
            line.AppendInt(shown);
            _AddLine(line + tString(" ") + _AltitudeUnitName(), kDetailFont);
        }
        // This line leaves out a city that equals the name already shown above it.
        const tString place = FormatPlaceLine(mDetails);
        if (!place.IsEmpty()) _AddLine(place, kDetailFont);
        if (!mDetails.phone.IsEmpty()) _AddLine(mDetails.phone, kDetailFont);
        *addressShown = true;
    }
    _AddEmptyLine();
    // For map objects the kind code and definition index choose the symbol, where stored waypoints
    // use a fixed symbol set.
    _AddPositionLines(tMercatorPoint(mDetails.northing, mDetails.easting), mDetails.kindCode,
                      mDetails.definitionIndex);
    return true;
}

// Rebuilds everything the page shows while keeping the reader's place. The order is fixed: read
// the waypoint, build the actions from it, add the text, compute distance and bearing, then
// restore selection and scroll position.
void tWaypointInfoPage::Refresh() {
    auto* selector = dynamic_cast<tSelectorControl*>(mSlots[kActions].get());
    auto* view = dynamic_cast<tTextView*>(mSlots[kText].get());
    if (!selector || !view) return;
    // Noted on each refresh, so a refresh caused by a data change also restarts the battery
    // interval.
    mLastRefresh = WaypointInfoServices().TickMs();
    const bool stored = mItemKind == kStoredWaypoint;
    if (stored) {
        // Emptied first, so a failed read cannot leave the old record on the page.
        mWaypoint = tWaypoint();
        tDataStorageClient(&mOwner).ReadWaypoint(mSlot, &mWaypoint);
    }
    tInterfaceModes modes;
    tWindowManagerClient::LoadInterfaceModes(&modes);
    // Scroll offset and selection are saved before both controls are cleared and are put back at
    // the end; otherwise each navigation event would throw the user back to the top.
    const int16_t top = view->GetScrollOffset();
    const int16_t choice = selector->mIndex;
    selector->Clear();
    mActionCount = 0;
    // Adds to mActions and the selector in one go, so that a selector index always names the same
    // entry in both. RunAction depends on this.
    const auto add = [&](int32_t action, const tString& text) {
        mActions[mActionCount++] = action;
        selector->AddChoice(text, true);
    };
    // The first action needs a request with a kind. Stored waypoints of kind 2 do not get it, but
    // map objects do.
    if ((!stored || mWaypoint.mKind == 0 || mWaypoint.mKind == 1) && mRequest.kind != 0) {
        if (mRequest.handBack)
            add(kFirstAction, mRequest.actionLabel);
        else
            add(kFirstAction, UiText(modes.easyMode && stored ? kGoHome : kGoTo, mLanguage));
    }
    // Added without any condition, so the list is never empty and the clamp of the selection below
    // has a valid upper limit.
    add(kFindOnMap, UiText(kTextFindOnMap, mLanguage));
    // Only stored waypoints of kind 0 can be changed. Easy mode hides the editors but keeps
    // Delete.
    if (stored && mWaypoint.mKind == 0) {
        if (!modes.easyMode) {
            add(kEditName, UiText(kTextEditName, mLanguage));
            add(kEditSymbol, UiText(kTextEditSymbol, mLanguage));
            add(kEditPosition, UiText(kTextEditPosition, mLanguage));
            add(kEditAltitude, UiText(kTextEditAltitude, mLanguage));
        }
        add(kDelete, UiText(kTextDelete, mLanguage));
    }
    selector->mConfirmOnEnter = true;

    view->Clear();
    view->SetHorizontalScrollAllowed(false);
    view->mLineHeight = kLineAdvance;
    view->mTextFont = kTextFont;
    bool addressShown = false;
    if (stored) {
        _BuildStoredText();
    } else if (!_BuildMapObjectText(&addressShown)) {
        // The page is closing, so the selection and scroll position are not restored.
        return;
    }
    // Has to follow the text builders, because for a map object it uses the coordinates they have
    // just read into mDetails.
    ComputeDistanceAndBearing();
    _AddLabelled(UiText(kDistance, mLanguage) + tString(":"), mDistanceText);
    _AddLabelled(UiText(kBearing, mLanguage) + tString(":"), mBearingText);
    if (!stored) {
        if (!addressShown) {
            _AddEmptyLine();
            _AddLine(FormatAddressLine(mDetails), kDetailFont);
        }
        _AddEmptyLine();
        _AddLine(mDetails.category, kDetailFont);
        _AddLine(mDetails.subcategory, kDetailFont);
    }
    // The list may have become shorter: entry 5 of seven actions becomes entry 2 when easy mode
    // leaves Go Home, Find On Map and Delete. A negative index becomes 0.
    selector->SetSelection(std::clamp<int16_t>(choice, 0, static_cast<int16_t>(mActionCount - 1)));
    selector->Update();
    view->SetScrollOffset(top);
}

void tWaypointInfoPage::ComputeDistanceAndBearing() {
    tPosition present;
    {
        // The present position is copied under the monitor's mutex, and the leg is computed after
        // its release.
        tMutexLock lock(NavigationMonitor().Mutex());
        present = NavigationMonitor().mValues.mPosition;
    }
    const tMercatorPoint destination = mItemKind == kStoredWaypoint
                                           ? mWaypoint.mPosition
                                           : tMercatorPoint(mDetails.northing, mDetails.easting);
    tNavLeg leg;
    leg.SetDestination(tPosition(destination));
    leg.mPosition = present;
    // The destination and the present position must both be in place before the leg is updated,
    // and its distance and bearing are read only after that.
    leg.UpdatePosition();
    leg.ComputeDistance();
    leg.ComputeBearing();

    const int32_t distanceUnit = _Unit(mUnits, 0, 6);
    // The leg's distance is in nautical miles: 2.5 with units value 0 become about 2.877 mi before
    // formatting.
    FormatNumberFitted(&mDistanceText, leg.mDistance * kDistanceFactors[distanceUnit], 4, 2);
    mDistanceText += tString(" ") + UiText(kDistanceNames[distanceUnit], mLanguage);

    const int32_t reference = _Unit(mUnits, 4, 2);
    double bearing = leg.mBearing;
    // The leg's bearing is true, so only the magnetic reference needs converting. That uses the
    // monitor's data and so takes its mutex again.
    if (reference == 1) {
        tMutexLock lock(NavigationMonitor().Mutex());
        bearing = NavigationMonitor().mMagnetic.TrueToMagnetic(bearing);
    }
    tInterfaceModes modes;
    tWindowManagerClient::LoadInterfaceModes(&modes);
    mBearingText = FormatAngle(bearing, modes.variant,
                               tString(" ") + UiText(kReferenceNames[reference], mLanguage));
}

tString tWaypointInfoPage::FormatPlaceLine(const tMapObjectInfo& info) {
    // When the object is itself the city, as with Salem in Salem, the name is not repeated and a
    // place in the USA shows its county instead.
    return _Place(info, !info.city.IsEmpty() && !(info.city == info.name), false);
}

// Gives two lines with the city always allowed and the country always named; for Salem the second
// reads "Salem, OR, USA 97301".
tString tWaypointInfoPage::FormatAddressLine(const tMapObjectInfo& info) {
    return info.street + tString("\n") + _Place(info, true, true);
}

void tWaypointInfoPage::RunAction() {
    auto* selector = dynamic_cast<tSelectorControl*>(mSlots[kActions].get());
    // Guards the array access below: an index outside the filled part of mActions runs nothing.
    if (!selector || selector->mIndex < 0 || selector->mIndex >= mActionCount) return;
    switch (mActions[selector->mIndex]) {
        case kFirstAction:
            return RunFirstAction();
        case kFindOnMap:
            return FindOnMap();
        case kDelete:
            return ConfirmDelete();
        // What remains are the four edit actions, which _OpenEditor tells apart.
        default:
            return _OpenEditor(mActions[selector->mIndex]);
    }
}

// Either starts navigation to the place or, for a request that wants the place handed back, closes
// the page and calls the requester.
void tWaypointInfoPage::RunFirstAction() {
    const bool stored = mItemKind == kStoredWaypoint;
    // Nothing is handed back here: the page, or the whole chain of pages, closes and navigation
    // starts by slot or by map item.
    if (!mRequest.handBack) {
        if (mCloseChain)
            CloseChain(false);
        else
            Close();
        tEventGeneratorClientRest navigation(&mOwner);
        if (stored)
            navigation.GoToWaypoint(static_cast<int16_t>(mSlot));
        else
            navigation.GoToMapItem(mMapItem);
        return;
    }
    Close();
    if (mCloseChain && Parent()) {
        // The grandparent is fetched through the parent and closed first, while the parent is
        // still open.
        const tRefPtr<tWindow> grandparent = Parent()->Parent();
        if (grandparent) grandparent->CloseLocked();
        Parent()->CloseLocked();
    }
    const tMercatorPoint position =
        stored ? mWaypoint.mPosition : tMercatorPoint(mDetails.northing, mDetails.easting);
    const tString name = stored ? mWaypoint.mName : _OneLine(mDetails.name);
    // A waypoint callback needs a slot number. A stored waypoint already has one, but a map object
    // must first be saved as a waypoint to get one.
    if (mRequest.waypointCallback) {
        uint16_t slot = mSlot;
        if (!stored) {
            tWaypoint made;
            made.mName = name;
            made.mPosition = position;
            made.mSymbol = kMapPlaceSymbol;
            // Kind 2 keeps the saved copy from being edited or deleted on this page, because
            // Refresh offers those actions for kind 0 only.
            made.mKind = 2;
            made.mAltitude = kNoAltitude;
            {
                tMutexLock lock(NavigationMonitor().Mutex());
                made.mTime = NavigationMonitor().mLocalTime.ToSeconds();
            }
            const int32_t result = tDataStorageClient(&mOwner).CreateWaypoint(made, &slot);
            // Any refusal leaves no slot to hand back.
            if (result != 0) {
                // The failure is reported and neither callback runs. The page has already closed
                // by then.
                ShowWaypointStoreError(*this, result);
                return;
            }
            // Tells the other pages that a waypoint was added; a stored one handed back changes
            // nothing and posts no event.
            EventGenerator().PostEvent(kUserDataChangedEvent);
        }
        mRequest.waypointCallback(mRequest.requester, slot);
    }
    // Independent of the waypoint callback: a request that sets both gets the slot first and then
    // the position and name.
    if (mRequest.positionCallback) mRequest.positionCallback(mRequest.requester, position, name);
}

// Moves the saved map view to the place, switches to the map's window group and marks the place
// there.
void tWaypointInfoPage::FindOnMap() {
    const bool stored = mItemKind == kStoredWaypoint;
    const tMercatorPoint position =
        stored ? mWaypoint.mPosition : tMercatorPoint(mDetails.northing, mDetails.easting);
    tWaypointInfoServices& services = WaypointInfoServices();
    tMapViewState state;
    // If the view state cannot be loaded it is not written either, but the group switch and the
    // marking still happen.
    if (services.LoadMapViewState(0, &state)) {
        state.cursorShown = true;
        state.centre = position;
        state.cursorPosition = position;
        state.mode = kFindOnMapViewMode;
        // A wider range is narrowed to the limit, while a closer one is kept as the user left it.
        if (state.range > kMaxFindRange) state.range = kMaxFindRange;
        services.SaveMapViewState(0, state);
    }
    tGroupManagerClient groups(mOwner);
    groups.PostSelectGroup(ProductFlags().hasSensors ? 2 : 1, 0);
    groups.PostSetKeyInputAll(0);
    if (stored) {
        // Shown waypoints and marked items exclude each other: each branch sets one and empties
        // the other, so nothing from an earlier search stays marked.
        const int16_t number = static_cast<int16_t>(mSlot);
        MapPlotterLinks().SetShownWaypoints(&number, 1);
        MapPlotterLinks().SetMarkedItems(nullptr, 0);
    } else {
        MapPlotterLinks().SetMarkedItems(&mMapItem, 1);
        MapPlotterLinks().SetShownWaypoints(nullptr, 0);
    }
}

// Opens an editor on the value last read. The page stays open beneath it, and the result comes
// back later through the callback.
void tWaypointInfoPage::_OpenEditor(int32_t action) {
    const tRefPtr<tWindow> self(this);
    switch (action) {
        case kEditName:
            MakeRef<tEditNamePage>(self, mWaypoint.mName, kMaxNameLength, &_OnName);
            return;
        case kEditSymbol:
            MakeRef<tSelectSymbolPage>(self, mWaypoint.mSymbol, &_OnSymbol);
            return;
        case kEditPosition:
            MakeRef<tEditPositionPage>(self, 1, &mWaypoint.mPosition, &_OnPosition);
            return;
        case kEditAltitude:
            // The editor works in the shown unit, rounded: 1000 feet are offered as 305 m.
            // ApplyAltitude converts back.
            MakeRef<tEditAltitudePage>(
                self, static_cast<int32_t>(std::lround(mWaypoint.mAltitude * _AltitudeFactor())),
                &_OnAltitude);
            return;
        default:
            return;
    }
}

void tWaypointInfoPage::ApplyName(const tString& name) {
    tDataStorageClient store(&mOwner);
    tWaypoint current;
    // Read afresh from the store, not taken from mWaypoint, so that other fields changed while the
    // editor was open are kept. If the read fails the edit is dropped and no event is posted.
    if (store.ReadWaypoint(static_cast<int16_t>(mSlot), &current) != 0) return;
    current.mName = name;
    store.StoreWaypoint(static_cast<int16_t>(mSlot), current);
    // This page listens for the event too, so it shows the new name through Refresh and needs no
    // update of its own here.
    EventGenerator().PostEvent(kUserDataChangedEvent);
}

void tWaypointInfoPage::ApplySymbol(int32_t symbol) {
    tDataStorageClient store(&mOwner);
    tWaypoint current;
    if (store.ReadWaypoint(static_cast<int16_t>(mSlot), &current) != 0) return;
    current.mSymbol = symbol;
    // The choice also becomes the default symbol, but only once the waypoint has been read
    // successfully.
    tEventGeneratorClient(&mOwner).SaveDefaultSymbol(symbol);
    store.StoreWaypoint(static_cast<int16_t>(mSlot), current);
    EventGenerator().PostEvent(kUserDataChangedEvent);
}

void tWaypointInfoPage::ApplyPosition(const tMercatorPoint& position) {
    tDataStorageClient store(&mOwner);
    tWaypoint current;
    if (store.ReadWaypoint(static_cast<int16_t>(mSlot), &current) != 0) return;
    // Only the position is replaced; distance and bearing follow when the event below refreshes
    // the page.
    current.mPosition = position;
    store.StoreWaypoint(static_cast<int16_t>(mSlot), current);
    EventGenerator().PostEvent(kUserDataChangedEvent);
}

void tWaypointInfoPage::ApplyAltitude(int32_t shownAltitude) {
    tDataStorageClient store(&mOwner);
    tWaypoint current;
    if (store.ReadWaypoint(static_cast<int16_t>(mSlot), &current) != 0) return;
    // Altitudes are stored in whole feet: 305 m becomes 1001.
    current.mAltitude = static_cast<int32_t>(std::lround(shownAltitude / _AltitudeFactor()));
    store.StoreWaypoint(static_cast<int16_t>(mSlot), current);
    EventGenerator().PostEvent(kUserDataChangedEvent);
}

// Only asks the question; the removal itself waits for OnMessageBoxAnswer.
void tWaypointInfoPage::ConfirmDelete() {
    const tUiText* text = &kDeleteQuestion;
    // For a recent destination only the entry in the list is at stake, so routes are not searched.
    if (mRecentDestination) {
        text = &kRemoveRecent;
    } else {
        int16_t routes = 0;
        // If the count fails, the plain question is asked.
        if (tDataSearchClient(&mOwner).CountRoutesWithWaypoint(static_cast<int16_t>(mSlot),
                                                               &routes) == 0 &&
            routes > 0)
            text = &kInRoute;
    }
    ShowMessageBox(tRefPtr<tWindow>(this), UiText(kWarning, mLanguage), UiText(*text, mLanguage),
                   kQuestionSymbol, 0, 1, 2, UiText(kYes, mLanguage), UiText(kNo, mLanguage));
    RequestRedraw();
}

void tWaypointInfoPage::OnMessageBoxAnswer(int16_t answer) {
    // 1 is the first button, Yes; any other answer leaves everything as it was.
    if (answer != 1) return;
    // Closed before the removal, so the change event posted by it does not have this page read a
    // waypoint that is gone.
    Close();
    if (mRecentDestination)
        _RemoveRecentDestination();
    else
        _DeleteWaypoint();
}

// Takes the place out of the recent list only; a stored waypoint stays in the store.
void tWaypointInfoPage::_RemoveRecentDestination() {
    const bool stored = mItemKind == kStoredWaypoint;
    const tMercatorPoint position =
        stored ? mWaypoint.mPosition : tMercatorPoint(mDetails.northing, mDetails.easting);
    // The map object's name is used unaltered, line breaks included, because the entry is looked
    // up by position and name.
    const tString name = stored ? mWaypoint.mName : mDetails.name;
    tDataSearchClient search(&mOwner);
    tRecentFindList list;
    search.LoadRecentFinds(&list);
    list.Remove(position, name);
    search.SaveRecentFinds(list);
    EventGenerator().PostEvent(kUserDataChangedEvent);
}

// Takes the waypoint out of each route that uses it and then deletes it, so that no route is left
// pointing at an empty slot.
void tWaypointInfoPage::_DeleteWaypoint() {
    tDataStorageClient store(&mOwner);
    tEventGeneratorClientRest navigation(&mOwner);
    uint16_t routeCount = 0;
    store.GetRouteCount(&routeCount);
    for (int32_t r = routeCount - 1; r >= 0; --r) {
        uint16_t route = 0;
        // The loop counts positions in the route list, and this call turns a position into the
        // route's slot. A position that cannot be resolved is skipped.
        if (store.GetRouteIndexAt(static_cast<int16_t>(r), &route) != 0) continue;
        const int16_t slot = static_cast<int16_t>(route);
        uint16_t points = 0;
        store.GetRouteWaypointCount(slot, &points);
        // Counting down keeps the points still to be checked at their positions after a removal.
        // In a route A, X, X, B the X at index 2 goes first and then the one at index 1.
        for (int32_t p = points - 1; p >= 0; --p) {
            uint16_t waypoint = 0xFFFF;
            if (store.GetRouteWaypoint(slot, static_cast<int16_t>(p), &waypoint) != 0 ||
                waypoint != mSlot)
                continue;
            store.RemoveRouteWaypoint(slot, static_cast<int16_t>(p));
            // Navigation is told of each removed point by its position at that moment, so this
            // call belongs right after the removal.
            navigation.OnRouteWaypointRemoved(slot, static_cast<int16_t>(p));
            UpdateRouteWaypointNames(slot, &mOwner);
        }
    }
    // Navigation hears of the deletion while the slot still holds the waypoint; the record goes
    // only afterwards.
    navigation.OnWaypointDeleted(static_cast<int16_t>(mSlot));
    store.DeleteWaypoint(static_cast<int16_t>(mSlot));
    // A single event after all changes, so listeners do not see the routes half updated because of
    // it.
    EventGenerator().PostEvent(kUserDataChangedEvent);
}
