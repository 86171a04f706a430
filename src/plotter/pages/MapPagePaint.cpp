// The map page's painting: the layout's map area, the map image copied from the scroll offset
// (or rendered in perspective), range rings, north arrow, heading line, position marker, title,
// navigation box, range label, status symbols, the beyond-limit message, and the trail and route
// legs added to the shown image between plots.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "base/geo/Position.h"
#include "base/text/Char16.h"
#include "base/text/Languages.h"
#include "base/text/StringFormat.h"
#include "base/text/TextCatalogue.h"
#include "graphics/engine/DrawingState.h"
#include "graphics/text/Font.h"
#include "plotter/fields/DataBoxOverlay.h"
#include "plotter/helpers/PositionMarker.h"
#include "plotter/layers/ContextCanvas.h"
#include "plotter/layers/LegDrawing.h"
#include "plotter/layers/WaypointMark.h"
#include "plotter/pages/MapPage.h"
#include "windows/registry/WindowManagerTexts.h"

namespace {

// Draws the page from state prepared elsewhere, going from back to front so that later parts cover
// earlier ones. Paint does the whole sequence inside one saved drawing state and sets the clip
// rectangle before each group, since map items must stay in the map area while frame, title and
// panels use the whole window. The trail step and _PaintNewLeg differ: they draw into the
// off-screen surfaces, which Paint then copies. Some steps leave state for others, such as the
// north arrow's place, which decides where the man overboard symbol goes, so their order matters.
constexpr tUiText kDistanceUnits[3] = {TranslatedText("mi"), TranslatedText("nm"), TranslatedText("km")};
constexpr tUiText kSmallUnits[3] = {TranslatedText("ft"), TranslatedText("ft"), TranslatedText("m")};
// Indexed by unit like the two tables above, but each value is small units per nautical mile, even
// in the rows for miles and kilometres, because the live distance it multiplies is in nautical
// miles.
constexpr double kSmallPerNm[3] = {6076.11549, 6076.11549, 1852.0};
constexpr tUiText kTooFarNorth = TranslatedText("Too far north.\n");
constexpr tUiText kTooFarSouth = TranslatedText("Too far south.\n");
constexpr tUiText kMapNotAvailable = TranslatedText("Map not available.");
constexpr tUiText kGoTo = TranslatedText("Go to:");
constexpr tUiText kTo = TranslatedText("To:");
constexpr tUiText kOverZoomed = TranslatedText("Over Zoomed");
constexpr tTextArray kActiveMap = TranslatedText("Active Map");
constexpr int32_t kActiveMapFont = 9;
constexpr int32_t kActiveMapRows = 30;
constexpr int32_t kWhite = 15;  // a grey level, not a palette colour

constexpr int32_t kBackground = tMapPage::kBackgroundColour;
constexpr int32_t kRingColour = 46;
constexpr int32_t kNorthSymbol = 155;
// The north arrow's "N" sits this far inside the map area's bottom right corner, the arrow this
// far from it towards north.
constexpr int32_t kNorthLabelInsetX = 21;
constexpr int32_t kNorthLabelInsetY = 25;
constexpr int32_t kNorthLabelRaise = 36;  // above the read-out panel
// An x coordinate, not an inset: it replaces the label's x to keep the arrow left of the
// navigation box. With the window at x 0 the box starts at 135, and an arrow pointing right is
// centred at 114 + 15 = 129.
constexpr int32_t kNorthLabelBesideBoxX = 114;
constexpr double kNorthArrowReach = 15.0;
constexpr int32_t kNorthArrowMargin = 7;  // from the map area's right and bottom edges
constexpr int32_t kManOverboardSymbol = 216;
constexpr int32_t kBacklightSymbol = 190;
constexpr int32_t kLegColour = 44;
constexpr int32_t kLegStyle = 1;
constexpr int32_t kRoutePointText = 65;
constexpr int32_t kRoutePointBackground = 66;
constexpr double kDegree = std::numbers::pi / 180.0;
constexpr uint16_t kSolidTrail = 0xFFFF;
constexpr int32_t kTrailPatternPeriod = 16;
constexpr int32_t kTrailPatternStyle = 6;
constexpr int32_t kTrailSolidStyle = 2;
constexpr int32_t kTrailDotRadius = 3;
constexpr int32_t kTrailDotStyle = 2;
// Compared with the shown view's horizontal extent; on a wider view no rings are drawn.
constexpr double kRingSpanLimit = 399406.0;

// The constant is 1 / 1852, metres to nautical miles, and Factor then converts nautical miles to
// the user's unit. So 3704 m becomes 2 times the factor.
double UserUnits(double metres, int32_t unit) {
    return metres * tMapRangeRule::Factor(unit) * 0.0005399568034573858;
}

}  // namespace

// Picks one of 16 directions, 22.5 degrees apart, with hysteresis: the previous sector is kept up
// to 12 degrees from its centre, slightly past the halfway point of 11.25. At 11 degrees both
// sector 0 and sector 1 hold, so small changes of rotation around the boundary do not make the
// arrow flicker.
int16_t tMapPage::NorthArrowSector(int16_t rotation, int16_t sector) {
    int32_t a = (360 - rotation) % 360;
    // The remainder of a negative number is negative in C++: a rotation of 370 gives -10 here,
    // which becomes 350.
    if (a < 0) a += 360;
    // The difference is brought into -180 to 180 so that sector 0 also matches angles just below
    // 360: 355 degrees counts as -5 and keeps sector 0.
    double d = a - sector * 22.5;
    while (d > 180.0) d -= 360.0;
    while (d < -180.0) d += 360.0;
    if (std::fabs(d) <= 12.0) return sector;
    // Integer form of a / 22.5 rounded to nearest: 13 degrees gives 97 / 90 = 1. From 349 degrees
    // up the result is 16, which is north again, hence the wrap to 0.
    int32_t s = (4 * a + 45) / 90;
    if (s >= 16) s = 0;
    return static_cast<int16_t>(s);
}

// Finds a round travel time whose distance fits on the line by halving from 8 hours. At 10 knots
// on a 6 nm line the distances run 80, 40, 20, 10, 5, giving 1800 seconds and 5 nm. The outputs
// are written only when it returns true.
bool tMapPage::HeadingLineTimes(double length, double speedKnots, int32_t* t, double* m) {
    // Written as negated comparisons so that a NaN is refused as well as zero and negative values.
    if (!(speedKnots > 0.0) || !(length > 0.0)) return false;
    int32_t time = 28800;
    double distance = speedKnots * 8.0;
    while (distance > length && time > 1) {
        distance /= 2.0;
        time /= 2;
        // Halving 28800 reaches 450 and then 225 seconds, which is no round time. It is replaced
        // by 240 seconds, a fifteenth of an hour, with the distance recomputed to match; the loop
        // then tests that distance again. Odd values of 100 or less, such as 15, are kept.
        if (time % 2 == 1 && time > 100) {
            time = 240;
            distance = speedKnots * 0.06666667;
        }
    }
    *t = time;
    *m = distance;
    return true;
}

// Hours appear only when there are some, and minutes are padded only after hours: 5400 seconds
// reads 1:30:00, 240 seconds reads 4:00.
tString tMapPage::FormatHeadingTime(int32_t seconds) {
    tString text;
    const int32_t hours = seconds / 3600;
    const int32_t minutes = seconds / 60 % 60;
    if (hours > 0) {
        text.AppendInt(hours);
        text.AppendChar(':');
        text.AppendIntPadded(minutes, 2, '0');
    } else {
        text.AppendInt(minutes);
    }
    text.AppendChar(':');
    text.AppendIntPadded(seconds % 60, 2, '0');
    return text;
}

// Shortens the translated text to fit the navigation box, except for variant 2, whose text is used
// whole. A translation with a space as its third character is cut at the start and given its own
// colon; others keep just their beginning.
tString tMapPage::GoToLabel(int32_t language, int32_t variant) {
    if (variant == 2) return UiText(kTo, language);
    const tString text = UiText(kGoTo, language);
    tString out;
    // The length test comes first so that At(2) is not asked of a shorter text.
    if (text.Length() > 2 && text.At(2) == tChar16::Make(' ')) {
        text.Mid(&out, 0, 1);
        out.AppendChar(':');
    } else {
        text.Mid(&out, 0, 3);
    }
    return out;
}

void tMapPage::Paint() {
    const bool background = !mActive && !mChoiceMode;  // repaint events 41 and 44
    if (background) mExitCount = 0;
    // The speed display takes the place of the whole page, so nothing below runs, including a
    // deferred redraw, which stays pending.
    if (mSpeedDisplay) {
        mContext.SaveState();
        _PaintSpeedDisplay();
        mContext.RestoreState();
        return;
    }
    _PaintPrompt();
    if (redrawDeferred) {
        // Cleared before Redraw, so that one request leads to one redraw and a paint started from
        // within it would not begin another.
        redrawDeferred = false;
        SetRange(0);
        Redraw();
    }
    // The phase now, not that of the last navigation snapshot: the page repaints on each blink.
    const uint8_t blink = MapPagePorts().BlinkPhase();
    _PublishCursor();
    mContext.SaveState();
    // The window frame fills the window: it goes first, the map area over it.
    if (mTitleShown) DrawFrame(1, 0, mOverlay ? int16_t{-1} : int16_t(mInset + mMapBottom), 0);
    mContext.SetClipRect({mMapLeft, mMapTop, mMapRight, mMapBottom});
    // Reset on each paint because _PaintNorthArrow only ever sets it. A north-up or beyond-limit
    // page would otherwise still make room for an arrow that is no longer there.
    mNorthArrowShown = false;
    if (mBeyondLimit) {
        _PaintBeyondLimit();
    } else {
        mContext.SetPaletteColor(kFillRegister, kBackground);
        mContext.DrawBox(mMapLeft, mMapTop, mMapRight, mMapBottom, 0, 0);
        // With flashing trails the segment goes onto the companion, shown in the blink's on
        // phase only.
        if (mObjectOptions.options[kShowTrails] &&
            (blink || !mObjectOptions.options[kTrailsOnSecondPicture]))
            _PaintTrailIncrement();
        // Must follow the trail step: the new segment goes into the surface copied here, and would
        // otherwise not show until a later paint.
        _PaintImage(blink);
        if (mOrientation == kPerspective) _PaintLabels();
        _PaintRangeRings();
        if (mOrientation != kNorthUp) _PaintNorthArrow();
        _PaintHeadingLine();
        _PaintMarker(blink);
    }
    // Widened to the window because the border below lies one pixel outside the map area. The
    // cursor and highlight narrow it again for themselves.
    mContext.SetClipRect({mX, mY, mRight, mBottom});
    if (!mBeyondLimit && mCursorUp) {
        mContext.SetClipRect({mMapLeft, mMapTop, mMapRight, mMapBottom});
        _PaintCursor();
        _PaintHighlight();
        mContext.SetClipRect({mX, mY, mRight, mBottom});
    }
    if (!mBeyondLimit && mTitleHasText) {
        mContext.SetPaletteColor(kPenRegister, kBackground);
        mContext.DrawBox(mMapLeft - 1, mMapTop - 1, mMapRight + 1, mMapBottom + 1, 14, 0);
    }
    if (mTitleShown) {
        mContext.SetClipRect({mX, mY, mRight, mBottom});
        mContext.SetPaletteColor(kPenRegister, 3);
        mContext.DrawHLine(mX + 2, mY + mTitleBand - 1, mRight - 2);
        mContext.DrawBox(mX + 3, mY + mTitleBand, mRight - 3, mMapBottom + 2, 11, 0);
    }
    if (_ReadoutPanelShown()) {
        mContext.SetClipRect({mX, mY, mRight, mBottom});
        _PaintReadoutPanel();
    }
    // The overlay and navigation box belong to the page without a cursor; with the cursor up, the
    // object label is painted instead.
    if (!mCursorUp) {
        mContext.SetClipRect({mX, mY, mRight, mBottom});
        if (mOverlay) mOverlay->HandleEvent(kEventPaintInactive);
        if (mShowNavigationBox && mLive.destinationActive) _PaintNavigationBox();
    }
    _PaintRangeLabel();
    _PaintStatusSymbols();
    if (mCursorUp && !mBeyondLimit) {
        mContext.SetClipRect({mX, mY, mRight, mBottom});
        _PaintObjectLabel();
    }
    _PaintActiveMap();
    mContext.RestoreState();
}

void tMapPage::_PaintActiveMap() {
    // The notice is useful only where there is more than one window to choose from, and it gives
    // way to a title text.
    if (mTitleHasText || mSelectableWindows <= 1) return;
    if (!MapPagePorts().AtActiveWindowPlace(mX, mY)) return;
    // Limits drawing to the window's top 30 rows, mY to mY + 29, or fewer if the window ends
    // sooner.
    mContext.SetClipRect(
        {mX, mY, mRight,
         static_cast<int16_t>(std::min<int32_t>(mBottom, mY + kActiveMapRows - 1))});
    mContext.SelectFont(kActiveMapFont);
    mContext.SetPaletteColor(kTextRegister, 7);
    mContext.SetPaletteColor(kTextBackgroundRegister, 8);
    mContext.DrawText(mX + 8, mY + 5, UiText(kActiveMap, mLanguage), kTextTopAtY, 0);
}

void tMapPage::_PaintBeyondLimit() {
    mContext.SetPaletteColor(kFillRegister, kBackground);
    mContext.DrawBox(mMapLeft, mMapTop, mMapRight, mMapBottom, 0, 0);
    // Both first texts end in a line break, so the second sentence stands on its own line and the
    // two are centred as one block.
    tString text = UiText(mCentre.mY >= 1 ? kTooFarNorth : kTooFarSouth, mLanguage);
    text += UiText(kMapNotAvailable, mLanguage);
    mContext.SelectFont(9);
    mContext.SetPaletteColor(kTextRegister, 7);
    mContext.SetColor(kTextBackgroundRegister, kTransparentColorValue);
    mContext.DrawText((mMapLeft + mMapRight) / 2, (mMapTop + mMapBottom) / 2, text,
                      kTextCentreX | kTextBlockCentreY, 0);
}

void tMapPage::_PaintImage(uint8_t blink) {
    if (!imageValid) return;  // the background box stands
    if (mOrientation == kPerspective) {
        if (!mImage.Empty())
            mShown.view.RenderPerspective(mContext, tPoint16{mMapLeft, mMapTop}, mScroll, mImage,
                                          false);
    } else {
        // The companion holds the trails when they flash: it alternates with the map image.
        const bool companion =
            mObjectOptions.options[kTrailsOnSecondPicture] && blink && !mCompanion.Empty();
        // With an empty companion the map image is used in both phases, so the map itself does not
        // blink away.
        const tSurfaceHandle& source = companion ? mCompanion : mImage;
        if (!source.Empty())
            mContext.CopyFromSurface(tScreenSize{mViewWidth, mViewHeight}, source,
                                     tScreenPoint{mScroll.mX, mScroll.mY},
                                     tScreenPoint{mMapLeft, mMapTop}, false);
    }
    if (MapPagePorts().OverZoomed(mMapIndex) && !mTitleHasText && mSelectableWindows > 1) {
        mContext.SelectFont(kActiveMapFont);
        mContext.SetPaletteColor(kTextRegister, 7);
        mContext.SetPaletteColor(kTextBackgroundRegister, 8);
        // Below "Active Map" when this map is the active window.
        int32_t y = mMapTop + 3;
        if (MapPagePorts().AtActiveWindowPlace(mX, mY)) {
            int16_t height = 0;
            int8_t top = 0, cap = 0, outline = 0;
            // Both notices use the same font in the same corner, so the font's height is enough to
            // clear the other line.
            GraphicsGetFontMetrics(kActiveMapFont, &height, &top, &cap, &outline);
            y += height;
        }
        mContext.DrawText(mMapLeft + 3, y, UiText(kOverZoomed, mLanguage), kTextTopAtY, 0);
    }
}

// Labels are drawn on top of the perspective picture rather than being part of it, so only their
// anchor points are transformed and the text is not distorted.
void tMapPage::_PaintLabels() {
    for (const tPlacedLabel& label : mLabels) {
        tPoint16 p{label.x, label.y};
        // Transforms p in place. A point that cannot be shown drops its symbol and text together.
        if (!mShown.view.PerspectivePoint(&p)) continue;
        const int32_t x = mMapLeft + p.mX - mScroll.mX;
        const int32_t y = mMapTop + p.mY - mScroll.mY;
        if (label.symbol != -1) mContext.DrawSymbol(x, y, label.symbol, true, false);
        // Tested after the symbol, so that a label with only a symbol is still drawn.
        if (label.text.IsEmpty()) continue;
        mContext.SelectFont(label.font);
        mContext.SetPaletteColor(kTextRegister, label.textColour);
        mContext.SetPaletteColor(kTextBackgroundRegister, label.backgroundColour);
        mContext.DrawText(x + label.dx, y + label.dy, label.text, label.textFlags, label.angle);
    }
}

// Gives the position's place relative to the map area's corner; callers add mMapLeft and mMapTop.
// Normally this is the fixed centre point. With the cursor up or the destination in view the map
// no longer follows the position, so it is projected through the shown view and may be invisible,
// in which case the returned point has no meaning.
tPoint16 tMapPage::_MarkerPoint(bool* visible) const {
    *visible = true;
    if (mCursorUp || mWindowSettings.viewDestination) {
        tPoint16 p;
        if (!mShown.hasView || !mShown.view.WorldToScreenIfVisible(mLive.position, &p)) {
            *visible = false;
            return {};
        }
        // The view's screen points are pixels of the whole picture; subtracting the scroll offset
        // turns them into map area pixels.
        return tPoint16{static_cast<int16_t>(p.mX - mScroll.mX),
                        static_cast<int16_t>(p.mY - mScroll.mY)};
    }
    return tPoint16{mCentreX, mCentreY};
}

void tMapPage::_PaintRangeRings() {
    if (!mWindowSettings.rangeRings || !mShown.hasView) return;
    if (mShown.view.mExtent.mX > kRingSpanLimit) return;
    tPoint16 centre{mCentreX, mCentreY};
    if (mCursorUp) {
        bool visible = false;
        centre = _MarkerPoint(&visible);
        if (!visible) return;
    }
    const int32_t x = mMapLeft + centre.mX, y = mMapTop + centre.mY;
    // The fourth ring stands for the full range and has about the view width as its radius. A
    // width of 160 gives radii of 40, 80, 120 and 160, and a range of 7408 m labels them 1, 2, 3
    // and 4 nm when the unit is nautical miles.
    const int32_t r = mViewWidth / 4;
    mContext.SetPaletteColor(kPenRegister, kRingColour);
    mContext.SetPaletteColor(kTextRegister, kRingColour);
    mContext.SetColor(kTextBackgroundRegister, kTransparentColorValue);
    mContext.SelectFont(3);
    for (int32_t i = 1; i <= 4; ++i) {
        const int32_t radius = r * i;
        mContext.DrawCircle(x, y, radius, 0);
        const tString label(UserUnits(mViewState.range * i / 4.0, mUnits[0]), int16_t{1});
        mContext.DrawText(x, y - radius - 1, label, kTextCentreX | kTextBottomAtY, 0);
        mContext.DrawText(x, y + radius + 1, label, kTextCentreX | kTextTopAtY, 0);
        mContext.DrawText(x - radius - 1, y, label, kTextEndAtX | kTextLineCentreY, 0);
        mContext.DrawText(x + radius + 1, y, label, kTextLineCentreY, 0);
    }
}

// Works from its arguments alone. Label and arrow are placed first and then moved together, so
// their distance and direction survive the correction at the edges.
tMapPage::tNorthArrowPlaces tMapPage::NorthArrowPlaces(int16_t sector, int16_t mapRight,
                                                       int16_t mapBottom, bool readoutPanel,
                                                       bool besideNavigationBox) {
    int32_t lx = mapRight - kNorthLabelInsetX, ly = mapBottom - kNorthLabelInsetY;
    if (readoutPanel)
        ly -= kNorthLabelRaise;
    else if (besideNavigationBox)
        lx = kNorthLabelBesideBoxX;
    const double angle = sector * 22.5 * kDegree;
    // Sector 0 points up and sectors count clockwise; the cosine is subtracted below because
    // screen y grows downwards.
    int32_t ax = lx + static_cast<int32_t>(std::lround(kNorthArrowReach * std::sin(angle)));
    int32_t ay = ly - static_cast<int32_t>(std::lround(kNorthArrowReach * std::cos(angle)));
    // Measures how far the outermost of the two intrudes on the margin. In sector 4 the label is
    // 21 pixels from the right edge and the arrow 21 - 15 = 6, one less than the margin of 7, so
    // both move one pixel left.
    const int32_t overX = std::max(lx, ax) + kNorthArrowMargin - mapRight;
    const int32_t overY = std::max(ly, ay) + kNorthArrowMargin - mapBottom;
    if (overX > 0) lx -= overX, ax -= overX;
    if (overY > 0) ly -= overY, ay -= overY;
    const auto point = [](int32_t x, int32_t y) {
        return tPoint16{static_cast<int16_t>(x), static_cast<int16_t>(y)};
    };
    return {point(lx, ly), point(ax, ay)};
}

void tMapPage::_PaintNorthArrow() {
    // The last sector is passed back in and stored again, since the hysteresis depends on it from
    // paint to paint.
    mNorthSector = NorthArrowSector(mRotation, mNorthSector);
    mNorthArrow = NorthArrowPlaces(mNorthSector, mMapRight, mMapBottom, _ReadoutPanelShown(),
                                   mShowNavigationBox && mLive.destinationActive);
    mNorthArrowShown = true;
    mContext.SelectFont(10);
    mContext.SetPaletteColor(kTextRegister, 7);
    mContext.SetColor(kTextBackgroundRegister, kTransparentColorValue);
    mContext.DrawText(mNorthArrow.label.mX, mNorthArrow.label.mY, tString("N"), 1537, 0);
    mContext.SelectSymbolSet(0);
    // The 16 arrow symbols are consecutive, so sectors 0 to 15 select symbols 155 to 170.
    mContext.DrawSymbol(mNorthArrow.arrow.mX, mNorthArrow.arrow.mY, kNorthSymbol + mNorthSector,
                        true, false);
}

void tMapPage::_PaintHeadingLine() {
    const float length = mWindowSettings.headingLineLength;
    if (!(length > 0.0f) || !mShown.hasView) return;
    // The setting is in the user's unit; dividing by the factor gives nautical miles, the unit
    // that the speed in knots needs further down.
    const double l = length / tMapRangeRule::Factor(mUnits[0]);
    const tPosition start(mLive.position);
    tPosition end = start;
    end.Project(l, mLive.course);
    tPoint16 a, b;
    if (!mShown.view.SegmentToScreen(mLive.position, tMercatorPoint(end), &a, &b)) return;
    const int32_t ox = mMapLeft - mScroll.mX, oy = mMapTop - mScroll.mY;
    const int32_t x1 = a.mX + ox, y1 = a.mY + oy, x2 = b.mX + ox, y2 = b.mY + oy;
    mContext.SetPaletteColor(kPenRegister, 8);
    mContext.DrawLine(x1, y1, x2, y2, 2, true, 0);
    mContext.SetPaletteColor(kPenRegister, 7);
    mContext.DrawLine(x1, y1, x2, y2, 0, true, 0);
    // The course as seen on the rotated screen, in radians. The line runs along (sin u, -cos u),
    // so (cos u, sin u) is at right angles to it; scaled to 10 pixels it is the direction of the
    // ticks.
    const double u = mLive.course - mRotation * kDegree;
    double tx = 10 * std::cos(u), ty = 10 * std::sin(u);
    // Flipped so that distance ticks and labels point to the right of the screen whatever the
    // course. The time marks subtract the same vector and so take the other side.
    if (tx < 0) tx = -tx, ty = -ty;
    const bool longEnough = std::abs(x2 - x1) >= 26 || std::abs(y2 - y1) >= 26;
    auto at = [&](double fraction, int32_t* x, int32_t* y) {
        *x = x1 + static_cast<int32_t>(std::lround((x2 - x1) * fraction));
        *y = y1 + static_cast<int32_t>(std::lround((y2 - y1) * fraction));
        // Rejects points far off the screen, which a long line can have; callers then skip that
        // mark and go on with the next.
        return *x >= -1000 && *x <= 1179 && *y >= -1000 && *y <= 1239;
    };
    mContext.SelectFont(2);
    mContext.SetPaletteColor(kTextRegister, 7);
    mContext.SetColor(kTextBackgroundRegister, kTransparentColorValue);
    if (mWindowSettings.headingLineTicks) {
        for (int32_t i = 1; i <= 16; ++i) {
            int32_t x, y;
            if (!at(i / 16.0, &x, &y)) continue;
            // Tick length shows rank: the divisor 3 gives about 3 pixels, 2 gives 5 at the quarter
            // points 4 and 12, and 1 gives the full 10 at 8 and 16. Only the last two get a
            // distance, so a line of length 8 is labelled at 4 and 8.
            const double d = i % 4 ? 3.0 : (i % 8 ? 2.0 : 1.0);
            const int32_t style = i % 4 ? 0 : 1;
            mContext.DrawLine(x, y, x + static_cast<int32_t>(tx / d),
                              y + static_cast<int32_t>(ty / d), style, true, 0);
            if (i % 8 == 0) {
                tString label(static_cast<double>(i * length / 16.0), int16_t{1});
                label += UiText(kDistanceUnits[tMapRangeRule::Unit(mUnits[0])], mLanguage);
                mContext.DrawText(x + static_cast<int32_t>(tx), y + static_cast<int32_t>(ty),
                                  label, 1026, 0);
            }
        }
    }
    // The four numbers stand at fixed places with 0 at the top, which is true only when the map is
    // not rotated. A line shorter than 26 pixels both ways would hardly leave the circle of radius
    // 25.
    if (mRotation == 0 && longEnough) {
        mContext.DrawCircle(x1, y1, 25, 0);
        mContext.DrawText(x1 + 25, y1, tString("90"), 1027, 0);
        mContext.DrawText(x1 - 25, y1, tString("270"), 1027, 0);
        mContext.DrawText(x1, y1 - 25, tString("0"), 1027, 0);
        mContext.DrawText(x1, y1 + 25, tString("180"), 1027, 0);
    }
    int32_t t = 0;
    double m = 0.0;
    if (!mWindowSettings.headingLineTimes || !longEnough ||
        !HeadingLineTimes(l, mLive.speedKnots, &t, &m))
        return;
    // The fitted time, half of it and one and a half times it. At 10 knots on an 8 nm line these
    // are 30:00 at 5 nm, 15:00 at 2.5 nm and 45:00 at 7.5 nm; on a 6 nm line the last lies past
    // the end and is left out.
    const struct {
        double distance;
        int32_t seconds;
    } marks[3] = {{m, t}, {m / 2, t / 2}, {1.5 * m, t + t / 2}};
    for (int32_t i = 0; i < 3; ++i) {
        if (i == 2 && 1.5 * m > l) break;
        int32_t x, y;
        if (!at(marks[i].distance / l, &x, &y)) continue;
        mContext.DrawLine(x, y, x - static_cast<int32_t>(tx), y - static_cast<int32_t>(ty), 1,
                          true, 0);
        mContext.DrawText(x - static_cast<int32_t>(tx), y - static_cast<int32_t>(ty),
                          FormatHeadingTime(marks[i].seconds), 1090, 0);
    }
}

void tMapPage::_PaintMarker(uint8_t blink) {
    bool visible = false;
    const tPoint16 point = _MarkerPoint(&visible);
    if (!visible) return;
    // Heading relative to the top of the screen, so the marker turns with the rotated map.
    const int32_t heading = mShown.heading - mRotation;
    DrawPositionMarker(mContext, tPoint16{mMapLeft, mMapTop}, point, heading, false,
                       mShown.hasView ? &mShown.view : nullptr, 2, 0);
    if (!mLive.fixValid && blink) {
        // White like the marker's outline, so that it reads on the black marker.
        mContext.SelectFont(10);
        mContext.SetColor(kTextRegister, kWhite);
        mContext.SetColor(kTextBackgroundRegister, kTransparentColorValue);
        mContext.DrawText(mMapLeft + point.mX, mMapTop + point.mY, tString("?"), 1537, 0);
    }
}

void tMapPage::_PaintNavigationBox() {
    // The box covers 38 rows, y to y + 37, ending one row above mMapBottom + mInset.
    const int32_t x = mX + 135, y = mMapBottom + mInset - 38;
    mContext.SetPaletteColor(kFillRegister, 5);
    mContext.SetPaletteColor(kPenRegister, 7);
    mContext.DrawBox(x, y, mRight, y + 37, 21, 0);
    mContext.SelectFont(10);
    mContext.SetPaletteColor(kTextRegister, 7);
    mContext.SetColor(kTextBackgroundRegister, kTransparentColorValue);
    mContext.DrawText(x + 3, y + 2, GoToLabel(mLanguage, mInterfaceVariant), kTextTopAtY, 0);
    const int32_t unit = tMapRangeRule::Unit(mUnits[0]);
    const double distance = mLive.distance * tMapRangeRule::Factor(unit);
    tString text;
    // Short distances change to feet or metres. With kilometres chosen, 0.05 nm is 0.0926 km,
    // below 0.1, and shows as 93 m. Variant 2 keeps the large unit.
    if (distance < 0.1 && mInterfaceVariant != 2) {
        text.AppendInt(static_cast<int32_t>(std::lround(mLive.distance * kSmallPerNm[unit])));
        text += UiText(kSmallUnits[unit], mLanguage);
    } else {
        FormatNumberFitted(&text, distance, 5, distance < 100 ? 1 : 0);
        // Above 999 the unit is left off to leave room for the digits.
        if (distance <= 999) text += UiText(kDistanceUnits[unit], mLanguage);
    }
    mContext.DrawText(x + 3, y + 20, text, kTextTopAtY, 0);
    // Bearing relative to the course, converted from radians: straight up means the destination
    // lies dead ahead. The position marker serves as the arrow, without a view because it is not
    // on the map.
    const int32_t heading =
        static_cast<int32_t>(std::lround((mLive.bearingTo - mLive.course) / kDegree));
    DrawPositionMarker(mContext, tPoint16{0, 0},
                       tPoint16{static_cast<int16_t>(x + 33), static_cast<int16_t>(y + 13)},
                       heading, false, nullptr, 2, 0);
}

void tMapPage::_PaintRangeLabel() {
    if (mBeyondLimit) return;
    tString text = mRangeText;
    // A chart scale is labelled in nautical miles, entry 1, whatever unit the user chose.
    text += UiText(kDistanceUnits[mChartScale ? 1 : tMapRangeRule::Unit(mUnits[0])], mLanguage);
    mContext.SelectFont(3);
    mContext.SetPaletteColor(kTextRegister, 7);
    mContext.SetPaletteColor(kTextBackgroundRegister, 8);
    int32_t y = mMapBottom - 4;
    // Raised to stay clear of the read-out panel at the bottom of the map area.
    if (_ReadoutPanelShown()) y = mMapBottom - (mTitleShown ? 35 : 38);
    mContext.DrawText(mX + 2 * mInset + 1, y, text, 1280, 0);
}

void tMapPage::_PaintStatusSymbols() {
    mContext.SelectSymbolSet(0);
    if (MapPagePorts().BacklightOn())
        mContext.DrawSymbol(mX + mInset, mY + mInset, kBacklightSymbol, false, false);
    // Only the man overboard symbol depends on a valid fix; the backlight symbol above does not.
    if (!mLive.manOverboard || !mLive.fixValid) return;
    const tPoint16 at = _ManOverboardPlace();
    mContext.DrawSymbol(at.mX, at.mY, kManOverboardSymbol, true, false);
}

// Relies on _PaintNorthArrow having run earlier in the same paint, as it reads the arrow's places
// and whether it is shown.
tPoint16 tMapPage::_ManOverboardPlace() const {
    int32_t x = mX + mW - 10, y = mY + 9;
    if (!mTitleHasText && mWindowSettings.rotateAtAllRanges) {
        x = mX + mW - 9;
        y = mY + 43;
    } else if (!mTitleHasText) {
        // Moved left by the room the north arrow takes: from its leftmost part to the map's
        // right edge, and 3 more.
        int32_t room = mInset;
        // Takes the smaller x because the arrow may lie on either side of its label. Pointing up,
        // with the label 21 pixels from the edge, it adds 24; pointing left, the arrow lies 15
        // further out and it adds 39.
        if (mNorthArrowShown)
            room += mMapRight - std::min(mNorthArrow.label.mX, mNorthArrow.arrow.mX) + 3;
        x = mX + mW - room - 9;
        y = mY + 7 + (mTitleShown ? 4 : 0);
    }
    return tPoint16{static_cast<int16_t>(x), static_cast<int16_t>(y)};
}

// Draws the leg into the existing picture, so that it shows without waiting for a new plot. It
// changes only the surfaces; the next paint brings the result to the screen.
void tMapPage::_PaintNewLeg() {
    // The Plotter owns the surfaces while it draws; the replot that follows the insertion
    // draws the leg then.
    if (plotInProgress || !imageValid || !mShown.hasView) return;
    tWaypoint points[2];
    tCountedHandle items[2];
    bool known[2];
    for (int32_t i = 0; i < 2; ++i)
        known[i] = _ReadRoutePoint(mViewState.routeInsertPosition - 1 + i, &points[i], &items[i]);
    // Both surfaces get the leg because the page may alternate between them; on one alone it would
    // flash.
    for (const tSurfaceHandle* surface : {&mImage, &mCompanion}) {
        if (surface->Empty()) continue;
        tDrawingContext context;
        context.AttachSurface(*surface);
        tContextCanvas canvas(context);
        // The surfaces hold the picture of the shown view: its screen points are their pixels,
        // whatever part of them the scroll offset puts in the map area. The route's layer
        // draws the leg and its points the same way when the route is plotted.
        tLayerJob job(mShown.view, canvas);
        job.options = mObjectOptions;
        job.language = mLanguage;
        job.mapIndex = static_cast<int16_t>(mMapIndex);
        // A leg needs both ends, but a single known point still gets its mark below.
        if (known[0] && known[1]) {
            canvas.SetPaletteColor(kPenRegister, kLegColour);
            DrawLeg(job, points[0].mPosition, points[1].mPosition, kLegStyle);
        }
        canvas.SetPaletteColor(kTextRegister, kRoutePointText);
        canvas.SetPaletteColor(kTextBackgroundRegister, kRoutePointBackground);
        canvas.SelectSymbolSet(0);
        for (int32_t i = 0; i < 2; ++i) {
            if (!known[i]) continue;
            // Points that are not stored waypoints are drawn from the data read above. A waypoint
            // is drawn through its map item, and is passed over when the handle holds no object.
            if (points[i].mKind != kMapItemWaypoint)
                DrawWaypoint(job, points[i]);
            else if (items[i].Object())
                MapPagePorts().DrawMarkedItem(mMapIndex, *surface, tPoint16{0, 0}, mShown.view,
                                              items[i]);
        }
    }
}

// Extends the trail from mTrailEnd to the live position. Early returns leave mTrailEnd alone, and
// so do paints that skip this call in the blink's off phase, so the next segment drawn starts at
// the old end and leaves no gap.
void tMapPage::_PaintTrailIncrement() {
    // The Plotter owns the surfaces while it draws; the trail recorder adds the points it held
    // back meanwhile to the fresh image.
    if (!imageComplete || plotInProgress || !mTrailKnown || !mShown.hasView) return;
    tMapTrailState trail;
    MapPagePorts().ReadTrail(&trail);
    if (!trail.recording || !trail.visible) return;
    const tSurfaceHandle& surface =
        mObjectOptions.options[kTrailsOnSecondPicture] ? mCompanion : mImage;
    if (surface.Empty()) return;
    tDrawingContext context;
    context.AttachSurface(surface);
    int32_t style = kTrailSolidStyle;
    // A pattern with all 16 bits set is a solid line and needs no pattern set up.
    if (trail.pattern != kSolidTrail) {
        context.SetLinePattern(trail.pattern, kTrailPatternPeriod);
        style = kTrailPatternStyle;
    }
    // The surface holds the picture of the shown view: its screen points are its pixels.
    if (mTrailContinues) {
        // Uses the state kept from the previous call. For fixes valid, invalid, valid, the second
        // call draws a line to the second position, and the third puts a dot there instead of
        // joining it to the new one.
        tPoint16 a, b;
        if (mShown.view.SegmentToScreen(mTrailEnd, mLive.position, &a, &b)) {
            context.SetColor(kPenRegister, trail.colour);
            context.SetColor(kLineGapRegister, 255);
            context.DrawLine(a.mX, a.mY, b.mX, b.mY, style, true, 0);
        }
    } else {
        // The trail broke off here: a dot marks its end.
        tPoint16 at;
        if (mShown.view.WorldToScreenIfVisible(mTrailEnd, &at)) {
            context.SetColor(kPenRegister, trail.colour);
            context.SetColor(kFillRegister, trail.colour);
            context.DrawCircle(at.mX, at.mY, kTrailDotRadius, kTrailDotStyle);
        }
    }
    // Moved on even when the segment or dot lay outside the view, so that a later segment does not
    // start from an outdated point.
    mTrailEnd = mLive.position;
    mTrailContinues = mLive.fixValid;
}
