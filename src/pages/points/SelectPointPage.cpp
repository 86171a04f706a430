/*
 * Asks where a point should come from and passes the caller's request to the page for that source.
 * Make builds the page under its parent, InitControls fits it to the interface variant, and
 * OnButtonPressed closes it and opens the next page. mRequest travels through unchanged, whichever
 * button is pressed.
 */
#include "pages/points/SelectPointPage.h"

#include "base/text/String.h"
#include "base/text/TextCatalogue.h"
#include "pages/exits/FindExitPage.h"
#include "windows/registry/PageRegistry.h"
#include "windows/registry/WindowManagerClient.h"

namespace {

constexpr tLanguageTexts kAviationText = TranslatedText("Aviation Wpts");
constexpr tLanguageTexts kExitsText = TranslatedText("Highway Exits");
constexpr tLanguageTexts kPlacesText = TranslatedText("Map Places");
constexpr tLanguageTexts kWaypointsText = TranslatedText("My Waypoints");
constexpr tLanguageTexts kTitleText = TranslatedText("Select Point");

using P = tSelectPointPage;
// clang-format off
constexpr tWindowLayoutRecord kLayout[P::kSlotCount] = {
    //type          slot              up                down              left              right             param font pct x   y    w    h  caption          help
    {kLayoutButton, P::kAviation,     P::kHighwayExits, P::kMyWaypoints,  P::kAviation,     P::kAviation,     0,    11,  0, 9, 125, 144, 29, &kAviationText,  nullptr},
    {kLayoutButton, P::kHighwayExits, P::kMapPlaces,    P::kAviation,     P::kHighwayExits, P::kHighwayExits, 0,    11,  0, 8,  89, 144, 29, &kExitsText,     nullptr},
    {kLayoutButton, P::kMapPlaces,    P::kMyWaypoints,  P::kHighwayExits, P::kMapPlaces,    P::kMapPlaces,    0,    11,  0, 8,  53, 144, 29, &kPlacesText,    nullptr},
    {kLayoutButton, P::kMyWaypoints,  P::kAviation,     P::kMapPlaces,    P::kMyWaypoints,  P::kMyWaypoints,  0,    11,  0, 8,  17, 144, 29, &kWaypointsText, nullptr},
    {kLayoutTitle,  P::kTitle,        -1,               -1,               -1,               -1,               0,    11,  0, 0,   0,   0,  0, &kTitleText,     nullptr},
};
// clang-format on

}  // namespace

tSelectPointPage::tSelectPointPage(const tRefPtr<tWindow>& parent, const tPointRequest& request,
                                   uint8_t mapCategoriesFlag)
    : tWindow(parent, kKey, tWindowRect{0, 0, 160, 163}, 1),
      mRequest(request),
      mMapCategoriesFlag(mapCategoriesFlag) {}

void tSelectPointPage::Make(const tRefPtr<tWindow>& parent, const tPointRequest& request,
                            int32_t flag) {
    // Without a parent no page is made, and the caller is not told.
    if (!parent) return;
    // The flag is narrowed to its low eight bits, so 256 would arrive as 0.
    MakeRef<tSelectPointPage>(parent, request, static_cast<uint8_t>(flag));
}

std::span<const tWindowLayoutRecord> tSelectPointPage::LayoutTable() { return kLayout; }

void tSelectPointPage::CreateControls() {
    mControls = mSlots;
    mNeighbours = mRows;
    mControlCount = kSlotCount;
    BuildControls(kLayout);
}

void tSelectPointPage::InitControls() {
    tInterfaceModes modes;
    tWindowManagerClient::LoadInterfaceModes(&modes);
    // The aviation variant keeps all four buttons and the full height; other variants lose the
    // top-placed slot, "Aviation Wpts", which is the lowest on the screen.
    if (modes.variant == kAviationVariant) return;
    tControl* aviation = ControlAt(kAviation);
    tControl* exits = ControlAt(kHighwayExits);
    if (!aviation || !exits) return;
    aviation->mVisible = false;
    // The window ends as far below "Highway Exits" as it did below "Aviation Wpts".
    mBottom = static_cast<int16_t>(mBottom - (aviation->GetRect().bottom - exits->GetRect().bottom));
    // The height follows from the new bottom edge, both edges included. The table puts the two
    // buttons at y 125 and 89 with equal heights, so the window becomes 36 shorter.
    mH = static_cast<int16_t>(mBottom - mY + 1);
    mW = static_cast<int16_t>(mRight - mX + 1);
}

void tSelectPointPage::OnButtonPressed(int16_t slot) {
    Close();
    const tRefPtr<tWindow> self(this);
    const tPageRegistry::tMakers makers = PageRegistry().Makers();
    switch (slot) {
        case kMyWaypoints:
            // Makers may be unset, so each is tested before its call; an unset one opens nothing.
            // Here this page is passed as the parent.
            if (makers.findByWaypoints) makers.findByWaypoints(self, mRequest);
            return;
        case kMapPlaces:
            // The next page hangs from this page's parent instead, which must still exist. This is
            // the one branch that uses mMapCategoriesFlag.
            if (makers.mapPlaces && Parent()) makers.mapPlaces(Parent(), mRequest, mMapCategoriesFlag);
            return;
        case kHighwayExits:
            // The exit page is constructed directly, without a maker from the registry.
            if (Parent()) MakeRef<tFindExitPage>(Parent(), mRequest);
            return;
        case kAviation:
            // The category is fixed, and false tells the maker that the empty subcategory is not
            // to be used.
            if (makers.findBy) makers.findBy(self, tString("Aviation"), tString(), false, mRequest);
            return;
        default:
            return;
    }
}
