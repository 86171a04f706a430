/*
 * Shows a station's tide for the chosen day from two separate answers: the prediction fills the
 * event table, the scale and the graph, and the moon result fills the rise and set times.
 * RequestTideData marks the prediction as outstanding, sends both requests and blanks the labels;
 * OnEvent hands each answer to its own method, which writes labels and asks for a redraw. Paint
 * draws the graph from the kept prediction. Its mSampleCount doubles as the state: -1 while
 * waiting, 0 without data, positive once there is a curve. Heights are kept in metres and
 * converted only for display.
 */
#include "tides/pages/TidePage.h"

#include <cmath>
#include <limits>

#include "base/text/Languages.h"
#include "base/text/StringFormat.h"
#include "base/text/TextCatalogue.h"
#include "events/generator/EventGenerator.h"
#include "events/navigation/NavigationMonitor.h"
#include "events/navigation/NavigationMonitorHooks.h"
#include "events/requests/TideStation.h"
#include "events/startup/StartupSequenceHooks.h"
#include "graphics/text/Font.h"
#include "tides/pages/DateDropDowns.h"
#include "windows/registry/WindowManagerTexts.h"

namespace {

constexpr tLanguageTexts kTopText = NeutralText("10");
constexpr tLanguageTexts kBottomText = NeutralText("5");
constexpr tLanguageTexts kMoonFrameText = TranslatedText("Moon Calculations:");
constexpr tLanguageTexts kSetsText = TranslatedText("Sets:");
constexpr tLanguageTexts kRisesText = TranslatedText("Rises:");
constexpr tLanguageTexts kEventsFrameText = TranslatedText("Daily Highs & Lows:");

using P = tTidePage;
// References to the base class's captions: the layout rows store addresses, so they point at the
// same text objects.
constexpr const tLanguageTexts& kDayText = P::kDayCaption;
constexpr const tLanguageTexts& kMonthText = P::kMonthCaption;
constexpr const tLanguageTexts& kYearText = P::kYearCaption;
constexpr const tLanguageTexts& kTitleText = P::kTitleCaption;
constexpr const tLanguageTexts& kAxisText = P::kAxisCaption;
constexpr const tLanguageTexts& kEmpty = P::kEmptyCaption;
constexpr int8_t kLeft = 0;
constexpr int8_t kRight = 2;
// clang-format off
constexpr tWindowLayoutRecord kLayout[P::kSlotCount] = {
    //type            slot              up        down      left      right     param   font pct  x    y    w    h  caption            help
    {kLayoutDropDown, P::kDay,          P::kDay,  P::kDay,  P::kMonth, P::kYear, 0,     8,   0,  76, 196,  41, 39, &kDayText,         nullptr},
    {kLayoutDropDown, P::kMonth,        P::kMonth, P::kMonth, P::kMonth, P::kDay, 0,    8,   0,   4, 196,  69, 39, &kMonthText,       nullptr},
    {kLayoutDropDown, P::kYear,         P::kYear, P::kYear, P::kDay,  P::kYear, 0,      8,   0, 120, 196,  55, 39, &kYearText,        nullptr},
    {kLayoutLabel,    P::kAxis,         -1, -1, -1, -1,                       kLeft,  5,   0,  16,  72, 123, 11, &kAxisText,        nullptr},
    {kLayoutLabel,    P::kScaleTop,     -1, -1, -1, -1,                       kRight, 3,   0, 132,  20,  33, 11, &kTopText,         nullptr},
    {kLayoutLabel,    P::kScaleBottom,  -1, -1, -1, -1,                       kRight, 3,   0, 132,  57,  33, 11, &kBottomText,      nullptr},
    {kLayoutFrame,    P::kMoonFrame,    -1, -1, -1, -1,                       0,      8,   0,   4, 165, 173, 28, &kMoonFrameText,   nullptr},
    {kLayoutLabel,    P::kSetsLabel,    -1, -1, -1, -1,                       kLeft,  8,   0,   8, 179,  31, 11, &kSetsText,        nullptr},
    {kLayoutLabel,    P::kMoonSet,      -1, -1, -1, -1,                       kLeft,  8,   0,  40, 179,  46, 11, &kEmpty,           nullptr},
    {kLayoutLabel,    P::kRisesLabel,   -1, -1, -1, -1,                       kLeft,  8,   0,  92, 179,  35, 11, &kRisesText,       nullptr},
    {kLayoutLabel,    P::kMoonRise,     -1, -1, -1, -1,                       kLeft,  8,   0, 128, 179,  46, 11, &kEmpty,           nullptr},
    {kLayoutLabel,    23,               -1, -1, -1, -1,                       kLeft,  8,   0,  26, 101,  30, 13, &kEmpty,           nullptr},
    {kLayoutLabel,    19,               -1, -1, -1, -1,                       kRight, 8,   0,  62, 101,  54, 13, &kEmpty,           nullptr},
    {kLayoutLabel,    15,               -1, -1, -1, -1,                       kRight, 8,   0, 122, 101,  39, 13, &kEmpty,           nullptr},
    {kLayoutLabel,    22,               -1, -1, -1, -1,                       kLeft,  8,   0,  26, 114,  30, 13, &kEmpty,           nullptr},
    {kLayoutLabel,    18,               -1, -1, -1, -1,                       kRight, 8,   0,  62, 114,  54, 13, &kEmpty,           nullptr},
    {kLayoutLabel,    14,               -1, -1, -1, -1,                       kRight, 8,   0, 122, 114,  39, 13, &kEmpty,           nullptr},
    {kLayoutLabel,    21,               -1, -1, -1, -1,                       kLeft,  8,   0,  26, 128,  30, 13, &kEmpty,           nullptr},
    {kLayoutLabel,    17,               -1, -1, -1, -1,                       kRight, 8,   0,  62, 128,  54, 13, &kEmpty,           nullptr},
    {kLayoutLabel,    13,               -1, -1, -1, -1,                       kRight, 8,   0, 122, 128,  39, 13, &kEmpty,           nullptr},
    {kLayoutLabel,    20,               -1, -1, -1, -1,                       kLeft,  8,   0,  26, 142,  30, 13, &kEmpty,           nullptr},
    {kLayoutLabel,    16,               -1, -1, -1, -1,                       kRight, 8,   0,  62, 142,  54, 13, &kEmpty,           nullptr},
    {kLayoutLabel,    12,               -1, -1, -1, -1,                       kRight, 8,   0, 122, 142,  39, 13, &kEmpty,           nullptr},
    {kLayoutFrame,    P::kEventsFrame,  -1, -1, -1, -1,                       0,      8,   0,   4,  85, 173, 76, &kEventsFrameText, nullptr},
    {kLayoutTitle,    P::kTitle,        -1, -1, -1, -1,                       0,      11,  0,   0,   0,   0,  0, &kTitleText,       nullptr},
};
// clang-format on

constexpr tUiText kFeet = TranslatedText("ft");
constexpr tUiText kFathoms = TranslatedText("fa");
constexpr tUiText kMetres = TranslatedText("m");
// The same in every language.
constexpr tUiText kKindTexts[] = {NeutralText(""),      NeutralText("High:"), NeutralText("Low:"),
                                  NeutralText("Up:"),    NeutralText("Down:"), NeutralText("Rise:"),
                                  NeutralText("Fall:")};

constexpr int32_t kSunMoonEvent = 20;
constexpr int32_t kTideEvent = 37;
constexpr int32_t kEvents[] = {kSunMoonEvent, kTideEvent};
constexpr int32_t kShownEvents = 4;
// Colours of the graph.
constexpr int32_t kPen = 0;
constexpr int32_t kRisingColour = 97, kFallingColour = 98;

// Display unit of the depth setting: factor and 1/256 factor.
double _UnitFactor(int32_t unit) { return unit == 0 ? 3.2808 : unit == 1 ? 0.5468 : 1.0; }
// The same factors in 1/256 steps for the graph's whole-number arithmetic, cut off rather than
// rounded: 3.2808 * 256 = 839.9 becomes 839.
int64_t _UnitFactor256(int32_t unit) { return unit == 0 ? 839 : unit == 1 ? 139 : 256; }

}  // namespace

tTidePage::tTidePage(const tRefPtr<tWindow>& parent, const tCountedHandle& station)
    : tStationDayPage(parent, kKey, station) {
    mEventList = kEvents;
    mEventCount = static_cast<int16_t>(std::size(kEvents));
    // With no events and no samples the graph reads No Data until a request goes out.
    mPrediction.mEventCount = 0;
    mPrediction.mSampleCount = 0;
}

void OpenTidePage(const tRefPtr<tWindow>& parent, const tCountedHandle& station) {
    MakeRef<tTidePage>(parent, station);
}

std::span<const tWindowLayoutRecord> tTidePage::LayoutTable() { return kLayout; }

void tTidePage::ReloadSettings() {
    // The base goes first, since the answer's heights are written with mUnits and its times with
    // mFormats. The new request then brings an answer that rewrites the labels in the new unit.
    tStationDayPage::ReloadSettings();
    RequestTideData();
}

void tTidePage::RequestTideData() {
    // -1 makes the graph show Working in place of the former day's curve; the event count goes to
    // 0 with it so that no old event stays behind.
    mPrediction.mSampleCount = -1;
    mPrediction.mEventCount = 0;

    tSearchQuery query;
    query.mItem = mStation;
    query.mStartTime = mDate.ToSeconds();
    query.mSpan = static_cast<uint16_t>(kSamples);
    StartupSequenceHooks().QueryBroker().RequestTideStation(query);

    // The moon is asked for at the map cursor's position; the station is not part of this query.
    tSunMoonQuery moon;
    {
        tMutexLock lock(EventGenerator().Mutex());
        moon.mPosition =
            tMercatorPoint(EventGenerator().mMapCursor[0], EventGenerator().mMapCursor[1]);
    }
    moon.mDate = mDate;
    // Noon is set in the query's copy only. mDate keeps its own time of day, from which the tide
    // request's start was taken.
    moon.mDate.mHour = 12;
    moon.mDate.mMinute = 0;
    {
        // Both clocks are read under one lock, so their difference in seconds is not off by a
        // tick. The event generator's lock is already released, so the two are not held together.
        tMutexLock lock(NavigationMonitor().Mutex());
        moon.mParameter =
            NavigationMonitor().mLocalTime.ToSeconds() - NavigationMonitor().mUtcTime.ToSeconds();
    }
    StartupSequenceHooks().SunMoon().RequestMoonTimes(moon);
    // This wipes the axis text and the moon captions along with the values; the two answer methods
    // write them back.
    BlankLabels();
}

// The value and the unit with a blank between, as the table and the scale write heights. A label
// too narrow for that in its layout font or the next smaller one, which would wrap the unit
// under the number and over the row below or shrink it far below its neighbour (a Russian height
// of ten feet or more), gets the unit without the blank. A row of the table too narrow even for
// that gets the number alone, as the scale beside the graph names the unit; the scale keeps its
// unit in whatever font holds it.
tString tTidePage::_Height(double value, int16_t slot) const {
    // For 10.5 metres the attempts are "10.5 m", then "10.5m" and, in the table only, "10.5";
    // FirstOnOneLine takes the first that stays on one line.
    const tString number = FixedText(value, 1);
    const int32_t unit = mUnits[1];
    const tString unitText = UiText(unit == 0 ? kFeet : unit == 1 ? kFathoms : kMetres, mLanguage);
    if (slot == kScaleTop || slot == kScaleBottom)
        return FirstOnOneLine(slot, {number + tString(" ") + unitText, number + unitText});
    return FirstOnOneLine(slot, {number + tString(" ") + unitText, number + unitText, number});
}

void tTidePage::_OnTideResult() {
    {
        tQueryBroker& broker = StartupSequenceHooks().QueryBroker();
        // The reply is copied under the broker's lock, and the fitting and formatting below work
        // on the copy without holding the broker up.
        tMutexLock lock(broker.Mutex());
        const auto* kept = dynamic_cast<const tTideStation*>(broker.TideResult().reply.Get());
        // No reply, or one of another type, leaves the prediction and the labels as they are.
        if (!kept) return;
        mPrediction = kept->mPrediction;
    }
    FitTitle(mPrediction.mName);

    const double factor = _UnitFactor(mUnits[1]);
    // The two limits are turned round so that the first height replaces both; seen tells whether
    // there was one.
    double max = std::numeric_limits<int32_t>::min();
    double min = std::numeric_limits<int32_t>::max();
    bool seen = false;
    // The counts come with the reply, so they are held to the array sizes before they serve as
    // loop bounds or indexes.
    const int32_t samples = std::min(mPrediction.mSampleCount, tTidePrediction::kMaxSamples);
    const int32_t events = std::min(mPrediction.mEventCount, tTidePrediction::kMaxEvents);
    for (int32_t row = 0; row < std::min(events, kShownEvents); ++row) {
        const tTideEvent& event = mPrediction.mEvents[row];
        // The row stays blank, as BlankLabels left it, and its height does not count for the
        // scale.
        if (event.mKind == tTideEvent::kEmpty) continue;
        const double height = event.mHeight * factor;
        max = std::max(max, height);
        min = std::min(min, height);
        seen = true;
        // The kind indexes kKindTexts, which has entries 0 to 6; a value outside 1 to 6 becomes 0
        // and shows as a blank.
        const int32_t kind = event.mKind >= 1 && event.mKind <= 6 ? event.mKind : 0;
        const tString kindText = kind ? UiText(kKindTexts[kind], mLanguage) : tString(" ");
        // The layout's slots fall from the top row to the bottom one, 23 to 20 in the left column,
        // so row 0 takes the highest of its four and row 3 the lowest.
        if (mSlots[kFirstKind + 3 - row]) mSlots[kFirstKind + 3 - row]->SetText(kindText);
        if (mSlots[kFirstTime + 3 - row])
            mSlots[kFirstTime + 3 - row]->SetText(TimeText(tDateTime(event.mTime)));
        if (mSlots[kFirstHeight + 3 - row])
            mSlots[kFirstHeight + 3 - row]->SetText(_Height(height, kFirstHeight + 3 - row));
    }
    // The tide turns at its high and low waters, so the day's extremes lie there or at the ends of
    // the day. If the day opens at 2.9 m and falls to 0.4 m before a high of 2.6 m, the top of the
    // scale comes from the first sample.
    if (seen && samples > 0) {
        for (const tTideEvent* sample :
             {&mPrediction.mSamples[0], &mPrediction.mSamples[samples - 1]}) {
            max = std::max(max, sample->mHeight * factor);
            min = std::min(min, sample->mHeight * factor);
        }
    }
    // Without an event the starting limits are still in place and would be written as heights.
    if (!seen) max = min = 0.0;
    mMax = max;
    mMin = min;
    if (mSlots[kScaleTop]) mSlots[kScaleTop]->SetText(_Height(max, kScaleTop));
    if (mSlots[kScaleBottom]) mSlots[kScaleBottom]->SetText(_Height(min, kScaleBottom));
    // The axis text is a label of the layout, so BlankLabels emptied it too and it has to be set
    // again.
    if (mSlots[kAxis]) mSlots[kAxis]->SetText(UiText(kAxisText, mLanguage));
    RequestRedraw();
}

void tTidePage::_OnMoonResult() {
    const tSunMoonRequester::tMoonResult moon = StartupSequenceHooks().SunMoon().MoonResult();
    // Without a valid result the moon's labels stay blank, captions included.
    if (!moon.valid) return;
    const tString none("--:--");
    // The bits mark missing times, 0x01 the set and 0x02 the rise: a value of 0x02 shows the
    // moonset and dashes for the moonrise.
    if (mSlots[kMoonSet]) mSlots[kMoonSet]->SetText(moon.value & 0x01 ? none : TimeText(moon.set));
    if (mSlots[kMoonRise])
        mSlots[kMoonRise]->SetText(moon.value & 0x02 ? none : TimeText(moon.rise));
    if (mSlots[kRisesLabel]) mSlots[kRisesLabel]->SetText(tString(kRisesText[mLanguage]));
    if (mSlots[kSetsLabel]) mSlots[kSetsLabel]->SetText(tString(kSetsText[mLanguage]));
    RequestRedraw();
}

void tTidePage::OnEvent(int32_t event) {
    if (event == kTideEvent)
        _OnTideResult();
    else if (event == kSunMoonEvent)
        _OnMoonResult();
}

void tTidePage::Paint() {
    // The base paints first, so that the graph lies on top of what it draws.
    tWindow::Paint();
    _DrawGraph();
}

void tTidePage::_DrawGraph() {
    tDrawingContext& dc = mContext;
    // The graph's constants count from the window's corner, so the window's own position is added.
    const int32_t left = mX + kGraphLeft, top = mY + kGraphTop;
    const int32_t right = mX + kGraphRight, bottom = mY + kGraphBottom;
    DrawGraphBox(left, top, right, bottom);
    // Kept as a step of its own because it has to follow the bars, the tallest of which could
    // cover the top line; the branch without samples needs it as well.
    const auto edges = [&] {
        DrawDotted(4, left, top, right, top);
        dc.SetPaletteColor(kPen, 7);
        dc.DrawHLine(left, bottom, right);
    };

    const int32_t samples = std::min(mPrediction.mSampleCount, tTidePrediction::kMaxSamples);
    // Catches both 0 and -1, and so keeps the reads of the first and last sample below inside the
    // array.
    if (samples < 1) {
        edges();
        DrawNoSamples(left, top, right, bottom, samples);
        return;
    }

    const int64_t factor256 = _UnitFactor256(mUnits[1]);
    const int32_t events = std::min(mPrediction.mEventCount, tTidePrediction::kMaxEvents);
    double max = 0.0, min = 0.0;
    bool any = false;
    // The first height sets both ends; starting from 0.0 would stretch the scale to zero on a day
    // that stays above or below it.
    const auto take = [&](double height) {
        max = any ? std::max(max, height) : height;
        min = any ? std::min(min, height) : height;
        any = true;
    };
    for (int32_t i = 0; i < events; ++i)
        if (mPrediction.mEvents[i].mKind != tTideEvent::kEmpty)
            take(mPrediction.mEvents[i].mHeight);
    take(mPrediction.mSamples[0].mHeight);
    take(mPrediction.mSamples[samples - 1].mHeight);
    // Fixed point in 1/256 of the display unit: 2.5 m shown in feet is 640 * 839 / 256 = 2097,
    // about 8.19 ft.
    int64_t scaleTop = static_cast<int64_t>(std::trunc(max * 256.0)) * factor256 / 256;
    const int64_t scaleBottom = static_cast<int64_t>(std::trunc(min * 256.0)) * factor256 / 256;
    // A day without any change in height would give a span of 0, by which the lines below divide.
    if (scaleTop == scaleBottom) scaleTop = scaleBottom + 1;
    const int64_t span = scaleTop - scaleBottom;
    // The row of height zero, counted down from the top. With ends at 2.0 and -0.5 (512 and -128)
    // the span is 640, and the line lies about 512/640, or four fifths, of the way down. If the
    // lowest water is above zero, the result falls below the box and is held at its bottom edge.
    int64_t zeroY = top + ((kGraphHeight * 256 / span) * scaleTop) / 256;
    if (zeroY > bottom) zeroY = bottom;

    // The shade follows the tide: rising after a low water, falling after a high one.
    int32_t shade = -1;
    // Walks through the events once alongside the samples and does not go back, which needs both
    // in order of time.
    int32_t next = 0;
    for (int32_t i = 0; i < events; ++i) {
        const int32_t kind = mPrediction.mEvents[i].mKind;
        if (kind == tTideEvent::kHighWater || kind == tTideEvent::kLowWater) {
            // Before its first high water the day's tide is rising, and before a first low water
            // falling, so the opening shade is the opposite of the one pass sets after that event.
            shade = kind == tTideEvent::kHighWater ? kRisingColour : kFallingColour;
            break;
        }
    }
    // Takes in the events earlier than the given time. One at exactly that time waits for the next
    // sample, and kinds other than high and low water are passed over without a change of shade.
    const auto pass = [&](int32_t time) {
        while (next < events && mPrediction.mEvents[next].mTime < time) {
            const int32_t kind = mPrediction.mEvents[next].mKind;
            if (kind == tTideEvent::kHighWater) shade = kFallingColour;
            if (kind == tTideEvent::kLowWater) shade = kRisingColour;
            ++next;
        }
    };
    pass(mPrediction.mSamples[0].mTime);

    // Column 0 lies on the box's left edge and keeps the box's pen colour. The other bars keep it
    // too when the day has no high or low water, as shade is then still -1.
    dc.SetPaletteColor(kPen, 1);
    for (int32_t i = 0; i < std::min(samples, kSamples); ++i) {
        const tTideEvent& sample = mPrediction.mSamples[i];
        // This value is 256 times finer than the scale's ends, hence the division below: 1.25 m in
        // feet is 1.25 * 256 * 839 = 268480, and 268480 / 256 = 1048. Between ends of 0 and 2097
        // that is just under half the height.
        const int64_t v = static_cast<int64_t>(
            std::trunc(sample.mHeight * 256.0 * static_cast<double>(factor256)));
        // The multiplications come before the division by span, so that the fraction is not lost
        // early.
        int64_t bar = ((v / 256 - scaleBottom) * kGraphHeight * 256 / span) / 256;
        // The ends come from the events and the two outer samples only, so a sample between them
        // may lie beyond; the limits keep its bar inside the box.
        if (bar < 0) bar = 0;
        if (bar > kGraphHeight) bar = kGraphHeight;
        if (i > 0) {
            pass(sample.mTime);
            if (shade >= 0) dc.SetPaletteColor(kPen, shade);
        }
        // A bar of 0 would give a line from bottom to bottom - 1, on the baseline and back to
        // front. The test stands after pass, so the shade is kept up to date through columns
        // without a bar.
        if (bar == 0) continue;
        const int32_t x = left + i;
        dc.DrawVLine(x, static_cast<int32_t>(bottom - bar), bottom - 1);
    }

    edges();
    const int32_t nowX = NowColumn(left, kSamples);
    // The time line and the zero line come last, so that they stay visible across the bars.
    DrawDotted(7, nowX, top, nowX, bottom);
    DrawDotted(3, left, static_cast<int32_t>(zeroY), right, static_cast<int32_t>(zeroY));
}
