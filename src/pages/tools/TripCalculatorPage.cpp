/*
 * Shows live trip statistics and lets the user switch the trip calculator, set its speed threshold
 * and reset the trip. Stored and measured values stay in knots and nautical miles; they are
 * converted only at the screen, with the kUnits row that InitControls selects. Changed settings
 * are saved through the event generator at once and committed on Close. The subscribed events
 * request a redraw, upon which Paint rebuilds the statistics from a copy taken under the
 * navigation monitor's mutex.
 */
#include "pages/tools/TripCalculatorPage.h"

#include "base/numeric/NumericHelpers.h"
#include "base/text/Languages.h"
#include "base/text/StringFormat.h"
#include "base/text/TextCatalogue.h"
#include "base/time/DateTime.h"
#include "events/generator/EventGeneratorClient.h"
#include "events/navigation/NavigationMonitor.h"
#include "events/navigation/NavigationMonitorHooks.h"
#include "graphics/controls/CheckBoxControl.h"
#include "graphics/controls/NumberEntryControl.h"
#include "graphics/controls/TextView.h"
#include "storage/store/DataStorageClient.h"
#include "windows/registry/WindowManagerTexts.h"

namespace {

constexpr tLanguageTexts kActiveText = TranslatedText("Trip Active");
constexpr tLanguageTexts kThresholdText = TranslatedText("Spd Threshold");
constexpr tLanguageTexts kUnitText = TranslatedText("mph");
constexpr tLanguageTexts kResetText = TranslatedText("Reset Trip");
constexpr tLanguageTexts kTitleText = TranslatedText("Trip Calculator");

using P = tTripCalculatorPage;
// The statistics view and the unit label are nobody's neighbours: the focus never reaches them.
// clang-format off
constexpr tWindowLayoutRecord kLayout[P::kSlotCount] = {
    //type              slot            up              down            left            right           param font pct  x    y    w    h  caption          help
    {kLayoutCheckBox,    P::kActive,     P::kReset,      P::kThreshold,  P::kActive,     P::kActive,     0,    11,  0,   5,  21, 166,  16, &kActiveText,    nullptr},
    {kLayoutNumberEntry, P::kThreshold,  P::kActive,     P::kReset,      P::kThreshold,  P::kThreshold,  0,    11,  0,   5,  41, 130,  39, &kThresholdText, nullptr},
    {kLayoutLabel,       P::kUnit,       -1,             -1,             -1,             -1,             0,    11,  0, 137,  65,  34,  16, &kUnitText,      nullptr},
    {kLayoutButton,      P::kReset,      P::kThreshold,  P::kActive,     P::kReset,      P::kReset,      0,    11,  0,   5,  85, 171,  25, &kResetText,     nullptr},
    {kLayoutTextView,    P::kStatistics, -1,             -1,             -1,             -1,             1,    11,  0,   5, 113, 170, 122, nullptr,         nullptr},
    {kLayoutTitle,       P::kTitle,      -1,             -1,             -1,             -1,             0,    11,  0,   0,   0,   0,   0, &kTitleText,     nullptr},
};
// clang-format on

// Knots and nautical miles into the unit of the units record's first choice.
struct tTripUnit {
    // Multiplied for display and divided when an entry is read: 10 knots are 18.52 kph. One factor
    // serves speed and distance alike because a knot is one nautical mile per hour.
    double factor;
    tUiText speed;
    tUiText distance;
};
// clang-format off
const tTripUnit kUnits[] = {
    {1.15077944802,      TranslatedText("mph"), TranslatedText("mi")},
    {1.0,                TranslatedText("kn"),  TranslatedText("nm")},
    {1.8519999999942989, TranslatedText("kph"), TranslatedText("km")},
};
// clang-format on

constexpr tUiText kSpeed = TranslatedText("Speed: ");
constexpr tUiText kAverage = TranslatedText("Avg: ");
constexpr tUiText kMaximum = TranslatedText("Max: ");
constexpr tUiText kDistance = TranslatedText("Dist: ");
constexpr tUiText kTripTime = TranslatedText("Trip Time: ");

constexpr int32_t kWidthClass = 4;
constexpr int32_t kDecimals = 2;
constexpr int32_t kElapsedFormat = 2;
constexpr int32_t kBlinkEvent = 1;
// These events are the page's whole filter: OnEvent redraws without looking at which one arrived.
constexpr int32_t kEvents[] = {kBlinkEvent, tNavigationMonitor::kTimeEvent,
                               tNavigationMonitor::kNavigationEvent};

tString _Fitted(double value) {
    tString text;
    FormatNumberFitted(&text, value, kWidthClass, kDecimals);
    return text;
}

}  // namespace

tTripCalculatorPage::tTripCalculatorPage(const tWindowArgs& args)
    : tWindow(args.key, tWindowRect{0, 0, 180, 240}, 1, args.owner, args.mutex, args.context,
              args.manager, args.language) {
    mEventList = kEvents;
    mEventCount = static_cast<int16_t>(std::size(kEvents));
}

tRefPtr<tWindow> tTripCalculatorPage::Make(const tWindowArgs& args) {
    return MakeRef<tTripCalculatorPage>(args);
}

std::span<const tWindowLayoutRecord> tTripCalculatorPage::LayoutTable() { return kLayout; }

void tTripCalculatorPage::CreateControls() {
    // The arrays and the count are set first because BuildControls receives nothing but the
    // layout.
    mControls = mSlots;
    mNeighbours = mRows;
    mControlCount = kSlotCount;
    BuildControls(kLayout);
}

void tTripCalculatorPage::InitControls() {
    // Starts as zeros, so a choice that the load leaves untouched reads as 0, the first row of
    // kUnits.
    int32_t units[kUnitChoices] = {};
    LoadUnitsSettings(&mOwner, units);
    // A unit outside the table (a damaged record) shows nautical values rather than none.
    mUnit = units[0] >= 0 && units[0] < static_cast<int32_t>(std::size(kUnits)) ? units[0] : 1;
    tEventGeneratorClient().LoadTripCalculator(&mRecord);
    if (auto* box = dynamic_cast<tCheckBoxControl*>(mSlots[kActive].get()))
        box->mChecked = mRecord.on;
    // The entry holds whole numbers: a threshold of 5 knots is 5.75 mph and shows as 6. The
    // rounded number goes to the entry alone, and mRecord keeps the exact threshold.
    if (auto* entry = dynamic_cast<tNumberEntryControl*>(mSlots[kThreshold].get()))
        entry->SetIntValue(RoundDoubleToInt(mRecord.speedThreshold * kUnits[mUnit].factor));
    // Replaces the layout's fixed "mph" caption with the unit in use.
    if (mSlots[kUnit]) mSlots[kUnit]->SetText(UiText(kUnits[mUnit].speed, mLanguage));
}

void tTripCalculatorPage::OnControlChanged(int16_t slot) {
    // Saves without rereading the threshold entry, so toggling the box does not replace the exact
    // threshold with its rounded display value.
    if (slot == kActive) {
        if (auto* box = dynamic_cast<tCheckBoxControl*>(mSlots[kActive].get()))
            mRecord.on = box->mChecked;
        tEventGeneratorClient().SaveTripCalculator(mRecord);
        return;
    }
    if (slot != kThreshold) return;
    auto* entry = dynamic_cast<tNumberEntryControl*>(mSlots[kThreshold].get());
    // A number still being typed is not taken over.
    if (!entry || entry->mEditing) return;
    // Converts back to knots: 6 mph divided by 1.15077944802 is about 5.21. The factor is a
    // double, so the division keeps its fraction.
    mRecord.speedThreshold = entry->GetIntValue() / kUnits[mUnit].factor;
    tEventGeneratorClient().SaveTripCalculator(mRecord);
}

void tTripCalculatorPage::OnButtonPressed(int16_t slot) {
    if (slot != kReset) return;
    tTripData data;
    {
        // Reset and copy happen under one lock, so no update can slip in between and the saved
        // data is the state right after the reset. The fields are read back from the trip computer
        // instead of being assumed zero. The save itself runs after the lock is released.
        tMutexLock lock(NavigationMonitor().Mutex());
        tTripComputer& trip = NavigationMonitor().mTrip;
        trip.Reset();
        data.movingTime = trip.mMovingTime;
        data.distanceTotal = trip.mDistanceTotal;
        data.tripDistance = trip.mTripDistance;
        data.maximumSpeed = trip.mMaximumSpeed;
        data.speedSamples = trip.mSamples;
        data.averageSpeed = trip.mAverageSpeed;
    }
    tEventGeneratorClient().SaveTripData(data);
    RequestRedraw();
}

void tTripCalculatorPage::ShowStatistics() {
    auto* view = dynamic_cast<tTextView*>(mSlots[kStatistics].get());
    if (!view) return;
    double speed = 0.0;
    tTripComputer trip;
    {
        // Speed and trip are copied under one lock, so the five lines describe the same moment,
        // and the text work is done without holding the mutex.
        tMutexLock lock(NavigationMonitor().Mutex());
        speed = NavigationMonitor().mValues.mSpeed;
        trip = NavigationMonitor().mTrip;
    }
    const tTripUnit& unit = kUnits[mUnit];
    const tString speedText = tString(" ") + UiText(unit.speed, mLanguage);
    const tString distanceText = tString(" ") + UiText(unit.distance, mLanguage);
    tString time;
    // The moving time is formatted as elapsed time, like a timer's count, but with 0 instead of a
    // blank as the padding argument.
    tDateTime(trip.mMovingTime).FormatTime(&time, kElapsedFormat, 0, true);
    // Converts a nautical value and appends it as one line; label and unit text decide whether it
    // reads as a speed or a distance.
    const auto line = [&](const tUiText& label, double value, const tString& unitText) {
        view->AddText(UiText(label, mLanguage) + _Fitted(value * unit.factor) + unitText, true, 0);
    };
    // The view is rebuilt on each paint; without clearing it, every redraw would append another
    // five lines.
    view->Clear();
    line(kSpeed, speed, speedText);
    line(kAverage, trip.mAverageSpeed, speedText);
    line(kMaximum, trip.mMaximumSpeed, speedText);
    line(kDistance, trip.mTripDistance, distanceText);
    view->AddText(UiText(kTripTime, mLanguage) + time, true, 0);
}

void tTripCalculatorPage::Paint() {
    // The statistics must be in the view before the base class paints it.
    ShowStatistics();
    tWindow::Paint();
}

void tTripCalculatorPage::OnEvent(int32_t) { RequestRedraw(); }

void tTripCalculatorPage::Close() {
    // Read before the base class closes the window, so that only the first of several Close calls
    // commits the settings record.
    const bool first = !mCloseRequested;
    tWindow::Close();
    if (first) tDataStorageClient().CommitSettingsRecord(kTripCalculatorRecord, 0);
}
