/*
 * Implements the up and down timer pages with one class, whose differences all sit in the kTwins
 * row chosen by kind. InitControls loads the row's settings into the common tTimerRecord, and
 * changes to the check boxes or the value are saved at once through the row's save function. The
 * running count is not part of that record: it lives in the navigation monitor's timers and is
 * read and written under the monitor's mutex. Time events request a redraw, Paint fetches the
 * count through ShowCount, and Close commits the record.
 */
#include "pages/tools/TimerPage.h"

#include "base/text/Char16.h"
#include "base/text/Languages.h"
#include "base/text/TextCatalogue.h"
#include "base/time/DateTime.h"
#include "events/generator/EventGeneratorClient.h"
#include "events/navigation/NavigationMonitor.h"
#include "events/navigation/NavigationMonitorHooks.h"
#include "graphics/controls/CheckBoxControl.h"
#include "graphics/controls/TimeEntryControl.h"
#include "storage/store/DataStorageClient.h"

namespace {

constexpr tLanguageTexts kUpTimerText = TranslatedText("Up Timer");
constexpr tLanguageTexts kDownTimerText = TranslatedText("Down Timer");
constexpr tLanguageTexts kAlarmOnText = TranslatedText("Alarm On");
constexpr tLanguageTexts kResetUpText = TranslatedText("Reset Up Timer");
constexpr tLanguageTexts kResetDownText = TranslatedText("Reset Down Timer");
constexpr tLanguageTexts kUpAlarmText = TranslatedText("Up Timer Alarm");
constexpr tLanguageTexts kInitialText = TranslatedText("Initial Value");

using P = tTimerPage;
// The focus runs down the slots in order and wraps at both ends.
// clang-format off
constexpr tWindowLayoutRecord kUpLayout[P::kSlotCount] = {
    //type             slot          up            down          left          right         param font pct  x    y    w    h  caption          help
    {kLayoutCheckBox,  P::kRunning,  P::kValue,    P::kAlarmOn,  P::kRunning,  P::kRunning,  0,    11,  0,  5,  21, 170, 16, &kUpTimerText,   nullptr},
    {kLayoutCheckBox,  P::kAlarmOn,  P::kRunning,  P::kReset,    P::kAlarmOn,  P::kAlarmOn,  0,    11,  0,  5,  41, 170, 16, &kAlarmOnText,   nullptr},
    {kLayoutButton,    P::kReset,    P::kAlarmOn,  P::kCount,    P::kReset,    P::kReset,    0,    11,  0,  9,  69, 163, 25, &kResetUpText,   nullptr},
    {kLayoutTimeEntry, P::kCount,    P::kReset,    P::kValue,    P::kCount,    P::kCount,    0,    11,  0,  5, 105, 167, 39, &kUpTimerText,   nullptr},
    {kLayoutTimeEntry, P::kValue,    P::kCount,    P::kRunning,  P::kValue,    P::kValue,    0,    11,  0,  5, 153, 168, 39, &kUpAlarmText,   nullptr},
    {kLayoutTitle,     P::kTitle,    -1,           -1,           -1,           -1,           0,    11,  0,  0,   0,   0,  0, &kUpTimerText,   nullptr},
};
// Keeps the slots and focus order of kUpLayout and differs in positions, sizes and captions. Both
// tables need exactly kSlotCount rows, because tTimerTwin stores a bare pointer and LayoutTable
// adds that length.
constexpr tWindowLayoutRecord kDownLayout[P::kSlotCount] = {
    //type             slot          up            down          left          right         param font pct  x    y    w    h  caption          help
    {kLayoutCheckBox,  P::kRunning,  P::kValue,    P::kAlarmOn,  P::kRunning,  P::kRunning,  0,    11,  0,  5,  21, 114, 16, &kDownTimerText, nullptr},
    {kLayoutCheckBox,  P::kAlarmOn,  P::kRunning,  P::kReset,    P::kAlarmOn,  P::kAlarmOn,  0,    11,  0,  5,  41, 114, 16, &kAlarmOnText,   nullptr},
    {kLayoutButton,    P::kReset,    P::kAlarmOn,  P::kCount,    P::kReset,    P::kReset,    0,    11,  0,  7,  69, 165, 25, &kResetDownText, nullptr},
    {kLayoutTimeEntry, P::kCount,    P::kReset,    P::kValue,    P::kCount,    P::kCount,    0,    11,  0,  3, 105, 170, 39, &kDownTimerText, nullptr},
    {kLayoutTimeEntry, P::kValue,    P::kCount,    P::kRunning,  P::kValue,    P::kValue,    0,    11,  0,  3, 149, 170, 39, &kInitialText,   nullptr},
    {kLayoutTitle,     P::kTitle,    -1,           -1,           -1,           -1,           0,    11,  0,  0,   0,   0,  0, &kDownTimerText, nullptr},
};
// clang-format on

void _LoadUp(tTimerRecord* record) {
    // The up timer's alarmTime travels in the shared value field. The braces fill tTimerRecord by
    // position, so its member order matters here and in the three functions like this one.
    tUpTimerSettings s;
    tEventGeneratorClient().LoadUpTimer(&s);
    *record = {s.running, s.alarmOn, s.alarmTime};
}
int32_t _SaveUp(const tTimerRecord& r) {
    return tEventGeneratorClient().SaveUpTimer({r.running, r.alarmOn, r.value});
}
// Returns a reference into the monitor's timers, so one function serves both reading and writing.
// The caller must hold the monitor's mutex for as long as it uses the reference.
int32_t& _UpCount(tUnitTimers& timers) { return timers.mUpCount; }

// For the down timer the value field carries start, the count that a reset returns to.
void _LoadDown(tTimerRecord* record) {
    tDownTimerSettings s;
    tEventGeneratorClient().LoadDownTimer(&s);
    *record = {s.running, s.alarmOn, s.start};
}
int32_t _SaveDown(const tTimerRecord& r) {
    return tEventGeneratorClient().SaveDownTimer({r.running, r.alarmOn, r.value});
}
int32_t& _DownCount(tUnitTimers& timers) { return timers.mDownRemaining; }

// clang-format off
constexpr tTimerTwin kTwins[] = {
    //layout      record            load       save       count       reset to value
    {kUpLayout,   kUpTimerRecord,   &_LoadUp,   &_SaveUp,   &_UpCount,   false},
    {kDownLayout, kDownTimerRecord, &_LoadDown, &_SaveDown, &_DownCount, true},
};
// clang-format on

// The elapsed-time segments: hours 0 to 99.
constexpr int32_t kElapsedFormat = 2;
constexpr int32_t kTimeEvent = tNavigationMonitor::kTimeEvent;
constexpr int32_t kEvents[] = {kTimeEvent};

// A cell past the end or without a digit counts as 0. That lets blank-padded hours read correctly:
// the hours of " 1:05:09" are 0 * 10 + 1.
int32_t _Digit(const tString& text, int32_t cell) {
    if (cell >= text.Length()) return 0;
    const uint16_t c = text.At(cell);
    return tChar16::IsDigit(c) ? tChar16::Code(c) - '0' : 0;
}

}  // namespace

// The kind is used directly as the index into kTwins, so the rows must stay in the order of tKind.
// mTwin refers to a static row and needs no cleanup.
tTimerPage::tTimerPage(const tWindowArgs& args, tKind kind)
    : tWindow(args.key, tWindowRect{0, 0, 180, 240}, 1, args.owner, args.mutex, args.context,
              args.manager, args.language),
      mTwin(kTwins[kind]) {
    mEventList = kEvents;
    mEventCount = static_cast<int16_t>(std::size(kEvents));
}

std::span<const tWindowLayoutRecord> tTimerPage::LayoutTable(tKind kind) {
    return {kTwins[kind].layout, static_cast<size_t>(kSlotCount)};
}

// Formats the seconds as a date-time in the elapsed format: 3725 seconds become " 1:02:05".
tString tTimerPage::FormatElapsed(int32_t seconds) {
    tString text;
    tDateTime(seconds).FormatTime(&text, kElapsedFormat, ' ', true);
    return text;
}

// "12:34:56" gives (12 * 60 + 34) * 60 + 56 = 45296. Cells 2 and 5 hold the separators and are not
// looked at. Minutes or seconds above 59 carry over instead of being rejected: "00:75:00" reads as
// 4500 seconds.
int32_t tTimerPage::ReadElapsed(const tString& text) {
    const int32_t hours = _Digit(text, 0) * 10 + _Digit(text, 1);
    const int32_t minutes = _Digit(text, 3) * 10 + _Digit(text, 4);
    const int32_t seconds = _Digit(text, 6) * 10 + _Digit(text, 7);
    return (hours * 60 + minutes) * 60 + seconds;
}

void tTimerPage::CreateControls() {
    mControls = mSlots;
    mNeighbours = mRows;
    mControlCount = kSlotCount;
    BuildControls(mTwin.layout);
}

void tTimerPage::InitControls() {
    // The record must be loaded before the controls are set from it. The count is not shown here,
    // since Paint fetches it from the monitor.
    mTwin.load(&mRecord);
    if (auto* box = dynamic_cast<tCheckBoxControl*>(mSlots[kRunning].get()))
        box->mChecked = mRecord.running;
    if (auto* box = dynamic_cast<tCheckBoxControl*>(mSlots[kAlarmOn].get()))
        box->mChecked = mRecord.alarmOn;
    if (auto* entry = dynamic_cast<tTimeEntryControl*>(mSlots[kValue].get()))
        entry->SetFormat(kElapsedFormat);
    _ShowValue(kValue, mRecord.value);
}

void tTimerPage::_ShowValue(int16_t slot, int32_t seconds) {
    if (auto* entry = dynamic_cast<tTimeEntryControl*>(mSlots[slot].get()))
        entry->SetText(FormatElapsed(seconds));
}

void tTimerPage::ShowCount() {
    // Time events lead to a repaint and so to this method; without the check the running count
    // would overwrite the digits being typed.
    if (mEditing && mFocus == kCount) return;
    int32_t count = 0;
    {
        // The lock covers just the copy; the text is formatted after it is released.
        tMutexLock lock(NavigationMonitor().Mutex());
        count = mTwin.count(NavigationMonitor().mTimers);
    }
    _ShowValue(kCount, count);
}

void tTimerPage::Paint() {
    ShowCount();
    tWindow::Paint();
}

void tTimerPage::OnEvent(int32_t event) {
    if (event == kTimeEvent) RequestRedraw();
}

void tTimerPage::OnControlChanged(int16_t slot) {
    switch (slot) {
        case kRunning:
        case kAlarmOn: {
            // Both boxes are read whichever one changed, so the saved record matches what the page
            // shows.
            if (auto* box = dynamic_cast<tCheckBoxControl*>(mSlots[kRunning].get()))
                mRecord.running = box->mChecked;
            if (auto* box = dynamic_cast<tCheckBoxControl*>(mSlots[kAlarmOn].get()))
                mRecord.alarmOn = box->mChecked;
            mTwin.save(mRecord);
            return;
        }
        case kCount:
        case kValue: {
            auto* entry = dynamic_cast<tTimeEntryControl*>(mSlots[slot].get());
            // While editing goes on the text may be incomplete, so it is taken over only once the
            // entry has left its editing state.
            if (!entry || entry->mEditing) return;
            tString text;
            entry->GetText(&text);
            const int32_t seconds = ReadElapsed(text);
            // Writes the value back in normal form: a typed "00:75:00" is shown as " 1:15:00".
            _ShowValue(slot, seconds);
            if (slot == kCount) {
                // A typed count goes straight into the monitor's timers and leaves the record
                // alone, whereas a typed value changes the record and leaves the running count
                // alone.
                tMutexLock lock(NavigationMonitor().Mutex());
                mTwin.count(NavigationMonitor().mTimers) = seconds;
                return;
            }
            mRecord.value = seconds;
            mTwin.save(mRecord);
            return;
        }
        default:
            return;
    }
}

void tTimerPage::OnButtonPressed(int16_t slot) {
    if (slot != kReset) return;
    {
        // Only the count changes; the running flag and the rest of mRecord stay as they are. With
        // a value of 60 the down timer goes back to 60 and the up timer to 0. The inner block
        // releases the mutex before ShowCount, which locks it again.
        tMutexLock lock(NavigationMonitor().Mutex());
        mTwin.count(NavigationMonitor().mTimers) = mTwin.resetToValue ? mRecord.value : 0;
    }
    ShowCount();
    RequestRedraw();
}

void tTimerPage::Close() {
    // The flag is read before the base class closes the window, since afterwards it could no
    // longer tell the first call from a repeated one. Only the first call commits the record.
    const bool first = !mCloseRequested;
    tWindow::Close();
    if (first) tDataStorageClient().CommitSettingsRecord(mTwin.record, 0);
}
