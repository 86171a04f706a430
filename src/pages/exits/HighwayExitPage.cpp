/*
 * Presents one exit from copied search data and carries out the user's choice about it.
 * InitControls builds the texts, fills the services list and leaves the selector in its selection
 * mode. The key handlers then pass that mode from control to control through _Walk, while
 * OnFieldEnter sends a confirmed choice to RunFirstAction, FindOnMap or OpenService. The title and
 * exit text are made once in InitControls and used again for the waypoint's name, the position
 * callback and the service page, so InitControls has to run before any action.
 */
#include "pages/exits/HighwayExitPage.h"

#include <algorithm>

#include "base/text/Languages.h"
#include "base/text/TextCatalogue.h"
#include "events/generator/EventGenerator.h"
#include "events/generator/EventGeneratorClientRest.h"
#include "events/navigation/NavigationMonitor.h"
#include "events/navigation/NavigationMonitorHooks.h"
#include "events/requests/MapPlotterLinks.h"
#include "graphics/controls/ColumnList.h"
#include "graphics/controls/SelectorControl.h"
#include "graphics/controls/TextView.h"
#include "pages/exits/ExitServicesPage.h"
#include "pages/exits/StreetNameText.h"
#include "pages/points/ShowPointOnMap.h"
#include "search/records/CountedResult.h"
#include "storage/store/DataStorageClient.h"
#include "storage/userdata/Waypoint.h"
#include "windows/actions/MenuActions.h"
#include "windows/groups/GroupManagerClient.h"
#include "windows/registry/WindowManagerTexts.h"

namespace {

constexpr tLanguageTexts kServicesText = TranslatedText("Services");
constexpr tLanguageTexts kEmptyText = NeutralText("");
// Only the layout's caption: InitControls sets mTitle from the real highway and exit.
constexpr tLanguageTexts kTitleText = TranslatedText("I-10 Exit 100A");

using P = tHighwayExitPage;
// clang-format off
constexpr tWindowLayoutRecord kLayout[P::kSlotCount] = {
    //type              slot         up           down         left         right        param font pct x   y    w    h  caption         help
    {kLayoutColumnList, P::kServices, P::kActions, P::kServices, P::kServices, P::kServices, 0,  11,  0, 3, 129, 174, 108, &kServicesText, nullptr},
    {kLayoutSelector,   P::kActions, P::kText,    P::kServices, P::kActions, P::kActions,  1,    11,  0, 3, 105, 174,  23, &kEmptyText,    nullptr},
    {kLayoutTextView,   P::kText,    P::kText,    P::kActions, P::kText,    P::kText,     1,    11,  0, 3,  15, 174,  89, &kEmptyText,    nullptr},
    {kLayoutTitle,      P::kTitle,   -1,          -1,          -1,          -1,           0,    11,  0, 0,   0,   0,   0, &kTitleText,    nullptr},
};
// clang-format on

constexpr tUiText kGoTo = TranslatedText("Go To");
constexpr tUiText kFindOnMapText = TranslatedText("Find On Map");
constexpr tUiText kNone = TranslatedText("None");
constexpr tUiText kExitPrefix = TranslatedText("Exit ");
constexpr tUiText kMilePrefix = TranslatedText("Mile ");
constexpr int32_t kRowFont = 10;
constexpr int16_t kRowRight = 209;
constexpr int32_t kTextFont = 10;
constexpr int16_t kLineHeight = 17;
constexpr int32_t kUserDataChangedEvent = 34;

// The services the information holds: its count, never beyond its array.
int32_t _ServiceCount(const tObjectInfoResult& information) {
    // A count of 9 with room for 5 services gives 5, and a negative count gives 0, so the loops
    // and row tests that use the result stay inside the array.
    return std::clamp(information.mServiceCount, 0, information.mServices.Count());
}

// "name (Kind)" shortened to prefix + name when the kind's name follows a name.
// The road prefixes are the same in every language, as in the street names.
constexpr tTextArray kInterstatePrefix = NeutralText("I-");
constexpr tTextArray kStateHighwayPrefix = NeutralText("SH ");

tString _Shortened(const tString& text, const char* kind, const tTextArray& prefix) {
    const int32_t at = text.Find(tString(kind), 0);
    // Leaves the text whole when the kind does not occur, and also when it stands at position 0,
    // where no name precedes it. On a match the part after the kind is dropped along with it.
    if (at <= 0) return text;
    tString name;
    text.Mid(&name, 0, at - 1);
    return tString(prefix[0]) + name;
}

}  // namespace

tHighwayExitPage::tHighwayExitPage(const tRefPtr<tWindow>& parent, const tExitKey& exit,
                                   const tObjectInfoResult& information,
                                   const tStreetName& highway)
    : tHighwayExitPage(parent, exit, information, highway, tPointRequest(), 0) {}

// The request, highway, exit and information are all held by value, so the page does not depend on
// the caller's objects after construction.
tHighwayExitPage::tHighwayExitPage(const tRefPtr<tWindow>& parent, const tExitKey& exit,
                                   const tObjectInfoResult& information,
                                   const tStreetName& highway, const tPointRequest& request,
                                   uint8_t closeParent)
    : tWindow(parent, kKey, tWindowRect{0, 0, 180, 240}, 0),
      mRequest(request),
      mCloseParent(closeParent),
      mHighway(highway),
      mExit(exit),
      mInformation(information) {}

void tHighwayExitPage::Make(const tRefPtr<tWindow>& parent, const tRefPtr<tObject>& details,
                            const tRefPtr<tObject>& exitList) {
    // The exit is required, but the highway is not: a details object that is null or of another
    // type gives an empty street name, and the page still opens.
    const auto* exit = dynamic_cast<const tCountedResult<tObjectInfoResult>*>(exitList.Get());
    if (!parent || !exit) return;
    const auto* highway = dynamic_cast<const tCountedResult<tStreetName>*>(details.Get());
    MakeRef<tHighwayExitPage>(parent, tExitKey(), exit->mValue,
                              highway ? highway->mValue : tStreetName());
}

std::span<const tWindowLayoutRecord> tHighwayExitPage::LayoutTable() { return kLayout; }

tString tHighwayExitPage::ShortHighwayText(const tString& formatted) {
    // The second pass works on the result of the first, and a text that names neither kind passes
    // through both unchanged.
    const tString interstate = _Shortened(formatted, " (Interstate)", kInterstatePrefix);
    return _Shortened(interstate, " (State Highway)", kStateHighwayPrefix);
}

void tHighwayExitPage::CreateControls() {
    // BuildControls receives nothing but the layout, so the arrays and the count have to be in
    // place before it is called.
    mControls = mSlots;
    mNeighbours = mRows;
    mControlCount = kSlotCount;
    BuildControls(kLayout);
}

void tHighwayExitPage::InitControls() {
    if (auto* selector = dynamic_cast<tSelectorControl*>(mSlots[kActions].get())) {
        // The order of the two choices is fixed by tChoice: index 0 leads to RunFirstAction and
        // index 1 to FindOnMap. A choice added in front of them would shift both.
        selector->Clear();
        selector->AddChoice(mRequest.handBack ? mRequest.actionLabel : UiText(kGoTo, mLanguage),
                            true);
        selector->AddChoice(UiText(kFindOnMapText, mLanguage), true);
        selector->mConfirmOnEnter = true;
    }
    if (auto* list = dynamic_cast<tColumnList*>(mSlots[kServices].get())) {
        list->Clear();
        list->mConfirmOnEnter = true;
        list->mHighlightCaption = false;
        list->AddColumn(0, 0, kRowRight, kRowFont, nullptr, nullptr, nullptr);
        const int32_t services = _ServiceCount(mInformation);
        // "None" takes row 0 like a real service, so OpenService tests the service count before it
        // trusts the selected row.
        if (services <= 0) list->AddTextCell(0, UiText(kNone, mLanguage), true);
        for (int32_t i = 0; i < services; ++i)
            list->AddTextCell(0, mInformation.mServices[i].mName, true);
    }
    // Decides where the mile goes. With first text "100A" and third text "12" the title ends in
    // "Exit 100A" and the description gets a "Mile 12" line. Without a first text the title itself
    // ends in "Mile 12", and the description does not repeat it.
    const bool labelled = !mInformation.mFirstText.IsEmpty();
    if (auto* view = dynamic_cast<tTextView*>(mSlots[kText].get())) {
        view->Clear();
        view->SetVerticalScrollAllowed(false);
        view->SetHorizontalScrollAllowed(false);
        view->mTextFont = kTextFont;
        view->mLineHeight = kLineHeight;
        view->AddText(mInformation.mSecondText, true, 0);
        if (labelled)
            view->AddText(UiText(kMilePrefix, mLanguage) + mInformation.mThirdText, true, 0);
    }
    mHighwayText = ShortHighwayText(FormatStreetName(mHighway, mLanguage));
    mExitText = labelled ? UiText(kExitPrefix, mLanguage) + mInformation.mFirstText
                         : UiText(kMilePrefix, mLanguage) + mInformation.mThirdText;
    mTitle = mHighwayText + tString(" ") + mExitText;
    // Set ahead of the ENTER pair, because the base handling acts on the control that has the
    // focus.
    mFocus = kActions;
    // The selector, focused first, enters its selection mode.
    tWindow::OnEnterKey(true);
    tWindow::OnEnterKey(false);
}

bool tHighwayExitPage::_TakesFocus(int16_t slot) const {
    const tControl* control = ControlAt(slot);
    return control && control->mVisible && control->mEnabled && control->mInteractive;
}

// The calls are qualified with tWindow because this page's own handlers would interfere: its
// OnExitKey closes the page on release, and its arrow handlers would come back here. EXIT goes
// first so that the arrow moves the focus and not the contents of the control still in its mode.
// Each key is sent as a press and a release.
void tHighwayExitPage::_Walk(bool down) {
    tWindow::OnExitKey(true);
    tWindow::OnExitKey(false);
    if (down) {
        tWindow::OnDownKey(true);
        tWindow::OnDownKey(false);
    } else {
        tWindow::OnUpKey(true);
        tWindow::OnUpKey(false);
    }
    // The description has no scroll bar, yet takes its scroll mode like the other two.
    if (mFocus == kText)
        if (auto* view = dynamic_cast<tTextView*>(mSlots[kText].get())) view->mEditOnEnter = true;
    tWindow::OnEnterKey(true);
    tWindow::OnEnterKey(false);
}

void tHighwayExitPage::OnDownKey(bool pressed) {
    // The selector gives up the focus at the first press. From the services list DOWN goes to the
    // base, as nothing lies below it in the column.
    if (pressed && mFocus == kActions) return _Walk(true);
    if (pressed && mFocus == kText) {
        auto* view = dynamic_cast<tTextView*>(mSlots[kText].get());
        if (!view) return;
        // The view scrolls until it answers with a nonzero value. Then it is put back to its top,
        // ready for the next visit, and the walk goes on to the selector.
        if (view->OnDownKey(true) != 0) {
            view->ScrollHome();
            return _Walk(true);
        }
        // The view was driven directly and not through the base handling, so the change notice and
        // the redraw are made here.
        OnControlChanged(mFocus);
        Invalidate();
        return;
    }
    tWindow::OnDownKey(pressed);
}

void tHighwayExitPage::OnUpKey(bool pressed) {
    // The description is tested first because _Walk takes the selector out of its mode before it
    // moves. If the description cannot take the focus, the base handles the key.
    if (pressed && mFocus == kActions && _TakesFocus(kText)) return _Walk(false);
    if (pressed && mFocus == kServices) {
        const auto* list = dynamic_cast<const tColumnList*>(mSlots[kServices].get());
        // Only row 0 leads out of the list; from any other row the base moves the selection up.
        if (list && list->mSelection == 0) return _Walk(false);
    }
    tWindow::OnUpKey(pressed);
}

void tHighwayExitPage::OnExitKey(bool pressed) {
    // The press is swallowed and the page closes on the release. Neither reaches the base.
    if (!pressed) Close();
}

void tHighwayExitPage::OnFieldEnter(int16_t slot) {
    if (slot == kServices) return OpenService();
    if (slot != kActions) return;
    const auto* selector = dynamic_cast<const tSelectorControl*>(mSlots[kActions].get());
    if (!selector) return;
    if (selector->mIndex == kFirstChoice) return RunFirstAction();
    if (selector->mIndex == kFindOnMap) return FindOnMap();
}

void tHighwayExitPage::RunFirstAction() {
    if (!mRequest.handBack) {
        // Without a requester the page, or the whole chain when the parent is to close too, goes
        // away and the map item is opened. With one, the closing comes before the callbacks, and
        // the code after it still reads the request, the title and the exit's information, so the
        // page object has to live until this method returns.
        if (mCloseParent)
            CloseChain(false);
        else
            Close();
        tEventGeneratorClientRest(&mOwner).GoToMapItem(mInformation.mItem);
        return;
    }
    Close();
    if (mCloseParent && Parent()) Parent()->CloseLocked();
    // The two callbacks do not exclude each other. If both are set, the new waypoint's slot is
    // handed over first and the position second, but a refused waypoint ends the method before the
    // position callback.
    if (mRequest.waypointCallback) {
        tWaypoint made;
        made.mPosition = mInformation.mPosition;
        made.mAltitude = 0;
        made.mName = mTitle;
        made.mSymbol = kExitSymbol;
        made.mKind = 2;
        {
            // The lock covers just the reading of the time and is released before the store is
            // called.
            tMutexLock lock(NavigationMonitor().Mutex());
            made.mTime = NavigationMonitor().mLocalTime.ToSeconds();
        }
        uint16_t slot = 0;
        const int32_t result = tDataStorageClient(&mOwner).CreateWaypoint(made, &slot);
        // A refusal leaves no slot to hand back.
        if (result != 0) {
            ShowWaypointStoreError(*this, result);
            return;
        }
        // Posted once the waypoint is stored and before the requester hears of its slot.
        EventGenerator().PostEvent(kUserDataChangedEvent);
        mRequest.waypointCallback(mRequest.requester, slot);
    }
    if (mRequest.positionCallback)
        mRequest.positionCallback(mRequest.requester, mInformation.mPosition, tString(mTitle));
}

void tHighwayExitPage::FindOnMap() {
    // Takes no account of the request and does not call Close, unlike the first action. The exit's
    // item is marked as a list of one.
    ShowPointOnMap(mOwner, kMapWindow, mInformation.mPosition);
    tGroupManagerClient(mOwner).PostSetKeyInputAll(0);
    MapPlotterLinks().SetMarkedItems(&mInformation.mItem, 1);
}

void tHighwayExitPage::OpenService() {
    const int32_t services = _ServiceCount(mInformation);
    const auto* list = dynamic_cast<const tColumnList*>(mSlots[kServices].get());
    // Covers the "None" row, which can be selected but has no service behind it. A selection
    // outside the services is ignored without a beep.
    if (services <= 0 || !list) {
        Beep();
        return;
    }
    const int32_t row = list->mSelection;
    if (row < 0 || row >= services) return;
    MakeRef<tExitServicesPage>(tRefPtr<tWindow>(this), mInformation.mServices[row], mExitText,
                               mHighwayText, mInformation.mSecondText);
}
