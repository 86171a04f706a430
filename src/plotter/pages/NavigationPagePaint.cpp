// The navigation page's picture: the lanes and the deviation bar, the small map with the trail
// added since its plot, the bearing pointer, the rose band with its marks and labels, the
// destination's name, and the track and bearing.
#include <cmath>
#include <iterator>

#include "base/numeric/NumericHelpers.h"
#include "base/text/Languages.h"
#include "base/text/TextCatalogue.h"
#include "events/navigation/NavigationMonitor.h"
#include "events/navigation/NavigationMonitorHooks.h"
#include "graphics/engine/DrawingState.h"
#include "graphics/text/Font.h"
#include "plotter/fields/DataFieldItem.h"
#include "plotter/helpers/HeadingText.h"
#include "plotter/helpers/PositionMarker.h"
#include "plotter/pages/NavigationPage.h"
#include "storage/store/DataStorageClient.h"
#include "windows/registry/WindowManagerTexts.h"

namespace {

constexpr tTextArray kTrack = TranslatedText("Track");
constexpr tTextArray kBearing = TranslatedText("Bearing");
constexpr tTextArray kHome = TranslatedText("Home");
constexpr tTextArray kGoingHome = TranslatedText("Going Home");
constexpr tTextArray kGoingTo = TranslatedText("Going To");
constexpr tTextArray kTo = TranslatedText("To: ");
constexpr tTextArray kNoAngle = NeutralText("---\xB0");
constexpr tTextArray kNoFix = NeutralText("?");
// The rose's labels every ten degrees from north; the empty ones are not drawn.
constexpr tTextArray kRoseLabels[36] = {
    TranslatedText("N"),  NeutralText(""),   NeutralText(""),   NeutralText("3"),  NeutralText(""),
    NeutralText(""),   NeutralText("6"),  NeutralText(""),   NeutralText(""),   TranslatedText("E"),
    NeutralText(""),   NeutralText(""),   NeutralText("12"), NeutralText(""),   NeutralText(""),
    NeutralText("15"), NeutralText(""),   NeutralText(""),   TranslatedText("S"),  NeutralText(""),
    NeutralText(""),   NeutralText("21"), NeutralText(""),   NeutralText(""),   NeutralText("24"),
    NeutralText(""),   NeutralText(""),   TranslatedText("W"),  NeutralText(""),   NeutralText(""),
    NeutralText("30"), NeutralText(""),   NeutralText(""),   NeutralText("33"), NeutralText(""),
    NeutralText("")};

// Palette entries for SetPaletteColor. The trail's stored colour and the line gap value 255 go
// through SetColor instead, so the two kinds of number must not be exchanged.
constexpr int32_t kBackground = 78;
constexpr int32_t kBarColour = 74;
constexpr int32_t kLaneColour = 75;
constexpr int32_t kLaneTextColour = 80;
constexpr int32_t kLaneBoxColour = 79;
constexpr int32_t kPointerFill = 76;
constexpr int32_t kPointerPen = 77;
constexpr int32_t kRingPen = 73;
constexpr int32_t kRoseBand = 71;
constexpr int32_t kLabelColour = 72;
constexpr int32_t kFixFont = 10;
constexpr int32_t kLabelFont = 10;
constexpr int32_t kLaneFont = 30;
constexpr int32_t kNameFont = 11;
constexpr int32_t kSmallNameFont = 10;
constexpr int32_t kValueFont = 20;
constexpr int32_t kCentred = kTextCentreX | kTextLineCentreY;
constexpr int32_t kDestinationSymbol = 191;
constexpr int32_t kBarStyle = 5;
constexpr int32_t kRightLaneStyle = 17;
constexpr int32_t kLeftLaneStyle = 18;
constexpr int32_t kRingStyle = 5;
// The label radius is half the band's width, which puts the labels on the middle of the band: with
// r = 60 the band runs from 60 to 84 pixels and the labels are centred at 72. Change the two
// together.
constexpr int32_t kBandWidth = 24;
constexpr int32_t kLabelRadius = 12;
// The widest name line that is still centred, in pixels, and below it the widest short form that
// keeps the larger font. _PaintName tests both against measured text.
constexpr int16_t kNameWidth = 180;
constexpr int16_t kNameSmallWidth = 90;
constexpr double kDegreesPerRadian = 57.29577951308232;

// The fixed marks around the rose: symbol and offset in units of (a, d).
struct tFixedMark {
    int32_t symbol;
    // Multipliers: ax and ay scale the layout's markA, dx and dy its markD, with y growing
    // downwards. {199, 0, -1, 0, 0} lands at (cx, cy - markA), straight above the centre, and
    // {193, 0, 0, 1, 1} at (cx + markD, cy + markD), below and to the right.
    int8_t ax, ay, dx, dy;
};
constexpr tFixedMark kFixedMarks[] = {
    {199, 0, -1, 0, 0}, {196, 0, 0, -1, -1}, {195, 0, 0, 1, -1}, {198, -1, 0, 0, 0},
    {197, 1, 0, 0, 0},  {194, 0, 0, -1, 1},  {193, 0, 0, 1, 1},  {192, 0, 1, 0, 0},
};

// Measures by font number without selecting the font in the context, so _PaintName can try several
// wordings and sizes before it commits to one.
int16_t _TextWidth(int32_t font, const tString& text) {
    tScreenSize size{};
    GraphicsGetTextWidth(font, text, &size);
    return size.w;
}

int32_t _Round(double value) { return RoundDoubleToInt(value); }

// Draws the trail through the view of the shown map.
class tSnapshotTrailView {
public:
    // Keeps a reference, so the view has to outlive this object. _PaintTrailIncrement builds it on
    // the stack over the view held in mShown.
    explicit tSnapshotTrailView(const tMapView& view) : mView(view) {}
    // Returns false and leaves the output untouched when the point is not visible in the view; the
    // caller then draws no dot.
    bool Point(const tMercatorPoint& point, tScreenPoint* screen) const {
        tPoint16 p;
        if (!mView.WorldToScreenIfVisible(point, &p)) return false;
        *screen = {p.mX, p.mY};
        return true;
    }
    // The outputs are written only on success, so the caller must not read them after false.
    bool Segment(const tMercatorPoint& a, const tMercatorPoint& b, tScreenPoint* sa,
                 tScreenPoint* sb) const {
        tPoint16 pa, pb;
        if (!mView.SegmentToScreen(a, b, &pa, &pb)) return false;
        *sa = {pa.mX, pa.mY};
        *sb = {pb.mX, pb.mY};
        return true;
    }

private:
    const tMapView& mView;
};

}  // namespace

// Draws from two sources: mShown, the snapshot that belongs to the map picture, and a fresh
// reading of the navigation values for the blink phase and the figures at the top. The order is
// the layering: background, lanes, map, bearing pointer, rose, texts, and the overlay's data boxes
// last.
void tNavigationPage::Paint() {
    const tNavSnapshot& s = mShown;
    const tNavLayout& l = mLayout;
    const int32_t r = l.radius, cx = l.centreX, cy = l.centreY;
    tDataFieldNavigation nav;
    DataFieldSource().ReadNavigation(&nav);

    mContext.SaveState();
    mContext.SetPaletteColor(kTextRegister, 7);
    mContext.SetPaletteColor(kFillRegister, 6);
    DrawFrame(1, 0, -1, 0);
    mContext.SetClipRect({mX, mY, mRight, mBottom});
    // With a radius of 0 there is no rose to draw, and the name and figures still follow. A radius
    // of 1 gets the rose but no map, because HasMap asks for 2.
    if (r >= 1) {
        mContext.SetPaletteColor(kFillRegister, kBackground);
        mContext.DrawBox(cx - r, cy - r, cx + r, cy + r, 0, 0);
        if (s.navigating) _PaintLanes(s);
        if (!mBeyondLimit && l.HasMap()) {
            // The new piece of trail goes into the map surface before the surface is copied, so it
            // shows in this same paint. Beyond the off-course limit both steps are left out and
            // the lanes stand alone.
            _PaintTrailIncrement();
            if (mImageReady && !mMap.Empty())
                mContext.CopyFromSurface({l.side, l.side}, mMap, {0, 0}, {l.mapLeft, l.mapTop},
                                         true);
        }
        if (s.navigating) _PaintBearingPointer(s);
        _PaintRose(s, nav);
    }
    if (s.navigating) _PaintName(s);
    if (DataFieldSource().InterfaceVariant() != 2) _PaintTrackAndBearing(nav);
    // The saved state comes back before the overlay paints, so the clip and colours set for the
    // rose do not reach the data boxes.
    mContext.RestoreState();
    if (mOverlay) mOverlay->HandleEvent(kEventPaintInactive);
    // The overlay draws after the restore and may change these registers, so the text and fill
    // colours are set once more for whatever draws next.
    mContext.SetPaletteColor(kTextRegister, 7);
    mContext.SetPaletteColor(kFillRegister, 6);
}

// Works in a frame turned by trackRel: (sn, -cs) points along the course and (cs, sn) to its
// right, since y grows downwards. With trackRel 0 the course runs straight up and a deviation of 5
// moves it 5 pixels right; with a quarter turn it runs to the right and the same 5 pixels go down.
void tNavigationPage::_PaintLanes(const tNavSnapshot& s) {
    const tNavLayout& l = mLayout;
    const int32_t r = l.radius, cx = l.centreX, cy = l.centreY;
    mContext.SetClipRect({static_cast<int16_t>(cx - r), static_cast<int16_t>(cy - r),
                          static_cast<int16_t>(cx + r), static_cast<int16_t>(cy + r)});
    const double sn = std::sin(s.trackRel), cs = std::cos(s.trackRel);
    // Integer division on purpose of the result: side is 2R - 1, so this is (2R + 1) / 2 = R. For
    // R = 60 it gives 121 / 2 = 60, the reach of a line from the centre to the edge of the square.
    const double half = (l.side + 2) / 2;
    const double ox = s.deviation * cs, oy = s.deviation * sn;
    // The bar is left out while either alarm flag is set, or once the deviation reaches the edge
    // of the rose. The lanes below have their own test and may still appear.
    if (!s.alarmFlag1 && !s.alarmFlag2 && half > std::fabs(s.deviation)) {
        mContext.SetLinePattern(0x33333333u, 32);
        mContext.SetPaletteColor(kPenRegister, kBarColour);
        mContext.SetColor(kLineGapRegister, 255);
        mContext.DrawLine(cx + _Round(ox + sn * half), cy + _Round(oy - cs * half),
                          cx + _Round(ox - sn * half), cy + _Round(oy + cs * half), kBarStyle, true,
                          0);
        // Back to a solid pattern, or the lines drawn later would come out dashed.
        mContext.SetLinePattern(0xFFFFFFFFu, 32);
    }
    mContext.SetPaletteColor(kPenRegister, kLaneColour);
    mContext.SetPaletteColor(kTextRegister, kLaneTextColour);
    mContext.SetPaletteColor(kFillRegister, kLaneBoxColour);
    mContext.SelectFont(kLaneFont);
    // The lanes lie a quarter of the map square to either side of the course line. With side = 119
    // that is 29 pixels, so a deviation of 10 puts them at 39 and -19.
    const int32_t quarter = l.side / 4;
    const struct {
        double offset;
        int32_t style;
    } lanes[] = {{s.deviation + quarter, kRightLaneStyle}, {s.deviation - quarter, kLeftLaneStyle}};
    for (const auto& lane : lanes) {
        // A lane whose nearest point to the centre is at or past the edge is skipped with its
        // label. With half = 60 and quarter = 29, a deviation of 31 drops the right lane and keeps
        // the left one at 2.
        if (!(half > std::fabs(lane.offset))) continue;
        const double px = cx + lane.offset * cs, py = cy + lane.offset * sn;
        const int32_t x1 = _Round(px + sn * half), x2 = _Round(px - sn * half);
        const int32_t y1 = _Round(py - cs * half), y2 = _Round(py + cs * half);
        // Compared after rounding, so a line that leans by less than a pixel over its length also
        // counts as upright.
        if (x1 == x2) {
            // The half-plane styles shade the side of a slanted line (17 the right of a steep
            // one, 18 the left) but have no side for an upright one: on course the lanes are
            // upright, so their sides are shaded here.
            mContext.SetPaletteColor(kFillRegister, kLaneColour);
            if (lane.style == kRightLaneStyle)
                mContext.DrawBox(x1 + 1, cy - r, cx + r, cy + r, 0, 0);
            else
                mContext.DrawBox(cx - r, cy - r, x1 - 1, cy + r, 0, 0);
            // The shading borrowed the fill register; the limit's label box below needs its own
            // colour back.
            mContext.SetPaletteColor(kFillRegister, kLaneBoxColour);
            mContext.DrawLine(x1, y1, x2, y2, 0, true, 0);
        } else {
            mContext.DrawLine(x1, y1, x2, y2, lane.style, true, 0);
        }
        // The label sits on the lane's point nearest the centre. Its box reaches 7 pixels sideways
        // and 3 up and down from there, and is drawn first so that the text stays readable over
        // the line.
        const int32_t bx = _Round(px), by = _Round(py);
        mContext.DrawBox(bx - 7, by - 3, bx + 7, by + 3, 0, 0);
        mContext.DrawText(bx, by, s.limitText, kCentred, 0);
    }
    // kNoAlong, also the snapshot's default, marks that there is no distance to plot. Otherwise
    // the symbol lies along the course by alongPixels and aside by the deviation: with trackRel 0,
    // 40 along and 5 aside give (cx + 5, cy - 40). The clip cuts it off outside the square.
    if (s.alongPixels < kNoAlong) {
        mContext.SelectSymbolSet(0);
        mContext.DrawSymbol(cx + _Round(s.alongPixels * sn + s.deviation * cs),
                            cy + _Round(s.deviation * sn - s.alongPixels * cs), kDestinationSymbol,
                            true, false);
    }
    mContext.SetClipRect({mX, mY, mRight, mBottom});
}

// The trail recorded since the map was plotted, drawn onto the map picture: the segment from
// the last point drawn to the present position, or a dot where the trail restarted.
void tNavigationPage::_PaintTrailIncrement() {
    // Not const, because painting moves the trail's end forward. The segments stay in the map
    // surface, so a paint adds just the newest one and does not redraw the older ones.
    tNavSnapshot& s = mShown;
    if (!mTrailAllowed || !s.trailVisible || !s.trailKnown || !mTrailsAllowed || !s.hasView ||
        mMap.Empty())
        return;
    tDataStorageClient store(&mOwner);
    const auto trail = static_cast<int16_t>(NavigationMonitor().Trail().GetActiveTrail());
    // A solid black-index line stands as the default if the store leaves the values as they are. A
    // pattern of 0xFFFF has no gaps and keeps style 2; another one is loaded and drawn with style
    // 6.
    uint16_t pattern = 0xFFFF;
    uint8_t colour = 0;
    store.GetTrailStyle(trail, &pattern, &colour);
    tDrawingContext dc;
    dc.AttachSurface(mMap);
    int32_t style = 2;
    if (pattern != 0xFFFF) {
        dc.SetLinePattern(pattern, 16);
        style = 6;
    }
    const tSnapshotTrailView view(s.view);
    // After a break there is no segment to join, so a dot marks the point where the trail takes up
    // again. The next paint with a valid fix behind it draws a segment from there on.
    if (!s.trailContinues) {
        tScreenPoint at;
        if (view.Point(s.trailLastPoint, &at)) {
            dc.SetColor(kFillRegister, colour);
            dc.DrawCircle(at.x, at.y, 3, 2);
            dc.SetPaletteColor(kFillRegister, 6);
        }
    } else {
        tScreenPoint a, b;
        if (view.Segment(s.trailLastPoint, s.position, &a, &b)) {
            dc.SetColor(kPenRegister, colour);
            dc.SetColor(kLineGapRegister, 255);
            dc.DrawLine(a, b, style, true, 0);
        }
    }
    // Done even if nothing was visible, so the next segment starts at the present position and not
    // at a stale one. Storing the fix's validity makes the paint after a lost fix begin with a
    // dot.
    s.trailLastPoint = s.position;
    s.trailContinues = s.valid;
}

// The triangle's tip is the origin of its shape and is placed 3 pixels inside the ring, so turning
// it leaves the tip on that circle. For a relative bearing of 90 degrees and a radius of 60 the
// tip is at (cx + 57, cy).
void tNavigationPage::_PaintBearingPointer(const tNavSnapshot& s) {
    const tNavLayout& l = mLayout;
    const int32_t degrees = _Round(s.bearingRel * kDegreesPerRadian);
    const double sn = std::sin(s.bearingRel), cs = std::cos(s.bearingRel);
    const tScreenPoint at{static_cast<int16_t>(l.centreX + _Round((l.radius - 3) * sn)),
                          static_cast<int16_t>(l.centreY - _Round((l.radius - 3) * cs))};
    mContext.SetPaletteColor(kFillRegister, kPointerFill);
    mContext.SetPaletteColor(kPenRegister, kPointerPen);
    const tScreenPoint shape[3] = {{0, 0}, {10, 10}, {-10, 10}};
    mContext.DrawTriangle(shape, 4, degrees, 1, at, 0);
}

void tNavigationPage::_PaintRose(const tNavSnapshot& s, const tDataFieldNavigation& nav) {
    const tNavLayout& l = mLayout;
    const int32_t r = l.radius, cx = l.centreX, cy = l.centreY;
    // The clip is widened from the lanes' square by the band's width on each side, as the outer
    // circle has radius r + 24. It goes back to the page before the marker and the marks are
    // drawn.
    mContext.SetClipRect(
        {static_cast<int16_t>(cx - r - kBandWidth), static_cast<int16_t>(cy - r - kBandWidth),
         static_cast<int16_t>(cx + r + kBandWidth), static_cast<int16_t>(cy + r + kBandWidth)});
    mContext.SetPaletteColor(kPenRegister, kRingPen);
    mContext.SetPaletteColor(kFillRegister, kRoseBand);
    mContext.DrawEllipse(cx, cy, r, r, kRingStyle);
    mContext.SetPaletteColor(kFillRegister, 6);
    mContext.DrawEllipse(cx, cy, r + kBandWidth, r + kBandWidth, kRingStyle);
    mContext.SetClipRect({mX, mY, mRight, mBottom});

    DrawPositionMarker(mContext, tPoint16{0, 0},
                       tPoint16{static_cast<int16_t>(cx), static_cast<int16_t>(cy)}, 0, false,
                       s.hasView ? &s.view : nullptr, 2, 0);
    // Drawn over the position marker and only in one blink phase, so the sign flashes while the
    // fix is missing. The validity is the snapshot's, the phase comes from the fresh reading.
    if (!s.valid && nav.blinkPhase) {
        mContext.SelectFont(kFixFont);
        mContext.SetPaletteColor(kTextRegister, 65);
        mContext.SetPaletteColor(2, 66);
        mContext.DrawText(cx, cy, UiText(kNoFix, mLanguage), kCentred | kTextBackground, 0);
    }
    mContext.SelectSymbolSet(0);
    for (const tFixedMark& mark : kFixedMarks)
        mContext.DrawSymbol(cx + mark.ax * l.markA + mark.dx * l.markD,
                            cy + mark.ay * l.markA + mark.dy * l.markD, mark.symbol, true, false);

    mContext.SelectFont(kLabelFont);
    mContext.SetPaletteColor(kTextRegister, kLabelColour);
    mContext.SetPaletteColor(kFillRegister, kLabelColour);
    // The angle of north on the page. It grows by ten for each table entry, drawn or empty, which
    // ties a label to its index: with a rose angle of 0, "E" at index 9 gets 90 and lands at (cx +
    // r + 12, cy). The sines are fixed point with 16 fraction bits, hence the shift.
    int32_t v = _Round(s.roseAngle * kDegreesPerRadian);
    for (const tTextArray& label : kRoseLabels) {
        const tString text = UiText(label, mLanguage);
        if (!text.IsEmpty()) {
            const int32_t x =
                cx + static_cast<int32_t>(
                         (static_cast<int64_t>(IntSinDeg(v)) * (r + kLabelRadius)) >> 16);
            const int32_t y =
                cy - static_cast<int32_t>(
                         (static_cast<int64_t>(IntCosDeg(v)) * (r + kLabelRadius)) >> 16);
            mContext.DrawText(x, y, text, kCentred, 0);
        }
        v += 10;
    }
    mContext.SetPaletteColor(kTextRegister, 7);
    mContext.SetPaletteColor(kFillRegister, 6);
}

// Picks the longest wording that fits: "Going To" in the larger font up to 180 pixels, else the
// short "To: ", which drops to the smaller font above 90. A name too wide even then is drawn from
// the left, so its beginning stays readable and the clip cuts its end.
void tNavigationPage::_PaintName(const tNavSnapshot& s) {
    const int32_t x = mX + mW / 2;
    const int32_t y = mLayout.nameY;
    // Home is recognised by its translated name, so the snapshot's name has to be in the page's
    // language. A destination that carries the same text is shown as home too.
    if (s.targetName == UiText(kHome, mLanguage)) {
        mContext.SelectFont(kNameFont);
        mContext.DrawText(x, y, UiText(kGoingHome, mLanguage), kTextCentreX | kTextBottomAtY, 0);
        return;
    }
    tString text = UiText(kGoingTo, mLanguage) + tString(" ") + s.targetName;
    int32_t font = kNameFont;
    if (_TextWidth(font, text) > kNameWidth) {
        text = UiText(kTo, mLanguage) + s.targetName;
        if (_TextWidth(font, text) > kNameSmallWidth) font = kSmallNameFont;
    }
    mContext.SelectFont(font);
    if (_TextWidth(font, text) <= kNameWidth)
        mContext.DrawText(x, y, text, kTextCentreX | kTextBottomAtY, 0);
    else
        mContext.DrawText(1, y, text, kTextBottomAtY, 0);
}

// Uses the fresh reading, not the snapshot, so the figures do not wait for a new map. Angles are
// converted from true to magnetic when the heading unit is 1.
void tNavigationPage::_PaintTrackAndBearing(const tDataFieldNavigation& nav) {
    const tNavigationValues& v = nav.values;
    const int32_t variant = DataFieldSource().InterfaceVariant();
    const bool magnetic = mUnits[kUnitHeading] == 1;
    const auto angle = [&](double a) {
        return FormatAngle(magnetic ? nav.magnetic.TrueToMagnetic(a) : a, variant, tString());
    };
    // A valid fix shows steadily; without one the figures are blank in every other blink phase.
    // The dashes for no destination do not blink, because that case is tested first.
    const bool shown = nav.blinkPhase || v.mValid;
    const tString track = shown ? angle(v.mCourse) : tString();
    tString bearing;
    if (!v.mNavigating)
        bearing = UiText(kNoAngle, mLanguage);
    else if (shown)
        bearing = angle(v.mBearingTo);
    const int32_t right = mRight - 3;
    mContext.SelectFont(kLabelFont);
    mContext.DrawText(mX + 3, mY + 3, UiText(kTrack, mLanguage), kTextTopAtY, 0);
    mContext.DrawText(right, mY + 3, UiText(kBearing, mLanguage), kTextTopAtY | kTextEndAtX, 0);
    mContext.SelectFont(kValueFont);
    mContext.DrawText(mX + 3, mY + 17, track, kTextTopAtY, 0);
    mContext.DrawText(right, mY + 17, bearing, kTextTopAtY | kTextEndAtX, 0);
}
