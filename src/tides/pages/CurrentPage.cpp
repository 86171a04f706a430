/*
 * Shows one day of tidal current at a station as a bar graph above two lists, one of slack times
 * and one of flood and ebb maxima. RequestCurrentData marks the prediction as pending, sends a
 * query to the broker and prepares the magnetic conversion. When the result event arrives,
 * _OnCurrentResult copies the reply into mPrediction, derives the full-scale speed mScale from it
 * and fills the labels. Painting then draws mPrediction against mScale, so the two must be updated
 * together. Speeds arrive in knots and are converted to the chosen unit on the way to the labels
 * and the bars.
 */
#include "tides/pages/CurrentPage.h"

#include <cmath>
#include <numbers>

#include "base/text/Char16.h"
#include "base/text/Languages.h"
#include "base/text/StringFormat.h"
#include "base/text/TextCatalogue.h"
#include "events/generator/EventGenerator.h"
#include "events/navigation/NavigationMonitor.h"
#include "events/navigation/NavigationMonitorHooks.h"
#include "events/requests/CurrentStation.h"
#include "events/startup/StartupSequenceHooks.h"
#include "graphics/text/Font.h"
#include "tides/pages/DateDropDowns.h"
#include "windows/registry/WindowManagerTexts.h"

namespace {

// Texts the three scale labels carry in the layout table. _OnCurrentResult replaces the flood and
// ebb ones with the full-scale speed and sets the slack one again in the page's language.
constexpr tLanguageTexts kFloodText = TranslatedText("  Fld");
constexpr tLanguageTexts kSlackText = TranslatedText("  SWL");
constexpr tLanguageTexts kEbbText = TranslatedText("  Ebb");
constexpr tLanguageTexts kSlackFrameText = TranslatedText("Slack Before");
constexpr tLanguageTexts kMaximaFrameText = TranslatedText("Max Floods & Ebbs:");

using P = tCurrentPage;
// The layout table stores the addresses of these captions, so they are references to the page's
// own static texts and not copies.
constexpr const tLanguageTexts& kDayText = P::kDayCaption;
constexpr const tLanguageTexts& kMonthText = P::kMonthCaption;
constexpr const tLanguageTexts& kYearText = P::kYearCaption;
constexpr const tLanguageTexts& kTitleText = P::kTitleCaption;
constexpr const tLanguageTexts& kAxisText = P::kAxisCaption;
constexpr const tLanguageTexts& kEmpty = P::kEmptyCaption;
// Values for the param column of label rows. In the maxima list the columns at x 8, 64 and 112
// take kRight, and the last one at x 144 takes kLeft.
constexpr int8_t kLeft = 0;
constexpr int8_t kRight = 2;
// clang-format off
constexpr tWindowLayoutRecord kLayout[P::kSlotCount] = {
    //type            slot              up         down       left       right     param   font pct  x    y    w    h  caption            help
    {kLayoutDropDown, P::kDay,          P::kDay,   P::kDay,   P::kMonth, P::kYear, 0,      8,   0,  80, 196,  41, 39, &kDayText,         nullptr},
    {kLayoutDropDown, P::kMonth,        P::kMonth, P::kMonth, P::kMonth, P::kDay,  0,      8,   0,   4, 196,  73, 39, &kMonthText,       nullptr},
    {kLayoutDropDown, P::kYear,         P::kYear,  P::kYear,  P::kDay,   P::kYear, 0,      8,   0, 124, 196,  54, 39, &kYearText,        nullptr},
    {kLayoutTitle,    P::kTitle,        -1, -1, -1, -1,                            0,      11,  0,   0,   0,   0,  0, &kTitleText,       nullptr},
    {kLayoutLabel,    P::kFloodScale,   -1, -1, -1, -1,                            kLeft,  3,   0,   8,  20,  46, 11, &kFloodText,       nullptr},
    {kLayoutLabel,    P::kSlackLine,    -1, -1, -1, -1,                            kLeft,  3,   0,   8,  37,  28, 11, &kSlackText,       nullptr},
    {kLayoutLabel,    P::kEbbScale,     -1, -1, -1, -1,                            kLeft,  3,   0,   8,  54,  46, 11, &kEbbText,         nullptr},
    {kLayoutLabel,    P::kAxis,         -1, -1, -1, -1,                            kLeft,  5,   0,  64,  64, 111, 11, &kAxisText,        nullptr},
    {kLayoutLabel,    8,                -1, -1, -1, -1,                            kLeft,  8,   0, 104, 108,  70, 13, &kEmpty,           nullptr},
    {kLayoutLabel,    9,                -1, -1, -1, -1,                            kLeft,  8,   0, 104,  96,  70, 13, &kEmpty,           nullptr},
    {kLayoutLabel,    10,               -1, -1, -1, -1,                            kLeft,  8,   0,   8, 108,  70, 13, &kEmpty,           nullptr},
    {kLayoutLabel,    11,               -1, -1, -1, -1,                            kLeft,  8,   0,   8,  96,  70, 13, &kEmpty,           nullptr},
    {kLayoutFrame,    P::kSlackFrame,   -1, -1, -1, -1,                            0,      8,   0,   4,  79, 173, 45, &kSlackFrameText,  nullptr},
    {kLayoutLabel,    13,               -1, -1, -1, -1,                            kRight, 8,   0,   8, 180,  51, 13, &kEmpty,           nullptr},
    {kLayoutLabel,    14,               -1, -1, -1, -1,                            kRight, 8,   0,  64, 180,  44, 13, &kEmpty,           nullptr},
    {kLayoutLabel,    15,               -1, -1, -1, -1,                            kRight, 8,   0, 112, 180,  27, 13, &kEmpty,           nullptr},
    {kLayoutLabel,    16,               -1, -1, -1, -1,                            kLeft,  8,   0, 144, 180,  27, 13, &kEmpty,           nullptr},
    {kLayoutLabel,    17,               -1, -1, -1, -1,                            kRight, 8,   0,   8, 168,  51, 13, &kEmpty,           nullptr},
    {kLayoutLabel,    18,               -1, -1, -1, -1,                            kRight, 8,   0,  64, 168,  44, 13, &kEmpty,           nullptr},
    {kLayoutLabel,    19,               -1, -1, -1, -1,                            kRight, 8,   0, 112, 168,  27, 13, &kEmpty,           nullptr},
    {kLayoutLabel,    20,               -1, -1, -1, -1,                            kLeft,  8,   0, 144, 168,  27, 13, &kEmpty,           nullptr},
    {kLayoutLabel,    21,               -1, -1, -1, -1,                            kRight, 8,   0,   8, 156,  51, 13, &kEmpty,           nullptr},
    {kLayoutLabel,    22,               -1, -1, -1, -1,                            kRight, 8,   0,  64, 156,  44, 13, &kEmpty,           nullptr},
    {kLayoutLabel,    23,               -1, -1, -1, -1,                            kRight, 8,   0, 112, 156,  27, 13, &kEmpty,           nullptr},
    {kLayoutLabel,    24,               -1, -1, -1, -1,                            kLeft,  8,   0, 144, 156,  27, 13, &kEmpty,           nullptr},
    {kLayoutLabel,    25,               -1, -1, -1, -1,                            kLeft,  8,   0, 144, 144,  27, 13, &kEmpty,           nullptr},
    {kLayoutLabel,    26,               -1, -1, -1, -1,                            kRight, 8,   0, 112, 144,  27, 13, &kEmpty,           nullptr},
    {kLayoutLabel,    27,               -1, -1, -1, -1,                            kRight, 8,   0,  64, 144,  44, 13, &kEmpty,           nullptr},
    {kLayoutLabel,    28,               -1, -1, -1, -1,                            kRight, 8,   0,   8, 144,  51, 13, &kEmpty,           nullptr},
    {kLayoutFrame,    P::kMaximaFrame,  -1, -1, -1, -1,                            0,      8,   0,   4, 126, 173, 69, &kMaximaFrameText, nullptr},
};
// clang-format on

constexpr tUiText kStatuteUnit = TranslatedText("mph");
constexpr tUiText kMetricUnit = TranslatedText("kph");
constexpr tUiText kNauticalUnit = TranslatedText("kn");
constexpr tUiText kFloodKind = TranslatedText("Fld");
constexpr tUiText kEbbKind = TranslatedText("Ebb");
// These two start with a blank because they are appended directly to a slack time; the pair above
// fills a column of its own.
constexpr tUiText kFloodSlack = TranslatedText(" Fld");
constexpr tUiText kEbbSlack = TranslatedText(" Ebb");

constexpr int32_t kCurrentEvent = 38;
constexpr int32_t kEvents[] = {kCurrentEvent};
// Rows in each list. The layout has four slack labels (slots 8 to 11) and sixteen maxima labels
// (slots 13 to 28, four to a row), so raising this needs more labels and longer kSlackSlots and
// kMaximumSlots tables.
constexpr int32_t kShownRows = 4;
constexpr int32_t kPen = 0;
constexpr int32_t kFloodColour = 97, kEbbColour = 98, kSlackColour = 7;
constexpr uint16_t kDegreeSign = 0xB0;

// The speed unit's factor, its factor in 1/256 and its short text, by the units setting.
double _Factor(int32_t unit) { return unit == 0 ? 1.1508 : unit == 2 ? 1.852 : 1.0; }
// Must follow the factors above: 1.1508 * 256 = 294.6 and 1.852 * 256 = 474.1, both cut to whole
// numbers. Bars in mph therefore come out a fraction of a percent lower than the scale text
// implies.
int64_t _Factor256(int32_t unit) { return unit == 0 ? 294 : unit == 2 ? 474 : 256; }
const tUiText& _UnitText(int32_t unit) {
    return unit == 0 ? kStatuteUnit : unit == 2 ? kMetricUnit : kNauticalUnit;
}

// Cuts toward zero before dropping the sign, so both directions round alike: -1.3 gives -332.8,
// then -332, then 332.
int64_t _Magnitude256(double speed) {
    const int64_t value = static_cast<int64_t>(std::trunc(speed * 256.0));
    return value < 0 ? -value : value;
}
// The samples count in whole units only.
int64_t _Whole256(double speed) {
    // A speed of -2.9 counts as 2 and returns 512, where _Magnitude256 would return 742. A sample
    // can therefore exceed the scale it helped to set, and _DrawGraph has to clip its bar.
    const int64_t value = static_cast<int64_t>(std::trunc(speed));
    return (value < 0 ? -value : value) * 256;
}

// A 12-hour time without the blank before its AM or PM ("10:47AM"); a time without one (the
// 24-hour format, whose only blank fills the hour) as it is.
tString _WithoutMeridiemBlank(const tString& time) {
    const uint16_t blank = tChar16::Make(' ');
    tString out = time;
    // Searches from the end and stops before index 0, so the blank that pads a one-digit hour
    // stays: " 9:47 AM" becomes " 9:47AM", and " 9:47" is returned unchanged.
    for (int32_t i = time.Length() - 1; i > 0; --i) {
        if (time.At(i) != blank) continue;
        out.DeleteRange(i, i);
        break;
    }
    return out;
}

}  // namespace

// Both counts start at zero so that a paint before the first request finds no samples to draw.
tCurrentPage::tCurrentPage(const tRefPtr<tWindow>& parent, const tCountedHandle& station)
    : tStationDayPage(parent, kKey, station) {
    mEventList = kEvents;
    mEventCount = static_cast<int16_t>(std::size(kEvents));
    mPrediction.mEventCount = 0;
    mPrediction.mSampleCount = 0;
}

void OpenCurrentPage(const tRefPtr<tWindow>& parent, const tCountedHandle& station) {
    MakeRef<tCurrentPage>(parent, station);
}

std::span<const tWindowLayoutRecord> tCurrentPage::LayoutTable() { return kLayout; }

// The base sets up the controls first, because the request ends by blanking the labels.
void tCurrentPage::InitControls() {
    tStationDayPage::InitControls();
    RequestCurrentData();
}

// Starts a fetch for mDate and returns without waiting; the answer comes through OnEvent. The
// sample count of -1 marks the prediction as pending, so the graph stops drawing the previous bars
// at once.
void tCurrentPage::RequestCurrentData() {
    mPrediction.mSampleCount = -1;
    mPrediction.mEventCount = 0;

    tSearchQuery query;
    query.mItem = mStation;
    query.mStartTime = mDate.ToSeconds();
    // One sample is asked for per pixel column of the graph. The count is narrowed to 16 bits, so
    // kSamples must not exceed 65535.
    query.mSpan = static_cast<uint16_t>(kSamples);
    StartupSequenceHooks().QueryBroker().RequestCurrentStation(query);

    tMercatorPoint cursor;
    {
        // The lock spans both reads so that the two coordinates belong to the same cursor
        // position; the conversion to degrees can then run without it.
        tMutexLock lock(EventGenerator().Mutex());
        cursor = tMercatorPoint(EventGenerator().mMapCursor[0], EventGenerator().mMapCursor[1]);
    }
    // _OnCurrentResult relies on this time and position when it converts directions. The position
    // is that of the map cursor, not one taken from the station's reply.
    mMagnetic.SetTime(mDate.ToSeconds());
    mMagnetic.SetPosition(tPosition(cursor));
    BlankLabels();
}

// The event number can be ignored because kEvents lists a single event; a second entry would need
// a distinction here.
void tCurrentPage::OnEvent(int32_t /*event*/) { _OnCurrentResult(); }

// Copies the reply while holding the broker's mutex and does the slower text work after releasing
// it. The maxima and slacks are picked from the same event list in one pass, each with its own row
// counter.
void tCurrentPage::_OnCurrentResult() {
    {
        tQueryBroker& broker = StartupSequenceHooks().QueryBroker();
        tMutexLock lock(broker.Mutex());
        const auto* kept = dynamic_cast<const tCurrentStation*>(broker.CurrentResult().reply.Get());
        // The cast gives null both for an empty result and for a reply of another type; the page
        // then stays as it was.
        if (!kept) return;
        mPrediction = kept->mPrediction;
    }
    FitTitle(mPrediction.mName);

    // mUnits[0] picks the speed unit and a nonzero mUnits[4] asks for magnetic directions.
    // _DrawGraph reads mUnits[0] again, so after a unit change this method must run before the
    // next paint, or the bars and mScale would be in different units.
    const int32_t unit = mUnits[0];
    const double factor = _Factor(unit);
    const tString unitText = UiText(_UnitText(unit), mLanguage);
    const bool magnetic = mUnits[4] != 0;

    // Full scale in 1/256 knot: the largest of the first and last samples, in whole knots, and the
    // flood and ebb maxima. The end samples matter when the current is still rising or falling at
    // the edge of the day.
    int64_t scale = 0;
    const int32_t samples = std::min(mPrediction.mSampleCount, tCurrentPrediction::kMaxSamples);
    if (samples > 0) {
        scale = std::max(scale, _Whole256(mPrediction.mSamples[0].mSpeed));
        scale = std::max(scale, _Whole256(mPrediction.mSamples[samples - 1].mSpeed));
    }
    for (const tCurrentEvent& event : mPrediction.mEvents) {
        if (event.mKind == tCurrentEvent::kMaximumFlood)
            scale = std::max(scale, static_cast<int64_t>(std::trunc(event.mSpeed * 256.0)));
        else if (event.mKind == tCurrentEvent::kMaximumEbb)
            scale = std::max(scale, _Magnitude256(event.mSpeed));
    }
    // Converts to 1/256 of the shown unit. A maximum of 2.5 knots gives 640, which stays 640 in
    // knots and becomes 736 in mph.
    mScale = static_cast<int32_t>(std::trunc(static_cast<double>(scale) * factor));
    // _DrawGraph divides by this value, and a day with no maxima and end samples below one knot
    // would leave it at zero.
    if (mScale == 0) mScale = 1;
    const tString scaleText = tString(" ") + FixedText(mScale / 256.0, 1) + tString(" ") + unitText;
    if (mSlots[kFloodScale]) mSlots[kFloodScale]->SetText(scaleText);
    if (mSlots[kEbbScale]) mSlots[kEbbScale]->SetText(scaleText);
    if (mSlots[kSlackLine]) mSlots[kSlackLine]->SetText(tString(kSlackText[mLanguage]));
    if (mSlots[kAxis]) mSlots[kAxis]->SetText(UiText(kAxisText, mLanguage));

    // Each slack's text, and the same with the time's blank before AM or PM left out, which the
    // label takes when the whole text is wider than it (a two-digit hour before ebb).
    tString slacks[kShownRows], narrowSlacks[kShownRows];
    int32_t slackCount = 0, rows = 0;
    const int32_t events = std::min(mPrediction.mEventCount, tCurrentPrediction::kMaxEvents);
    for (int32_t i = 0; i < events; ++i) {
        const tCurrentEvent& event = mPrediction.mEvents[i];
        // Empty entries are skipped rather than taken as the end, so events after a gap are still
        // shown.
        if (event.mKind == tCurrentEvent::kEmpty) continue;
        const tString time = TimeText(tDateTime(event.mTime));
        switch (event.mKind) {
            case tCurrentEvent::kMaximumFlood:
            case tCurrentEvent::kMaximumEbb: {
                // This leaves the switch and not the loop, so slacks later in the list are still
                // collected once the maxima rows are full.
                if (rows >= kShownRows) break;
                // The sign is dropped because the last column names flood or ebb.
                const tString speed =
                    FixedText(std::fabs(event.mSpeed * factor), 1) + tString(" ") + unitText;
                double direction = event.mDirection;
                if (magnetic) {
                    // The conversion works in radians, while the prediction and the label use
                    // degrees. A result below north is wrapped, so -5 is shown as 355.
                    direction = mMagnetic.TrueToMagnetic(direction * std::numbers::pi / 180.0) *
                                180.0 / std::numbers::pi;
                    if (direction < 0.0) direction += 360.0;
                }
                tString directionText = FixedText(direction, 0);
                directionText += kDegreeSign;
                const bool flood = event.mKind == tCurrentEvent::kMaximumFlood;
                const int16_t* row = kMaximumSlots[rows++];
                const tString texts[4] = {time, speed, directionText,
                                          UiText(flood ? kFloodKind : kEbbKind, mLanguage)};
                for (int32_t c = 0; c < 4; ++c)
                    if (mSlots[row[c]]) mSlots[row[c]]->SetText(texts[c]);
                break;
            }
            case tCurrentEvent::kSlackBeforeFlood:
            case tCurrentEvent::kSlackBeforeEbb:
            case tCurrentEvent::kSlack:
                if (slackCount >= kShownRows) break;
                slacks[slackCount] = time;
                narrowSlacks[slackCount] = _WithoutMeridiemBlank(time);
                // A slack of the plain kind shows its time alone, with no flood or ebb after it.
                if (event.mKind != tCurrentEvent::kSlack) {
                    const tString kind = UiText(
                        event.mKind == tCurrentEvent::kSlackBeforeFlood ? kFloodSlack : kEbbSlack,
                        mLanguage);
                    slacks[slackCount] += kind;
                    narrowSlacks[slackCount] += kind;
                }
                ++slackCount;
                break;
            default:
                break;
        }
    }
    // Slacks are filled from index 0 without gaps, so an empty first text means there are none.
    // Rows without a slack are not touched here.
    if (!slacks[0].IsEmpty())
        for (int32_t i = 0; i < kShownRows; ++i)
            if (!slacks[i].IsEmpty() && mSlots[kSlackSlots[i]])
                mSlots[kSlackSlots[i]]->SetText(
                    FirstOnOneLine(kSlackSlots[i], {slacks[i], narrowSlacks[i]}));
    RequestRedraw();
}

void tCurrentPage::Paint() {
    tWindow::Paint();
    _DrawGraph();
}

void tCurrentPage::_DrawGraph() {
    tDrawingContext& dc = mContext;
    const int32_t left = mX + kGraphLeft, top = mY + kGraphTop;
    const int32_t right = mX + kGraphRight, bottom = mY + kGraphBottom;
    const int32_t slackY = mY + kSlackY;
    DrawGraphBox(left, top, right, bottom);
    // Called after the bars, since a clipped bar reaches the top or bottom line and would paint
    // over the dots.
    const auto edges = [&] {
        DrawDotted(4, left, top, right, top);
        DrawDotted(4, left, bottom, right, bottom);
    };

    const int32_t samples = std::min(mPrediction.mSampleCount, tCurrentPrediction::kMaxSamples);
    // Covers both an empty reply and the pending value -1; the count is passed on so that the two
    // remain distinguishable.
    if (samples < 1) {
        edges();
        DrawNoSamples(left, top, right, bottom, samples);
        return;
    }

    const int64_t factor256 = _Factor256(mUnits[0]);
    const int64_t scale = mScale > 0 ? mScale : 1;
    // The reply may hold more samples than the graph has columns; the surplus is ignored.
    for (int32_t i = 0; i < std::min(samples, kSamples); ++i) {
        const tCurrentEvent& sample = mPrediction.mSamples[i];
        // An empty sample leaves its column blank instead of drawing a slack mark.
        if (sample.mKind == tCurrentEvent::kEmpty) continue;
        const int64_t v =
            static_cast<int64_t>(std::trunc(sample.mSpeed * static_cast<double>(factor256)));
        // A speed equal to full scale gives a bar of kBarScale pixels. With mScale 640 in knots,
        // 1.25 knots gives v = 320 and half that height; an ebb makes d negative, so its bar hangs
        // below the slack line.
        const int64_t d = ((v * kBarScale * 256) / scale) / 256;
        int64_t y = slackY - d;
        if (y < top) y = top;
        if (y > bottom) y = bottom;
        // The colour follows the pixel position, not the sign of the speed: a current too weak to
        // move the bar by one pixel is drawn as a dot on the slack line in the slack colour.
        const int32_t colour = y < slackY ? kFloodColour : y > slackY ? kEbbColour : kSlackColour;
        dc.SetPaletteColor(kPen, colour);
        const int32_t x = left + i;
        dc.DrawVLine(x, std::min<int32_t>(slackY, static_cast<int32_t>(y)),
                     std::max<int32_t>(slackY, static_cast<int32_t>(y)));
    }

    edges();
    // The current-time and slack lines come last so that they stay visible across the bars.
    const int32_t nowX = NowColumn(left, kSamples);
    DrawDotted(4, nowX, top, nowX, bottom);
    DrawDotted(3, left, slackY, right, slackY);
}
