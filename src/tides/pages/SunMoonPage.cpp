/*
 * Keeps a date, a position and an offset from UTC, sends them as one query to the sun and moon
 * requests and turns the answers into the text of a message box. The position comes from the map
 * cursor if that is set, else from the present fix, which navigation events then keep current; a
 * point picked on another page replaces either. ReloadSettings supplies the offset and the
 * formats, so it has to run before a search. The Find button puts up a waiting box, and a sun/moon
 * event replaces it with the results that are valid by then.
 */
#include "tides/pages/SunMoonPage.h"

#include <cmath>

#include "base/geo/Position.h"
#include "base/numeric/NumericHelpers.h"
#include "base/text/Languages.h"
#include "base/text/TextCatalogue.h"
#include "events/generator/EventGenerator.h"
#include "events/navigation/NavigationMonitor.h"
#include "events/navigation/NavigationMonitorHooks.h"
#include "events/startup/StartupSequenceHooks.h"
#include "gps/coords/CoordinateSettings.h"
#include "tides/pages/DateDropDowns.h"
#include "windows/base/MessageBox.h"
#include "windows/registry/PageRegistry.h"
#include "windows/registry/WindowManagerClient.h"
#include "windows/registry/WindowManagerTexts.h"

namespace {

constexpr tLanguageTexts kMonthText = TranslatedText("Month");
constexpr tLanguageTexts kDayText = TranslatedText("Day");
constexpr tLanguageTexts kYearText = TranslatedText("Year");
constexpr tLanguageTexts kFindText = TranslatedText("Find Rise And Set");
constexpr tLanguageTexts kChooseText = TranslatedText("Choose Position");
constexpr tLanguageTexts kTitleText = TranslatedText("Sun/Moon Calculation");
constexpr tLanguageTexts kLine1Text = TranslatedText(
    "N 00\xB0"
    "00.000'");
constexpr tLanguageTexts kLine2Text = TranslatedText(
    "W 00\xB0"
    "00.000;");

using S = tSunMoonPage;
// clang-format off
constexpr tWindowLayoutRecord kLayout[S::kSlotCount] = {
    //type             slot       up         down       left      right     param font pct  x    y    w    h  caption       help
    {kLayoutDropDown,  S::kMonth, S::kChoose, S::kDay,  S::kMonth, S::kMonth, 0,  11,  0,   4,  24, 174, 39, &kMonthText,  nullptr},
    {kLayoutDropDown,  S::kDay,   S::kMonth, S::kFind,  S::kDay,   S::kYear,  0,  11,  0,   4,  68,  66, 39, &kDayText,    nullptr},
    {kLayoutDropDown,  S::kYear,  S::kMonth, S::kFind,  S::kDay,   S::kYear,  0,  11,  0,  72,  68, 104, 39, &kYearText,   nullptr},
    {kLayoutButton,    S::kFind,  S::kDay,   S::kChoose, S::kFind, S::kFind,  0,  11,  0,   4, 172, 171, 29, &kFindText,   nullptr},
    {kLayoutButton,    S::kChoose, S::kFind, S::kMonth, S::kChoose, S::kChoose, 0, 11, 0,   4, 204, 171, 29, &kChooseText, nullptr},
    {kLayoutLabel,     S::kLine1, -1,        -1,        -1,        -1,        0,  11,  0,  12, 124, 166, 16, &kLine1Text,  nullptr},
    {kLayoutLabel,     S::kLine2, -1,        -1,        -1,        -1,        0,  11,  0,   8, 140, 166, 16, &kLine2Text,  nullptr},
    {kLayoutTitle,     S::kTitle, -1,        -1,        -1,        -1,        0,  11,  0,   0,   0,   0,  0, &kTitleText,  nullptr},
};
// clang-format on

constexpr tUiText kWorking = TranslatedText("Working...");
constexpr tUiText kSetPosition = TranslatedText("Set Position");
constexpr tUiText kSetPositionHelp =
    TranslatedText("Sets the selected waypoint's position as the sun/moon calculation position.");
constexpr tUiText kWaxing = TranslatedText("Waxing");
constexpr tUiText kWaning = TranslatedText("Waning");
constexpr tUiText kBelow = TranslatedText("Sun is below\nhorizon all day.");
constexpr tUiText kAbove = TranslatedText("Sun is above\nhorizon all day.");
// The same in every language.
constexpr tUiText kCalculating = NeutralText("Calculating...");
constexpr tUiText kInfoTitle = NeutralText("Sun/Moon Info");
constexpr tUiText kMoonrise = NeutralText("Moonrise: ");
constexpr tUiText kMoonset = NeutralText("\nMoonset: ");
constexpr tUiText kPhase = NeutralText("\nPhase: ");
constexpr tUiText kSunrise = NeutralText("\nSunrise: ");
constexpr tUiText kSunset = NeutralText("\nSunset: ");

constexpr int32_t kSunMoonEvent = 20;
constexpr int32_t kNavigationEvent = 8;
constexpr int32_t kEvents[] = {kSunMoonEvent, kNavigationEvent};
constexpr int32_t kInfoSymbol = 70;
// Both bits that mark a missing time, 0x02 for the rise and 0x01 for the set, are on in this value
// and the next, so dashes stand for both times above the sentence about the horizon.
constexpr int16_t kSunAlwaysDown = 0x23;
constexpr int16_t kSunAlwaysUp = 0x13;

void _OnPointChosen(tRefPtr<tWindow> requester, tMercatorPoint position, tString /*name*/) {
    if (!requester) return;
    // The choice arrives from another page, so this page's mutex is taken before its members
    // change. The cast holds because only this page hands out the callback.
    tWindowLock lock(requester->Mutex());
    static_cast<tSunMoonPage&>(*requester).SetChosenPosition(position);
}

}  // namespace

tSunMoonPage::tSunMoonPage(const tWindowArgs& args)
    : tWindow(args.key, tWindowRect{0, 0, 180, 240}, 0, args.owner, args.mutex, args.context,
              args.manager, args.language) {
    mEventList = kEvents;
    mEventCount = static_cast<int16_t>(std::size(kEvents));
}

tRefPtr<tWindow> tSunMoonPage::Make(const tWindowArgs& args) { return MakeRef<tSunMoonPage>(args); }

std::span<const tWindowLayoutRecord> tSunMoonPage::LayoutTable() { return kLayout; }

void tSunMoonPage::CreateControls() {
    mControls = mSlots;
    mNeighbours = mRows;
    mControlCount = kSlotCount;
    BuildControls(kLayout);
}

void tSunMoonPage::InitControls() {
    {
        tMutexLock lock(NavigationMonitor().Mutex());
        mDate = NavigationMonitor().mLocalTime;
    }
    // Noon stands for the whole day; the lists change only day, month and year, so the queries
    // keep this hour.
    mDate.mHour = 12;
    mDate.mMinute = 0;
    mDate.mSecond = 0;

    tInterfaceModes modes;
    tWindowManagerClient::LoadInterfaceModes(&modes);
    if (modes.easyMode && mSlots[kChoose]) {
        // Greyed and out of the focus walk: the rows around it lead past it.
        mSlots[kChoose]->mEnabled = false;
        // The arguments after the slot are up, down, left and right, as in the layout table.
        // Month's up and Find's down were the two links that led to Choose from other controls;
        // they now join each other.
        SetFocusNeighbours(kMonth, kFind, kDay, kMonth, kMonth);
        SetFocusNeighbours(kFind, kDay, kMonth, kFind, kFind);
        if (mFocus == kChoose) mFocus = kFind;
    }

    FillDateDropDowns(AsDropDown(mSlots[kMonth]), AsDropDown(mSlots[kYear]),
                      AsDropDown(mSlots[kDay]), mDate, mLanguage);

    bool cursor = false;
    tMercatorPoint atCursor;
    {
        // Flag and coordinates are read under one lock, so they belong to the same cursor. It is
        // released before the navigation lock is taken below.
        tMutexLock lock(EventGenerator().Mutex());
        cursor = EventGenerator().mMapCursorFlag != 0;
        atCursor = tMercatorPoint(EventGenerator().mMapCursor[0], EventGenerator().mMapCursor[1]);
    }
    if (cursor) {
        mPosition = atCursor;
        mSource = kFromCursor;
    } else {
        tMutexLock lock(NavigationMonitor().Mutex());
        mPosition = tMercatorPoint(NavigationMonitor().mValues.mPosition);
        mSource = kFromFix;
    }
}

void tSunMoonPage::ReloadSettings() {
    {
        tMutexLock lock(NavigationMonitor().Mutex());
        // Local time minus UTC in seconds, both read under one lock so that no tick falls between
        // them: 14:00 local at 12:00 UTC gives 7200.
        mUtcOffset =
            NavigationMonitor().mLocalTime.ToSeconds() - NavigationMonitor().mUtcTime.ToSeconds();
    }
    LoadDateTimeFormats(&mOwner, &mFormats);
    tCoordinateSettings coordinates;
    LoadCoordinateFormat(&mOwner, &coordinates);
    LoadUnitsSettings(&mOwner, mUnits);
    mCoordinates.Configure(coordinates, coordinates.mPrimaryFormat, mLanguage);
    // The position on the page was written in the former format, so it is written again with the
    // new one.
    _ShowPosition();
}

void tSunMoonPage::_ShowPosition() {
    tString first, second;
    mCoordinates.FormatPositionTwoLines(tPosition(mPosition), &first, &second);
    if (mSlots[kLine1]) mSlots[kLine1]->SetText(first);
    if (mSlots[kLine2]) mSlots[kLine2]->SetText(second);
    RequestRedraw();
}

void tSunMoonPage::SetChosenPosition(const tMercatorPoint& position) {
    mPosition = position;
    // Ends the following of the fix; the next navigation event would otherwise overwrite the
    // chosen point.
    mSource = kFromChosen;
    _ShowPosition();
}

void tSunMoonPage::OnControlChanged(int16_t slot) {
    // The range is tested before the array is read, and a slot that holds no list yields null, so
    // buttons and labels go no further.
    tDropDownControl* list = slot >= 0 && slot < kSlotCount ? AsDropDown(mSlots[slot]) : nullptr;
    if (!list) return;
    const int16_t selection = list->GetSelection();
    switch (slot) {
        case kMonth:
            // The date is only stored here: nothing is requested until Find is pressed, unlike on
            // the station pages, which ask at once.
            mDate.mMonth = static_cast<int16_t>(selection + 1);
            return;
        case kDay:
            mDate.mDay = static_cast<int16_t>(selection + 1);
            return;
        case kYear:
            mDate.mYear = static_cast<int16_t>(selection + kDateListFirstYear);
            return;
        default:
            return;
    }
}

void tSunMoonPage::_ShowBox(const tString& title, const tString& text, uint8_t exitCloses) {
    // One box at a time: the former one is closed before its reference is replaced. The new box
    // gets the page as its parent while mBox points back at the box, a cycle that OnClose breaks.
    if (mBox) mBox->Close();
    mBox = MakeRef<tMessageBox>(tRefPtr<tWindow>(this), title, text, kInfoSymbol, 0, exitCloses,
                                int16_t{0}, tString(), tString(), tString(), tString());
}

void tSunMoonPage::OnButtonPressed(int16_t slot) {
    if (slot == kChoose) {
        const tPageRegistry::tMakers makers = PageRegistry().Makers();
        // With no maker registered for the point page the button does nothing.
        if (!makers.selectPoint) return;
        const tPointRequest request(UiText(kSetPosition, mLanguage),
                                    UiText(kSetPositionHelp, mLanguage), tRefPtr<tWindow>(this), 0,
                                    &_OnPointChosen);
        makers.selectPoint(tRefPtr<tWindow>(this), request, 0);
        return;
    }
    if (slot != kFind) return;
    // The waiting box goes up before the requests are sent, so that the box with the results
    // replaces it and not the other way round.
    _ShowBox(UiText(kWorking, mLanguage), UiText(kCalculating, mLanguage), 0);
    tSunMoonQuery query;
    query.mPosition = mPosition;
    query.mDate = mDate;
    // The date is in local time, so the offset from UTC goes along with it.
    query.mParameter = mUtcOffset;
    StartupSequenceHooks().SunMoon().RequestSunTimes(query);
    StartupSequenceHooks().SunMoon().RequestMoonTimes(query);
}

tString tSunMoonPage::_Time(const tDateTime& time, bool given) const {
    if (!given) return tString("--:--");
    tString text;
    time.FormatTime(&text, mFormats.timeFormat, ' ', true);
    // "hh:mm:ss" without the seconds, and without the blank before a one-digit hour.
    text.DeleteRange(5, 7);
    // By now " 6:12:00" has become " 6:12". The captions end in a blank of their own, so this one
    // would double it.
    if (text.Length() > 0 && text.At(0) == tString(' ').At(0)) text.DeleteRange(0, 0);
    return text;
}

void tSunMoonPage::_ShowResults() {
    // Sun and moon are requested separately but share one event, so both results are fetched each
    // time, and a part is left out while its result is not valid.
    const tSunMoonRequester::tSunResult sun = StartupSequenceHooks().SunMoon().SunResult();
    const tSunMoonRequester::tMoonResult moon = StartupSequenceHooks().SunMoon().MoonResult();
    tString text;
    if (moon.valid) {
        // A set bit means that the time is missing, 0x02 the rise and 0x01 the set: a value of
        // 0x01 shows the moonrise and dashes for the moonset.
        text += UiText(kMoonrise, mLanguage) + _Time(moon.rise, !(moon.value & 0x02));
        text += UiText(kMoonset, mLanguage) + _Time(moon.set, !(moon.value & 0x01));
        text += UiText(kPhase, mLanguage);
        // The phase is a fraction shown as a whole percentage: 0.347 becomes 35%.
        text.AppendInt(RoundDoubleToInt(moon.phase * 100.0));
        text += tString("% ") + UiText(moon.byte ? kWaxing : kWaning, mLanguage);
    }
    if (sun.valid) {
        text += UiText(kSunrise, mLanguage) + _Time(sun.rise, !(sun.value & 0x02));
        text += UiText(kSunset, mLanguage) + _Time(sun.set, !(sun.value & 0x01));
        // The whole value is compared, not single bits: 0x03 also has both times missing but gets
        // no sentence.
        if (sun.value == kSunAlwaysDown)
            text += tString("\n") + UiText(kBelow, mLanguage);
        else if (sun.value == kSunAlwaysUp)
            text += tString("\n") + UiText(kAbove, mLanguage);
    }
    mInfo = text;
    _ShowBox(UiText(kInfoTitle, mLanguage), text, 1);
}

void tSunMoonPage::OnClose() {
    // The box holds the page as its parent: let go of it so that both can go.
    if (mBox) mBox->Close();
    // Cleared before the base class closes the page, so the cycle is already broken by then.
    mBox = nullptr;
    tWindow::OnClose();
}

void tSunMoonPage::OnEvent(int32_t event) {
    if (event == kSunMoonEvent) {
        _ShowResults();
        return;
    }
    // A cursor position or a chosen point must not move with the fix, so this event counts only
    // while the fix is the source.
    if (event == kNavigationEvent && mSource == kFromFix) {
        {
            tMutexLock lock(NavigationMonitor().Mutex());
            mPosition = tMercatorPoint(NavigationMonitor().mValues.mPosition);
        }
        _ShowPosition();
    }
}
