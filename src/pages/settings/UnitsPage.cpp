/*
 * Lets the user pick display units and the date and time formats from drop-down lists.
 * InitControls loads both records into mUnits and mFormats, hides the lists that do not apply and
 * fills the others with their stored choice selected. Nothing is written back until Close, which
 * reads the selections, saves and commits each record, and then asks for a display refresh. A
 * list's selection index is itself the stored value, so the choice tables and the records must
 * agree.
 */
#include "pages/settings/UnitsPage.h"

#include <span>

#include "base/text/TextCatalogue.h"
#include "graphics/controls/DropDownControl.h"
#include "storage/store/DataStorageClient.h"
#include "windows/groups/GroupManagerClient.h"
#include "windows/registry/WindowManagerProduct.h"

namespace {

constexpr tLanguageTexts kSpeedText = TranslatedText("Speed/Distance");
constexpr tLanguageTexts kTimeText = TranslatedText("Time");
constexpr tLanguageTexts kDateText = TranslatedText("Date");
constexpr tLanguageTexts kHeadingText = TranslatedText("Heading");
constexpr tLanguageTexts kAltitudeText = TranslatedText("Altitude");
constexpr tLanguageTexts kDepthText = TranslatedText("Depth");
constexpr tLanguageTexts kTempText = TranslatedText("Temp");
constexpr tLanguageTexts kObstructionText = TranslatedText("Obstruction Mode");
constexpr tLanguageTexts kPressureText = TranslatedText("Pressure");
constexpr tLanguageTexts kTitleText = TranslatedText("Units of Measure");

// The position in each choice table is what gets stored: "Metric" is saved as 2. Reordering or
// inserting entries would change the meaning of records already saved.
constexpr tTextArray kSpeedChoices[] = {TranslatedText("Statute"), TranslatedText("Nautical"),
                                        TranslatedText("Metric")};
constexpr tTextArray kDepthChoices[] = {TranslatedText("Feet"), TranslatedText("Fathoms"),
                                        TranslatedText("Meters")};
constexpr tTextArray kAltitudeChoices[] = {TranslatedText("Feet"), TranslatedText("Meters")};
constexpr tTextArray kHeadingChoices[] = {TranslatedText("True"), TranslatedText("Magnetic")};
constexpr tTextArray kPressureChoices[] = {TranslatedText("Inches"), TranslatedText("Millibars")};
// Index 0 is the 24 hour format, so a list that is missing when the page closes also counts as 24
// hour.
constexpr tTextArray kTimeChoices[] = {TranslatedText("24 hour"), TranslatedText("12 hour")};
constexpr tTextArray kDateChoices[] = {TranslatedText("MM/DD/YY"), TranslatedText("DD/MM/YY"),
                                       TranslatedText("YY/MM/DD")};

using S = tUnitsPage;
// clang-format off
constexpr tWindowLayoutRecord kLayout[S::kSlotCount] = {
    //type            slot               up                 down               left            right           param font pct x    y    w    h  caption            help
    {kLayoutDropDown, S::kSpeedDistance, S::kPressure,      S::kTime,          S::kSpeedDistance, S::kSpeedDistance, 0, 11, 0,  7,  20, 169, 39, &kSpeedText,       nullptr},
    {kLayoutDropDown, S::kTime,          S::kSpeedDistance, S::kHeading,       S::kTime,       S::kDate,       0,   11,  0,  7,  64,  77, 39, &kTimeText,        nullptr},
    {kLayoutDropDown, S::kDate,          S::kSpeedDistance, S::kAltitude,      S::kTime,       S::kDate,       0,   11,  0, 87,  64,  89, 39, &kDateText,        nullptr},
    {kLayoutDropDown, S::kHeading,       S::kTime,          S::kDepth,         S::kHeading,    S::kAltitude,   0,   11,  0,  7, 108,  85, 39, &kHeadingText,     nullptr},
    {kLayoutDropDown, S::kAltitude,      S::kDate,          S::kTemperature,   S::kHeading,    S::kAltitude,   0,   11,  0, 95, 108,  81, 39, &kAltitudeText,    nullptr},
    {kLayoutDropDown, S::kDepth,         S::kHeading,       S::kPressure,      S::kDepth,      S::kTemperature, 0,  11,  0,  7, 152,  85, 39, &kDepthText,       nullptr},
    {kLayoutDropDown, S::kTemperature,   S::kAltitude,      S::kPressure,      S::kDepth,      S::kTemperature, 0,  11,  0, 95, 152,  81, 39, &kTempText,        nullptr},
    {kLayoutDropDown, S::kObstruction,   S::kDepth,         S::kSpeedDistance, S::kObstruction, S::kObstruction, 0, 11, 0,  7, 196, 169, 39, &kObstructionText, nullptr},
    {kLayoutDropDown, S::kPressure,      S::kDepth,         S::kSpeedDistance, S::kPressure,   S::kPressure,   0,   11,  0,  7, 196, 169, 39, &kPressureText,    nullptr},
    {kLayoutTitle,    S::kTitle,         -1,                -1,                -1,             -1,             0,   11,  0,  0,   0,   0,  0, &kTitleText,       nullptr},
};
// clang-format on

void _Fill(tControl* control, std::span<const tTextArray> choices, int32_t language,
           int32_t selection) {
    // A null control or one of another type is left alone.
    auto* list = dynamic_cast<tDropDownControl*>(control);
    if (!list) return;
    // Items are added without clearing the list first, so it is meant to be filled once, right
    // after it is built.
    for (const tTextArray& choice : choices) list->AddItem(tString(choice[language]));
    // Selected after the items are in, since the index refers to them.
    list->SetSelection(static_cast<int16_t>(selection));
}

}  // namespace

tUnitsPage::tUnitsPage(const tWindowArgs& args)
    : tWindow(args.key, tWindowRect{0, 0, 180, 240}, 1, args.owner, args.mutex, args.context,
              args.manager, args.language) {}

tRefPtr<tWindow> tUnitsPage::Make(const tWindowArgs& args) { return MakeRef<tUnitsPage>(args); }

std::span<const tWindowLayoutRecord> tUnitsPage::LayoutTable() { return kLayout; }

void tUnitsPage::CreateControls() {
    // The base class reaches the controls through these members, and BuildControls needs them set
    // before it runs.
    mControls = mSlots;
    mNeighbours = mRows;
    mControlCount = kSlotCount;
    BuildControls(kLayout);
}

void tUnitsPage::InitControls() {
    LoadUnitsSettings(&mOwner, mUnits);
    LoadDateTimeFormats(&mOwner, &mFormats);
    // Obstruction Mode and Pressure occupy the same rectangle in the layout, so at most one of
    // them may be visible.
    if (tControl* obstruction = ControlAt(kObstruction)) obstruction->mVisible = false;
    const tProductFlags product = ProductFlags();
    // Pressure is offered when the product has sensors or is of kind 4; otherwise the list is
    // hidden and stays empty.
    if (!product.hasSensors && product.kind != 4) {
        if (tControl* pressure = ControlAt(kPressure)) pressure->mVisible = false;
    } else {
        _Fill(ControlAt(kPressure), kPressureChoices, mLanguage, mUnits[kUnitPressure]);
    }
    _Fill(ControlAt(kDate), kDateChoices, mLanguage, mFormats.dateFormat);
    _Fill(ControlAt(kTime), kTimeChoices, mLanguage, mFormats.timeFormat);
    _Fill(ControlAt(kHeading), kHeadingChoices, mLanguage, mUnits[kUnitHeading]);
    _Fill(ControlAt(kSpeedDistance), kSpeedChoices, mLanguage, mUnits[kUnitSpeedDistance]);
    _Fill(ControlAt(kAltitude), kAltitudeChoices, mLanguage, mUnits[kUnitAltitude]);
    _Fill(ControlAt(kDepth), kDepthChoices, mLanguage, mUnits[kUnitDepth]);
    // Hidden and never filled; Close does not read this slot either.
    if (tControl* temperature = ControlAt(kTemperature)) temperature->mVisible = false;
}

// Returns 0, the first choice, when the slot holds no drop-down.
int32_t tUnitsPage::_Selection(int16_t slot) const {
    auto* list = dynamic_cast<tDropDownControl*>(ControlAt(slot));
    return list ? list->GetSelection() : 0;
}

// The layout has only drop-downs and a title, so there is no button to handle.
void tUnitsPage::OnButtonPressed(int16_t) {}

void tUnitsPage::Close() {
    // The selections are read after the base class has closed, which relies on the controls still
    // being there; mSlots owns them for the life of the page.
    tWindow::Close();
    // A hidden, never filled Pressure list reports selection 0.
    mUnits[kUnitPressure] = _Selection(kPressure);
    mUnits[kUnitSpeedDistance] = _Selection(kSpeedDistance);
    mUnits[kUnitAltitude] = _Selection(kAltitude);
    mUnits[kUnitDepth] = _Selection(kDepth);
    mUnits[kUnitHeading] = _Selection(kHeading);
    // The fourth value follows the speed and distance choice, so it must be copied after that one
    // is read: "Nautical" puts 1 in both.
    mUnits[kUnitFourth] = mUnits[kUnitSpeedDistance];
    mFormats.dateFormat = _Selection(kDate);
    mFormats.timeFormat = _Selection(kTime);
    tDataStorageClient store(&mOwner);
    // Each record is saved before its commit, so that the commit covers the new values.
    SaveUnitsSettings(&mOwner, mUnits);
    store.CommitSettingsRecord(kUnitsRecord, 0);
    SaveDateTimeFormats(&mOwner, mFormats);
    store.CommitSettingsRecord(kDateTimeFormatsRecord, 0);
    // Posted last, so that the redraw finds both records already updated.
    tGroupManagerClient(mOwner).PostRefreshDisplay();
}
