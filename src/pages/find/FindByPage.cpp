/*
 * Offers a small menu for searching by nearest or by name and opens the page that does the search.
 * A flag given at construction selects the source, the user's stored waypoints or a map category,
 * and the category strings and point request travel unchanged to the next page. In waypoint mode
 * the page checks the store once it has opened, and closes with a message if it finds no user
 * waypoint. A button press closes this page and its parent before the next page is made with this
 * page as its parent.
 */
#include "pages/find/FindByPage.h"

#include "base/text/Languages.h"
#include "base/text/TextCatalogue.h"
#include "pages/find/FindResultsPage.h"
#include "storage/store/DataStorageClient.h"
#include "storage/userdata/Waypoint.h"
#include "windows/base/MessageBox.h"
#include "windows/registry/PageRegistry.h"
#include "windows/registry/WindowManagerTexts.h"

namespace {

constexpr tLanguageTexts kCityText = TranslatedText("City");
constexpr tLanguageTexts kIdentifierText = TranslatedText("Identifier");
constexpr tLanguageTexts kNearestText = TranslatedText("Nearest");
constexpr tLanguageTexts kNameText = TranslatedText("Name");
constexpr tLanguageTexts kTitleText = TranslatedText("Find By");

using P = tFindByPage;
// clang-format off
constexpr tWindowLayoutRecord kLayout[P::kSlotCount] = {
    //type          slot           up             down           left           right          param font pct  x   y    w    h  caption           help
    {kLayoutButton, P::kCity,       P::kIdentifier, P::kNearest,    P::kCity,       P::kCity,       0,  11,  0,  8, 113, 112, 25, &kCityText,       nullptr},
    {kLayoutButton, P::kIdentifier, P::kName,       P::kCity,       P::kIdentifier, P::kIdentifier, 0,  11,  0,  8,  81, 112, 25, &kIdentifierText, nullptr},
    {kLayoutButton, P::kNearest,    P::kCity,       P::kName,       P::kNearest,    P::kNearest,    0,  11,  0,  8,  17, 112, 25, &kNearestText,    nullptr},
    {kLayoutButton, P::kName,       P::kNearest,    P::kIdentifier, P::kName,       P::kName,       0,  11,  0,  8,  49, 112, 25, &kNameText,       nullptr},
    {kLayoutTitle,  P::kTitle,      -1,             -1,             -1,             -1,             0,  11,  0,  0,   0,   0,  0, &kTitleText,      nullptr},
};
// clang-format on

constexpr tUiText kErrorTitle = TranslatedText("Error");
constexpr tUiText kNoUserWaypoints = TranslatedText("There are no user waypoints saved.");
constexpr int32_t kErrorSymbol = 71;
constexpr int32_t kUserWaypointKind = 0;
constexpr int16_t kFullHeight = 146;
// These values cross the page registry as a plain int32_t, so they must stay equal to kWaypoints
// and kCategoryNames in tFindByNameSetup.
enum tFindByNameMode : int32_t { kWaypointNames = 0, kCategoryNames = 1 };

}  // namespace

tFindByPage::tFindByPage(const tWindowArgs& args)
    : tWindow(args.key, tWindowRect{0, 0, 131, kFullHeight}, 1, args.owner, args.mutex,
              args.context, args.manager, args.language),
      mRequest(tPointRequest()) {}

tFindByPage::tFindByPage(const tRefPtr<tWindow>& parent, uint8_t userWaypoints,
                         const tString& category, const tString& subcategory,
                         uint8_t subcategoryGiven, const tPointRequest& request)
    : tWindow(parent, kKey, tWindowRect{0, 0, 131, kFullHeight}, 1),
      mUserWaypoints(userWaypoints),
      mCategory(category),
      mSubcategory(subcategory),
      mSubcategoryGiven(subcategoryGiven),
      mRequest(request) {}

std::span<const tWindowLayoutRecord> tFindByPage::LayoutTable() { return kLayout; }

tRefPtr<tWindow> tFindByPage::Make(const tWindowArgs& args) { return MakeRef<tFindByPage>(args); }

// The category strings are kept only to be passed on; nothing is looked up here. A null parent
// makes the call do nothing.
void tFindByPage::MakeForCategory(const tRefPtr<tWindow>& parent, const tString& category,
                                  const tString& subcategory, bool hasSubcategory,
                                  const tPointRequest& request) {
    if (!parent) return;
    MakeRef<tFindByPage>(parent, 0, category, subcategory, static_cast<uint8_t>(hasSubcategory),
                         request);
}

// Category and subcategory stay empty, since the flag value 1 alone selects the stored waypoints
// and also turns on the check in AfterOpen.
void tFindByPage::MakeForWaypoints(const tRefPtr<tWindow>& parent, const tPointRequest& request) {
    if (!parent) return;
    MakeRef<tFindByPage>(parent, 1, tString(), tString(), 0, request);
}

// The base window works on this page's own arrays, so the pointers and the count are set before
// BuildControls goes through the layout.
void tFindByPage::CreateControls() {
    mControls = mSlots;
    mNeighbours = mRows;
    mControlCount = kSlotCount;
    BuildControls(kLayout);
}

void tFindByPage::InitControls() {
    // Only "Nearest" and "Name" are offered; the focus walk skips the hidden two.
    if (mSlots[kIdentifier]) mSlots[kIdentifier]->mVisible = false;
    if (mSlots[kCity]) mSlots[kCity]->mVisible = false;
    // The window ends just below "Name".
    if (mSlots[kCity] && mSlots[kName] && mH == kFullHeight) {
        // Only the difference of the two bottoms counts: City ends 64 pixels below Name (113 - 49,
        // equal heights), so a height of 146 becomes 82. The test against kFullHeight keeps a
        // second call from shrinking the window again.
        mBottom = static_cast<int16_t>(mBottom - (mSlots[kCity]->mBottom - mSlots[kName]->mBottom));
        mW = static_cast<int16_t>(mRight - mX + 1);
        // Edges are inclusive, hence the + 1; the height must be worked out after mBottom has
        // moved.
        mH = static_cast<int16_t>(mBottom - mY + 1);
    }
    mFocus = kNearest;
}

void tFindByPage::AfterOpen() {
    tWindow::AfterOpen();
    if (mSlots[kNearest]) mSlots[kNearest]->mEnabled = true;
    if (mSlots[kName]) mSlots[kName]->mEnabled = true;
    // The flag is tested first, so category searches never read the waypoint store, and a page
    // already closing shows no message.
    if (mUserWaypoints && !mCloseRequested && !_HasUserWaypoint()) {
        ShowMessageBox(tRefPtr<tWindow>(this), UiText(kErrorTitle, mLanguage),
                       UiText(kNoUserWaypoints, mLanguage), kErrorSymbol, 0, 1, 0, tString());
        Close();
    }
}

// Stops at the first waypoint of the user kind. A failed count gives false, just like an empty
// store, so the caller shows the same message for both.
bool tFindByPage::_HasUserWaypoint() {
    tDataStorageClient store(&mOwner);
    uint16_t count = 0;
    if (store.GetWaypointCount(&count) != 0) return false;
    for (uint16_t i = 0; i < count; ++i) {
        uint16_t slot = 0;
        // The loop counts positions in the stored list, while ReadWaypoint wants the slot found at
        // that position. An entry that fails either call is skipped, so one unreadable waypoint
        // does not hide the ones after it.
        if (store.GetWaypointIndexAt(static_cast<int16_t>(i), &slot) != 0) continue;
        tWaypoint waypoint;
        if (store.ReadWaypoint(static_cast<int16_t>(slot), &waypoint) != 0) continue;
        if (waypoint.mKind == kUserWaypointKind) return true;
    }
    return false;
}

void tFindByPage::OnButtonPressed(int16_t slot) {
    Close();
    // The requester's chooser goes with this page.
    if (const tRefPtr<tWindow>& parent = Parent()) parent->CloseLocked();
    const tRefPtr<tWindow> self(this);
    // Any slot other than Nearest takes the name path below; with City and Identifier hidden, that
    // leaves Name.
    if (slot == kNearest) {
        tFindResultsValues values;
        values.userWaypoints = mUserWaypoints;
        values.recentFinds = 0;
        values.searchKind = 0;
        values.category = mCategory;
        values.subcategory = mSubcategory;
        values.subcategoryGiven = mSubcategoryGiven;
        values.request = mRequest;
        values.closeParent = 0;
        tFindResultsPage::Make(self, values);
        return;
    }
    // The page is reached through a registered maker; if none is set, nothing opens, though this
    // page and its parent have already been told to close.
    if (auto make = PageRegistry().Makers().findByName)
        make(self, mUserWaypoints ? kWaypointNames : kCategoryNames, mRequest, 0, mCategory,
             mSubcategory, mSubcategoryGiven != 0);
}
