/*
 * Edits three alarms, each a check box with a distance, whose stored distances are in nautical
 * miles. InitControls loads the settings and shows them in the user's unit; editing alone writes
 * nothing. Close runs _Apply, which reads the controls, converts back and saves. mUnits is filled
 * in InitControls and used again in _Apply, so both directions use the same factor. mAnchorTouched
 * carries one extra fact from the editing to the close: whether the anchor box was changed.
 */
#include "pages/gps/GpsAlarmsPage.h"

#include <algorithm>

#include "base/text/TextCatalogue.h"
#include "events/generator/EventGeneratorClient.h"
#include "events/generator/EventGeneratorSettings.h"
#include "graphics/controls/CheckBoxControl.h"
#include "graphics/controls/NumberEntryControl.h"
#include "pages/gps/GpsPageServices.h"
#include "storage/store/DataStorageClient.h"

namespace {

constexpr tLanguageTexts kArrivalOnText = TranslatedText("Arrival Alarm");
constexpr tLanguageTexts kArrivalText = TranslatedText("Arrival");
constexpr tLanguageTexts kOffCourseOnText = TranslatedText("Off Course Alarm");
constexpr tLanguageTexts kOffCourseText = TranslatedText("Off Course");
constexpr tLanguageTexts kAnchorOnText = TranslatedText("Anchor Alarm");
constexpr tLanguageTexts kAnchorText = TranslatedText("Anchor");
constexpr tLanguageTexts kEmptyText = NeutralText("");
constexpr tLanguageTexts kMilesText = TranslatedText("mi");

using P = tGpsAlarmsPage;
// clang-format off
constexpr tWindowLayoutRecord kLayout[P::kSlotCount] = {
    //type              slot               up               down             left right param font pct x    y    w    h   caption             help
    {kLayoutCheckBox,    P::kArrivalOn,     P::kAnchor,      P::kArrival,     -1, -1, 0,    11,  0,   9,  13, 166, 16, &kArrivalOnText,   nullptr},
    {kLayoutNumberEntry, P::kArrival,       P::kArrivalOn,   P::kOffCourseOn, -1, -1, 0,    11,  0,   9,  33, 134, 39, &kArrivalText,     nullptr},
    {kLayoutCheckBox,    P::kOffCourseOn,   P::kArrival,     P::kOffCourse,   -1, -1, 0,    11,  0,   9,  93, 166, 16, &kOffCourseOnText, nullptr},
    {kLayoutNumberEntry, P::kOffCourse,     P::kOffCourseOn, P::kAnchorOn,    -1, -1, 0,    11,  0,   9, 113, 134, 39, &kOffCourseText,   nullptr},
    {kLayoutCheckBox,    P::kAnchorOn,      P::kOffCourse,   P::kAnchor,      -1, -1, 0,    11,  0,   9, 173, 166, 16, &kAnchorOnText,    nullptr},
    {kLayoutNumberEntry, P::kAnchor,        P::kAnchorOn,    P::kArrivalOn,   -1, -1, 0,    11,  0,   9, 193, 134, 39, &kAnchorText,      nullptr},
    {kLayoutTitle,       P::kTitle,         -1,              -1,              -1, -1, 0,    11,  0,   0,   0,   0,  0, &kEmptyText,       nullptr},
    {kLayoutLabel,       P::kArrivalUnit,   -1,              -1,              -1, -1, 0,    11,  0, 145,  57,  26, 16, &kMilesText,       nullptr},
    {kLayoutLabel,       P::kOffCourseUnit, -1,              -1,              -1, -1, 0,    11,  0, 145, 137,  26, 16, &kMilesText,       nullptr},
    {kLayoutLabel,       P::kAnchorUnit,    -1,              -1,              -1, -1, 0,    11,  0, 145, 217,  26, 16, &kMilesText,       nullptr},
};
// clang-format on

// Statute miles, nautical miles, kilometres per nautical mile, by speed/distance choice.
constexpr double kFactors[] = {1.15077944802, 1.0, 1.852};
// Parallel to kFactors: an index must mean the same unit in both tables.
constexpr tTextArray kLargeUnits[] = {TranslatedText("mi"), TranslatedText("nm"), TranslatedText("km")};
// Both limits are in the displayed unit, not in nautical miles. The upper one is applied when a
// distance is shown, the lower one when it is saved.
constexpr double kLeast = 0.01;
constexpr double kMost = 9.0;

// Keeps a settings value outside 0 to 2 from reading past the unit tables. It falls back to
// statute miles, so 3 or -1 gives the factor 1.15.
int32_t _UnitIndex(int32_t unit) { return unit >= 0 && unit < 3 ? unit : 0; }

}  // namespace

tGpsAlarmsPage::tGpsAlarmsPage(const tWindowArgs& args)
    : tWindow(args.key, tWindowRect{0, 0, 180, 240}, 0, args.owner, args.mutex, args.context,
              args.manager, args.language) {}

tRefPtr<tWindow> tGpsAlarmsPage::Make(const tWindowArgs& args) {
    return MakeRef<tGpsAlarmsPage>(args);
}

std::span<const tWindowLayoutRecord> tGpsAlarmsPage::LayoutTable() { return kLayout; }

double tGpsAlarmsPage::DistanceFactor(int32_t unit) { return kFactors[_UnitIndex(unit)]; }

void tGpsAlarmsPage::CreateControls() {
    mControls = mSlots;
    mNeighbours = mRows;
    mControlCount = kSlotCount;
    BuildControls(kLayout);
}

bool tGpsAlarmsPage::_Checked(int16_t slot) const {
    auto* box = dynamic_cast<tCheckBoxControl*>(mSlots[slot].get());
    return box && box->mChecked;
}

double tGpsAlarmsPage::_Value(int16_t slot) const {
    auto* entry = dynamic_cast<tNumberEntryControl*>(mSlots[slot].get());
    return entry ? entry->GetFloatValue() : 0.0;
}

void tGpsAlarmsPage::InitControls() {
    LoadUnitsSettings(&mOwner, mUnits);
    tGpsAlarmSettings settings;
    tEventGeneratorClient(&mOwner).LoadGpsAlarmSettings(&settings);
    const double factor = DistanceFactor(mUnits[0]);
    const struct {
        int16_t check, entry, unit;
        bool on;
        double distance;
    } rows[] = {
        {kArrivalOn, kArrival, kArrivalUnit, settings.arrivalOn, settings.arrivalDistance},
        {kOffCourseOn, kOffCourse, kOffCourseUnit, settings.offCourseOn, settings.offCourseLimit},
        {kAnchorOn, kAnchor, kAnchorUnit, settings.anchorOn, settings.anchorRadius},
    };
    for (const auto& row : rows) {
        if (auto* box = dynamic_cast<tCheckBoxControl*>(mSlots[row.check].get()))
            box->mChecked = row.on;
        if (auto* entry = dynamic_cast<tNumberEntryControl*>(mSlots[row.entry].get())) {
            entry->SetRange(0, 9, 2, false);
            // Half a nautical mile in kilometres is set as 0.926. A stored 10 nautical miles would
            // be 18.52, so it is set as 9, and closing the page unchanged then saves 9 / 1.852,
            // about 4.86 nautical miles.
            entry->SetFloatValue(static_cast<float>(std::min(row.distance * factor, kMost)));
        }
        if (tControl* label = ControlAt(row.unit))
            label->SetText(tString(kLargeUnits[_UnitIndex(mUnits[0])][mLanguage]));
    }
}

void tGpsAlarmsPage::OnControlChanged(int16_t slot) {
    // A change in either direction counts, so switching the alarm off and on again also sets a new
    // anchor, while an alarm left alone keeps its old one.
    if (slot == kAnchorOn) mAnchorTouched = true;
}

void tGpsAlarmsPage::Close() {
    // A call after the close was requested ends here, so the settings are not saved and the anchor
    // not set a second time.
    if (mCloseRequested) return;
    tWindow::Close();
    _Apply();
}

void tGpsAlarmsPage::_Apply() {
    tEventGeneratorClient events(&mOwner);
    tGpsAlarmSettings settings;
    // The present settings are loaded first, so that a field the page does not set goes back as it
    // was.
    events.LoadGpsAlarmSettings(&settings);
    const double factor = DistanceFactor(mUnits[0]);
    // Raises the entry to at least 0.01 in the shown unit before converting, so a zero distance is
    // not saved: in kilometres, 0 is saved as 0.01 / 1.852, about 0.0054 nautical miles.
    const auto distance = [&](int16_t slot) { return std::max(_Value(slot), kLeast) / factor; };
    settings.arrivalOn = _Checked(kArrivalOn);
    // The destination-passed alarm has no box of its own here and follows the arrival box.
    settings.destinationPassedOn = settings.arrivalOn;
    settings.offCourseOn = _Checked(kOffCourseOn);
    settings.anchorOn = _Checked(kAnchorOn);
    settings.arrivalDistance = distance(kArrival);
    settings.offCourseLimit = distance(kOffCourse);
    settings.anchorRadius = distance(kAnchor);
    if (mAnchorTouched && settings.anchorOn) GpsPageServices().SetAnchorHere();
    events.SaveGpsAlarmSettings(settings);
    // The commit follows the save, so that it covers the new values.
    tDataStorageClient(&mOwner).CommitSettingsRecord(kGpsAlarmRecord, 0);
}
