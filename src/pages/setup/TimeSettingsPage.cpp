/*
 * Edits the local date and time and shows the daylight-saving choice. InitControls takes the date
 * from the unit clock, or works it out from GPS time and longitude when the user has never set it;
 * AfterOpen then loads the daylight-saving rule or derives one from the position. mDate holds the
 * working time: fix events refresh it until the user edits something, after which mChanged stops
 * them and makes Close store the date. Invalid input opens a message box, and mPending remembers
 * what its answer has to finish.
 */
#include "pages/setup/TimeSettingsPage.h"

#include <cmath>
#include <numbers>

#include "base/text/TextCatalogue.h"
#include "base/time/MonthName.h"
#include "events/navigation/NavigationMonitor.h"
#include "events/navigation/NavigationMonitorHooks.h"
#include "graphics/controls/DropDownControl.h"
#include "graphics/controls/TimeEntryControl.h"
#include "pages/setup/DaylightSavingPage.h"
#include "pages/setup/SetupServices.h"
#include "storage/store/DataStorageClient.h"
#include "windows/base/MessageBox.h"
#include "windows/groups/GroupManagerClient.h"
#include "windows/registry/WindowManagerTexts.h"

namespace {

constexpr tLanguageTexts kTimeText = TranslatedText("Local Time");
constexpr tLanguageTexts kMonthText = TranslatedText("Month");
constexpr tLanguageTexts kDayText = TranslatedText("Day");
constexpr tLanguageTexts kYearText = TranslatedText("Year");
constexpr tLanguageTexts kConfigDstText = TranslatedText("Config DST");
constexpr tLanguageTexts kDstCaptionText = TranslatedText("DST:");
constexpr tLanguageTexts kStatusText = NeutralText("DSTStatus");
constexpr tLanguageTexts kTitleText = TranslatedText("Time Settings");

using P = tTimeSettingsPage;
// clang-format off
constexpr tWindowLayoutRecord kLayout[P::kSlotCount] = {
    //type             slot               up             down           left      right     param font pct x    y    w    h  caption           help
    {kLayoutTimeEntry, P::kTime,          P::kConfigDst, P::kMonth,     P::kTime,  P::kTime,  0, 11, 0,   4,  21, 166, 39, &kTimeText,       nullptr},
    {kLayoutDropDown,  P::kMonth,         P::kTime,      P::kDay,       P::kMonth, P::kMonth, 0, 11, 0,   4,  65, 170, 39, &kMonthText,      nullptr},
    {kLayoutDropDown,  P::kDay,           P::kMonth,     P::kConfigDst, P::kDay,   P::kYear,  0, 11, 0,   4, 109,  74, 39, &kDayText,        nullptr},
    {kLayoutDropDown,  P::kYear,          P::kMonth,     P::kConfigDst, P::kDay,   P::kYear,  0, 11, 0,  85, 109,  88, 39, &kYearText,       nullptr},
    {kLayoutButton,    P::kConfigDst,     P::kDay,       P::kTime,      P::kConfigDst, P::kConfigDst, 0, 11, 0, 5, 157, 169, 25, &kConfigDstText, nullptr},
    {kLayoutLabel,     P::kStatusCaption, -1,            -1,            -1,        -1,        0, 11, 0,   9, 197,  41, 16, &kDstCaptionText, nullptr},
    {kLayoutLabel,     P::kStatus,        -1,            -1,            -1,        -1,        0, 11, 0,  53, 197, 121, 24, &kStatusText,     nullptr},
    {kLayoutTitle,     P::kTitle,         -1,            -1,            -1,        -1,        0, 11, 0,   0,   0,   0,  0, &kTitleText,      nullptr},
};
// clang-format on

constexpr tUiText kErrorTitle = TranslatedText("Error");
constexpr tUiText kChange = TranslatedText("Change");
constexpr tUiText kCancel = TranslatedText("Cancel");
constexpr tUiText kInvalidTime = TranslatedText("You entered an invalid time.");
constexpr tUiText kInvalidDate = TranslatedText("You entered an invalid date.");
// The status texts are the same in every language.
constexpr tUiText kManualStatus = NeutralText("manual configuration");
constexpr tUiText kOffStatus = NeutralText("Off");

constexpr int32_t kFixEvent = 10;
constexpr int32_t kEvents[] = {kFixEvent};
constexpr int32_t kErrorSymbol = 71;
// The answer of the first button, "Change", which returns the user to the input.
constexpr int16_t kChangeAnswer = 1;
// Before this year the GPS time is not a real date.
constexpr int32_t kFirstRealYear = 2003;
// These two mirror kOff and kManualRule of tDaylightSavingPage and have to stay equal to them,
// because the stored choice is shared.
constexpr int32_t kOff = -2;
constexpr int32_t kManual = -1;

// Where each preset rule is expected when the unit has none stored: whole degrees, searched in
// order, the first box holding the position wins.
struct tRuleRegion {
    // The rows below are filled by position, so the order of these fields matters: north, west,
    // south, east. Boxes overlap, so the order of the rows matters too: Tasmania has to precede
    // Australia, and Canada the United States.
    int16_t maxLatitude;
    int16_t minLongitude;
    int16_t minLatitude;
    int16_t maxLongitude;
    // A row of kDstPresets, or -2 for no daylight saving.
    int32_t choice;
};
// clang-format off
constexpr tRuleRegion kRegions[] = {
    // maxLat minLon minLat maxLon choice
    {  90,   -59,   59,   -16,  14},  // Greenland
    {  90,  -141,   49,   -51,   3},  // Canada
    {  59,   -12,   50,     2,   2},  // United Kingdom
    {  71,    -9,   40,    29,   1},  // European Union
    {  23,   -85,   19,   -73,   9},  // Cuba
    {  26,  -118,   14,   -86,   4},  // Mexico
    { -15,   176,  -20,   180,  12},  // Fiji
    { -33,   163,  -52,   180,  20},  // New Zealand
    { -40,   144,  -44,   149,   6},  // Australia - Tasmania
    { -11,   110,  -45,   159,   5},  // Australia
    {  26,  -164,   16,  -151,  -2},  // Hawaii: off
    {  72,  -180,   24,    64,   0},  // United States
};
// clang-format on

tDropDownControl* _DropDown(const std::unique_ptr<tControl>& control) {
    return dynamic_cast<tDropDownControl*>(control.get());
}

}  // namespace

// Estimates the zone from longitude in radians, where pi is 43200 seconds, rounded to a whole
// hour. At 74 degrees west the sun time is -17760 s; taking off 1800 gives -19560, which divides
// to -5 hours, so the result is -18000. Zones with a half-hour offset cannot come out of this.
int32_t ZoneOffsetOfLongitude(double longitude) {
    const double exact = longitude * 43200.0 / std::numbers::pi;
    // Rounds on the magnitude, so that east and west longitudes round alike, halves away from
    // zero.
    const int32_t seconds =
        static_cast<int32_t>(exact < 0 ? -std::floor(-exact + 0.5) : std::floor(exact + 0.5));
    // Integer division cuts towards zero, so half an hour is added in the direction of the sign
    // first. Zero takes the second branch and still gives 0.
    const int32_t hours = seconds > 0 ? (seconds + 1800) / 3600 : (seconds - 1800) / 3600;
    return hours * 3600;
}

// Turns radians into whole degrees and returns the choice of the first box that holds them, edges
// included. Latitude -42, longitude 147 lies in both Australian boxes and gets 6, since Tasmania
// is listed first. A position in no box means off.
int32_t RegionRuleChoice(const tPosition& position) {
    const double degrees = 180.0 / std::numbers::pi;
    const int32_t latitude = static_cast<int32_t>(std::lround(position.mLatitude * degrees));
    const int32_t longitude = static_cast<int32_t>(std::lround(position.mLongitude * degrees));
    for (const tRuleRegion& region : kRegions) {
        if (latitude <= region.maxLatitude && latitude >= region.minLatitude &&
            longitude >= region.minLongitude && longitude <= region.maxLongitude)
            return region.choice;
    }
    return kOff;
}

tTimeSettingsPage::tTimeSettingsPage(const tWindowArgs& args)
    : tWindow(args.key, tWindowRect{0, 0, 180, 240}, 1, args.owner, args.mutex, args.context,
              args.manager, args.language) {
    mEventList = kEvents;
    mEventCount = static_cast<int16_t>(std::size(kEvents));
}

tRefPtr<tWindow> tTimeSettingsPage::Make(const tWindowArgs& args) {
    return MakeRef<tTimeSettingsPage>(args);
}

std::span<const tWindowLayoutRecord> tTimeSettingsPage::LayoutTable() { return kLayout; }

void tTimeSettingsPage::CreateControls() {
    mControls = mSlots;
    mNeighbours = mRows;
    mControlCount = kSlotCount;
    BuildControls(kLayout);
}

void tTimeSettingsPage::InitControls() {
    LoadDateTimeFormats(&mOwner, &mFormats);
    tDropDownControl* month = _DropDown(mSlots[kMonth]);
    tDropDownControl* day = _DropDown(mSlots[kDay]);
    tDropDownControl* year = _DropDown(mSlots[kYear]);
    if (month) {
        // The lists are emptied and filled before any selection is made, as a selection is a row
        // number. Row 0 is January, day 1 or kFirstYear, hence the offsets here and in Close.
        month->Clear();
        for (int32_t m = 1; m <= 12; ++m) month->AddItem(tString(MonthName(mLanguage, m)));
    }
    if (year) {
        year->Clear();
        for (int32_t y = kFirstYear; y <= kLastYear; ++y) year->AddItem(tString(y, false));
    }
    if (day) {
        day->Clear();
        // Always 31 days, whatever the month; Close rejects a day the chosen month does not have.
        for (int32_t d = 1; d <= 31; ++d) day->AddItem(tString(d, false));
    }

    if (SetupServices().IsDateTimeSetByUser(&mOwner)) {
        SetupServices().GetDateTime(&mOwner, &mDate);
    } else {
        tDateTime utc;
        tPosition position;
        {
            // Time and position are copied under one lock so that they belong together.
            tMutexLock lock(NavigationMonitor().Mutex());
            utc = NavigationMonitor().mUtcTime;
            position = NavigationMonitor().mValues.mPosition;
        }
        // Assigned before the year check on purpose: AfterOpen tests the year of mDate and so also
        // skips its work when this page gives up here.
        mDate = utc;
        if (utc.mYear < kFirstRealYear) {
            // No real date to start from: nothing is stored.
            tWindow::Close();
            return;
        }
        // Going through seconds carries the offset over day, month and year ends: 02:00 on 1 March
        // 2024 with -5 hours becomes 21:00 on 29 February.
        mDate.SetSeconds(utc.ToSeconds() + ZoneOffsetOfLongitude(position.mLongitude));
        SetupServices().SetDateTime(&mOwner, mDate);
    }

    if (month) month->SetSelection(static_cast<int16_t>(mDate.mMonth - 1));
    if (day) day->SetSelection(static_cast<int16_t>(mDate.mDay - 1));
    // A year past the end of the list selects row 0.
    if (year)
        year->SetSelection(
            static_cast<int16_t>(mDate.mYear > kLastYear ? 0 : mDate.mYear - kFirstYear));
    // The format is set before _ShowTime writes a text in that same format.
    if (auto* time = dynamic_cast<tTimeEntryControl*>(mSlots[kTime].get()))
        time->SetFormat(mFormats.timeFormat);
    _ShowTime();
}

// Writes the time part of mDate into the entry field, replacing whatever it held.
void tTimeSettingsPage::_ShowTime() {
    auto* time = dynamic_cast<tTimeEntryControl*>(mSlots[kTime].get());
    if (!time) return;
    tString text;
    mDate.FormatTime(&text, mFormats.timeFormat, '0', true);
    time->SetText(text);
}

void tTimeSettingsPage::AfterOpen() {
    tWindow::AfterOpen();
    // InitControls may already have closed the page for want of a real date; no rule may be
    // derived and stored then.
    if (mCloseRequested || mDate.mYear < kFirstRealYear) return;
    // Fails when no zone is stored. The rule is then guessed from the position once and saved, so
    // the next opening loads it instead of guessing again.
    if (!LoadTimeZone(&mOwner, &mChoice, &mRule)) {
        tPosition position;
        {
            tMutexLock lock(NavigationMonitor().Mutex());
            position = NavigationMonitor().mValues.mPosition;
        }
        mChoice = RegionRuleChoice(position);
        // A choice without a preset row, such as -2 for off, gets a default rule; the range check
        // also guards the table access.
        mRule = mChoice >= 0 && mChoice < kDstPresetCount ? kDstPresets[mChoice].mRule : tDstRule();
        SaveTimeZone(&mOwner, tTimeZoneSettings{mChoice, mRule});
        tDataStorageClient(&mOwner).CommitSettingsRecord(kTimeZoneRecord, 0);
        tGroupManagerClient(mOwner).PostRefreshDisplay();
    }
    if (mSlots[kStatus]) mSlots[kStatus]->SetText(Status());
    Invalidate();
}

// Manual is tested first because it is negative too and would otherwise read as "Off". The
// remaining range check keeps kDstPresets from being indexed with -2 or a number past its end.
tString tTimeSettingsPage::Status() const {
    if (mChoice == kManual) return UiText(kManualStatus, mLanguage);
    if (mChoice < 0 || mChoice >= kDstPresetCount) return UiText(kOffStatus, mLanguage);
    return UiText(*kDstPresets[mChoice].mName, mLanguage);
}

// From here on fix events leave the fields alone, and Close stores the date.
void tTimeSettingsPage::OnControlChanged(int16_t) { mChanged = true; }

void tTimeSettingsPage::OnButtonPressed(int16_t slot) {
    if (slot == kConfigDst) MakeRef<tDaylightSavingPage>(tRefPtr<tWindow>(this));
}

// Moves the typed time into mDate. False means the text was invalid and an error box is open, so
// the caller must not pass the key on. A missing control counts as success.
bool tTimeSettingsPage::_TakeTimeEntry() {
    auto* time = dynamic_cast<tTimeEntryControl*>(mSlots[kTime].get());
    if (!time) return true;
    tString text;
    time->GetText(&text);
    // Parsed into a separate value, so invalid text leaves mDate untouched and valid text changes
    // just hour, minute and second, not the date.
    tDateTime parsed;
    if (!parsed.ParseTime(text, mFormats.timeFormat == 1 ? 1 : 0)) {
        _ShowError(UiText(kInvalidTime, mLanguage), kEndTimeEntry);
        return false;
    }
    mDate.mHour = parsed.mHour;
    mDate.mMinute = parsed.mMinute;
    mDate.mSecond = parsed.mSecond;
    mChanged = true;
    return true;
}

void tTimeSettingsPage::OnEnterKey(bool pressed) {
    // Checked on release, before the base class handles the key. Returning early on bad input
    // leaves the field in editing, with the typed text still there to correct.
    if (!pressed && mEditing && mFocus == kTime && !_TakeTimeEntry()) return;
    tWindow::OnEnterKey(pressed);
}

void tTimeSettingsPage::OnExitKey(bool pressed) {
    // Exit takes the typed time under the same check as Enter, rather than dropping it.
    if (!pressed && mEditing && mFocus == kTime && !_TakeTimeEntry()) return;
    tWindow::OnExitKey(pressed);
}

void tTimeSettingsPage::_ShowError(const tString& text, tPending pending) {
    // Recorded before the box opens, since the answer arrives later through OnMessageBoxAnswer
    // without saying which error it belongs to.
    mPending = pending;
    ShowMessageBox(tRefPtr<tWindow>(this), UiText(kErrorTitle, mLanguage), text, kErrorSymbol, 0, 0,
                   1, UiText(kChange, mLanguage), UiText(kCancel, mLanguage));
}

void tTimeSettingsPage::OnMessageBoxAnswer(int16_t answer) {
    const tPending pending = mPending;
    // Cleared before acting, so a later answer cannot repeat this action.
    mPending = kNothing;
    if (answer == kChangeAnswer) return;
    // Refusing to correct the time drops the typed text: editing ends and the field shows mDate
    // again.
    if (pending == kEndTimeEntry) {
        mEditing = 0;
        if (tFieldControl* field = FieldControlAt(kTime)) field->EndEditing();
        _ShowTime();
        Invalidate();
    } else if (pending == kClosePage) {
        // Calls the base class directly. This page's own Close would find the same invalid date
        // and open the box again; this way the page closes without storing anything.
        tWindow::Close();
    }
}

void tTimeSettingsPage::OnEvent(int32_t event) {
    // A running clock must not overwrite what the user is typing or has already changed.
    if (event != kFixEvent || mEditing || mChanged) return;
    {
        tMutexLock lock(NavigationMonitor().Mutex());
        mDate = NavigationMonitor().mLocalTime;
    }
    _ShowTime();
    Invalidate();
}

void tTimeSettingsPage::Close() {
    if (mCloseRequested) return;
    if (mChanged) {
        tDropDownControl* month = _DropDown(mSlots[kMonth]);
        tDropDownControl* day = _DropDown(mSlots[kDay]);
        tDropDownControl* year = _DropDown(mSlots[kYear]);
        // Works on a copy, so a rejected date leaves mDate as it was.
        tDateTime date = mDate;
        if (month) date.mMonth = static_cast<int16_t>(month->GetSelection() + 1);
        if (year) date.mYear = static_cast<int16_t>(kFirstYear + year->GetSelection());
        if (day) date.mDay = static_cast<int16_t>(day->GetSelection() + 1);
        // Month and year are filled in first because the limit depends on both: 30 February 2024
        // exceeds 29 and is refused. The page then stays open until the box is answered.
        if (date.mDay > DaysInMonth(date.mMonth, date.mYear)) {
            _ShowError(UiText(kInvalidDate, mLanguage), kClosePage);
            return;
        }
        mDate = date;
        SetupServices().SetDateTime(&mOwner, mDate);
    }
    // Reached with or without a change to the date; the formats written are those loaded in
    // InitControls.
    SaveDateTimeFormats(&mOwner, mFormats);
    tDataStorageClient(&mOwner).CommitSettingsRecord(kDateTimeFormatsRecord, 0);
    tGroupManagerClient(mOwner).PostRefreshDisplay();
    tWindow::Close();
}
