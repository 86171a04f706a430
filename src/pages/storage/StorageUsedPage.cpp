/*
 * Shows how full the data store is as a bar with a label at each end. CreateControls builds the
 * controls from the layout table and InitControls then sets the bar, so they must run in that
 * order. The value is not refreshed afterwards.
 */
#include "pages/storage/StorageUsedPage.h"

#include "base/numeric/NumericHelpers.h"
#include "base/text/TextCatalogue.h"
#include "graphics/controls/LabelControl.h"
#include "graphics/controls/ProgressControl.h"
#include "pages/storage/CardStorage.h"

namespace {

constexpr tLanguageTexts kEmptyTitle = NeutralText("");
constexpr tLanguageTexts kBarText = TranslatedText("Storage Used");
constexpr tLanguageTexts kEmptyText = TranslatedText("Empty");
constexpr tLanguageTexts kFullText = TranslatedText("Full");

using S = tStorageUsedPage;
// clang-format off
constexpr tWindowLayoutRecord kLayout[S::kSlotCount] = {
    //type            slot       up  down left right param font pct  x   y    w   h  caption       help
    {kLayoutTitle,    S::kTitle, -1, -1,  -1,  -1,   0,    11,  0,  0,  0,   0,  0, &kEmptyTitle, nullptr},
    {kLayoutProgress, S::kBar,   -1, -1,  -1,  -1,   0,    11,  0,  5,  6, 148, 39, &kBarText,    nullptr},
    {kLayoutLabel,    S::kEmpty, -1, -1,  -1,  -1,   0,    11,  0,  5, 49,  57, 16, &kEmptyText,  nullptr},
    {kLayoutLabel,    S::kFull,  -1, -1,  -1,  -1,   2,    11,  0, 97, 49,  57, 16, &kFullText,   nullptr},
};
// clang-format on

}  // namespace

std::span<const tWindowLayoutRecord> tStorageUsedPage::LayoutTable() { return kLayout; }

tStorageUsedPage::tStorageUsedPage(const tWindowArgs& args)
    : tWindow(args.key, tWindowRect{0, 0, 160, 67}, 1, args.owner, args.mutex, args.context,
              args.manager, args.language) {}

tRefPtr<tWindow> tStorageUsedPage::Make(const tWindowArgs& args) {
    return MakeRef<tStorageUsedPage>(args);
}

void tStorageUsedPage::CreateControls() {
    // Points the base class at this page's arrays before BuildControls uses them.
    mControls = mControlArray;
    mNeighbours = mNeighbourArray;
    mControlCount = kSlotCount;
    BuildControls(kLayout);
}

void tStorageUsedPage::InitControls() {
    const float fraction = CardStorage().StoreUsedFraction();
    // The fraction becomes a whole percentage, so 0.25 sets the bar to 25. The cast gives null if
    // the slot holds no progress bar, and the value is then dropped.
    if (auto* bar = dynamic_cast<tProgressControl*>(mControls[kBar].get()))
        bar->mPercent = static_cast<int16_t>(RoundFloatToInt(fraction * 100.0f));
    // No control has the focus, and clearing all four neighbours of each slot gives the arrow keys
    // nowhere to move it.
    mFocus = -1;
    for (int16_t slot = 0; slot < kSlotCount; ++slot) SetFocusNeighbours(slot, -1, -1, -1, -1);
}

// Returns -1 when there is no bar, which cannot be mistaken for an empty store at 0.
int16_t tStorageUsedPage::Percent() const {
    const auto* bar = dynamic_cast<const tProgressControl*>(mControls[kBar].get());
    return bar ? bar->mPercent : int16_t{-1};
}
