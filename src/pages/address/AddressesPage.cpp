/*
 * Shows the results of an address search as a sorted list and acts on the one chosen. InitControls
 * sorts the result list itself and then adds one row per address, so row i of the control stands
 * for mResult[i]; the selection is later turned back into an address by that index alone. Enter on
 * the list opens the option box, and its answer arrives in OnMessageBoxAnswer, which looks up the
 * selection again.
 */
#include "pages/address/AddressesPage.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "base/geo/NavLeg.h"
#include "base/numeric/NumericHelpers.h"
#include "base/text/TextCatalogue.h"
#include "events/generator/EventGenerator.h"
#include "events/navigation/NavigationMonitor.h"
#include "events/navigation/NavigationMonitorHooks.h"
#include "graphics/controls/ColumnList.h"
#include "pages/address/AddressTexts.h"
#include "pages/address/StreetResultActions.h"
#include "pages/exits/StreetNameText.h"
#include "pages/points/ShowPointOnMap.h"
#include "windows/base/MessageBox.h"
#include "windows/groups/GroupManagerClient.h"
#include "windows/registry/WindowManagerTexts.h"

namespace {

constexpr tLanguageTexts kEmptyText = NeutralText("");
constexpr tLanguageTexts kTitleText = TranslatedText("Addresses");

using P = tAddressesPage;
// clang-format off
constexpr tWindowLayoutRecord kLayout[P::kSlotCount] = {
    //type              slot      up  down left right param font pct x   y    w    h  caption      help
    {kLayoutColumnList, P::kList, -1, -1,  -1,  -1,   1,    11,  0, 3, 15, 174, 222, &kEmptyText, nullptr},
    {kLayoutTitle,      P::kTitle, -1, -1, -1,  -1,   0,    11,  0, 0,  0,   0,   0, &kTitleText, nullptr},
};
// clang-format on

constexpr tUiText kMaximumNotice = NeutralText(
    "Address search returned the maximum number of items. Please narrow your search by entering "
    "a city if the desired address is not found.");
constexpr tUiText kNotice = TranslatedText("Notice");
constexpr int32_t kNoticeIcon = 70;
constexpr int32_t kRowFont = 11;
constexpr int16_t kRowRight = 209;
constexpr int16_t kRowHeight = 32;
constexpr int16_t kTextLift = 15;

}  // namespace

tAddressesPage::tAddressesPage(const tRefPtr<tWindow>& parent, const tAddressResultList& result)
    : tWindow(parent, kKey, tWindowRect{0, 0, 180, 240}, 0), mResult(result) {}

std::span<const tWindowLayoutRecord> tAddressesPage::LayoutTable() { return kLayout; }

// Lets a navigation leg do the calculation: the position and destination must be in place before
// UpdatePosition and ComputeDistance run. Rounding makes near distances equal, so 2.6 and 3.4 both
// give key 3.
int32_t tAddressesPage::DistanceKey(const tPosition& present, const tMercatorPoint& point) {
    tNavLeg leg;
    leg.mPosition = present;
    leg.SetDestination(tPosition(point));
    leg.UpdatePosition();
    leg.ComputeDistance();
    return RoundDoubleToInt(leg.mDistance);
}

tString tAddressesPage::AddressName(const tAddressResult& address, int32_t language) {
    return tString(address.mHouseNumber, false) + tString(" ") +
           FormatStreetName(address.mStreet, language);
}

void tAddressesPage::CreateControls() {
    mControls = mSlots;
    mNeighbours = mRows;
    mControlCount = kSlotCount;
    BuildControls(kLayout);
}

tColumnList* tAddressesPage::List() const {
    return dynamic_cast<tColumnList*>(mSlots[kList].get());
}

int32_t tAddressesPage::_Count() const {
    // The reported count may differ from the items held, so it is limited to them: a count of 5
    // with 3 items gives 3, and -1 gives 0. Loops and the selection check rely on this to stay
    // inside the array.
    return std::clamp<int32_t>(mResult.mCount, 0, mResult.mItems.Count());
}

void tAddressesPage::InitControls() {
    tColumnList* list = List();
    if (!list) return;
    list->Clear();
    list->mConfirmOnEnter = true;
    list->AddColumn(0, 0, kRowRight, kRowFont, nullptr, nullptr, nullptr);
    list->mRowHeight = kRowHeight;
    list->mBaselineShift = kTextLift;
    list->SetVScrollAllowed(false);

    const int32_t count = _Count();
    tPosition present;
    {
        // The position is copied under the monitor's mutex, which is released before the distances
        // are worked out.
        tMutexLock lock(NavigationMonitor().Mutex());
        present = NavigationMonitor().mValues.mPosition;
    }
    std::vector<int32_t> keys(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i)
        keys[static_cast<size_t>(i)] = DistanceKey(present, mResult[i].mNavigationPoint);
    // An exchange sort: after pass i, entry i holds the smallest key of those left. Lists of zero
    // or one address skip it.
    for (int32_t i = 0; i + 1 < count; ++i) {
        for (int32_t j = i + 1; j < count; ++j) {
            // Equal keys are not exchanged, yet their order can still change: with keys 3, 3, 1
            // the first and third trade places, which puts the former second address ahead of the
            // former first.
            if (keys[static_cast<size_t>(i)] <= keys[static_cast<size_t>(j)]) continue;
            const tAddressResult kept = mResult[i];
            mResult[i] = mResult[j];
            mResult[j] = kept;
            // The keys move with their addresses; otherwise later comparisons would use the
            // distance of another address.
            std::swap(keys[static_cast<size_t>(i)], keys[static_cast<size_t>(j)]);
        }
    }

    for (int32_t i = 0; i < count; ++i) {
        const tAddressResult& address = mResult[i];
        tString row = AddressName(address, mLanguage);
        // The line break puts the street on the first line and the place with the postal code on
        // the second.
        row.AppendChar('\n');
        row += PlaceText(address.mPlace) + tString("  ") + address.mPostalCode;
        list->AddTextCell(0, row, true);
    }

    if (mResult.mMaximum)
        ShowMessageBox(tRefPtr<tWindow>(this), UiText(kNotice, mLanguage),
                       UiText(kMaximumNotice, mLanguage), kNoticeIcon, kMaximumNoticeMs, 1, 0,
                       tString());
}

void tAddressesPage::OnFieldEnter(int16_t slot) {
    if (slot != kList) return;
    ShowSearchOptions(*this);
}

// The index must be checked here, since the control's selection can be negative or lie past the
// usable count, as with an empty list.
const tAddressResult* tAddressesPage::_Selected() const {
    const tColumnList* list = List();
    if (!list) return nullptr;
    const int32_t row = list->mSelection;
    if (row < 0 || row >= _Count()) return nullptr;
    return &mResult[row];
}

void tAddressesPage::OnMessageBoxAnswer(int16_t answer) {
    const tAddressResult* selected = _Selected();
    if (!selected) return;
    // Works on a copy, so the steps below do not depend on a pointer into mResult while windows
    // are opened or closed.
    const tAddressResult address = *selected;
    const tString name = AddressName(address, mLanguage);
    // Find uses the map point, whereas Go To uses the navigation point, the same one the sort
    // measured to. Other answers change nothing.
    if (answer == kFindAnswer) {
        ShowPointOnMap(mOwner, ActiveMapWindow(), address.mMapPoint);
        EventGenerator().PostEvent(kUserDataChangedEvent);
        tGroupManagerClient(mOwner).PostSetKeyInputAll(0);
    } else if (answer == kGoToAnswer) {
        GoToResultAndClose(*this, address.mNavigationPoint, name);
    }
}
