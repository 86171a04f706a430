/*
 * Shows one data field as a full window: a title, a value with its unit, or a drawing such as an
 * arrow, gauge or graph. The window id selects a row of the field catalogue, whose formatter fills
 * mItem at each paint; the title, fonts and layout are then derived from that item and the value
 * kind. The history graph keeps its mode, cursor and key sequence in one state shared by the
 * windows of this class. The key handlers change that state and invalidate, and painting in turn
 * sets the sample count they need to move the cursor.
 */
#include "plotter/pages/DataFieldWindow.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "base/numeric/NumericHelpers.h"
#include "base/servers/TestsClient.h"
#include "base/text/Char16.h"
#include "base/text/Languages.h"
#include "base/text/StringFormat.h"
#include "base/text/TextCatalogue.h"
#include "events/generator/EventGenerator.h"
#include "graphics/engine/DrawingContext.h"
#include "graphics/engine/DrawingState.h"
#include "graphics/text/Font.h"
#include "graphics/text/FontMetrics.h"
#include "plotter/fields/DataFieldCatalog.h"
#include "plotter/fields/DataFieldFormatters.h"
#include "plotter/fields/DataFieldSource.h"
#include "plotter/helpers/CdiDrawing.h"
#include "windows/menus/MenuServerClient.h"
#include "windows/registry/PageRegistry.h"
#include "windows/registry/WindowManager.h"
#include "windows/registry/WindowManagerProduct.h"
#include "windows/registry/WindowManagerTexts.h"

namespace {

constexpr tTextArray kBattery = TranslatedText("Battery");
constexpr tTextArray kCurrent = TranslatedText("Current");
constexpr tTextArray kSelected = TranslatedText("Selected");
constexpr tTextArray kMinimum = TranslatedText("Min");
constexpr tTextArray kMaximum = TranslatedText("Max");
constexpr tTextArray kAverage = TranslatedText("Avg");
constexpr tTextArray kNoAltitude = NeutralText("----");
constexpr tTextArray kPressureUnit[2] = {TranslatedText("\"Hg"), TranslatedText("mb")};
constexpr tTextArray kAltitudeUnit[2] = {TranslatedText("ft"), TranslatedText("m")};

// Blink, GPS and the seventh event make the owner redraw.
constexpr int32_t kWindowEvents[] = {1, 10, 7};

constexpr int32_t kTitleFitFont = 11;  // the font the title text is fitted in
constexpr int32_t kUnitFont = 2;
constexpr int32_t kFrameStyle = 8;
constexpr int32_t kHugeFont = 20;
constexpr int32_t kLargeFont = 13;
constexpr int32_t kMediumFont = 10;
constexpr int32_t kSmallLetterFont = 9;
constexpr int32_t kGraphTextFont = 9;
constexpr int32_t kGraphValueFont = 11;
constexpr int32_t kGraphUnitFont = 3;
constexpr int32_t kClockFont = 10;
constexpr int32_t kWeatherSymbolBase = 255;
constexpr double kDegreesPerRadian = 57.29577951308232;
constexpr double kMillibarsPerInch = 33.8638815789;
constexpr double kInchesPerMillibar = 0.029529987508079485;
// Both factor tables are indexed by the user's unit choice, in the same order as the unit texts
// above: inches of mercury or millibars, and feet or metres.
constexpr double kPressureFactor[2] = {1.0, kMillibarsPerInch};
constexpr double kAltitudeFactor[2] = {1.0, 0.3048};
// The pressure reading that stands for no value; the graph then leaves the current pressure empty.
constexpr int32_t kNoPressure = 3000;
constexpr int16_t kGraphBottom = 101;
constexpr int32_t kGraphHeight = 80;

// The value kinds whose value fills the value area with no unit column.
bool _WithoutUnitColumn(int32_t kind) {
    return kind == kValueDate || kind == kValueTimeOfDay || kind == kValueDuration ||
           kind == kValueGraphic || kind == kValueHoursCounter;
}

// The font a value starts from; _PaintValue then steps down from it until the text fits. A date
// gets the huge font only when it is known, and the steering arrow's value starts smaller than the
// other graphics.
int32_t _LargestFont(int32_t id, int32_t kind, bool dateKnown) {
    switch (kind) {
        case kValueTimeOfDay:
        case kValueDuration:
        case kValueHoursCounter:
        case kValueDistance:
        case kValueHeading:
        case kValueSpeed:
            return kHugeFont;
        case kValueDate:
            return dateKnown ? kHugeFont : kLargeFont;
        case kValueGraphic:
            return id == kFieldSteerArrow ? kMediumFont : kLargeFont;
        default:
            return kMediumFont;
    }
}

bool _StartsWith(const tString& text, char c) {
    return text.Length() > 0 && tChar16::Code(text.At(0)) == static_cast<uint8_t>(c);
}

bool _IsNoValue(const tString& text) { return text == tString("---"); }

int16_t _FontHeight(int32_t font) {
    int16_t height = 0;
    int8_t top = 0, cap = 0, outline = 0;
    GraphicsGetFontMetrics(font, &height, &top, &cap, &outline);
    return height;
}

int16_t _TextWidth(int32_t font, const tString& text) {
    tScreenSize size{};
    GraphicsGetTextWidth(font, text, &size);
    return size.w;
}

tString _Number(double value, int32_t decimals) {
    tString text;
    FormatNumberFitted(&text, value, 6, decimals);
    return text;
}

// Falls back to choice 0 for a setting outside the table, so that it can be used as an index.
int32_t _Choice(int32_t value, int32_t count) { return value >= 0 && value < count ? value : 0; }

// One object for the class, so the mode and the cursor outlive a window, and the pressure and
// altitude pages show the same mode.
tHistoryGraphState gGraph;

}  // namespace

// ---- Drawing helpers ----------------------------------------------------------------------------

void DrawHeadingArrow(tDrawingContext& context, int32_t angle, tScreenPoint centre, int32_t size) {
    angle %= 360;
    // The remainder keeps the sign of the angle, so -30 stays -30 and becomes 330 here.
    if (angle < 0) angle += 360;
    const int32_t h = size / 2;
    const tScreenPoint pivot{
        centre.x, static_cast<int16_t>(centre.y + static_cast<int32_t>((1.414 * h - h) * 0.5))};
    const int32_t s = IntSinDeg(angle);
    const int32_t c = IntCosDeg(angle);
    // Turns a point about the pivot. The sine and cosine are scaled by 65536, hence the division;
    // at 90 degrees the tip (0, -11) becomes (11, 0).
    const auto turned = [&](int32_t lx, int32_t ly) {
        const double x = (static_cast<double>(lx) * c - static_cast<double>(ly) * s) / 65536;
        const double y = (static_cast<double>(lx) * s + static_cast<double>(ly) * c) / 65536;
        return tScreenPoint{static_cast<int16_t>(pivot.x + RoundDoubleToInt(x)),
                            static_cast<int16_t>(pivot.y + RoundDoubleToInt(y))};
    };
    const tScreenPoint tip = turned(0, -1 - h);
    const tScreenPoint rightBase = turned(h, h);
    const tScreenPoint notch = turned(0, h / 2 + 1);
    const tScreenPoint leftBase = turned(-h, h);
    context.SetColor(kFillRegister, 0);
    context.SetColor(kPenRegister, 0);
    context.SetColor(7, 15);
    const tScreenPoint chevron[4] = {tip, rightBase, notch, leftBase};
    const tScreenPoint right[3] = {tip, rightBase, notch};
    const tScreenPoint left[3] = {notch, leftBase, tip};
    context.FillPolygon(chevron, 4);
    context.FillPolygon(right, 3);
    context.FillPolygon(left, 3);
    // Register 7 and the fill register are set again on the way out, since the arrow changed both
    // and later drawing uses them.
    context.SetPaletteColor(7, 1);
    context.SetPaletteColor(kFillRegister, 6);
}

void DrawBatteryGauge(tDrawingContext& context, int32_t level, tScreenPoint topLeft,
                      tScreenPoint bottomRight) {
    // Level 200 counts as empty and 290 as full: 245 gives 45 * 100 / 90 = 50 percent. Levels
    // below 200 give a negative or zero result and draw no fill; results above 100 fill the body
    // completely and change the style of the terminal.
    const int32_t percent = (level - 200) * 100 / 90;
    const int32_t width = bottomRight.x - topLeft.x + 1;
    const int32_t height = bottomRight.y - topLeft.y + 1;
    const bool horizontal = width >= height;
    const int32_t length = horizontal ? width : height;
    const int32_t thickness = horizontal ? height : width;
    // The terminal nub takes a tenth of the length at the far end, half the thickness across.
    const int32_t nub = std::max(2, length / 10);
    const int32_t body = length - nub;
    context.SetPaletteColor(kPenRegister, 7);
    context.SetPaletteColor(kFillRegister, 4);
    // Takes coordinates along (a) and across (b) the battery, so that one set of calls serves both
    // layouts. In the upright case a is counted up from the bottom, which is why a1 gives the
    // upper edge and a0 the lower.
    const auto box = [&](int32_t a0, int32_t b0, int32_t a1, int32_t b1, int32_t style) {
        if (horizontal)
            context.DrawBox(topLeft.x + a0, topLeft.y + b0, topLeft.x + a1, topLeft.y + b1, style,
                            0);
        else  // the terminal at the top
            context.DrawBox(topLeft.x + b0, bottomRight.y - a1, topLeft.x + b1, bottomRight.y - a0,
                            style, 0);
    };
    box(body, thickness / 4, length - 1, thickness - 1 - thickness / 4, percent > 100 ? 21 : 14);
    box(0, 0, body - 1, thickness - 1, 14);
    // The fill runs between the body's outlines, which take one pixel at each end. A gauge 150
    // long has a nub of 15 and a body of 135, so 50 percent fills 50 * 133 / 100 = 66 pixels.
    const int32_t fill = percent > 100 ? body - 2 : percent * (body - 2) / 100;
    if (fill >= 1) box(1, 1, fill, thickness - 2, 0);
    context.SelectFont(kHugeFont);
    const int32_t flags = kTextCentreX | kTextLineCentreY;
    if (horizontal) {
        const int32_t y = topLeft.y + thickness / 2;
        context.DrawText(topLeft.x + body - 8, y, tString("+"), flags, 0);
        context.DrawText(topLeft.x + 8, y, tString("-"), flags, 0);
    } else {
        const int32_t x = topLeft.x + thickness / 2;
        context.DrawText(x, bottomRight.y - body + 10, tString("+"), flags, 0);
        context.DrawText(x, bottomRight.y - 10, tString("-"), flags, 0);
    }
    context.SetPaletteColor(kFillRegister, 6);
}

// ---- The window ---------------------------------------------------------------------------------

tDataFieldWindow::tDataFieldWindow(const tWindowArgs& args)
    : tWindow(args.key, args.rect, 0, args.owner, args.mutex, args.context, args.manager,
              args.language) {
    mEventList = kWindowEvents;
    mEventCount = static_cast<int16_t>(std::size(kWindowEvents));
    // An id outside the field range uses the last row, so the catalogue lookups through mRow stay
    // within the table.
    mRow = static_cast<int16_t>(mKey.mWindowId >= kFirstDataField && mKey.mWindowId <= kLastDataField
                                    ? mKey.mWindowId - kFirstDataField
                                    : kDataFieldCount - 1);
    tDataFieldNavigation nav;
    DataFieldSource().ReadNavigation(&nav);
    // Read once, when the window is made: the date's font and the customizing choice below do not
    // change if the time becomes valid while the window is open.
    mDateKnown = nav.timeValid != 0;
    // The whole condition belongs to the question mark: a window 180 wide, or the date field
    // without a known date, cannot be customized.
    mCustomizable = mW == 180 || (mKey.mWindowId == kFieldDate && !mDateKnown) ? 0 : 1;
}

tRefPtr<tWindow> tDataFieldWindow::Make(const tWindowArgs& args) {
    return MakeRef<tDataFieldWindow>(args);
}

void tDataFieldWindow::Register() {
    for (int32_t id = kFirstDataField; id <= kLastDataField; ++id)
        if (id != kFieldPosition)
            PageRegistry().RegisterPage({kCategoryApplication, id}, &tDataFieldWindow::Make);
}

tHistoryGraphState& tDataFieldWindow::HistoryGraph() { return gGraph; }

void tDataFieldWindow::InitControls() {
    // Goes through mRow rather than the window id, so the fallback row applies here too. Paint
    // relies on this kind for the font and the unit column.
    mValueKind = DataFieldDef(kFirstDataField + mRow).valueKind;
}

void tDataFieldWindow::OnActivated() {
    if (TheWindowManager().InterfaceModes().easyMode) return;
    tMenuServerClient menus(mOwner);
    const auto add = [&](int32_t id, int16_t priority) {
        menus.RegisterMenu({kCategoryMenuRow, id}, priority);
    };
    // Every model offers the map and data pages; GroupManager's key hook is set from start-up.
    add(2069, 100);  // "Show Map"
    // Offered only when the unit has sensors; the other rows are added in each case outside easy
    // mode.
    if (DataFieldSource().HasSensors()) add(2067, 101);  // "Show Compass"
    add(2068, 102);  // "Show Nav Steer"
    add(2071, 103);  // "Calibrate Altitude"
    add(2035, 105);  // "Units of Measure"
    add(20, 106);    // "Enable Sleep Mode"
}

// ---- Keys: the history graph ------------------------------------------------------------------

// Up turns pressure into altitude and Down the reverse; each beeps in the mode it would leave
// to. Both take the cursor back to the newest sample and are steps 1-2 and 3-4 of the sequence.
void tDataFieldWindow::_SwitchMode(int32_t from, int16_t firstStep) {
    gGraph.cursor = 0;
    // Two Up releases lead from 0 to 2 and two Down releases from 2 to 4. A key out of turn resets
    // the count to 0, even when it is the first key of the sequence: a third Up does not count as
    // a new start.
    gGraph.sequence = gGraph.sequence == firstStep || gGraph.sequence == firstStep + 1
                          ? static_cast<int16_t>(gGraph.sequence + 1)
                          : 0;
    if (gGraph.mode == from)
        gGraph.mode = 1 - from;
    else
        Beep();
    Invalidate();
}

void tDataFieldWindow::OnUpKey(bool pressed) {
    if (!pressed) _SwitchMode(0, 0);
}

void tDataFieldWindow::OnDownKey(bool pressed) {
    if (!pressed) _SwitchMode(1, 2);
}

// Acts on the press, while the other three keys act on the release. Steps 4 and 6 are the Left
// places in the sequence, so Left, Right, Left, Right runs from 4 to 7 and then to the detail
// view.
void tDataFieldWindow::OnLeftKey(bool pressed) {
    if (!pressed) return;
    gGraph.sequence = gGraph.sequence == 4 || gGraph.sequence == 6 ? gGraph.sequence + 1 : 0;
    // Moves to the next older sample and wraps from the oldest to the newest: with 10 samples, 9
    // goes to 0. The test also prevents a remainder by zero before a graph has been painted with
    // samples.
    if (mSampleCount > 0) gGraph.cursor = (gGraph.cursor + 1) % mSampleCount;
    Invalidate();
}

void tDataFieldWindow::OnRightKey(bool pressed) {
    if (pressed) return;
    if (gGraph.sequence == 5) {
        gGraph.sequence = 6;
    } else {
        // A Right release at step 7 completes the sequence and turns the detail view on. The count
        // starts again from 0 whether or not this was the completing key.
        if (gGraph.sequence == 7) gGraph.detail = true;
        gGraph.sequence = 0;
    }
    // The reverse of the Left key: from the newest sample it wraps to the oldest, so with 10
    // samples 0 goes to 9.
    if (mSampleCount > 0) gGraph.cursor = gGraph.cursor == 0 ? mSampleCount - 1 : gGraph.cursor - 1;
    Invalidate();
}

// ---- Painting -----------------------------------------------------------------------------------

bool tDataFieldWindow::_OnBatteries() {
    if (mKey.mWindowId != kFieldVoltage) return false;
    int32_t level = 0;
    uint8_t external = 0;
    tTestsClient(&mOwner).GetSupplyLevel(&level, &external);
    return external == 0;
}

// Chooses the title from the most special case to the catalogue name. It must run after the
// formatter, whose label and unit it uses, and before DrawFrame, which draws mTitle.
void tDataFieldWindow::_PaintTitle(bool onBatteries) {
    const int32_t id = mKey.mWindowId;
    tString title;
    if (id == kFieldSteerArrow && !mItem.label.IsEmpty()) {
        title = mItem.label + tString(" (") + mItem.unit + tString(")");
    } else if (onBatteries) {
        // The battery title comes before the item's label, so the label does not replace it while
        // the gauge is shown.
        title = UiText(kBattery, mLanguage);
    } else if (id == kPressureHistory || id == kAltitudeHistory) {
        // Follows the graph's shared mode and not the window's own id, so the title changes when
        // Up or Down switches the graph.
        title = UiText(DataFieldDef(gGraph.mode == 0 ? kPressureHistory : kAltitudeHistory).name,
                       mLanguage);
    } else if (!mItem.label.IsEmpty()) {
        title = mItem.label;
    } else {
        title = UiText(DataFieldDef(kFirstDataField + mRow).name, mLanguage);
    }
    // Only the text is fitted: the frame draws it in the window's own title font, which keeps
    // it inside the 12-pixel title bar. The bar holds one line: a title that would fit only
    // wrapped stays on its line, where the bar cuts its end.
    int32_t font = kTitleFitFont;
    tScreenSize size{};
    GraphicsFitText(kTitleFitFont, title, static_cast<int16_t>(mW - 10), 12, &font, &mTitle, &size);
    if (mTitle.Find(tChar16::Make(kLineBreakCode)) >= 0) mTitle = title;
}

// The bottom line that centres text of this font in the space below the 12-pixel title bar. With
// mH 60 and a font height of 20 it is mY + 46, so the text covers 26 to 46 around the middle at
// 36.
int16_t tDataFieldWindow::_ValueBottom(int32_t font) const {
    return static_cast<int16_t>(mY + (_FontHeight(font) + mH + 12) / 2);
}

void tDataFieldWindow::_PaintValue(const tString& value, int32_t largestFont, int16_t width) {
    if (value.IsEmpty()) return;
    // The "---" text starts from the huge font whatever the field's own limit is.
    int32_t font = _IsNoValue(value) ? kHugeFont : largestFont;
    GraphicsSelectFontDownToWidth(value, &font, width, mH - 27);
    mContext.SelectFont(font);
    mContext.DrawText(mX + 7, _ValueBottom(font), value, kTextBottomAtY, 0);
}

// Formats the item, then draws the title and frame, the unit column and the value box, and last
// the content for this id. Each case either narrows the width left for the value text or clears
// drawValue when its drawing replaces the text.
void tDataFieldWindow::Paint() {
    const int32_t id = kFirstDataField + mRow;
    const tDataFieldDef& def = DataFieldDef(id);
    PrepareDataFieldItem(&mItem, mOwner, mLanguage, mContext);
    // The definition's width class and decimals go in between the preparation and the formatter
    // call, so the formatter receives an item that already carries them.
    mItem.widthClass = def.widthClass;
    mItem.decimals = def.decimals;
    def.formatter(&mItem, &kLayoutPage);

    const bool onBatteries = _OnBatteries();
    _PaintTitle(onBatteries);
    const int32_t largest = _LargestFont(id, mValueKind, mDateKnown);
    DrawFrame(1);
    mContext.SetPaletteColor(kFillRegister, 5);

    // The right edge of the value area as an offset from mX. The unit column takes 22 pixels from
    // it: in a window 180 wide, end is 176 without the column and 154 with it.
    int16_t end = static_cast<int16_t>(mW - 4);
    if (!onBatteries) {
        if (!_WithoutUnitColumn(mValueKind)) {
            end = static_cast<int16_t>(mW - 26);
            mContext.SelectFont(kUnitFont);
            mContext.DrawText(mX + end + 2, mY + mH - 9, mItem.unit, kTextBottomAtY, 0);
        }
        mContext.DrawBox(mX + 3, mY + 16, mX + end, mY + mH - 4, kFrameStyle, 0);
    }
    mValueEnd = end;

    tString value = mItem.value;
    int16_t width = static_cast<int16_t>(end - 3);
    bool drawValue = true;
    tDataFieldNavigation nav;
    DataFieldSource().ReadNavigation(&nav);
    switch (id) {
        case kFieldOffCourse:
            // A value that starts with a minus sign, such as "---", gets no side letter.
            if (!_StartsWith(value, '-')) {
                const tString side(nav.values.mCrossTrack < 0 ? 'L' : 'R');
                int32_t font = kHugeFont;
                // The letter's share is about a fifth of the value area. With end 134 it is 131 *
                // 25 / 128 = 25 pixels, which leaves 131 - 25 - 2 = 104 for the number.
                const int16_t sideWidth = static_cast<int16_t>((end - 3) * 25 / 128);
                GraphicsSelectFontDownToWidth(side, &font, sideWidth, mH - 27);
                mContext.SelectFont(font);
                mContext.DrawText(mX + end - 2, _ValueBottom(font), side,
                                  kTextEndAtX | kTextBottomAtY, 0);
                width = static_cast<int16_t>(width - sideWidth - 2);
            }
            break;
        case kFieldCdi:
            if (nav.values.mNavigating) {
                const int16_t w = static_cast<int16_t>(end - 15);
                const int16_t h = static_cast<int16_t>((mH - 24) / 2);
                // The fallback of 0.2 also keeps the division below from meeting a zero limit.
                const double limit = nav.offCourseLimit > 0 ? nav.offCourseLimit : 0.2;
                // At the limit the needle is off by half the scale's width, with the opposite sign
                // of the cross track. A width of 100, a limit of 0.2 and a cross track of 0.1 give
                // -25.
                const int32_t needle =
                    RoundDoubleToInt(w / limit * -nav.values.mCrossTrack * 0.5);
                DrawCdi(mContext, static_cast<int16_t>(mX + 3 + (end - 3) / 2),
                        static_cast<int16_t>(mY + 16 + (mH - 20 - h) / 2), w, h, needle, false);
                drawValue = false;
            }
            break;
        case kFieldSteerArrow:
            if (nav.values.mNavigating) {
                int32_t font = kHugeFont;
                // The arrow is as high as the font in which "999" fits five eighths of the area,
                // so its size depends on the window and not on the current value.
                GraphicsSelectFontDownToWidth(tString("999"), &font, (end - 3) * 5 / 8, mH - 27);
                const int32_t size = _FontHeight(font);
                double course = 0.0;
                {
                    tDataFieldSensors sensors;
                    DataFieldSource().ReadSensors(&sensors);
                    course = sensors.course;
                }
                // The bearing relative to the course, converted from radians. It may be negative
                // or beyond a full turn; DrawHeadingArrow brings it into range.
                const int32_t angle =
                    RoundDoubleToInt((nav.values.mBearingTo - course) * kDegreesPerRadian);
                const tScreenPoint centre{static_cast<int16_t>(mX + end - 2 - size / 2),
                                          static_cast<int16_t>(mY + (mH + 12) / 2)};
                DrawHeadingArrow(mContext, angle, centre, size);
                width = static_cast<int16_t>(width - size - 4);
            }
            break;
        case kPressureHistory:
        case kAltitudeHistory:
            _PaintHistoryGraph();
            drawValue = false;
            break;
        case kWeather: {
            tDataFieldSensors sensors;
            DataFieldSource().ReadSensors(&sensors);
            // Kinds 0 to 4 map to symbols 255 to 259; another kind leaves the value area blank, as
            // no text is drawn for this field.
            if (sensors.weatherKind >= 0 && sensors.weatherKind <= 4)
                mContext.DrawSymbol(mX + 7, mY + 18, kWeatherSymbolBase + sensors.weatherKind,
                                    false, false);
            drawValue = false;
            break;
        }
        case kFieldVoltage:
            if (onBatteries) {
                int32_t level = 0;
                uint8_t external = 0;
                tTestsClient(&mOwner).GetSupplyLevel(&level, &external);
                // The gauge takes the same corners as the value box, which was not drawn in this
                // case.
                DrawBatteryGauge(mContext, level, {static_cast<int16_t>(mX + 3),
                                                   static_cast<int16_t>(mY + 16)},
                                 {static_cast<int16_t>(mX + end), static_cast<int16_t>(mY + mH - 4)});
                drawValue = false;
            }
            break;
        default:
            break;
    }
    // A clock time ending in "AM" or "PM": the two letters stacked small at the right end.
    const int32_t n = value.Length();
    if (drawValue && mValueKind == kValueTimeOfDay && n >= 3 &&
        tChar16::Code(value.At(n - 1)) == 'M') {
        tString letter;
        // Mid takes the first and last positions, both included. "10:45 PM" has n = 8: the letter
        // is at 6, and the space at 5 makes the time end at n - 4 = 4, giving "10:45". "10:45PM"
        // has n = 7 and no space, so it ends at n - 3 = 4 with the same result.
        value.Mid(&letter, n - 2, n - 2);
        tString shortened;
        value.Mid(&shortened, 0, tChar16::Code(value.At(n - 3)) == ' ' ? n - 4 : n - 3);
        value = shortened;
        mContext.SelectFont(kSmallLetterFont);
        const int16_t letterWidth = _TextWidth(kSmallLetterFont, tString("M"));
        // The letters are placed by the huge font's bottom line, even if the time itself ends up
        // in a smaller font.
        const int16_t bottom = _ValueBottom(kHugeFont);
        mContext.DrawText(mX + end - 2, bottom - _FontHeight(kSmallLetterFont) - 1, letter,
                          kTextEndAtX | kTextBottomAtY, 0);
        mContext.DrawText(mX + end - 2, bottom, tString("M"), kTextEndAtX | kTextBottomAtY, 0);
        width = static_cast<int16_t>(width - letterWidth - 2);
    }
    if (drawValue) _PaintValue(value, largest, width);

    // The full width of the value area, without the reductions made for a side letter, an arrow or
    // the AM and PM letters.
    mItem.availableWidth = static_cast<int16_t>(end - 3);
    mContext.SetPaletteColor(kFillRegister, 6);
    mContext.SetPaletteColor(kPenRegister, 7);
}

// Draws the clock, the bars and the texts of the graph for the current mode. Both modes fill the
// same variables (samples, count, texts, bottom and step), and everything after them is common
// drawing code.
void tDataFieldWindow::_PaintHistoryGraph() {
    const int16_t x = mX, y = mY;
    tDataFieldNavigation nav;
    DataFieldSource().ReadNavigation(&nav);
    tDataFieldSensors sensors;
    DataFieldSource().ReadSensors(&sensors);
    // Without a valid time the clock is drawn in the blink phase only, so it flashes.
    if (nav.timeValid || nav.blinkPhase) {
        tString time;
        nav.localTime.FormatTime(&time, mItem.timeFormat, ' ', false);
        mContext.SelectFont(kClockFont);
        mContext.DrawText(x + 175, y + 1, time, kTextEndAtX | kTextHighlight, 0);
    }

    // Samples, newest first, in the unit of the scale; texts in the user's unit.
    double samples[tDataFieldSensors::kHistorySize] = {};
    int32_t count = 0;
    tString current, unit, low, high, mean, selected;
    double bottom = 0.0, step = 1.0;
    if (gGraph.mode == 0) {
        const int32_t choice = _Choice(mItem.units[kUnitPressure], 2);
        const double factor = kPressureFactor[choice];
        const int32_t decimals = choice == 1 ? 0 : 2;
        // The reported count is limited to the size of the local array before anything is copied
        // into it.
        count = std::clamp(sensors.pressureCount, 0, tDataFieldSensors::kHistorySize);
        std::copy_n(sensors.pressureSamples, count, samples);
        unit = UiText(kPressureUnit[choice], mLanguage);
        // The current pressure is in inches of mercury and needs only the unit factor. The samples
        // are in millibars and are first converted to inches, so that the same factor then serves
        // both.
        if (sensors.pressure != kNoPressure)
            current = _Number(sensors.pressure * factor, choice == 1 ? 1 : 2);
        if (count > 0) {
            const auto [lo, hi] = std::minmax_element(samples, samples + count);
            double sum = 0.0;
            for (int32_t k = 0; k < count; ++k) sum += samples[k];
            const double minimum = *lo * kInchesPerMillibar, maximum = *hi * kInchesPerMillibar;
            low = _Number(minimum * factor, decimals);
            high = _Number(maximum * factor, decimals);
            mean = _Number(sum / count * kInchesPerMillibar * factor, decimals);
            // The scale reaches 2 millibars past the extremes and is spread over 80 pixels, 0.0125
            // being 1 / 80. Samples from 1010 to 1020 give 1008 to 1022 and a step of 0.175
            // millibars per pixel.
            bottom = RoundDoubleToInt(minimum * kMillibarsPerInch - 2);
            const double top = RoundDoubleToInt(maximum * kMillibarsPerInch + 2);
            step = (top - bottom) * 0.0125;
        }
        // The cursor can lie past the end when there are fewer samples than before; the text then
        // stays empty and the cursor is reset further down.
        if (gGraph.cursor < count)
            selected = _Number(samples[gGraph.cursor] * kInchesPerMillibar * factor, decimals);
    } else {
        const int32_t choice = _Choice(mItem.units[kUnitAltitude], 2);
        const double factor = kAltitudeFactor[choice];
        unit = UiText(kAltitudeUnit[choice], mLanguage);
        if (sensors.baroAltitudeValid) {
            count = std::clamp(sensors.altitudeCount, 0, tDataFieldSensors::kHistorySize);
            for (int32_t k = 0; k < count; ++k) samples[k] = sensors.altitudeSamples[k];
            current = _Number(sensors.baroAltitude * factor, 0);
            if (count > 0) {
                const auto [lo, hi] = std::minmax_element(samples, samples + count);
                double sum = 0.0;
                for (int32_t k = 0; k < count; ++k) sum += samples[k];
                low = _Number(*lo * factor, 0);
                high = _Number(*hi * factor, 0);
                mean = _Number(sum / count * factor, 0);
                // The altitude scale keeps a margin of 10 feet at each end: samples from 500 to
                // 540 give 490 to 550, so each of the 80 pixels stands for 0.75 feet.
                bottom = RoundDoubleToInt(*lo - 10);
                step = (RoundDoubleToInt(*hi + 10) - bottom) / static_cast<double>(kGraphHeight);
            }
            if (gGraph.cursor < count) selected = _Number(samples[gGraph.cursor] * factor, 0);
        } else if (nav.blinkPhase) {
            current = UiText(kNoAltitude, mLanguage);
        }
    }
    // The Left and Right keys wrap the cursor by this count, so it has to follow each change of
    // mode or samples.
    mSampleCount = count;
    // Must come before the drawing below, which indexes the samples with the cursor.
    if (gGraph.cursor >= count) gGraph.cursor = 0;
    if (step <= 0.0) step = 1.0;

    mContext.SetPaletteColor(kPenRegister, 2);
    mContext.SetPaletteColor(kFillRegister, 3);
    const auto bar = [&](int32_t k) {
        // A larger sample gives a smaller y and so a taller bar: with bottom 490 and step 0.75, a
        // sample of 520 reaches 40 pixels up from the base line. The newest bar is at the right,
        // and each older one starts 3 pixels further left and shares an edge column with its
        // neighbour.
        const int32_t top = kGraphBottom - static_cast<int32_t>((samples[k] - bottom) / step);
        mContext.DrawBox(x + 77 - 3 * k, y + top, x + 80 - 3 * k, y + kGraphBottom, 21, 0);
    };
    for (int32_t k = 0; k < count; ++k)
        if (samples[k] > 0) bar(k);
    // The selected bar is drawn over in another fill colour during the blink phase only, which
    // makes it flash.
    if (count > 0 && nav.blinkPhase && samples[gGraph.cursor] > 0) {
        mContext.SetPaletteColor(kFillRegister, 4);
        bar(gGraph.cursor);
    }

    mContext.SelectFont(kGraphTextFont);
    mContext.DrawText(x + 85, y + 30, UiText(kCurrent, mLanguage), kTextBottomAtY, 0);
    tString selectedLabel = UiText(kSelected, mLanguage);
    // Each cursor step is shown as one hour: cursor 3 reads "Selected - 3h", and the newest sample
    // has no suffix.
    if (gGraph.cursor > 0) {
        selectedLabel += tString(" - ");
        selectedLabel += tString(gGraph.cursor, false);
        selectedLabel += tString("h");
    }
    mContext.DrawText(x + 85, y + 60, selectedLabel, kTextBottomAtY, 0);
    if (!gGraph.detail) {
        mContext.DrawText(x + 85, y + 90, UiText(kMinimum, mLanguage), kTextBottomAtY, 0);
        mContext.DrawText(x + 115, y + 90, UiText(kMaximum, mLanguage), kTextBottomAtY, 0);
        mContext.DrawText(x + 145, y + 90, UiText(kAverage, mLanguage), kTextBottomAtY, 0);
    } else {
        // In the detail view one number of seconds replaces the three statistics. For the newest
        // sample it is the time left until an hour after it: taken 600 seconds ago, it shows 3000.
        // For an older one it is the difference between its time and that of the next newer
        // sample.
        int32_t seconds = 0;
        bool shown = false;
        if (gGraph.cursor == 0 && nav.timeValid) {
            const tDateTime& t = nav.localTime;
            int32_t now = 0;
            // A local time that cannot be converted leaves shown false, and no number is drawn.
            shown = SecondsSince1992(t.mSecond, t.mMinute, t.mHour, t.mDay, t.mMonth, t.mYear,
                                     &now);
            seconds = static_cast<int32_t>(sensors.sampleTimes[0]) + 3600 - now;
        } else if (gGraph.cursor > 0) {
            seconds = static_cast<int32_t>(sensors.sampleTimes[gGraph.cursor] -
                                           sensors.sampleTimes[gGraph.cursor - 1]);
            shown = true;
        }
        if (shown) mContext.DrawText(x + 85, y + 90, tString(seconds, false), kTextBottomAtY, 0);
    }
    if (count > 0) {
        const auto valueWithUnit = [&](const tString& text, int32_t at) {
            mContext.SelectFont(kGraphValueFont);
            mContext.DrawText(x + 85, y + at, text, kTextBottomAtY, 0);
            mContext.SelectFont(kGraphUnitFont);
            // The unit starts 3 pixels after the number, whose width is measured in the font it
            // was drawn in.
            mContext.DrawText(x + 88 + _TextWidth(kGraphValueFont, text), y + at, unit,
                              kTextBottomAtY, 0);
        };
        valueWithUnit(current, 46);
        valueWithUnit(selected, 76);
        if (!gGraph.detail) {
            mContext.SelectFont(kGraphUnitFont);
            mContext.DrawText(x + 85, y + 101, low, kTextBottomAtY, 0);
            mContext.DrawText(x + 115, y + 101, high, kTextBottomAtY, 0);
            mContext.DrawText(x + 145, y + 101, mean, kTextBottomAtY, 0);
        }
    }
}
