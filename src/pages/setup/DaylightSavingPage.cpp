#include "pages/setup/DaylightSavingPage.h"

#include "base/BaseSettings.h"
#include "base/MonthName.h"
#include "base/TextCatalogue.h"
#include "graphics/controls/DropDownControl.h"
#include "graphics/text/Font.h"
#include "storage/store/DataStorageClient.h"
#include "windows/groups/GroupManagerClient.h"

namespace {

constexpr tLanguageTexts kCountryText = TranslatedText("Country");
constexpr tLanguageTexts kTitleText = TranslatedText("Daylight Saving");
constexpr tLanguageTexts kNoText = NeutralText("");

using P = tDaylightSavingPage;
// clang-format off
constexpr tWindowLayoutRecord kLayout[P::kSlotCount] = {
    //type            slot          up           down         left right param font pct x   y    w    h  caption        help
    {kLayoutDropDown, P::kCountry,  P::kCountry, P::kCountry, -1, -1, 0, 11, 0, 4,  20, 173, 39, &kCountryText, nullptr},
    {kLayoutLabel,    P::kBegins,   -1,          -1,          -1, -1, 0, 11, 0, 4,  72, 173, 73, &kNoText,      nullptr},
    {kLayoutLabel,    P::kEnds,     -1,          -1,          -1, -1, 0, 11, 0, 4, 148, 173, 73, &kNoText,      nullptr},
    {kLayoutTitle,    P::kTitle,    -1,          -1,          -1, -1, 0, 11, 0, 0,   0,   0,  0, &kTitleText,   nullptr},
};
// clang-format on

// The rule names, weekdays, ordinals and connecting words are English in every language.
constexpr const char* kDstOff = "DST Off";
constexpr const char* kWeekdays[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                     "Thursday", "Friday", "Saturday"};
constexpr const char* kOrdinals[] = {"first", "second", "third", "fourth", "fifth", "last"};
// Week kinds below this name an occurrence of a weekday; the others the day itself.
constexpr int32_t kOccurrenceKinds = 6;
constexpr int32_t kTextFont = 11;

tString _DaySuffix(int32_t day) {
    // 11, 12 and 13 take "th" like any teen.
    if (day % 100 >= 11 && day % 100 <= 13) return tString("th");
    switch (day % 10) {
        case 1:
            return tString("st");
        case 2:
            return tString("nd");
        case 3:
            return tString("rd");
        default:
            return tString("th");
    }
}

tString _DayText(int32_t day) {
    tString text;
    text.AppendInt(day);
    return text + _DaySuffix(day);
}

}  // namespace

tString DstTransitionText(const tDstTransitionRule& transition, int16_t hour, bool begins,
                          int32_t language) {
    const tString month(MonthName(language, transition.mMonth));
    tString text;
    if (transition.mOccurrence < 0 || transition.mOccurrence >= kOccurrenceKinds) {
        text = tString(begins ? "Begins " : "Ends ") + month + tString(" ") +
               _DayText(transition.mFromDay);
    } else {
        const int32_t weekday =
            transition.mWeekday >= 0 && transition.mWeekday < 7 ? transition.mWeekday : 0;
        text = tString(begins ? "Begins the " : "Ends the ") +
               tString(kOrdinals[transition.mOccurrence]) + tString(" ") +
               tString(kWeekdays[weekday]) + tString(" in ") + month;
        if (transition.mFromDay > 1)
            text += tString(" on or after the ") + _DayText(transition.mFromDay);
    }
    text += tString(" at ");
    text.AppendInt(hour);
    return text + tString(" AM");
}

tDaylightSavingPage::tDaylightSavingPage(const tRefPtr<tWindow>& parent)
    : tWindow(parent, kKey, tWindowRect{0, 0, 180, 240}, 1) {}

std::span<const tWindowLayoutRecord> tDaylightSavingPage::LayoutTable() { return kLayout; }

void tDaylightSavingPage::CreateControls() {
    mControls = mSlots;
    mNeighbours = mRows;
    mControlCount = kSlotCount;
    BuildControls(kLayout);
}

void tDaylightSavingPage::InitControls() {
    tDateTimeFormats formats{0, 0};
    LoadDateTimeFormats(&mOwner, &formats);
    if (!LoadTimeZone(&mOwner, &mChoice, &mRule)) mChoice = 0;
    if (mChoice == kOff) mChoice = kManualRule;
    if (mChoice >= kDstPresetCount || mChoice < kManualRule) mChoice = kManualRule;
    auto* country = dynamic_cast<tDropDownControl*>(mSlots[kCountry].get());
    if (!country) return;
    country->Clear();
    country->AddItem(tString(kDstOff));
    for (const tDstPreset& preset : kDstPresets) country->AddItem(tString((*preset.mName)[0]));
    country->SetSelection(static_cast<int16_t>(mChoice + 1));
    if (mChoice >= 0) mRule = kDstPresets[mChoice].mRule;
    OnControlChanged(kCountry);
}

void tDaylightSavingPage::_ShowText(int16_t slot, const tString& text) {
    tControl* label = mSlots[slot].get();
    if (!label) return;
    tString wrapped;
    tScreenSize size;
    if (GraphicsWrapText(kTextFont, text, label->mWidth, &wrapped, &size) != 0) wrapped = text;
    label->SetText(wrapped);
    label->mVisible = true;
}

void tDaylightSavingPage::OnControlChanged(int16_t slot) {
    if (slot != kCountry) return;
    auto* country = dynamic_cast<tDropDownControl*>(mSlots[kCountry].get());
    if (!country) return;
    mChoice = country->GetSelection() - 1;
    if (mChoice < 0 || mChoice >= kDstPresetCount) {
        mBegins = tString();
        mEnds = tString();
        for (int16_t text : {kBegins, kEnds})
            if (mSlots[text]) mSlots[text]->mVisible = false;
        Invalidate();
        return;
    }
    mRule = kDstPresets[mChoice].mRule;
    mBegins = DstTransitionText(mRule.mStart, mRule.mHour, true, mLanguage);
    mEnds = DstTransitionText(mRule.mEnd, mRule.mHour, false, mLanguage);
    _ShowText(kBegins, mBegins);
    _ShowText(kEnds, mEnds);
    Invalidate();
}

void tDaylightSavingPage::Close() {
    if (mCloseRequested) return;
    tWindow::Close();
    tTimeZoneSettings zone;
    zone.mode = mChoice == kManualRule ? kOff : mChoice;
    zone.rule = mRule;
    SaveTimeZone(&mOwner, zone);
    tDataStorageClient(&mOwner).CommitSettingsRecord(kTimeZoneRecord, 0);
    tGroupManagerClient(mOwner).PostRefreshDisplay();
}
