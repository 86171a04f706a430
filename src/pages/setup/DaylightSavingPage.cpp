/*
 * Lets the user pick a country's daylight saving rule and describes in words when it begins and
 * ends. InitControls loads the stored choice, selects its row and calls OnControlChanged, which
 * then does the same work for later changes: it copies the preset's rule to mRule and writes both
 * texts. With DST off the texts are hidden. Only Close stores the choice and the rule.
 */
#include "pages/setup/DaylightSavingPage.h"

#include "base/settings/BaseSettings.h"
#include "base/text/TextCatalogue.h"
#include "base/time/MonthName.h"
#include "graphics/controls/DropDownControl.h"
#include "graphics/text/Font.h"
#include "storage/store/DataStorageClient.h"
#include "windows/groups/GroupManagerClient.h"
#include "windows/registry/WindowManagerTexts.h"

namespace {

constexpr tLanguageTexts kCountryText = TranslatedText("Country");
constexpr tLanguageTexts kTitleText = TranslatedText("Daylight Saving");
// The labels start empty; _ShowText gives them their text.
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

// The weekdays, ordinals and connecting words are English in every language.
constexpr tTextArray kDstOff = NeutralText("DST Off");
// Indexed by a rule's mWeekday, so Sunday must stay at 0.
constexpr tTextArray kWeekdays[] = {NeutralText("Sunday"),   NeutralText("Monday"),
                                    NeutralText("Tuesday"),  NeutralText("Wednesday"),
                                    NeutralText("Thursday"), NeutralText("Friday"),
                                    NeutralText("Saturday")};
// Indexed by mOccurrence: 0 is "first" and 5 is "last". The count must match kOccurrenceKinds.
constexpr tTextArray kOrdinals[] = {NeutralText("first"),  NeutralText("second"),
                                    NeutralText("third"),  NeutralText("fourth"),
                                    NeutralText("fifth"),  NeutralText("last")};
constexpr tTextArray kSuffixTh = NeutralText("th");
constexpr tTextArray kSuffixSt = NeutralText("st");
constexpr tTextArray kSuffixNd = NeutralText("nd");
constexpr tTextArray kSuffixRd = NeutralText("rd");
constexpr tTextArray kBegins = NeutralText("Begins ");
constexpr tTextArray kEnds = NeutralText("Ends ");
constexpr tTextArray kBeginsThe = NeutralText("Begins the ");
constexpr tTextArray kEndsThe = NeutralText("Ends the ");
constexpr tTextArray kIn = NeutralText(" in ");
constexpr tTextArray kOnOrAfterThe = NeutralText(" on or after the ");
constexpr tTextArray kAt = NeutralText(" at ");
constexpr tTextArray kAm = NeutralText(" AM");
// Week kinds below this name an occurrence of a weekday; the others the day itself.
constexpr int32_t kOccurrenceKinds = 6;
// Same font number as the label rows in the layout, so that lines are wrapped by the widths they
// are drawn with.
constexpr int32_t kTextFont = 11;

// English ordinal ending for a day: 21 gives "st", 22 "nd", 23 "rd", while 12 leaves early with
// "th".
tString _DaySuffix(int32_t day, int32_t language) {
    // 11, 12 and 13 take "th" like any teen.
    if (day % 100 >= 11 && day % 100 <= 13) return UiText(kSuffixTh, language);
    switch (day % 10) {
        case 1:
            return UiText(kSuffixSt, language);
        case 2:
            return UiText(kSuffixNd, language);
        case 3:
            return UiText(kSuffixRd, language);
        default:
            return UiText(kSuffixTh, language);
    }
}

// The number with its ending, such as "8th".
tString _DayText(int32_t day, int32_t language) {
    tString text;
    text.AppendInt(day);
    return text + _DaySuffix(day, language);
}

}  // namespace

// Builds one sentence for either end of the period. Occurrence 5 on weekday 0 in March with hour 2
// gives "Begins the last Sunday in March at 2 AM".
tString DstTransitionText(const tDstTransitionRule& transition, int16_t hour, bool begins,
                          int32_t language) {
    const tString month(MonthName(language, transition.mMonth));
    tString text;
    // Outside 0 to 5 the rule names a fixed day, as in "Ends October 21st at 3 AM". The test also
    // keeps the index into kOrdinals within bounds.
    if (transition.mOccurrence < 0 || transition.mOccurrence >= kOccurrenceKinds) {
        text = UiText(begins ? kBegins : kEnds, language) + month + tString(" ") +
               _DayText(transition.mFromDay, language);
    } else {
        // A weekday outside 0 to 6 is shown as Sunday rather than read past the array.
        const int32_t weekday =
            transition.mWeekday >= 0 && transition.mWeekday < 7 ? transition.mWeekday : 0;
        text = UiText(begins ? kBeginsThe : kEndsThe, language) +
               UiText(kOrdinals[transition.mOccurrence], language) + tString(" ") +
               UiText(kWeekdays[weekday], language) + UiText(kIn, language) + month;
        // From day 1 the limit adds nothing, so it is left out. Occurrence 0 with day 8 reads "the
        // first Sunday in March on or after the 8th".
        if (transition.mFromDay > 1)
            text += UiText(kOnOrAfterThe, language) + _DayText(transition.mFromDay, language);
    }
    text += UiText(kAt, language);
    text.AppendInt(hour);
    return text + UiText(kAm, language);
}

tDaylightSavingPage::tDaylightSavingPage(const tRefPtr<tWindow>& parent)
    : tWindow(parent, kKey, tWindowRect{0, 0, 180, 240}, 1) {}

std::span<const tWindowLayoutRecord> tDaylightSavingPage::LayoutTable() { return kLayout; }

// The base class gets the arrays and their size, then builds the controls from the table.
void tDaylightSavingPage::CreateControls() {
    mControls = mSlots;
    mNeighbours = mRows;
    mControlCount = kSlotCount;
    BuildControls(kLayout);
}

void tDaylightSavingPage::InitControls() {
    tDateTimeFormats formats{0, 0};
    LoadDateTimeFormats(&mOwner, &formats);
    // If no time zone can be loaded, the first preset is selected.
    if (!LoadTimeZone(&mOwner, &mChoice, &mRule)) mChoice = 0;
    // The page uses kManualRule for "off"; Close turns it back into kOff when saving.
    if (mChoice == kOff) mChoice = kManualRule;
    // A stored number outside the preset table is treated as off too, so it can never index
    // kDstPresets below.
    if (mChoice >= kDstPresetCount || mChoice < kManualRule) mChoice = kManualRule;
    auto* country = dynamic_cast<tDropDownControl*>(mSlots[kCountry].get());
    if (!country) return;
    country->Clear();
    // Takes row 0, which moves each preset down by one row.
    country->AddItem(UiText(kDstOff, mLanguage));
    for (const tDstPreset& preset : kDstPresets) country->AddItem(UiText(*preset.mName, mLanguage));
    // Preset 3 is row 4; OnControlChanged subtracts the 1 again.
    country->SetSelection(static_cast<int16_t>(mChoice + 1));
    if (mChoice >= 0) mRule = kDstPresets[mChoice].mRule;
    // Called directly so that the texts match the selected row as soon as the page opens.
    OnControlChanged(kCountry);
}

// Wraps the text to the label's width and makes the label visible again, as it may have been
// hidden while DST was off.
void tDaylightSavingPage::_ShowText(int16_t slot, const tString& text) {
    tControl* label = mSlots[slot].get();
    if (!label) return;
    tString wrapped;
    tScreenSize size;
    // A result other than 0 means wrapping failed; the text is then shown unwrapped instead of
    // being lost.
    if (GraphicsWrapText(kTextFont, text, label->mWidth, &wrapped, &size) != 0) wrapped = text;
    label->SetText(wrapped);
    label->mVisible = true;
}

void tDaylightSavingPage::OnControlChanged(int16_t slot) {
    if (slot != kCountry) return;
    auto* country = dynamic_cast<tDropDownControl*>(mSlots[kCountry].get());
    if (!country) return;
    // Row 0, "DST Off", gives -1 and so takes the branch below.
    mChoice = country->GetSelection() - 1;
    if (mChoice < 0 || mChoice >= kDstPresetCount) {
        // mRule is left alone here, so the last rule stays in it and is saved along with the off
        // mode.
        mBegins = tString();
        mEnds = tString();
        // Inside the class kBegins and kEnds are slot numbers; in DstTransitionText the same names
        // are the words "Begins " and "Ends ".
        for (int16_t text : {kBegins, kEnds})
            if (mSlots[text]) mSlots[text]->mVisible = false;
        Invalidate();
        return;
    }
    mRule = kDstPresets[mChoice].mRule;
    // mBegins and mEnds keep the full unwrapped sentences; only the labels get the line breaks.
    mBegins = DstTransitionText(mRule.mStart, mRule.mHour, true, mLanguage);
    mEnds = DstTransitionText(mRule.mEnd, mRule.mHour, false, mLanguage);
    _ShowText(kBegins, mBegins);
    _ShowText(kEnds, mEnds);
    Invalidate();
}

void tDaylightSavingPage::Close() {
    // Keeps a repeated call from saving and committing twice.
    if (mCloseRequested) return;
    tWindow::Close();
    tTimeZoneSettings zone;
    // The reverse of the change made in InitControls: off is stored as kOff, a preset as its
    // index.
    zone.mode = mChoice == kManualRule ? kOff : mChoice;
    zone.rule = mRule;
    SaveTimeZone(&mOwner, zone);
    // Follows the save, since the commit names only the record; the refresh comes after both so
    // that the redraw can use the new rule.
    tDataStorageClient(&mOwner).CommitSettingsRecord(kTimeZoneRecord, 0);
    tGroupManagerClient(mOwner).PostRefreshDisplay();
}
