/*
 * Shows the receiver's channels, position error, fix state and version, and toggles the receiver
 * pass-through. InitControls loads the units and then calls _Refresh, which rebuilds the list and
 * two labels from NavigationMonitor under its lock; satellite events call _Refresh again. The
 * version label is filled separately by Paint. Releasing the waypoint key flips gPassThrough and
 * passes the change to the serial side, and that flag outlives the page object.
 */
#include "pages/gps/GpsStatusPage.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "base/numeric/NumericHelpers.h"
#include "base/text/Char16.h"
#include "base/text/TextCatalogue.h"
#include "events/navigation/NavigationMonitor.h"
#include "events/navigation/NavigationMonitorHooks.h"
#include "graphics/controls/ColumnList.h"
#include "pages/gps/GpsPageServices.h"
#include "plotter/fields/DataFieldFormatters.h"

namespace {

constexpr tLanguageTexts kEmptyText = NeutralText("");
constexpr tLanguageTexts kFixPlaceholder = TranslatedText("3D");
constexpr tLanguageTexts kFixCaptionText = TranslatedText("Fix:");
constexpr tLanguageTexts kErrorPlaceholder = TranslatedText("200 ft");
constexpr tLanguageTexts kErrorCaptionText = TranslatedText("Err:");

using P = tGpsStatusPage;
// clang-format off
constexpr tWindowLayoutRecord kLayout[P::kSlotCount] = {
    //type              slot              up           down         left right param font pct x    y    w    h    caption             help
    {kLayoutColumnList, P::kChannels,     P::kChannels, P::kChannels, -1, -1, 0,   11,  0,  4,  54, 171, 181, nullptr,            nullptr},
    {kLayoutTitle,      P::kTitle,        -1,           -1,           -1, -1, 0,   11,  0,  0,   0,   0,   0, &kEmptyText,        nullptr},
    {kLayoutLabel,      P::kFixState,     -1,           -1,           -1, -1, 0,   11,  0, 112,  4,  43,  16, &kFixPlaceholder,   nullptr},
    {kLayoutLabel,      P::kFixCaption,   -1,           -1,           -1, -1, 0,   11,  0, 84,   4,  29,  16, &kFixCaptionText,   nullptr},
    {kLayoutLabel,      P::kError,        -1,           -1,           -1, -1, 0,   11,  0, 28,   4,  45,  16, &kErrorPlaceholder, nullptr},
    {kLayoutLabel,      P::kErrorCaption, -1,           -1,           -1, -1, 0,   11,  0,  3,   4,  27,  16, &kErrorCaptionText, nullptr},
    {kLayoutLabel,      P::kVersion,      -1,           -1,           -1, -1, 0,   11,  0,  3,  20, 171,  16, &kEmptyText,        nullptr},
    {kLayoutLabel,      P::kSpare,        -1,           -1,           -1, -1, 0,   11,  0,  4,  36, 169,  16, &kEmptyText,        nullptr},
};
// clang-format on

constexpr tTextArray kColumnTitles[] = {TranslatedText("PRN"), TranslatedText("Elv"), TranslatedText("Azm"),
                                        TranslatedText("Trk"), TranslatedText("SNR")};
constexpr tTextArray kYes = TranslatedText("Yes");
constexpr tTextArray kNo = TranslatedText("No");
constexpr tTextArray kDgps = NeutralText("DGPS");
constexpr tTextArray kFix3d = TranslatedText("3D Fix");
constexpr tTextArray kFix2d = TranslatedText("2D Fix");
constexpr tTextArray kNoFix = TranslatedText("No Fix");
// The short distance units: feet, or metres for metric units.
constexpr tTextArray kFeet = TranslatedText("ft");
constexpr tTextArray kMetres = TranslatedText("m");
// The value of the distance choice, mUnits[0], that selects metres; other values show feet.
constexpr int32_t kMetricUnits = 2;

struct tColumn {
    int16_t left, right;
};
// In the order of kColumnTitles and of the cell numbers in _Refresh. The loop there runs over this
// table and indexes the titles with it, so both need the same length.
constexpr tColumn kColumns[] = {{0, 29}, {30, 54}, {55, 79}, {80, 109}, {110, 160}};
constexpr int32_t kListFont = 3;
constexpr uint8_t kDegreeSign = 0xB0;  // in the display character set
constexpr double kDegreesPerRadian = 57.29577951308232;

constexpr int32_t kEvents[] = {P::kSatelliteEvent};

// The receiver pass-through lasts for the program's run, across openings of the page.
std::atomic<bool> gPassThrough{false};

// Whole degrees folded into 0..359, with no unit sign.
tString _Angle(double radians) {
    // Rounding comes before the remainder, so 359.7 degrees becomes 360 and then 0. The remainder
    // keeps the sign: -0.5 radians gives -29, and adding 360 makes it 331.
    int32_t degrees = RoundDoubleToInt(radians * kDegreesPerRadian) % 360;
    if (degrees < 0) degrees += 360;
    tString text;
    text.AppendInt(degrees);
    return text;
}

tString _Placeholder(const char* dashes) {
    tString text(dashes);
    text += tChar16::Make(kDegreeSign);
    return text;
}

}  // namespace

tGpsStatusPage::tGpsStatusPage(const tWindowArgs& args)
    : tWindow(args.key, tWindowRect{0, 0, 180, 240}, 0, args.owner, args.mutex, args.context,
              args.manager, args.language) {
    // The list has static lifetime, so it outlives the page that refers to it. An event added to
    // it also needs handling in OnEvent, which ignores other events.
    mEventList = kEvents;
    mEventCount = static_cast<int16_t>(std::size(kEvents));
}

tRefPtr<tWindow> tGpsStatusPage::Make(const tWindowArgs& args) {
    return MakeRef<tGpsStatusPage>(args);
}

std::span<const tWindowLayoutRecord> tGpsStatusPage::LayoutTable() { return kLayout; }

bool tGpsStatusPage::PassThrough() { return gPassThrough.load(); }

// Changes only the flag; telling the serial server and changing the port settings is done in
// _TogglePassThrough.
void tGpsStatusPage::SetPassThroughFlag(bool on) { gPassThrough.store(on); }

tString tGpsStatusPage::ErrorNumberText(double error) {
    // Zero counts as no estimate, and the upper limit keeps the rounded number to four digits:
    // 9999.49 gives 9999. Above 99.9 the number is rounded to a whole one, so 150.6 gives 151.
    if (error > 9999.49 || error == 0.0) return tString("---");
    if (error <= 99.9) return tString(error, static_cast<int16_t>(1));
    tString text;
    text.AppendInt(RoundDoubleToInt(error));
    return text;
}

void tGpsStatusPage::CreateControls() {
    mControls = mSlots;
    mNeighbours = mRows;
    mControlCount = kSlotCount;
    BuildControls(kLayout);
}

tColumnList* tGpsStatusPage::Channels() const {
    return dynamic_cast<tColumnList*>(mSlots[kChannels].get());
}

void tGpsStatusPage::InitControls() {
    if (tColumnList* list = Channels()) list->mSelectionShown = false;
    LoadUnitsSettings(&mOwner, mUnits);
    _Refresh();
}

void tGpsStatusPage::OnEvent(int32_t event) {
    if (event == kSatelliteEvent) _Refresh();
}

void tGpsStatusPage::_Refresh() {
    tColumnList* list = Channels();
    if (!list) return;
    // The columns are added again below on each refresh, so the old content has to go first or
    // they would pile up.
    list->Clear();
    list->mFont = kListFont;
    for (int32_t c = 0; c < static_cast<int32_t>(std::size(kColumns)); ++c) {
        list->AddColumn(0, kColumns[c].left, kColumns[c].right, kListFont, nullptr, nullptr,
                        nullptr);
        list->SetColumnTitle(c, tString(kColumnTitles[c][mLanguage]));
    }
    const bool metric = mUnits[0] == kMetricUnits;
    tString unit(" ");
    unit += tString((metric ? kMetres : kFeet)[mLanguage]);

    // Held until the function returns, so the channel rows, the satellite data and the fix values
    // below come from one state of the monitor.
    tMutexLock lock(NavigationMonitor().Mutex());
    const tGpsSatelliteData& data = NavigationMonitor().mSatellites;
    bool anyRow = false;
    for (const tGpsChannel& channel : data.mChannels) {
        // Number 0 marks a channel without a satellite; it gets no row.
        if (channel.mNumber == 0) continue;
        anyRow = true;
        const tGpsSatellite* match = nullptr;
        // The count is capped at the array size, so a larger mInView cannot lead the search past
        // the end of mSatellites.
        const int32_t inView = std::min<int32_t>(data.mInView, tGpsSatelliteData::kCount);
        // The search does not stop at a hit, so with duplicate numbers the last entry is used. If
        // none fits, match stays null and the row shows dashes for both angles.
        for (int32_t i = 0; i < inView; ++i)
            if (data.mSatellites[i].mNumber == channel.mNumber) match = &data.mSatellites[i];
        tString number;
        number.AppendInt(channel.mNumber);
        list->AddTextCell(0, number, true);
        list->AddTextCell(1, match ? _Angle(match->mElevation) : _Placeholder("--"), true);
        list->AddTextCell(2, match ? _Angle(match->mAzimuth) : _Placeholder("---"), true);
        list->AddTextCell(3, tString((channel.mTracked ? kYes : kNo)[mLanguage]), true);
        tString signal;
        signal.AppendInt(channel.mSignal);
        list->AddTextCell(4, signal, true);
    }
    // With no active channel the list gets one blank row instead of none.
    if (!anyRow)
        for (int32_t c = 0; c < static_cast<int32_t>(std::size(kColumns)); ++c)
            list->AddTextCell(c, tString(), true);

    const tNavigationValues& fix = NavigationMonitor().mValues;
    // A simulated fix counts as no fix here, so the page shows No Fix and dashes even when the
    // simulated position is valid.
    const bool usable = fix.mValid && !fix.mSimulated;
    tString error = usable
                        ? ErrorNumberText(EstimatedPositionErrorOf(fix.mPositionError, mUnits[0]))
                        : tString("---");
    error += unit;
    if (tControl* label = ControlAt(kError)) label->SetText(error);
    // The order decides: a differential fix shows DGPS even when it is also 3-D, and 2-D is what
    // remains for a usable fix.
    const tTextArray& state = !usable             ? kNoFix
                              : fix.mDifferential ? kDgps
                              : fix.mThreeD       ? kFix3d
                                                  : kFix2d;
    if (tControl* label = ControlAt(kFixState)) label->SetText(tString(state[mLanguage]));
}

void tGpsStatusPage::Paint() {
    tString version;
    // Asked for on every paint, so a version that becomes known after opening appears at the next
    // paint without an event.
    GpsPageServices().GetReceiverVersion(&version);
    if (tControl* label = ControlAt(kVersion)) label->SetText(version);
    tWindow::Paint();
}

void tGpsStatusPage::OnDownKey(bool pressed) {
    if (!pressed) Close();
}

// These four keys are overridden to do nothing, so the base class's handling of them does not run
// on this page.
void tGpsStatusPage::OnLeftKey(bool /*pressed*/) {}
void tGpsStatusPage::OnRightKey(bool /*pressed*/) {}
void tGpsStatusPage::OnZoomInKey(bool /*pressed*/) {}
void tGpsStatusPage::OnZoomOutKey(bool /*pressed*/) {}

void tGpsStatusPage::OnWaypointKey(bool pressed) {
    if (!pressed) _TogglePassThrough();
}

void tGpsStatusPage::_TogglePassThrough() {
    const bool on = !gPassThrough.load();
    gPassThrough.store(on);
    tGpsPageServices& services = GpsPageServices();
    services.SetPassThrough(on, kPassThroughPort);
    // The choices changed here are not restored when the pass-through ends.
    tSerialPortSettings port;
    // Read first, so that port settings not named below are written back as they were.
    services.GetPortSettings(&port);
    // Switching on sets both NMEA inputs and switching off clears them; the three settings after
    // them are cleared either way.
    port.mNmeaGpsInput = on;
    port.mNmeaInput = on;
    port.mNmeaOutput = false;
    port.mMagnavoxDgps = false;
    port.mStarlinkDgps = false;
    services.SetPortSettings(port);
}
