/*
 * Fills the entry controls from the navigation monitor's position and local time, and on closing
 * turns them back into a position and a date for the receiver. InitControls sets up mFormat and
 * the list selections; _Apply reads them back with the same mFormat and the same index offsets, so
 * the two must change together. Close asks _Apply first and leaves the page open when it refuses;
 * the answer to the error box then decides whether the page goes without sending.
 */
#include "pages/gps/InitializeGpsPage.h"

#include <cmath>
#include <numbers>

#include "base/numeric/NumericHelpers.h"
#include "base/text/TextCatalogue.h"
#include "base/time/DateTime.h"
#include "base/time/MonthName.h"
#include "events/navigation/NavigationMonitor.h"
#include "events/navigation/NavigationMonitorHooks.h"
#include "graphics/controls/CoordinateEntryControl.h"
#include "graphics/controls/DropDownControl.h"
#include "graphics/controls/TimeEntryControl.h"
#include "pages/gps/GpsPageServices.h"
#include "windows/base/MessageBox.h"

namespace {

constexpr tLanguageTexts kMonthText = TranslatedText("Month");
constexpr tLanguageTexts kDayText = TranslatedText("Day");
constexpr tLanguageTexts kYearText = TranslatedText("Year");
constexpr tLanguageTexts kTimeText = TranslatedText("Local Time");
constexpr tLanguageTexts kHemisphereText = TranslatedText("Hemisphere");
constexpr tLanguageTexts kZoneText = TranslatedText("Zone");
constexpr tLanguageTexts kEastingText = TranslatedText("Easting");
constexpr tLanguageTexts kNorthingText = TranslatedText("Northing");
constexpr tLanguageTexts kTitleText = TranslatedText("Initialize GPS");

using P = tInitializeGpsPage;
// clang-format off
constexpr tWindowLayoutRecord kLayout[P::kSlotCount] = {
    //type                   slot             up               down             left             right            param font pct x    y    w    h   caption           help
    {kLayoutDropDown,        P::kMonth,       P::kMonth,       P::kTime,        P::kMonth,       P::kDay,         0,    10,  0,   6,  20,  71, 37, &kMonthText,      nullptr},
    {kLayoutDropDown,        P::kDay,         P::kDay,         P::kHemisphere,  P::kMonth,       P::kYear,        0,    10,  0,  78,  20,  35, 37, &kDayText,        nullptr},
    {kLayoutDropDown,        P::kYear,        P::kYear,        P::kHemisphere,  P::kDay,         P::kYear,        0,    10,  0, 114,  20,  59, 37, &kYearText,       nullptr},
    {kLayoutTimeEntry,       P::kTime,        P::kMonth,       P::kPart0,       P::kTime,        P::kHemisphere,  0,    10,  0,   6,  64,  75, 37, &kTimeText,       nullptr},
    {kLayoutDropDown,        P::kHemisphere,  P::kYear,        P::kPart0,       P::kTime,        P::kHemisphere,  0,    10,  0,  82,  64,  91, 37, &kHemisphereText, nullptr},
    {kLayoutCoordinateEntry, P::kPart0,       P::kTime,        P::kPart1,       -1,              -1,              0,    10,  0,   6, 108, 167, 37, &kZoneText,       nullptr},
    {kLayoutCoordinateEntry, P::kPart1,       P::kPart0,       P::kPart2,       -1,              -1,              1,    10,  0,   6, 152, 167, 37, &kEastingText,    nullptr},
    {kLayoutCoordinateEntry, P::kPart2,       P::kPart1,       P::kPart2,       -1,              -1,              2,    10,  0,   6, 196, 167, 37, &kNorthingText,   nullptr},
    {kLayoutTitle,           P::kTitle,       -1,              -1,              -1,              -1,              0,    10,  0,   0,   0,   0,  0, &kTitleText,      nullptr},
};
// clang-format on

constexpr tTextArray kNorthern = TranslatedText("Northern");
constexpr tTextArray kSouthern = TranslatedText("Southern");
constexpr tTextArray kErrorTitle = TranslatedText("Error");
constexpr tTextArray kChange = TranslatedText("Change");
constexpr tTextArray kCancel = TranslatedText("Cancel");
constexpr tTextArray kInvalidPosition = TranslatedText("Invalid position entered.");
constexpr tTextArray kInvalidTime = TranslatedText("You entered an invalid time.");
constexpr int32_t kErrorSymbol = 71;
// The timeFormat value for the twelve-hour clock. It becomes the 1 or 0 given to FormatTime and
// ParseTime, and both calls must use the same test.
constexpr int32_t kTwelveHour = 1;
constexpr int16_t kDays = 31;

}  // namespace

tInitializeGpsPage::tInitializeGpsPage(const tWindowArgs& args)
    : tWindow(args.key, tWindowRect{0, 0, 180, 240}, 0, args.owner, args.mutex, args.context,
              args.manager, args.language) {}

tRefPtr<tWindow> tInitializeGpsPage::Make(const tWindowArgs& args) {
    return MakeRef<tInitializeGpsPage>(args);
}

std::span<const tWindowLayoutRecord> tInitializeGpsPage::LayoutTable() { return kLayout; }

// The longitude is in radians, east positive, and a full turn of 2 pi makes 86400 seconds. At pi/2
// (90 degrees east) 21600 seconds, or six hours, are taken off; at -pi/2 they are added. Time zone
// borders and summer time play no part, so the result is only an estimate.
int32_t tInitializeGpsPage::EstimatedUtcSeconds(int32_t localSeconds, double longitude) {
    return localSeconds - RoundDoubleToInt(longitude * 86400.0 / (2.0 * std::numbers::pi));
}

void tInitializeGpsPage::CreateControls() {
    mControls = mSlots;
    mNeighbours = mRows;
    mControlCount = kSlotCount;
    // BuildControls is given only the layout, so the arrays and the count are set before it.
    BuildControls(kLayout);
}

void tInitializeGpsPage::InitControls() {
    tPosition position;
    tDateTime local;
    {
        // The lock covers just the two copies, so the monitor is not held while settings load and
        // controls fill.
        tMutexLock lock(NavigationMonitor().Mutex());
        position = NavigationMonitor().mValues.mPosition;
        local = NavigationMonitor().mLocalTime;
    }
    LoadCoordinateFormat(&mOwner, &mCoordinates);
    LoadUnitsSettings(&mOwner, mUnits);
    LoadDateTimeFormats(&mOwner, &mDateTimeFormats);
    const int32_t format = mCoordinates.mPrimaryFormat;
    // This must come before FormatPosition. _Apply later parses with this same object, so the
    // user's text is read in the format in which it was shown.
    mFormat.Configure(mCoordinates, format, mLanguage);

    tString lines[3];
    uint8_t north = 1;
    mFormat.FormatPosition(position, &lines[0], &lines[1], &lines[2], &north, '0');
    for (int16_t part = 0; part < 3; ++part) {
        auto* entry = dynamic_cast<tCoordinateEntryControl*>(mSlots[kPart0 + part].get());
        if (!entry) continue;
        entry->SetLanguage(mLanguage);
        entry->SetFormat(format);
        entry->SetText(lines[part]);
    }
    if (auto* hemisphere = dynamic_cast<tDropDownControl*>(mSlots[kHemisphere].get())) {
        // Only the UTM format asks for the hemisphere. In other formats the list is hidden and
        // _Apply passes north as true.
        if (format == kFormatUtm) {
            hemisphere->Clear();
            hemisphere->AddItem(tString(kNorthern[mLanguage]));
            hemisphere->AddItem(tString(kSouthern[mLanguage]));
            hemisphere->SetSelection(north ? 0 : 1);
        } else {
            hemisphere->mVisible = false;
        }
    }
    if (auto* month = dynamic_cast<tDropDownControl*>(mSlots[kMonth].get())) {
        month->Clear();
        for (int32_t m = 1; m <= 12; ++m) month->AddItem(tString(MonthName(mLanguage, m)));
        month->SetSelection(static_cast<int16_t>(local.mMonth - 1));
    }
    if (auto* day = dynamic_cast<tDropDownControl*>(mSlots[kDay].get())) {
        day->Clear();
        // The list has 31 days whatever the month and is not rebuilt when the month changes;
        // _Apply deals with a day the month lacks.
        for (int32_t d = 1; d <= kDays; ++d) {
            tString text;
            text.AppendInt(d);
            day->AddItem(text);
        }
        day->SetSelection(static_cast<int16_t>(local.mDay - 1));
    }
    if (auto* year = dynamic_cast<tDropDownControl*>(mSlots[kYear].get())) {
        year->Clear();
        for (int32_t y = 0; y < kYearCount; ++y) {
            tString text;
            text.AppendInt(kFirstYear + y);
            year->AddItem(text);
        }
        // A year outside 2000 to 2064 selects the first entry: 2024 gives index 24, while 1999
        // gives -1 and 2065 gives 65, and both fall back to 0.
        const int32_t index = local.mYear - kFirstYear;
        year->SetSelection(static_cast<int16_t>(index >= 0 && index < kYearCount ? index : 0));
    }
    if (auto* time = dynamic_cast<tTimeEntryControl*>(mSlots[kTime].get())) {
        time->SetFormat(mDateTimeFormats.timeFormat);
        tString text;
        local.FormatTime(&text, mDateTimeFormats.timeFormat == kTwelveHour ? 1 : 0, '0', true);
        time->SetText(text);
    }
}

// The flag covers all the controls and is not cleared again, so after one edit _Apply checks and
// sends everything, including what the user left alone.
void tInitializeGpsPage::OnControlChanged(int16_t /*slot*/) { mChanged = true; }

void tInitializeGpsPage::_ShowError(const tString& text) {
    ShowMessageBox(tRefPtr<tWindow>(this), tString(kErrorTitle[mLanguage]), text, kErrorSymbol, 0,
                   0, 1, tString(kChange[mLanguage]), tString(kCancel[mLanguage]));
}

void tInitializeGpsPage::OnMessageBoxAnswer(int16_t answer) {
    // Cancel calls the base Close directly, because this page's own Close would run _Apply again
    // and meet the same error. Any other answer leaves the page open.
    if (answer == kCancelAnswer) tWindow::Close();
}

void tInitializeGpsPage::Close() {
    // A close already under way ends here, so that the data is not sent a second time.
    if (mCloseRequested) return;
    if (_Apply()) tWindow::Close();
}

// Returns true when the page may close, which includes having nothing to send. The position is
// checked before the time, so if both are bad only the position error shows. Both checks come
// before the service calls, so a refused entry sends nothing.
bool tInitializeGpsPage::_Apply() {
    if (!mChanged) return true;
    tString lines[3];
    for (int16_t part = 0; part < 3; ++part)
        if (auto* entry = dynamic_cast<tCoordinateEntryControl*>(mSlots[kPart0 + part].get()))
            entry->GetText(&lines[part]);
    bool north = true;
    if (mCoordinates.mPrimaryFormat == kFormatUtm)
        if (auto* hemisphere = dynamic_cast<tDropDownControl*>(mSlots[kHemisphere].get()))
            north = hemisphere->GetSelection() == 0;
    tPosition position;
    if (mFormat.ParsePosition(lines[0], lines[1], lines[2], &position, north) !=
        tCoordinateFormat::kParsed) {
        _ShowError(tString(kInvalidPosition[mLanguage]));
        return false;
    }
    tDateTime parsed;
    tString timeText;
    if (auto* time = dynamic_cast<tTimeEntryControl*>(mSlots[kTime].get()))
        time->GetText(&timeText);
    if (!parsed.ParseTime(timeText, mDateTimeFormats.timeFormat == kTwelveHour ? 1 : 0)) {
        _ShowError(tString(kInvalidTime[mLanguage]));
        return false;
    }
    const auto selection = [&](int16_t slot) {
        auto* list = dynamic_cast<tDropDownControl*>(mSlots[slot].get());
        return list ? list->GetSelection() : 0;
    };
    tDateTime local;
    // Undoes the offsets of InitControls: selections 24, 1 and 30 become year 2024, month 2 and
    // day 31.
    local.mYear = static_cast<int16_t>(selection(kYear) + kFirstYear);
    local.mMonth = static_cast<int16_t>(selection(kMonth) + 1);
    local.mDay = static_cast<int16_t>(selection(kDay) + 1);
    local.mHour = parsed.mHour;
    local.mMinute = parsed.mMinute;
    local.mSecond = parsed.mSecond;
    // A day past the month's end counts on into the next month.
    const int32_t localSeconds = local.ToSeconds();
    // The estimate uses the longitude just entered: local noon at 90 degrees west gives 18:00 UTC.
    const tDateTime utc(EstimatedUtcSeconds(localSeconds, position.mLongitude));
    tGpsPageServices& services = GpsPageServices();
    services.InitReceiverPosition(position, 0.0, true, utc);
    // The clock gets local time, not UTC. Building the date from the seconds, rather than passing
    // local itself, turns 31 February 2024 into 2 March 2024.
    services.SetDateTime(tDateTime(localSeconds));
    return true;
}
