/*
 * Edits the alarm's on flag and time of day and shows the running local time. InitControls loads
 * the record and the user's time format into the controls; OnControlChanged copies accepted
 * changes into mRecord and saves it through the event generator at once, and Close commits the
 * settings record. A time that does not parse is not saved but raises a message box, whose Cancel
 * answer closes the page. Time events just request a redraw, and Paint refreshes the local time
 * before the base class draws.
 */
#include "pages/tools/AlarmClockPage.h"

#include "base/text/Languages.h"
#include "base/text/TextCatalogue.h"
#include "base/time/DateTime.h"
#include "events/generator/EventGeneratorClient.h"
#include "events/navigation/NavigationMonitor.h"
#include "events/navigation/NavigationMonitorHooks.h"
#include "graphics/controls/CheckBoxControl.h"
#include "graphics/controls/TimeEntryControl.h"
#include "storage/store/DataStorageClient.h"
#include "windows/base/MessageBox.h"
#include "windows/registry/WindowManagerTexts.h"

namespace {

constexpr tLanguageTexts kOnText = TranslatedText("Alarm Clock On");
constexpr tLanguageTexts kAlarmTimeText = TranslatedText("Alarm Time");
constexpr tLanguageTexts kLocalTimeText = TranslatedText("Local Time");
constexpr tLanguageTexts kTitleText = TranslatedText("Alarm Clock");

using P = tAlarmClockPage;
// The local time entry is nobody's neighbour: the focus never reaches the read-out.
// clang-format off
constexpr tWindowLayoutRecord kLayout[P::kSlotCount] = {
    //type            slot           up             down           left           right          param font pct  x   y    w    h  caption          help
    {kLayoutCheckBox, P::kOn,        P::kAlarmTime, P::kAlarmTime, P::kOn,        P::kOn,        0,    11,  0,  9, 21, 166, 20, &kOnText,        nullptr},
    {kLayoutTimeEntry, P::kAlarmTime, P::kOn,       P::kOn,        P::kAlarmTime, P::kAlarmTime, 0,    11,  0,  7, 45, 166, 39, &kAlarmTimeText, nullptr},
    {kLayoutTimeEntry, P::kLocalTime, -1,           -1,            -1,            -1,            0,    11,  0,  7, 93, 166, 39, &kLocalTimeText, nullptr},
    {kLayoutTitle,    P::kTitle,     -1,            -1,            -1,            -1,            0,    11,  0,  0,  0,   0,  0, &kTitleText,     nullptr},
};
// clang-format on

constexpr tUiText kError = TranslatedText("Error");
constexpr tUiText kInvalidTime = TranslatedText("Invalid alarm time.");
constexpr tUiText kChange = TranslatedText("Change");
constexpr tUiText kCancel = TranslatedText("Cancel");
constexpr int32_t kErrorSymbol = 71;
// The message box below is given "Change" as its first button text and "Cancel" as its second;
// this is the answer taken as Cancel.
constexpr int16_t kCancelAnswer = 2;

constexpr int32_t kTimeEvent = tNavigationMonitor::kTimeEvent;
constexpr int32_t kEvents[] = {kTimeEvent};

// Gives null for an empty slot as well as for a control of another type, so callers test the
// result before using it.
tTimeEntryControl* _TimeEntry(const std::unique_ptr<tControl>& slot) {
    return dynamic_cast<tTimeEntryControl*>(slot.get());
}

}  // namespace

tAlarmClockPage::tAlarmClockPage(const tWindowArgs& args)
    : tWindow(args.key, tWindowRect{0, 0, 180, 240}, 1, args.owner, args.mutex, args.context,
              args.manager, args.language) {
    // kEvents has static storage, so the list stays valid for the page's whole life.
    mEventList = kEvents;
    mEventCount = static_cast<int16_t>(std::size(kEvents));
}

tRefPtr<tWindow> tAlarmClockPage::Make(const tWindowArgs& args) {
    return MakeRef<tAlarmClockPage>(args);
}

std::span<const tWindowLayoutRecord> tAlarmClockPage::LayoutTable() { return kLayout; }

void tAlarmClockPage::CreateControls() {
    // BuildControls is passed just the layout, so the arrays and the count must be in place before
    // the call.
    mControls = mSlots;
    mNeighbours = mRows;
    mControlCount = kSlotCount;
    BuildControls(kLayout);
}

void tAlarmClockPage::InitControls() {
    // The record and the formats come first because the control texts below are made from both.
    tEventGeneratorClient().LoadAlarmClock(&mRecord);
    LoadDateTimeFormats(&mOwner, &mFormats);
    if (auto* on = dynamic_cast<tCheckBoxControl*>(mSlots[kOn].get())) on->mChecked = mRecord.on;
    if (tTimeEntryControl* alarm = _TimeEntry(mSlots[kAlarmTime])) {
        // A temporary date-time serves only to format the record's three fields. The entry gets
        // the same time format as its text, and OnControlChanged later parses the text by that
        // format.
        tDateTime time;
        time.mHour = mRecord.hour;
        time.mMinute = mRecord.minute;
        time.mSecond = mRecord.second;
        tString text;
        time.FormatTime(&text, mFormats.timeFormat, ' ', true);
        alarm->SetFormat(mFormats.timeFormat);
        alarm->SetText(text);
    }
    // Only the format is set here; the text follows from ShowLocalTime on each paint.
    if (tTimeEntryControl* local = _TimeEntry(mSlots[kLocalTime]))
        local->SetFormat(mFormats.timeFormat);
}

void tAlarmClockPage::ShowLocalTime() {
    tDateTime local;
    {
        // The time is copied under the monitor's mutex and formatted after the lock is released,
        // which keeps the lock short.
        tMutexLock lock(NavigationMonitor().Mutex());
        local = NavigationMonitor().mLocalTime;
    }
    tString text;
    local.FormatTime(&text, mFormats.timeFormat, ' ', true);
    if (tTimeEntryControl* entry = _TimeEntry(mSlots[kLocalTime])) entry->SetText(text);
}

void tAlarmClockPage::Paint() {
    // The read-out must be filled before the base class paints, or the screen would show the
    // previous time.
    ShowLocalTime();
    tWindow::Paint();
}

void tAlarmClockPage::OnEvent(int32_t event) {
    if (event == kTimeEvent) RequestRedraw();
}

// Either control leads to a save of the whole record, so toggling the check box also reads the
// alarm time again. The time fields of mRecord are replaced only after a successful parse.
void tAlarmClockPage::OnControlChanged(int16_t slot) {
    if (slot != kOn && slot != kAlarmTime) return;
    tTimeEntryControl* alarm = _TimeEntry(mSlots[kAlarmTime]);
    // Changes reported while the entry is still being edited are skipped, so a half-typed time is
    // neither parsed nor answered with an error.
    if (slot == kAlarmTime && (!alarm || alarm->mEditing)) return;
    if (auto* on = dynamic_cast<tCheckBoxControl*>(mSlots[kOn].get())) mRecord.on = on->mChecked;
    tString text;
    if (alarm) alarm->GetText(&text);
    tDateTime time;
    if (!time.ParseTime(text, mFormats.timeFormat == 1 ? 1 : 0)) {
        ShowMessageBox(tRefPtr<tWindow>(this), UiText(kError, mLanguage),
                       UiText(kInvalidTime, mLanguage), kErrorSymbol, 0, 1, 1,
                       UiText(kChange, mLanguage), UiText(kCancel, mLanguage));
        return;
    }
    mRecord.hour = time.mHour;
    mRecord.minute = time.mMinute;
    mRecord.second = time.mSecond;
    tEventGeneratorClient().SaveAlarmClock(mRecord);
}

void tAlarmClockPage::OnMessageBoxAnswer(int16_t answer) {
    // "Change" leaves the page open for another try.
    if (answer == kCancelAnswer) Close();
}

void tAlarmClockPage::Close() {
    // The flag is tested before the base class closes the window, so a repeated Close does not
    // commit the record again.
    if (!mCloseRequested) tDataStorageClient().CommitSettingsRecord(kAlarmClockRecord, 0);
    tWindow::Close();
}
