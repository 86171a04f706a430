/*
 * Shows one map window's drawing settings as drop-downs and check boxes and stores them as soon as
 * one is altered. InitControls and the storage event share one path through OnEvent: Fill loads
 * the records, keeps three of them in mChoice, mOptions and mSettings, and sets the controls.
 * OnControlChanged goes the other way, reading the controls into those members and saving them for
 * one window or both. Fill must run first, because it sets mMapWindow, which names the window to
 * save to, and mChartNames, which turns a Map Choice entry back into a file name.
 */
#include "pages/mapsetup/MapDataPage.h"

#include "base/text/Char16.h"
#include "base/text/TextCatalogue.h"
#include "graphics/controls/CheckBoxControl.h"
#include "graphics/controls/DropDownControl.h"
#include "pages/mapsetup/ChartTitle.h"
#include "pages/mapsetup/MapSetupLinks.h"
#include "plotter/view/MapViewState.h"
#include "storage/devices/CardFileKind.h"
#include "storage/flash/FlashClient.h"
#include "windows/groups/GroupManagerClient.h"
#include "windows/registry/WindowManagerTexts.h"

namespace {

// kLayout holds the addresses of these texts, so they must stay objects of static storage
// duration.
constexpr tLanguageTexts kDetailText = TranslatedText("Earth Map Detail");
constexpr tLanguageTexts kPopupText = TranslatedText("Popup Information");
constexpr tLanguageTexts kPopupHelp = TranslatedText(
    "Show information about the selected map feature in a box overlaid on the map.");
constexpr tLanguageTexts kBoundariesText = TranslatedText("Draw Boundaries");
constexpr tLanguageTexts kBoundariesHelp =
    TranslatedText("Draw lines around all available maps to find them easily.");
constexpr tLanguageTexts kLandFillText = TranslatedText("Fill Land With Gray");
constexpr tLanguageTexts kLandFillHelp =
    TranslatedText("Fill the land with gray instead of the water and leave the water white.");
constexpr tLanguageTexts kRangeRingsText = TranslatedText("Range Rings");
constexpr tLanguageTexts kRangeRingsHelp =
    TranslatedText("Show rings of equal distance from your position.");
constexpr tLanguageTexts kGridText = TranslatedText("Lat/Lon Grid Lines");
constexpr tLanguageTexts kGridHelp =
    TranslatedText("Show latitude and longitude grid lines on the map.");
constexpr tLanguageTexts kChoiceText = TranslatedText("Map Choice");
constexpr tLanguageTexts kChoiceHelp = TranslatedText(
    "Choose the SeaChart map to be displayed, or select None to draw Qv7 maps only.");
constexpr tLanguageTexts kTitleText = TranslatedText("Map Data");

using P = tMapDataPage;
// Focus runs down the slots and wraps.
// clang-format off
constexpr tWindowLayoutRecord kLayout[P::kSlotCount] = {
    //type             slot            up              down            left            right           param font pct  x    y    w    h  caption            help
    {kLayoutDropDown,  P::kDetail,     P::kMapChoice,  P::kPopup,      P::kDetail,     P::kDetail,     0,    11,  0,   4,  20, 173,  39, &kDetailText,      nullptr},
    {kLayoutCheckBox,  P::kPopup,      P::kDetail,     P::kBoundaries, P::kPopup,      P::kPopup,      0,    11,  0,   4,  64, 169,  17, &kPopupText,       &kPopupHelp},
    {kLayoutCheckBox,  P::kBoundaries, P::kPopup,      P::kLandFill,   P::kBoundaries, P::kBoundaries, 0,    11,  0,   4,  88, 173,  17, &kBoundariesText,  &kBoundariesHelp},
    {kLayoutCheckBox,  P::kLandFill,   P::kBoundaries, P::kRangeRings, P::kLandFill,   P::kLandFill,   0,    11,  0,   4, 112, 173,  17, &kLandFillText,    &kLandFillHelp},
    {kLayoutCheckBox,  P::kRangeRings, P::kLandFill,   P::kGrid,       P::kRangeRings, P::kRangeRings, 0,    11,  0,   4, 136, 169,  19, &kRangeRingsText,  &kRangeRingsHelp},
    {kLayoutCheckBox,  P::kGrid,       P::kRangeRings, P::kMapChoice,  P::kGrid,       P::kGrid,       0,    11,  0,   4, 160, 169,  17, &kGridText,        &kGridHelp},
    {kLayoutDropDown,  P::kMapChoice,  P::kGrid,       P::kDetail,     P::kMapChoice,  P::kMapChoice,  0,    11,  0,   4, 184, 173,  39, &kChoiceText,      &kChoiceHelp},
    {kLayoutTitle,     P::kTitle,      -1,             -1,             -1,             -1,             0,    11,  0,   0,   0,   0,   0, &kTitleText,       nullptr},
};
// clang-format on

// The detail levels stay English in every language.
constexpr tUiText kDetailLevels[] = {NeutralText("Off"), NeutralText("Low"), NeutralText("Medium"),
                                     NeutralText("High")};
// The unit's own maps are named by their brand in every language.
constexpr tUiText kTessarilMaps = NeutralText("Tessaril");
constexpr tUiText kVexorMaps = NeutralText("Vexor");
// Unlike the two names above, this one is translated, because it is a plain word.
constexpr tUiText kNoOwnMaps = TranslatedText("None");
// The two values this page writes to mChoice.mapKind. On reading, a kind other than 3 selects
// entry 0 of Map Choice.
constexpr int32_t kChartMapKind = 3;
constexpr int32_t kOwnMapKind = 0;
constexpr int32_t kEvents[] = {P::kStorageEvent};

// The first Map Choice entry names the unit's own maps by the brand.
tString _OwnMapsName(int32_t productKind, int32_t language) {
    switch (productKind) {
        case 0:
            return UiText(kTessarilMaps, language);
        case 1:
            return UiText(kVexorMaps, language);
        default:
            return UiText(kNoOwnMaps, language);
    }
}

// A title is shown when it has at least two characters and its second is printable ASCII.
bool _TitleUsable(const tString& title) {
    // The length test comes first so that At(1) stays inside the string. "A" is refused here; "Ab"
    // goes on, and its 'b' (0x62) in glyph set 0 lies within 0x20 to 0x7E, so it passes.
    if (title.Length() < 2) return false;
    const uint16_t second = title.At(1);
    const uint8_t code = tChar16::Code(second);
    return tChar16::GlyphSet(second) == 0 && code >= 0x20 && code <= 0x7E;
}

// The name a chart is listed by when it has no title: the file's own name, not the host folder
// path under which the map folder's files are catalogued.
tString _ListedFileName(const tString& name) {
    // The search runs from the end, so the last slash counts: "maps/bay.cht" is listed as
    // "bay.cht". A name without a slash leaves the loop and is returned whole.
    for (int32_t i = name.Length() - 1; i >= 0; --i) {
        if (name.At(i) != tChar16::Make('/')) continue;
        tString file;
        name.Mid(&file, i + 1, name.Length() - 1);
        return file;
    }
    return name;
}

}  // namespace

tMapDataPage::tMapDataPage(const tWindowArgs& args)
    : tWindow(args.key, tWindowRect{0, 0, 180, 231}, 1, args.owner, args.mutex, args.context,
              args.manager, args.language) {
    // The base class is given a pointer to kEvents, not a copy, so the array has to outlive the
    // page; being a namespace constant, it does.
    mEventList = kEvents;
    mEventCount = static_cast<int16_t>(std::size(kEvents));
}

tRefPtr<tWindow> tMapDataPage::Make(const tWindowArgs& args) {
    return MakeRef<tMapDataPage>(args);
}

std::span<const tWindowLayoutRecord> tMapDataPage::LayoutTable() { return kLayout; }

// The base class works on the page's own arrays through these pointers. They are set before
// BuildControls, which is handed nothing but the layout table. The table's slot numbers must match
// the tSlot values used to index mSlots elsewhere.
void tMapDataPage::CreateControls() {
    mControls = mSlots;
    mNeighbours = mRows;
    mControlCount = kSlotCount;
    BuildControls(kLayout);
}

// Opening the page takes the same path as a storage change, so the first fill and later refreshes
// cannot drift apart.
void tMapDataPage::InitControls() { OnEvent(kStorageEvent); }

void tMapDataPage::OnEvent(int32_t event) {
    if (event != kStorageEvent) return;
    Fill();
    RequestRedraw();
}

// An empty slot or one holding another kind of control reads as off, since dynamic_cast then gives
// null.
bool tMapDataPage::_Checked(int16_t slot) const {
    const auto* box = dynamic_cast<const tCheckBoxControl*>(mSlots[slot].get());
    return box && box->mChecked;
}

void tMapDataPage::_SetChecked(int16_t slot, bool on) {
    if (auto* box = dynamic_cast<tCheckBoxControl*>(mSlots[slot].get())) box->mChecked = on;
}

void tMapDataPage::Fill() {
    // The window is looked up at each fill and then kept. OnControlChanged saves to this stored
    // number, so values loaded from one window are not written to the other merely because the
    // current window has changed since.
    mMapWindow = MapSetupLinks().CurrentMapWindow();
    LoadMapDataChoice(&mOwner, mMapWindow, &mChoice);
    LoadMapObjectOptions(&mOwner, mMapWindow, &mOptions);
    tMapViewState view;
    LoadMapViewState(&mOwner, mMapWindow, &view);
    LoadMapWindowSettings(&mOwner, mMapWindow, &mSettings);

    if (auto* detail = dynamic_cast<tDropDownControl*>(mSlots[kDetail].get())) {
        detail->Clear();
        // The items are added in level order, so the index of an item is the stored detail value:
        // "Medium" is item 2 and is saved as 2.
        for (const tUiText& level : kDetailLevels) detail->AddItem(UiText(level, mLanguage));
        detail->SetSelection(static_cast<int16_t>(mChoice.earthMapDetail));
    }
    _SetChecked(kPopup, view.showItemLabels);
    _SetChecked(kBoundaries, mChoice.drawBoundaries);
    _SetChecked(kLandFill, mChoice.landGray);
    _SetChecked(kRangeRings, mSettings.rangeRings);
    _SetChecked(kGrid, mOptions.options[kShowGrid]);
    _FillChoices();
}

// Rebuilds the list and mChartNames in step, so that entry n of the list belongs to
// mChartNames[n]. An AddItem without its push_back, or the reverse, would make OnControlChanged
// store the wrong chart.
void tMapDataPage::_FillChoices() {
    auto* list = dynamic_cast<tDropDownControl*>(mSlots[kMapChoice].get());
    if (!list) return;
    list->Clear();
    // An empty name takes index 0, which belongs to the unit's own maps; the first chart therefore
    // gets index 1.
    mChartNames.assign(1, tString());
    list->AddItem(_OwnMapsName(MapSetupLinks().ProductKind(), mLanguage));
    int32_t matched = -1;
    tFlashClient flash;
    int16_t count = 0;
    flash.GetFileCount(count);
    // The placeholder counts towards the limit, so at most 5119 charts follow it. That also keeps
    // each entry number within the int16_t passed to SetSelection.
    for (int16_t n = 0; n < count && static_cast<int32_t>(mChartNames.size()) < kMaxChoices;
         ++n) {
        tFileInfo file;
        // Files whose information cannot be read, or whose id is negative, are passed over without
        // ending the scan, so n can run ahead of the entry number.
        if (flash.GetFileInfo(n, file) != 0 || file.fileId < 0) continue;
        if (file.kind != kCardFileVectorChart) continue;
        tString title;
        const bool opened = ReadChartTitle(file.fileId, IsCellIndexedChartName(file.name), &title);
        list->AddItem(opened && _TitleUsable(title) ? title : _ListedFileName(file.name));
        // The size before push_back is the index this chart is about to get. With two charts
        // already listed the size is 3, and this one becomes entry 3. If the same name occurs
        // twice, the later entry wins.
        if (file.name == mChoice.chartName) matched = static_cast<int32_t>(mChartNames.size());
        // The full catalogued name is kept, not the title or the shortened name on show, because
        // this is what is compared with and stored in chartName.
        mChartNames.push_back(file.name);
    }
    int32_t selection = 0;
    // A stored chart that is not on the list falls back to the first chart, and to entry 0 when
    // there are no charts. With charts at 1 to 3 and no match, entry 1 is shown. mChoice stays as
    // loaded until the next control change stores the entry on show.
    if (mChoice.mapKind == kChartMapKind) {
        if (matched > 0)
            selection = matched;
        else if (mChartNames.size() > 1)
            selection = 1;
    }
    list->SetSelection(static_cast<int16_t>(selection));
}

// The slot number is ignored: whichever control changed, the whole page is read back and stored.
void tMapDataPage::OnControlChanged(int16_t) {
    tMapViewState view;
    // The view state is not kept as a member. It is loaded afresh so that saving it alters
    // showItemLabels and carries the other fields over as they are now.
    LoadMapViewState(&mOwner, mMapWindow, &view);
    const bool popup = _Checked(kPopup);
    if (auto* detail = dynamic_cast<tDropDownControl*>(mSlots[kDetail].get()))
        mChoice.earthMapDetail = detail->GetSelection();
    mChoice.drawBoundaries = _Checked(kBoundaries);
    mChoice.landGray = _Checked(kLandFill);
    mSettings.rangeRings = _Checked(kRangeRings);
    mOptions.options[kShowGrid] = _Checked(kGrid);
    // The old chart and kind are noted before the list is read, so the end of the method can tell
    // whether a rescan is needed.
    const tString previousName = mChoice.chartName;
    const int32_t previousKind = mChoice.mapKind;

    const auto* list = dynamic_cast<const tDropDownControl*>(mSlots[kMapChoice].get());
    const int32_t entry = list ? list->GetSelection() : 0;
    // Entry 0 and numbers outside the list mean the unit's own maps. In that case chartName keeps
    // its last value and just the kind changes.
    if (entry > 0 && entry < static_cast<int32_t>(mChartNames.size())) {
        mChoice.mapKind = kChartMapKind;
        mChoice.chartName = mChartNames[static_cast<size_t>(entry)];
    } else {
        mChoice.mapKind = kOwnMapKind;
    }

    bool linked = false;
    LoadMapsLinked(&mOwner, &linked);
    if (!linked) {
        // Even unlinked windows share the chart: choosing one also gives the other window its name
        // and kind, while that window's detail, boundaries and land fill stay its own. Going back
        // to the unit's own maps affects this window alone.
        if (mChoice.mapKind == kChartMapKind) {
            const int16_t other = mMapWindow == 0 ? 1 : 0;
            tMapDataChoice otherChoice;
            LoadMapDataChoice(&mOwner, other, &otherChoice);
            otherChoice.chartName = mChoice.chartName;
            otherChoice.mapKind = mChoice.mapKind;
            SaveMapDataChoice(&mOwner, other, otherChoice);
        }
        SaveMapDataChoice(&mOwner, mMapWindow, mChoice);
        SaveMapObjectOptions(&mOwner, mMapWindow, mOptions);
        view.showItemLabels = popup;
        SaveMapViewState(&mOwner, mMapWindow, view, false);
        CommitMapViewState(&mOwner, mMapWindow);
        SaveMapWindowSettings(&mOwner, mMapWindow, mSettings);
    } else {
        // mChoice goes to both windows whole. The other three records are loaded, altered in one
        // field and saved, so that settings not offered on this page can still differ between the
        // windows.
        for (int16_t window = 0; window < 2; ++window) {
            SaveMapDataChoice(&mOwner, window, mChoice);
            tMapViewState state;
            LoadMapViewState(&mOwner, window, &state);
            state.showItemLabels = popup;
            SaveMapViewState(&mOwner, window, state, false);
            CommitMapViewState(&mOwner, window);
            tMapObjectOptions options;
            LoadMapObjectOptions(&mOwner, window, &options);
            options.options[kShowGrid] = mOptions.options[kShowGrid];
            SaveMapObjectOptions(&mOwner, window, options);
            tMapWindowSettings settings;
            LoadMapWindowSettings(&mOwner, window, &settings);
            settings.rangeRings = mSettings.rangeRings;
            SaveMapWindowSettings(&mOwner, window, settings);
        }
    }
    // The request follows the saves, so the new choice is already stored when it is posted.
    // Changing a check box or the detail level alone posts nothing.
    if (mChoice.chartName != previousName || mChoice.mapKind != previousKind)
        MapSetupLinks().RescanMaps();
}

void tMapDataPage::Close() {
    // The refresh is posted before the base class closes the window, and is skipped if a close had
    // already been requested.
    if (!mCloseRequested) tGroupManagerClient(mOwner).PostRefreshDisplay();
    tWindow::Close();
}
