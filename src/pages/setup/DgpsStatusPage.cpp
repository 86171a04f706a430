/*
 * Shows the beacon receiver's condition in fields that cannot be edited. A receiver status event
 * merely invalidates the page; the repaint then calls ShowStatus, which copies the navigation
 * monitor's status under its mutex and writes it into the controls before the base class paints
 * them. The page keeps no copy of the status between paints. CreateControls must have built the
 * slots before InitControls sets their ranges, and the key handlers do no more than sound or reset
 * the beep.
 */
#include "pages/setup/DgpsStatusPage.h"

#include "base/text/TextCatalogue.h"
#include "events/navigation/NavigationMonitor.h"
#include "events/navigation/NavigationMonitorHooks.h"
#include "graphics/controls/NumberEntryControl.h"
#include "windows/registry/WindowManagerTexts.h"

namespace {

constexpr tLanguageTexts kTitleText = TranslatedText("DGPS Status");
constexpr tLanguageTexts kFrequencyText = TranslatedText("Frequency");
constexpr tLanguageTexts kKhzText = TranslatedText("kHz");
constexpr tLanguageTexts kIdText = TranslatedText("ID");
constexpr tLanguageTexts kBitRateText = TranslatedText("Bit Rate");
constexpr tLanguageTexts kBpsText = TranslatedText("bps");
constexpr tLanguageTexts kSnrText = TranslatedText("SNR");
constexpr tLanguageTexts kDbText = TranslatedText("dB");
constexpr tLanguageTexts kAgeText = TranslatedText("Age");
constexpr tLanguageTexts kSecText = TranslatedText("sec");
constexpr tLanguageTexts kStrengthText = TranslatedText("Signal Strength");

using P = tDgpsStatusPage;
// clang-format off
constexpr tWindowLayoutRecord kLayout[P::kSlotCount] = {
    //type               slot           up  down left right param font pct  x    y    w    h  caption          help
    {kLayoutNumberEntry, P::kFrequency, -1, -1, -1, -1, 0, 11, 0,   6,  19, 134, 39, &kFrequencyText, nullptr},
    {kLayoutLabel,       P::kKhz,       -1, -1, -1, -1, 0, 11, 0, 141,  44,  30, 16, &kKhzText,       nullptr},
    {kLayoutNumberEntry, P::kId,        -1, -1, -1, -1, 0, 11, 0,   6,  64,  61, 39, &kIdText,        nullptr},
    {kLayoutNumberEntry, P::kBitRate,   -1, -1, -1, -1, 0, 11, 0,  73,  64,  70, 39, &kBitRateText,   nullptr},
    {kLayoutLabel,       P::kBps,       -1, -1, -1, -1, 0, 11, 0, 145,  88,  30, 16, &kBpsText,       nullptr},
    {kLayoutNumberEntry, P::kSnr,       -1, -1, -1, -1, 0, 11, 0,   6, 112,  46, 39, &kSnrText,       nullptr},
    {kLayoutLabel,       P::kDb,        -1, -1, -1, -1, 0, 11, 0,  53, 136,  26, 16, &kDbText,        nullptr},
    {kLayoutNumberEntry, P::kAge,       -1, -1, -1, -1, 0, 11, 0,  81, 112,  61, 39, &kAgeText,       nullptr},
    {kLayoutLabel,       P::kSec,       -1, -1, -1, -1, 0, 11, 0, 145, 136,  30, 16, &kSecText,       nullptr},
    {kLayoutNumberEntry, P::kStrength,  -1, -1, -1, -1, 0, 11, 0,   6, 160, 138, 39, &kStrengthText,  nullptr},
    {kLayoutTitle,       P::kTitle,     -1, -1, -1, -1, 0, 11, 0,   0,   0,   0,  0, &kTitleText,     nullptr},
};
// clang-format on

constexpr tTextArray kStateTexts[] = {
    TranslatedText("DGPS On"),
    TranslatedText("Not Responding"),
    TranslatedText("Station Bad"),
    TranslatedText("Not Enough Data"),
};
// Indexed by the receiver's bit rate code, not by the rate itself: code 2 shows 100. ShowStatus
// checks the code against these four entries, so the bound there has to change with this list.
constexpr int32_t kBitRates[] = {25, 50, 100, 200};
constexpr int32_t kReceiverStatusEvent = 11;
constexpr int32_t kEvents[] = {kReceiverStatusEvent};
// Corrections this old are no longer worth a number.
constexpr int32_t kStaleAge = 60;

// Limits for one number field; the minimum is 0 for every row, passed directly by InitControls.
struct tRange {
    int16_t slot;
    int32_t maximum;
    int16_t decimals;
};
// Covers the six number entry slots; the unit labels and the title have no range. The one decimal
// of the frequency has to agree with the decimal count ShowStatus passes when it formats that
// value.
constexpr tRange kRanges[] = {
    {P::kFrequency, 32767, 1}, {P::kId, 1023, 0}, {P::kBitRate, 200, 0},
    {P::kSnr, 32767, 0},       {P::kAge, 999, 0}, {P::kStrength, 32767, 0},
};

}  // namespace

tDgpsStatusPage::tDgpsStatusPage(const tWindowArgs& args)
    : tWindow(args.key, tWindowRect{0, 0, 180, 240}, 0, args.owner, args.mutex, args.context,
              args.manager, args.language) {
    // Without this list in both constructors the page would name no event to the base class, and
    // OnEvent could not keep the fields current. The array is static, so it outlives every page.
    mEventList = kEvents;
    mEventCount = static_cast<int16_t>(std::size(kEvents));
}

tDgpsStatusPage::tDgpsStatusPage(const tRefPtr<tWindow>& parent)
    : tWindow(parent, kKey, tWindowRect{0, 0, 180, 240}, 0) {
    mEventList = kEvents;
    mEventCount = static_cast<int16_t>(std::size(kEvents));
}

tRefPtr<tWindow> tDgpsStatusPage::Make(const tWindowArgs& args) {
    return MakeRef<tDgpsStatusPage>(args);
}

std::span<const tWindowLayoutRecord> tDgpsStatusPage::LayoutTable() { return kLayout; }

void tDgpsStatusPage::CreateControls() {
    // The base class works on the control and neighbour arrays through these members, so they are
    // set before BuildControls fills the slots from the layout.
    mControls = mSlots;
    mNeighbours = mRows;
    mControlCount = kSlotCount;
    BuildControls(kLayout);
}

void tDgpsStatusPage::InitControls() {
    for (const tRange& range : kRanges) {
        // The cast doubles as a null check: an empty slot, or one with another kind of control, is
        // skipped.
        if (auto* entry = dynamic_cast<tNumberEntryControl*>(mSlots[range.slot].get())) {
            entry->SetRange(0, range.maximum, range.decimals, false);
            entry->mEditOnEnter = false;
            entry->mFocused = false;
        }
    }
    // Nothing takes the focus: the fields only show.
    mFocus = -1;
}

// Shared by the four arrow keys. None of them calls the base handler, so an arrow cannot move a
// focus here: a press beeps and a release clears mRepeatBeep.
void tDgpsStatusPage::_Arrow(bool pressed) {
    if (pressed)
        BeepOnce();
    else
        mRepeatBeep = 0;
}

void tDgpsStatusPage::OnUpKey(bool pressed) { _Arrow(pressed); }
void tDgpsStatusPage::OnDownKey(bool pressed) { _Arrow(pressed); }
void tDgpsStatusPage::OnLeftKey(bool pressed) { _Arrow(pressed); }
void tDgpsStatusPage::OnRightKey(bool pressed) { _Arrow(pressed); }

// The reverse of the arrows: Enter beeps on release and clears mRepeatBeep on the press. The base
// handler is not called, so no field starts editing.
void tDgpsStatusPage::OnEnterKey(bool pressed) {
    if (pressed)
        mRepeatBeep = 0;
    else
        BeepOnce();
}

void tDgpsStatusPage::OnEvent(int32_t event) {
    // No values are read here; the repaint fetches them, so several events before one paint cost a
    // single read.
    if (event == kReceiverStatusEvent) Invalidate();
}

// Gives back a default tString when the slot does not hold a character entry control.
tString tDgpsStatusPage::Shown(int16_t slot) const {
    tString text;
    if (auto* entry = dynamic_cast<tCharacterEntryControl*>(mSlots[slot].get()))
        entry->GetDisplayText(&text);
    return text;
}

void tDgpsStatusPage::ShowStatus() {
    tGpsStatusValues status;
    {
        // The lock lasts just for the copy. Everything below works on that copy, so all fields
        // come from one status and the monitor is not held up while text is formatted.
        tMutexLock lock(NavigationMonitor().Mutex());
        status = NavigationMonitor().mStatus;
    }
    // The state picks the title, for example 2 gives "Station Bad". A state outside the table
    // leaves the title as it was.
    if (status.mBeaconState >= 0 && status.mBeaconState < 4)
        mTitle = UiText(kStateTexts[status.mBeaconState], mLanguage);
    const auto show = [this](int16_t slot, const tString& text) {
        if (auto* entry = dynamic_cast<tCharacterEntryControl*>(mSlots[slot].get()))
            entry->SetTextOnly(text);
    };
    // Until a report has been seen the numbers mean nothing, so every field gets dashes and the
    // formatting below is skipped.
    if (!status.mBeaconReportSeen) {
        show(kId, tString("----"));
        show(kSnr, tString("--"));
        show(kAge, tString("--"));
        show(kStrength, tString("--"));
        show(kBitRate, tString("---"));
        show(kFrequency, tString("---.-"));
        return;
    }
    show(kId, status.mStationId == tGpsStatusValues::kNoStationId
                  ? tString("----")
                  : tString(status.mStationId, false));
    show(kSnr, tString(status.mBeaconSnr, false));
    // An age of 59 is still written as a number; from 60 on the field shows dashes.
    show(kAge, status.mCorrectionAge >= kStaleAge ? tString("--")
                                                  : tString(status.mCorrectionAge, false));
    show(kStrength, tString(status.mBeaconStrength, false));
    const int16_t rate = status.mBeaconBitRate;
    // The range check comes before the table is indexed, so an unknown code shows dashes instead
    // of reading outside kBitRates.
    show(kBitRate, rate >= 0 && rate < 4 ? tString(kBitRates[rate], false) : tString("---"));
    show(kFrequency, tString(status.mBeaconFrequency, int16_t{1}));
}

void tDgpsStatusPage::Paint() {
    // Must come before the base class paints, or the screen would show the values of the previous
    // paint.
    ShowStatus();
    tWindow::Paint();
}
