#include "graphics/raster/LineRasteriser.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "base/numeric/NumericHelpers.h"
#include "graphics/engine/DrawingContext.h"
#include "graphics/raster/CircleRasteriser.h"
#include "graphics/raster/LineWalk.h"
#include "graphics/raster/PolygonRasteriser.h"
#include "graphics/text/TextProbe.h"

namespace {

// (start, end) of each stroke of the wavy style, in fifths of the stroke offset.
constexpr int8_t kWave[14][2] = {
    {3, 5},   {3, 5},   {2, 4},   {0, 4},  {-3, 3}, {-4, 0}, {-4, -2},
    {-5, -3}, {-5, -3}, {-4, -2}, {-4, 0}, {-3, 3}, {0, 4},  {2, 4},
};
int32_t gWavePosition = 0;

int64_t _Abs(int64_t a) { return a < 0 ? -a : a; }

// The pattern's colour for the next pixel: the pen, the gap colour, or -1 to leave the pixel.
[[gnu::always_inline]] inline int32_t _PatternColor(tDrawingState& state) {
    if (state.linePatternGap > 0 && --state.linePatternGap == 0) {
        state.linePattern = static_cast<uint32_t>((uint64_t{1} << state.linePatternDash) - 1);
        state.linePatternGap = state.linePatternPeriod - state.linePatternDash;
    }
    if (state.linePattern & 1) {
        state.linePattern = state.linePatternTopBit | (state.linePattern >> 1);
        return state.colors[kPenRegister];
    }
    state.linePattern >>= 1;
    const tGreyLevel gap = state.colors[kLineGapRegister];
    return gap == kTransparentGrey ? -1 : gap;
}

// Steps the pattern back by one pixel, so that the next segment of a polyline starts with the
// phase of this one's last pixel.
void _PatternStepBack(tDrawingState& state) {
    const uint32_t carry = (state.linePattern & state.linePatternTopBit) ? 1 : 0;
    state.linePattern = state.linePattern * 2 + carry;
}

// One pixel of a line one to four pixels wide; (au, av) is the unit step across the line.
// Width 4 takes its fourth pixel on the high side (+2), or on the low side (-2) with lowSide.
// (u, v) is a point of a line clipped to the target, so only the pixels beside it can fall
// outside, and not even those when the caller knows the line keeps two pixels from the bounds
// (kBesideChecked false).
template <bool kBesideChecked = true>
[[gnu::always_inline]] inline void _PlotWide(const tRasterTarget& target, int64_t u, int64_t v,
                                             int32_t width, int64_t au, int64_t av, tGreyLevel grey,
                                             bool lowSide = false) {
    const auto beside = [&](int64_t k) {
        if constexpr (kBesideChecked)
            target.Pixel(u + k * au, v + k * av, grey);
        else
            target.PixelInside(static_cast<int32_t>(u + k * au), static_cast<int32_t>(v + k * av),
                               grey);
    };
    target.PixelInside(static_cast<int32_t>(u), static_cast<int32_t>(v), grey);
    if (width >= 2) beside(1);
    if (width >= 3) beside(-1);
    if (width >= 4) beside(lowSide ? -2 : 2);
}

// A perpendicular of length r to the direction (du, dv), rounded to whole pixels.
void _PerpendicularOffset(int64_t r, int64_t du, int64_t dv, int64_t* ou, int64_t* ov) {
    const double length = std::hypot(static_cast<double>(du), static_cast<double>(dv));
    *ou = std::llround(static_cast<double>(r) * static_cast<double>(-dv) / length);
    *ov = std::llround(static_cast<double>(r) * static_cast<double>(du) / length);
}

void _ThickLine(tDrawingSurface& surface, const tRasterTarget& target, int64_t us, int64_t vs,
                int64_t ue, int64_t ve, int32_t param) {
    tDrawingState& state = surface.State();
    state.linePatternGap = param;
    const tGreyLevel pen = state.colors[kPenRegister];
    const int64_t r = state.lineWidth / 2;
    RasterDisc(target, us, vs, r, pen);
    if (us == ue && vs == ve) return;
    RasterDisc(target, ue, ve, r, pen);
    const int64_t du = ue - us, dv = ve - vs;
    if (_Abs(du) < 2 && _Abs(dv) < 2) return;
    int64_t ou, ov;
    _PerpendicularOffset(r, du, dv, &ou, &ov);
    // The band between the two edges, as two triangles of one quadrilateral.
    const int64_t u1[3] = {us + ou, ue + ou, ue - ou};
    const int64_t v1[3] = {vs + ov, ve + ov, ve - ov};
    const int64_t u2[3] = {us + ou, ue - ou, us - ou};
    const int64_t v2[3] = {vs + ov, ve - ov, vs - ov};
    RasterTriangle(target, u1, v1, pen);
    RasterTriangle(target, u2, v2, pen);
}

// A stroke across the line: a clipped line of style 0 or 2 in one colour; -1 draws nothing.
void _Stroke(const tRasterTarget& target, int64_t u0, int64_t v0, int64_t u1, int64_t v1,
             int32_t style, int32_t color) {
    if (color < 0) return;
    RasterPlainLine(target, u0, v0, u1, v1, style, static_cast<tGreyLevel>(color));
}

}  // namespace

void ResetLineWave() { gWavePosition = 0; }

int64_t WalkMinorSteps(int64_t k, int64_t dMajor, int64_t dMinor, bool negativeMinor) {
    if (dMajor <= 0) return 0;
    const __int128 numerator =
        static_cast<__int128>(2 * k) * dMinor + dMajor - (negativeMinor ? 1 : 0);
    return static_cast<int64_t>(numerator / (2 * static_cast<__int128>(dMajor)));
}

bool ClipStoredLineAtEdges(const tRasterTarget& target, int64_t* us, int64_t* vs, int64_t* ue,
                           int64_t* ve) {
    if (target.Empty()) return false;
    const int64_t ul = target.ULow(), uh = target.UHigh();
    const int64_t vl = target.VLow(), vh = target.VHigh();
    auto code = [&](int64_t u, int64_t v) {
        return (u < ul ? 1 : 0) | (u > uh ? 2 : 0) | (v < vl ? 4 : 0) | (v > vh ? 8 : 0);
    };
    // The point on the edge at `edge` of the axis a, its other coordinate b taken from the far
    // end (af, bf) by truncating division.
    auto cut = [](int64_t edge, int64_t a, int64_t b, int64_t af, int64_t bf) {
        const __int128 offset = static_cast<__int128>(b - bf) * (edge - af) / (a - af);
        return static_cast<int64_t>(bf + offset);
    };
    const int32_t startCode = code(*us, *vs);
    const int32_t endCode = code(*ue, *ve);
    if (startCode & endCode) return false;
    auto cutU = [&](int64_t edge, bool low) {
        auto beyond = [&](int64_t u) { return low ? u < edge : u > edge; };
        if (beyond(*us)) {
            *vs = cut(edge, *us, *vs, *ue, *ve);
            *us = edge;
        } else if (beyond(*ue)) {
            *ve = cut(edge, *ue, *ve, *us, *vs);
            *ue = edge;
        }
        return !(code(*us, *vs) & code(*ue, *ve));
    };
    auto cutV = [&](int64_t edge, bool low) {
        auto beyond = [&](int64_t v) { return low ? v < edge : v > edge; };
        if (beyond(*vs)) {
            *us = cut(edge, *vs, *us, *ve, *ue);
            *vs = edge;
        } else if (beyond(*ve)) {
            *ue = cut(edge, *ve, *ue, *vs, *us);
            *ve = edge;
        }
        return !(code(*us, *vs) & code(*ue, *ve));
    };
    return cutU(ul, true) && cutU(uh, false) && cutV(vl, true) && cutV(vh, false);
}

void RasterPlainLine(const tRasterTarget& target, int64_t us, int64_t vs, int64_t ue, int64_t ve,
                     int32_t style, tGreyLevel grey) {
    if (!ClipStoredLine(target, &us, &vs, &ue, &ve)) return;
    const bool steep = _Abs(ue - us) < _Abs(ve - vs);
    const int64_t au = steep ? 1 : 0, av = steep ? 0 : 1;
    WalkStoredLine(us, vs, ue, ve,
                   [&](int64_t u, int64_t v) { _PlotWide(target, u, v, style + 1, au, av, grey); });
}

namespace {

// The unit step across a line: +1 in u for a steep line, else +1 in v.
void _Across(int64_t du, int64_t dv, int64_t* au, int64_t* av) {
    const bool steep = _Abs(du) < _Abs(dv);
    *au = steep ? 1 : 0;
    *av = steep ? 0 : 1;
}

// Plain lines kWidth pixels wide in one grey. Walk draws a line whose pixels beside it lie
// inside the target; Draw first checks that the line keeps two pixels from the bounds, which is
// the common case of map lines and needs no clipping. The walk steps a row address and u rather
// than working out each pixel's address: along u the pixels beside are the same nibble in the
// rows beside, along v they are the nibbles beside in the row. The bounds are copies, so that
// the pixel writes cannot make the compiler load them again.
template <int32_t kWidth>
class tPlainLines {
public:
    tPlainLines(const tRasterTarget& target, tGreyLevel grey)
        : mPixels(target.Row(0)),
          mBytesPerRow(target.BytesPerRow()),
          mULow(int64_t{target.ULow()} + kBeside),
          mVLow(int64_t{target.VLow()} + kBeside),
          mUCount(_Count(mULow, int64_t{target.UHigh()} - kBeside)),
          mVCount(_Count(mVLow, int64_t{target.VHigh()} - kBeside)),
          mGrey(grey) {}

    // False, drawing nothing, when the line comes closer than two pixels to the bounds.
    [[gnu::always_inline]] bool Draw(int64_t us, int64_t vs, int64_t ue, int64_t ve) const {
        if (!_Inside(us, vs) || !_Inside(ue, ve)) return false;
        Walk(static_cast<int32_t>(us), static_cast<int32_t>(vs), static_cast<int32_t>(ue),
             static_cast<int32_t>(ve));
        return true;
    }

    // Draws the segments in stored coordinates, (us, vs, ue, ve) each, in turn; a segment that
    // does not keep two pixels from the bounds goes to declined(us, vs, ue, ve). A segment that
    // starts where the one before it ended and steps along the same axis leaves out its first
    // pixel: the one before drew it, with the same pixels beside it.
    template <class tSegments, class tDeclined>
    [[gnu::always_inline]] void DrawChain(int32_t count, tSegments&& segment,
                                          tDeclined&& declined) const {
        bool joined = false;  // the last segment was drawn here, ending at (lastU, lastV)
        bool lastAlongV = false;
        int64_t lastU = 0, lastV = 0;
        for (int32_t i = 0; i < count; ++i) {
            int64_t us, vs, ue, ve;
            segment(i, &us, &vs, &ue, &ve);
            const bool continues = joined && us == lastU && vs == lastV;
            if (!_Inside(ue, ve) || !(continues || _Inside(us, vs))) {
                declined(us, vs, ue, ve);
                joined = false;
                continue;
            }
            const bool alongV = _AlongV(us, vs, ue, ve);
            Walk(static_cast<int32_t>(us), static_cast<int32_t>(vs), static_cast<int32_t>(ue),
                 static_cast<int32_t>(ve), !(continues && (kWidth == 1 || alongV == lastAlongV)));
            joined = true;
            lastAlongV = alongV;
            lastU = ue;
            lastV = ve;
        }
    }

    [[gnu::always_inline]] void Walk(int32_t us, int32_t vs, int32_t ue, int32_t ve,
                                     bool plotFirst = true) const {
        // Locals, as the compiler must assume that a pixel write may change a member.
        const int32_t bytesPerRow = mBytesPerRow;
        const tGreyLevel grey = mGrey;
        const int32_t du = std::abs(ue - us), dv = std::abs(ve - vs);
        uint8_t* row = mPixels + vs * bytesPerRow;
        // A pixel with those beside it along u (a walk along v) or in the rows beside.
        const auto plotAlongV = [&](uint8_t* at, int32_t u) {
            tRasterTarget::PutInRow(at, u, grey);
            if constexpr (kWidth >= 2) tRasterTarget::PutInRow(at, u + 1, grey);
            if constexpr (kWidth >= 3) tRasterTarget::PutInRow(at, u - 1, grey);
            if constexpr (kWidth >= 4) tRasterTarget::PutInRow(at, u + 2, grey);
        };
        const auto plotAlongU = [&](uint8_t* at, int32_t u) {
            tRasterTarget::PutInRow(at, u, grey);
            if constexpr (kWidth >= 2) tRasterTarget::PutInRow(at + bytesPerRow, u, grey);
            if constexpr (kWidth >= 3) tRasterTarget::PutInRow(at - bytesPerRow, u, grey);
            if constexpr (kWidth >= 4) tRasterTarget::PutInRow(at + 2 * bytesPerRow, u, grey);
        };
        // At most one step each way: the ends are all the pixels.
        if (du <= 1 && dv <= 1) {
            uint8_t* end = row + (ve - vs) * bytesPerRow;
            if (du < dv) {
                if (plotFirst) plotAlongV(row, us);
                plotAlongV(end, ue);
            } else {
                if (plotFirst) plotAlongU(row, us);
                if (du != 0) plotAlongU(end, ue);
            }
            return;
        }
        const int32_t su = ue >= us ? 1 : -1;
        const int32_t rowStep = ve >= vs ? bytesPerRow : -bytesPerRow;
        int32_t u = us;
        const auto stepU = [&] { u += su; };
        const auto stepRow = [&] { row += rowStep; };
        if (du < dv) {
            WalkStoredSteps(
                dv, du, su < 0, stepRow, stepU, [&] { plotAlongV(row, u); }, plotFirst);
        } else {
            WalkStoredSteps(
                du, dv, ve < vs, stepU, stepRow, [&] { plotAlongU(row, u); }, plotFirst);
        }
    }

private:
    static constexpr int32_t kBeside = 2;

    // The walk's major axis is v (the pixels beside lie along u); as Walk decides it.
    static bool _AlongV(int64_t us, int64_t vs, int64_t ue, int64_t ve) {
        return std::abs(ue - us) < std::abs(ve - vs);
    }

    // The coordinates from low to high, none when high lies below low.
    static uint64_t _Count(int64_t low, int64_t high) {
        return high < low ? 0 : static_cast<uint64_t>(high - low) + 1;
    }
    // One unsigned comparison an axis; it wraps, so that no coordinate can overflow.
    static bool _Within(int64_t a, int64_t low, uint64_t count) {
        return static_cast<uint64_t>(a) - static_cast<uint64_t>(low) < count;
    }
    bool _Inside(int64_t u, int64_t v) const {
        return _Within(u, mULow, mUCount) && _Within(v, mVLow, mVCount);
    }

    uint8_t* mPixels;
    int32_t mBytesPerRow;
    int64_t mULow, mVLow;  // two pixels inside the target's bounds
    uint64_t mUCount, mVCount;
    tGreyLevel mGrey;
};

// Calls use with the tPlainLines of the width, 1 to 4.
template <class tUse>
void _WithPlainLines(const tRasterTarget& target, int32_t width, tGreyLevel grey, tUse&& use) {
    switch (width) {
        case 1:
            use(tPlainLines<1>(target, grey));
            break;
        case 2:
            use(tPlainLines<2>(target, grey));
            break;
        case 3:
            use(tPlainLines<3>(target, grey));
            break;
        default:
            use(tPlainLines<4>(target, grey));
            break;
    }
}

// Styles 0 to 7: plain or patterned, one to four pixels wide.
template <bool kBesideChecked>
void _WideWalk(const tRasterTarget& target, tDrawingState& state, int64_t us, int64_t vs,
               int64_t ue, int64_t ve, int32_t style, int64_t au, int64_t av) {
    const tGreyLevel pen = state.colors[kPenRegister];
    const int32_t width = (style & 3) + 1;
    if (style < kLinePatterned) {
        if constexpr (kBesideChecked) {
            WalkStoredLine(us, vs, ue, ve, [&](int64_t u, int64_t v) {
                _PlotWide(target, u, v, width, au, av, pen);
            });
        } else {
            _WithPlainLines(target, width, pen, [&](const auto& lines) {
                lines.Walk(static_cast<int32_t>(us), static_cast<int32_t>(vs),
                           static_cast<int32_t>(ue), static_cast<int32_t>(ve));
            });
        }
        return;
    }
    WalkStoredLine(
        us, vs, ue, ve, [&](int64_t u, int64_t v) __attribute__((always_inline)) {
            const int32_t color = _PatternColor(state);
            if (color >= 0)
                _PlotWide<kBesideChecked>(target, u, v, width, au, av,
                                          static_cast<tGreyLevel>(color), true);
        });
    _PatternStepBack(state);
}

void _WideLine(const tRasterTarget& target, tDrawingState& state, int64_t us, int64_t vs,
               int64_t ue, int64_t ve, int32_t style) {
    int64_t au, av;
    _Across(ue - us, ve - vs, &au, &av);
    // A line two pixels inside the bounds at both ends (they are convex) has every pixel beside
    // it inside too; a clipped plain line one pixel wide has no pixels beside it.
    constexpr int32_t kBeside = 2;
    if (style == kLinePlain ||
        (target.InsideBy(us, vs, kBeside) && target.InsideBy(ue, ve, kBeside)))
        _WideWalk<false>(target, state, us, vs, ue, ve, style, au, av);
    else
        _WideWalk<true>(target, state, us, vs, ue, ve, style, au, av);
}

// A plain line that keeps two pixels from the bounds, straight to its walk. False when the line
// is not such a line.
bool _PlainLineInside(const tRasterTarget& target, const tDrawingState& state, int64_t us,
                      int64_t vs, int64_t ue, int64_t ve, int32_t style) {
    if (style < kLinePlain || style >= kLinePatterned) return false;
    bool drawn = false;
    _WithPlainLines(target, style + 1, state.colors[kPenRegister],
                    [&](const auto& lines) { drawn = lines.Draw(us, vs, ue, ve); });
    return drawn;
}

// Styles 17 and 18: every pixel on one side of the line, toward high u (high) or low u. With
// bands, the clip rows beyond the line's ends are filled too, through the last clip row.
void _HalfPlaneLine(const tRasterTarget& target, const tDrawingState& state, int64_t us, int64_t vs,
                    int64_t ue, int64_t ve, bool high, bool bands) {
    const tGreyLevel pen = state.colors[kPenRegister];
    auto band = [&](int64_t u, int64_t v0, int64_t v1) {
        if (v1 < v0) return;
        target.Block(u, v0, high ? target.UHigh() : target.ULow(), v1, pen);
    };
    if (bands) {
        const bool startLow = vs <= ve;
        band(startLow ? us : ue, target.VLow(), (startLow ? vs : ve) - 1);
        band(startLow ? ue : us, (startLow ? ve : vs) + 1, target.VHigh());
    }
    bool started = false;
    int64_t row = 0;
    WalkStoredLine(us, vs, ue, ve, [&](int64_t u, int64_t v) {
        if (started && v == row) {
            target.Pixel(u, v, pen);
            return;
        }
        started = true;
        row = v;
        band(u, v, v);
    });
}

// Styles 9 to 11 after their base line: tick marks across the line, every 9th, 17th or
// (line width × 8 + 1)th pixel, the countdown carried from line to line.
void _Marks(tDrawingSurface& surface, int64_t us, int64_t vs, int64_t ue, int64_t ve,
            int32_t style) {
    tDrawingState& state = surface.State();
    const int32_t index = style - kLineMarks;
    constexpr int32_t kMarkStyle[3] = {kLinePlain, kLinePlain + 1, kLineThick};
    const int64_t width = state.lineWidth;
    const int64_t size = index == 0 ? 2 : index == 1 ? 4 : 2 * width;
    const int64_t reset = index == 0 ? 8 : index == 1 ? 16 : width * 8;
    const int64_t du = ue - us, dv = ve - vs;
    const int64_t adu = _Abs(du), adv = _Abs(dv);
    // The line's direction class: 2 mostly along u, 0 mostly along v, else diagonal, 1 when u
    // and v run the same way and 3 when they run opposite ways.
    int32_t direction;
    if (2 * adv < adu)
        direction = 2;
    else if (2 * adu < adv)
        direction = 0;
    else
        direction = ((du >= 0) == (dv >= 0)) ? 1 : 3;
    const int64_t g = size / 4 + size / 2 + 1;
    bool first = true;
    WalkStoredLine(us, vs, ue, ve, [&](int64_t u, int64_t v) {
        if (first) {
            first = false;
            return;
        }
        if (state.markCountdown > 0) {
            --state.markCountdown;
            return;
        }
        state.markCountdown = static_cast<int32_t>(std::clamp<int64_t>(reset, 0, INT32_MAX));
        const int32_t mark = kMarkStyle[index];
        switch (direction) {
            case 0:
                RasterLine(surface, u - size, v, u + size, v, mark, true, 0);
                break;
            case 2:
                RasterLine(surface, u, v - size, u, v + size, mark, true, 0);
                break;
            case 1:
                RasterLine(surface, u - g, v + g, u + g, v - g, mark, true, 0);
                break;
            default:
                RasterLine(surface, u - g, v - g, u + g, v + g, mark, true, 0);
                break;
        }
    });
}

// Styles 12 to 16: short strokes across the line at every pixel, patterned (12 to 14 and the
// crossed 16) or following the wave table (15).
void _StrokedLine(const tRasterTarget& target, tDrawingState& state, int64_t us, int64_t vs,
                  int64_t ue, int64_t ve, int32_t style) {
    const int64_t du = ue - us, dv = ve - vs;  // within the clip, so within 32 bits
    int64_t au, av;
    _Across(du, dv, &au, &av);
    const tGreyLevel pen = state.colors[kPenRegister];
    const int32_t angle = IntAtan2Deg(static_cast<int32_t>(du), static_cast<int32_t>(dv)) +
                          (style == kLineCrossed ? 135 : 90);
    const int64_t width = state.lineWidth;
    const int64_t wu = (int64_t{IntSinDeg(angle)} * width + 0x8000) >> 16;
    const int64_t wv = (int64_t{IntCosDeg(angle)} * width + 0x8000) >> 16;
    bool hasPrevious = false;
    int64_t pu = 0, pv = 0;
    WalkStoredLine(us, vs, ue, ve, [&](int64_t u, int64_t v) {
        switch (style) {
            case kLineWave: {
                const int8_t* wave = kWave[gWavePosition];
                gWavePosition = (gWavePosition + 1) % 14;
                _Stroke(target, u + wu * wave[0] / 5, v + wv * wave[0] / 5, u + wu * wave[1] / 5,
                        v + wv * wave[1] / 5, 0, pen);
                break;
            }
            case kLineCrossed: {
                // Both strokes take the same pattern step.
                const uint32_t pattern = state.linePattern;
                const int32_t gap = state.linePatternGap;
                _Stroke(target, u, v, u + wu, v + wv, 2, _PatternColor(state));
                state.linePattern = pattern;
                state.linePatternGap = gap;
                _Stroke(target, u, v, u + wv, v - wu, 2, _PatternColor(state));
                const int32_t wide =
                    state.linePatternGap > 0 ? std::clamp(state.linePatternDash, 1, 4) : 3;
                _PlotWide(target, u, v, wide, au, av, pen);
                break;
            }
            default: {
                // 12 from p - w to p + w, 13 from p to p + w, 14 from p to p - w; after a
                // diagonal step a second stroke from the previous u leaves no hole.
                const int32_t color = _PatternColor(state);
                const int64_t k0 = style == kLineStrokes ? -1 : 0;
                const int64_t k1 = style == kLineStrokes + 2 ? -1 : 1;
                _Stroke(target, u + k0 * wu, v + k0 * wv, u + k1 * wu, v + k1 * wv, 0, color);
                if (hasPrevious && pu != u && pv != v)
                    _Stroke(target, pu + k0 * wu, v + k0 * wv, pu + k1 * wu, v + k1 * wv, 0, color);
                break;
            }
        }
        hasPrevious = true;
        pu = u;
        pv = v;
    });
    if (style == kLineCrossed) {
        // The rest of the dash is used up, so the next line starts on a gap.
        if (state.linePatternGap > 0) {
            while (state.linePattern != 0) {
                state.linePattern >>= 1;
                --state.linePatternGap;
            }
        }
    } else if (style != kLineWave) {
        _PatternStepBack(state);
    }
}

}  // namespace

void RasterLine(tDrawingSurface& surface, int64_t us, int64_t vs, int64_t ue, int64_t ve,
                int32_t style, bool clip, int32_t param) {
    if (surface.Image().Empty()) return;
    if (style < 0 || style >= kLineStyleCount) style = kLinePlain;
    // Style 17 always fills toward high u seen along increasing v.
    if ((style == kLineFillHigh || style == kLineFillLow) && vs >= ve)
        style = style == kLineFillHigh ? kLineFillLow : kLineFillHigh;

    const tRasterTarget target(surface, clip);
    tDrawingState& state = surface.State();
    if (_PlainLineInside(target, state, us, vs, ue, ve, style)) return;
    if (style == kLineThick) {
        _ThickLine(surface, target, us, vs, ue, ve, param);
        return;
    }
    // A line that misses the clip draws none of its parts.
    int64_t cus = us, cvs = vs, cue = ue, cve = ve;
    if (!ClipStoredLine(target, &cus, &cvs, &cue, &cve)) return;
    if (style >= kLineMarks && style < kLineStrokes) {
        constexpr int32_t kBase[3] = {kLinePlain, kLinePlain + 1, kLineThick};
        RasterLine(surface, us, vs, ue, ve, kBase[style - kLineMarks], clip, param);
        _Marks(surface, cus, cvs, cue, cve, style);
    } else if (style >= kLineStrokes && style < kLineFillHigh) {
        _StrokedLine(target, state, cus, cvs, cue, cve, style);
    } else if (style >= kLineFillHigh) {
        _HalfPlaneLine(target, state, cus, cvs, cue, cve, style == kLineFillHigh, clip);
    } else {
        _WideLine(target, state, cus, cvs, cue, cve, style);
    }
}

// ---- Drawing-context entry points ------------------------------------------------------------

namespace {

// Tells a text observer where a horizontal or vertical line lies; slanted lines are left out,
// since their box would cover far more than their pixels.
void _ReportRule(const tDrawingSurface& surface, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    ReportMark(surface, std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2),
               true);
}

}  // namespace

void BresenhamWalk(int32_t x0, int32_t y0, int32_t x1, int32_t y1, void* context,
                   tLineWalkCallback callback) {
    if (!callback) return;
    WalkStoredLine(x0, y0, x1, y1, [&](int64_t x, int64_t y) {
        callback(context, static_cast<int32_t>(x), static_cast<int32_t>(y));
    });
}

void tDrawingContext::SetPixel(int32_t x, int32_t y) {
    if (!mSurface) return;
    const tRasterTarget target(*mSurface);
    target.Pixel(mSurface->ToU(0) - int64_t{y}, x, target.Color(kPenRegister));
}

void tDrawingContext::DrawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t style,
                               bool clip, int32_t param) {
    if (!mSurface) return;
    const int64_t h = mSurface->ToU(0);  // u of screen row 0
    RasterLine(*mSurface, h - y1, x1, h - y2, x2, style, clip, param);
    if (x1 == x2 || y1 == y2) _ReportRule(*mSurface, x1, y1, x2, y2);
}

void tDrawingContext::DrawLine(tScreenPoint from, tScreenPoint to, int32_t style, bool clip,
                               int32_t param) {
    DrawLine(from.x, from.y, to.x, to.y, style, clip, param);
}

void tDrawingContext::DrawLines(const tScreenSegment* segments, int32_t count, int32_t style,
                                bool clip, int32_t param) {
    if (!mSurface || !segments || mSurface->Image().Empty()) return;
    tDrawingSurface& surface = *mSurface;
    const int64_t h = surface.ToU(0);
    const auto stored = [&](int32_t i, int64_t* us, int64_t* vs, int64_t* ue, int64_t* ve) {
        const tScreenSegment& s = segments[i];
        *us = h - s.y1;
        *vs = s.x1;
        *ue = h - s.y2;
        *ve = s.x2;
    };
    const auto raster = [&](int64_t us, int64_t vs, int64_t ue, int64_t ve) {
        RasterLine(surface, us, vs, ue, ve, style, clip, param);
    };
    if (style < kLinePlain || style >= kLinePatterned) {
        for (int32_t i = 0; i < count; ++i) {
            int64_t us, vs, ue, ve;
            stored(i, &us, &vs, &ue, &ve);
            raster(us, vs, ue, ve);
        }
        return;
    }
    // Plain lines share one target, width and pen: drawing them changes neither the bounds
    // nor the state.
    const tRasterTarget target(surface, clip);
    _WithPlainLines(target, style + 1, target.Color(kPenRegister),
                    [&](const auto& lines) { lines.DrawChain(count, stored, raster); });
}

void tDrawingContext::DrawHLine(int32_t x1, int32_t y, int32_t x2) {
    if (!mSurface) return;
    const tRasterTarget target(*mSurface);
    target.RunV(mSurface->ToU(0) - int64_t{y}, x1, x2, target.Color(kPenRegister));
    _ReportRule(*mSurface, x1, y, x2, y);
}

void tDrawingContext::DrawVLine(int32_t x, int32_t y1, int32_t y2) {
    if (!mSurface || y2 < y1) return;
    const tRasterTarget target(*mSurface);
    const int64_t h = mSurface->ToU(0);
    target.RunU(h - y2, h - y1, x, target.Color(kPenRegister));
    _ReportRule(*mSurface, x, y1, x, y2);
}

void tDrawingContext::DrawSplitHLine(int32_t x1, int32_t y, int32_t xs, int32_t x2) {
    if (!mSurface || x2 < x1) return;
    const tRasterTarget target(*mSurface);
    const int64_t u = mSurface->ToU(0) - int64_t{y};
    if (xs > x1)
        target.RunV(u, x1, std::min<int64_t>(int64_t{xs} - 1, x2), target.Color(kPenRegister));
    target.RunV(u, std::max(xs, x1), x2, target.Color(kFillRegister));
    _ReportRule(*mSurface, x1, y, x2, y);
}
