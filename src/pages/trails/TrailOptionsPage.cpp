/*
 * Copies the recording options and one map display flag into controls when the page opens, and
 * back to the settings when it closes. Distances are kept in nautical miles and converted only at
 * the controls, through one factor table for both directions. The criteria list decides which of
 * two overlapping entries is seen, and InitControls calls OnControlChanged itself to set the first
 * state. InitControls must have loaded the options before Close runs, because Close changes the
 * loaded copies and saves them whole.
 */
#include "pages/trails/TrailOptionsPage.h"

#include <algorithm>

#include "base/text/Languages.h"
#include "base/text/TextCatalogue.h"
#include "events/generator/EventGenerator.h"
#include "graphics/controls/CheckBoxControl.h"
#include "graphics/controls/DropDownControl.h"
#include "graphics/controls/NumberEntryControl.h"
#include "pages/trails/TrailPageLinks.h"
#include "storage/store/DataStorageClient.h"
#include "windows/groups/GroupManagerClient.h"
#include "windows/registry/WindowManagerTexts.h"

namespace {

constexpr tLanguageTexts kMilesText = TranslatedText("mi");
constexpr tLanguageTexts kUpdateTrailText = TranslatedText("Update Trail");
constexpr tLanguageTexts kCriteriaText = TranslatedText("Update Criteria");
constexpr tLanguageTexts kFlashText = TranslatedText("Flash Trails");
constexpr tLanguageTexts kSecondsText = TranslatedText("sec");
constexpr tLanguageTexts kDistanceText = TranslatedText("Update Dist");
constexpr tLanguageTexts kRateText = TranslatedText("Update Rate");
constexpr tLanguageTexts kTitleText = TranslatedText("Trail Options");

using P = tTrailOptionsPage;
// clang-format off
constexpr tWindowLayoutRecord kLayout[P::kSlotCount] = {
    //type               slot              up               down             left             right            param font pct x    y    w    h  caption            help
    {kLayoutLabel,       P::kDistanceUnit, P::kUpdateTrail, P::kUpdateTrail, P::kUpdateTrail, P::kUpdateTrail, 0,   11,  0, 149, 133,  26, 16, &kMilesText,       nullptr},
    {kLayoutCheckBox,    P::kUpdateTrail,  P::kDistance,    P::kFlashTrails, P::kUpdateTrail, P::kUpdateTrail, 0,   11,  0,   5,  21, 114, 16, &kUpdateTrailText, nullptr},
    {kLayoutDropDown,    P::kCriteria,     P::kFlashTrails, P::kRate,        P::kCriteria,    P::kCriteria,    0,   11,  0,   5,  69, 170, 39, &kCriteriaText,    nullptr},
    {kLayoutCheckBox,    P::kFlashTrails,  P::kUpdateTrail, P::kCriteria,    P::kFlashTrails, P::kFlashTrails, 0,   11,  0,   5,  45, 114, 16, &kFlashText,       nullptr},
    {kLayoutLabel,       P::kSeconds,      P::kUpdateTrail, P::kUpdateTrail, P::kUpdateTrail, P::kUpdateTrail, 0,   11,  0, 149, 133,  26, 20, &kSecondsText,     nullptr},
    {kLayoutNumberEntry, P::kDistance,     P::kRate,        P::kUpdateTrail, P::kDistance,    P::kDistance,    0,   11,  0,   5, 117, 139, 39, &kDistanceText,    nullptr},
    {kLayoutNumberEntry, P::kRate,         P::kCriteria,    P::kDistance,    P::kRate,        P::kRate,        0,   11,  0,   5, 117, 138, 39, &kRateText,        nullptr},
    {kLayoutTitle,       P::kTitle,        -1,              -1,              -1,              -1,              0,   11,  0,   0,   0,   0,  0, &kTitleText,       nullptr},
};
// clang-format on

constexpr tUiText kCriteriaChoices[] = {TranslatedText("Auto"), TranslatedText("Time"),
                                        TranslatedText("Distance")};
// Indexed by distance unit in the same order as kDistanceFactors; a change to one table needs the
// same change in the other.
constexpr tUiText kUnitTexts[] = {TranslatedText("mi"), TranslatedText("nm"), TranslatedText("km")};
// Units per nautical mile, so multiplying turns a stored distance into the user's unit and
// dividing turns it back. 2 nautical miles are shown as 3.704 km.
constexpr double kDistanceFactors[] = {1.15077944802, 1.0, 1.8519999999942989};

// Map windows are numbered from 0, so Close visits 0 and 1.
constexpr int32_t kMapWindows = 2;
// Flag 5 of the map display options makes the map windows flash the trails.
constexpr int32_t kFlashTrailsOption = kTrailsOnSecondPicture;

// Keeps a unit number from the settings inside the three-entry tables: 5 is treated as 2 and -1 as
// 0.
int32_t _UnitIndex(int32_t unit) { return std::clamp(unit, 0, 2); }

}  // namespace

double tTrailOptionsPage::DistanceFactor(int32_t unit) {
    return kDistanceFactors[_UnitIndex(unit)];
}

std::span<const tWindowLayoutRecord> tTrailOptionsPage::LayoutTable() { return kLayout; }

tTrailOptionsPage::tTrailOptionsPage(const tRefPtr<tWindow>& parent)
    : tWindow(parent, kKey, tWindowRect{0, 0, 180, 240}, 1) {}

void tTrailOptionsPage::CreateControls() {
    mControls = mSlots;
    mNeighbours = mRows;
    mControlCount = kSlotCount;
    BuildControls(kLayout);
}

void tTrailOptionsPage::InitControls() {
    // The units come first because the distance entry and its label below depend on mUnits[0].
    LoadUnitsSettings(&mOwner, mUnits);
    TrailPageLinks().LoadTrailOptions(&mOwner, &mOptions);
    if (auto* box = dynamic_cast<tCheckBoxControl*>(mSlots[kUpdateTrail].get()))
        box->mChecked = mOptions.recordingOn;
    if (auto* drop = dynamic_cast<tDropDownControl*>(mSlots[kCriteria].get())) {
        drop->Clear();
        // The items are added in the order of tCriteria, so the position in the list is itself the
        // recording mode. Close stores the selection without translating it.
        for (const tUiText& choice : kCriteriaChoices) drop->AddItem(UiText(choice, mLanguage));
        // A stored mode outside the list is pulled to its nearest end, so 7 selects "Distance".
        drop->SetSelection(static_cast<int16_t>(std::clamp(mOptions.recordingMode, 0, 2)));
    }
    if (auto* rate = dynamic_cast<tNumberEntryControl*>(mSlots[kRate].get())) {
        // The rate is taken as it stands, in the seconds its label names, and needs no conversion.
        rate->SetRange(0, 9999, 0, false);
        rate->SetIntValue(mOptions.timeInterval);
    }
    if (auto* distance = dynamic_cast<tNumberEntryControl*>(mSlots[kDistance].get())) {
        distance->SetRange(0, 99, 2, false);
        distance->SetFloatValue(
            static_cast<float>(mOptions.distanceInterval * DistanceFactor(mUnits[0])));
    }
    if (mSlots[kDistanceUnit])
        mSlots[kDistanceUnit]->SetText(UiText(kUnitTexts[_UnitIndex(mUnits[0])], mLanguage));
    int32_t window = 0;
    {
        // Only the window number is copied under the lock; loading the options afterwards does not
        // hold up other users of the generator.
        tMutexLock lock(EventGenerator().Mutex());
        window = EventGenerator().mActiveMapWindow;
    }
    // The tick shows the flag of the active map window alone, though Close writes it to both
    // windows.
    LoadMapObjectOptions(&mOwner, window, &mMapOptions);
    if (auto* box = dynamic_cast<tCheckBoxControl*>(mSlots[kFlashTrails].get()))
        box->mChecked = mMapOptions.options[kFlashTrailsOption];
    // Brings the entries in line with the loaded criteria, as the layout itself does not choose
    // between them.
    OnControlChanged(kCriteria);
}

void tTrailOptionsPage::OnControlChanged(int16_t slot) {
    if (slot != kCriteria) return;
    const auto* drop = dynamic_cast<const tDropDownControl*>(mSlots[kCriteria].get());
    // Without the list the page behaves as for "Auto", which hides both entries and their unit
    // labels.
    const int16_t criteria = drop ? drop->GetSelection() : int16_t{kAuto};
    const auto show = [&](int16_t which, bool visible) {
        if (mSlots[which]) mSlots[which]->mVisible = visible;
    };
    // Rate and distance occupy the same place in the layout, as do "sec" and the distance unit. At
    // most one pair may be visible, or they would be drawn over each other.
    show(kRate, criteria == kTime);
    show(kSeconds, criteria == kTime);
    show(kDistance, criteria == kByDistance);
    show(kDistanceUnit, criteria == kByDistance);
    Invalidate();
}

void tTrailOptionsPage::Close() {
    // Stops a repeated call from saving everything a second time.
    if (mCloseRequested) return;
    tWindow::Close();
    // A control that is missing leaves the loaded value in mOptions, so saving the whole record
    // does not lose it.
    if (const auto* box = dynamic_cast<const tCheckBoxControl*>(mSlots[kUpdateTrail].get()))
        mOptions.recordingOn = box->mChecked;
    if (const auto* drop = dynamic_cast<const tDropDownControl*>(mSlots[kCriteria].get()))
        mOptions.recordingMode = drop->GetSelection();
    // Rate and distance are both read even when hidden. Changing to "Auto" therefore keeps the two
    // values for a later change back.
    if (const auto* rate = dynamic_cast<const tNumberEntryControl*>(mSlots[kRate].get()))
        mOptions.timeInterval = rate->GetIntValue();
    if (const auto* distance = dynamic_cast<const tNumberEntryControl*>(mSlots[kDistance].get()))
        mOptions.distanceInterval = distance->GetFloatValue() / DistanceFactor(mUnits[0]);
    TrailPageLinks().SaveTrailOptions(&mOwner, mOptions);
    int32_t record = kTrailOptionsRecord;
    // The commit follows the save, so that it covers the values just written.
    tDataStorageClient(&mOwner).CommitSettingsRecord(record, 0);
    // Each map window keeps its own display choices; only its flashing flag follows the page.
    bool flash = mMapOptions.options[kFlashTrailsOption];
    // The flag read at opening stands in if the box is missing.
    if (const auto* box = dynamic_cast<const tCheckBoxControl*>(mSlots[kFlashTrails].get()))
        flash = box->mChecked;
    for (int32_t window = 0; window < kMapWindows; ++window) {
        tMapObjectOptions options;
        // Each window's options are read afresh, changed in one flag and written back. Saving
        // mMapOptions to both would copy the active window's other choices to its neighbour.
        LoadMapObjectOptions(&mOwner, window, &options);
        options.options[kFlashTrailsOption] = flash;
        SaveMapObjectOptions(&mOwner, window, options);
    }
    // Comes last, so that the redraw finds the flags of both windows already stored.
    tGroupManagerClient(mOwner).PostRefreshDisplay();
}
