#include "graphics/raster/CircleRasteriser.h"

#include <algorithm>
#include <cmath>

#include "base/numeric/NumericHelpers.h"
#include "graphics/engine/DrawingContext.h"
#include "graphics/text/TextProbe.h"

namespace {

// Radii above this fill or trace row by row over the clip rows only; below it the midpoint
// walkers run (their cost grows with the radius).
constexpr int64_t kMidpointLimit = 4096;
// Circle outlines up to this radius are drawn as visible arcs; larger ones row by row.
constexpr int64_t kArcWalkLimit = int64_t{1} << 20;

enum tPlotKind { kPoints, kDoublePoints, kRuns, kOutsideRuns };

int64_t _Sign(int64_t a) { return (a > 0) - (a < 0); }
int64_t _Abs(int64_t a) { return a < 0 ? -a : a; }

// Outside runs of one row: from the clip's low edge to cu - half and from cu + half to its high
// edge, each only when not empty.
void _OutsideRuns(const tRasterTarget& t, int64_t cu, int64_t row, int64_t half, tGreyLevel g) {
    if (t.ULow() <= cu - half) t.RunU(t.ULow(), cu - half, row, g);
    if (cu + half <= t.UHigh()) t.RunU(cu + half, t.UHigh(), row, g);
}

// The eight symmetric points of (x, y) around the centre, as the plot kind draws them.
void _CirclePlot(const tRasterTarget& t, int64_t cu, int64_t cv, int64_t x, int64_t y,
                 tPlotKind kind, tGreyLevel g) {
    switch (kind) {
        case kPoints:
        case kDoublePoints:
            for (int64_t sx : {-1, 1}) {
                for (int64_t sy : {-1, 1}) {
                    t.Pixel(cu + sx * x, cv + sy * y, g);
                    t.Pixel(cu + sx * y, cv + sy * x, g);
                    if (kind == kDoublePoints) {
                        t.Pixel(cu + sx * x, cv + sy * (y - 1), g);
                        t.Pixel(cu + sx * (y - 1), cv + sy * x, g);
                    }
                }
            }
            break;
        case kRuns:
            t.RunU(cu - x, cu + x, cv - y, g);
            t.RunU(cu - x, cu + x, cv + y, g);
            t.RunU(cu - y, cu + y, cv - x, g);
            t.RunU(cu - y, cu + y, cv + x, g);
            break;
        case kOutsideRuns:
            _OutsideRuns(t, cu, cv - y, x, g);
            _OutsideRuns(t, cu, cv + y, x, g);
            _OutsideRuns(t, cu, cv - x, y, g);
            _OutsideRuns(t, cu, cv + x, y, g);
            break;
    }
}

void _MidpointCircle(const tRasterTarget& t, int64_t cu, int64_t cv, int64_t r, tPlotKind kind,
                     tGreyLevel g) {
    int64_t e = 3 - 2 * r, x = 0, y = r;
    while (x < y) {
        _CirclePlot(t, cu, cv, x, y, kind, g);
        const int64_t next = e + 4 * x + (e < 0 ? 6 : 10 - 4 * y);
        ++x;
        if (e >= 0) --y;
        e = next;
    }
    if (x == y) _CirclePlot(t, cu, cv, x, y, kind, g);
}

// The half width of an ellipse row dy from its centre (radii a along u, b along v): the pixel
// centres within the ellipse of radii a + 1/2 and b + 1/2, as the midpoint walkers choose them.
int64_t _HalfWidth(int64_t a, int64_t b, int64_t dy) {
    const long double q = static_cast<long double>(dy) / (static_cast<long double>(b) + 0.5L);
    const long double w =
        (static_cast<long double>(a) + 0.5L) * std::sqrt(std::max(0.0L, 1.0L - q * q));
    return static_cast<int64_t>(std::floor(w));
}

// A circle or ellipse too large for the midpoint walkers, drawn over the clip rows only.
void _RowShape(const tRasterTarget& t, int64_t cu, int64_t cv, int64_t a, int64_t b, tPlotKind kind,
               tGreyLevel g) {
    if (t.Empty()) return;
    const int64_t from = std::max<int64_t>(cv - b, t.VLow());
    const int64_t to = std::min<int64_t>(cv + b, t.VHigh());
    for (int64_t v = from; v <= to; ++v) {
        const int64_t dy = _Abs(v - cv);
        const int64_t half = _HalfWidth(a, b, dy);
        switch (kind) {
            case kRuns:
                t.RunU(cu - half, cu + half, v, g);
                break;
            case kOutsideRuns:
                _OutsideRuns(t, cu, v, half + 1, g);
                break;
            default: {
                // The boundary pixels of this row: out to where the next row outward starts.
                const int64_t inner = dy < b ? _HalfWidth(a, b, dy + 1) : -1;
                const int64_t low = std::min(half, inner + 1);
                t.RunU(cu + low, cu + half, v, g);
                t.RunU(cu - half, cu - low, v, g);
                break;
            }
        }
    }
}

uint64_t _ISqrt(unsigned __int128 n) {
    uint64_t r = static_cast<uint64_t>(std::sqrt(static_cast<long double>(n)));
    while (r > 0 && static_cast<unsigned __int128>(r) * r > n) --r;
    while (static_cast<unsigned __int128>(r + 1) * (r + 1) <= n) ++r;
    return r;
}

void _VisibleArcs(const tRasterTarget& t, int64_t cu, int64_t cv, int64_t r, bool thick,
                  tGreyLevel g) {
    auto sample = [&](int32_t degrees, int64_t* u, int64_t* v) {
        if (r <= 60000) {
            *u = cu + ((r * IntSinDeg(degrees) + 0x8000) >> 16);
            *v = cv + ((r * IntCosDeg(degrees) + 0x8000) >> 16);
        } else {
            const double radians = degrees * M_PI / 180.0;
            *u = cu + std::llround(static_cast<double>(r) * std::sin(radians));
            *v = cv + std::llround(static_cast<double>(r) * std::cos(radians));
        }
    };
    int64_t su = cu, sv = cv + r, pu = su, pv = sv;
    bool visible = false;
    for (int32_t degrees = 6; degrees <= 360; degrees += 6) {
        sample(degrees, &pu, &pv);
        if (!visible) {
            if (t.Meets(su, sv, pu, pv)) {
                visible = true;
            } else {
                su = pu;
                sv = pv;
            }
        } else if (!t.Inside(pu, pv)) {
            RasterArc(t, cu, cv, pu, pv, su, sv, thick, g);
            visible = false;
            su = pu;
            sv = pv;
        }
    }
    if (visible) RasterArc(t, cu, cv, pu, pv, su, sv, thick, g);
}

}  // namespace

void RasterDisc(const tRasterTarget& target, int64_t cu, int64_t cv, int64_t r, tGreyLevel grey) {
    if (r < 0 || !target.Meets(cu - r, cv - r, cu + r, cv + r)) return;
    if (r > kMidpointLimit)
        _RowShape(target, cu, cv, r, r, kRuns, grey);
    else
        _MidpointCircle(target, cu, cv, r, kRuns, grey);
}

namespace {

// The arc of a circle too large to walk pixel by pixel: the outline's pixels on the clip rows
// whose direction from the centre lies between the start and the end (counter-clockwise in
// stored coordinates).
void _RowArc(const tRasterTarget& t, int64_t cu, int64_t cv, int64_t r, int64_t sx, int64_t sy,
             int64_t ex, int64_t ey, bool thick, tGreyLevel g) {
    using tWide = __int128;
    const tWide turn = tWide{sx} * ey - tWide{sy} * ex;
    const bool small = turn >= 0;  // at most half a turn
    // An end in the start's own direction closes the whole circle, as the walker does.
    const bool whole = turn == 0 && tWide{sx} * ex + tWide{sy} * ey > 0;
    auto onArc = [&](int64_t x, int64_t y) {
        if (whole) return true;
        const bool afterStart = tWide{sx} * y - tWide{sy} * x >= 0;
        const bool beforeEnd = tWide{x} * ey - tWide{y} * ex >= 0;
        return small ? afterStart && beforeEnd : afterStart || beforeEnd;
    };
    auto plot = [&](int64_t u, int64_t v) {
        t.Pixel(u, v, g);
        if (thick) {
            t.Pixel(u + 1, v, g);
            t.Pixel(u, v + 1, g);
            t.Pixel(u + 1, v + 1, g);
        }
    };
    if (t.Empty()) return;
    // A thick arc's blocks reach one pixel down and left of their pixel.
    const int64_t from = std::max<int64_t>(cv - r, t.VLow() - 1);
    const int64_t to = std::min<int64_t>(cv + r, t.VHigh());
    for (int64_t v = from; v <= to; ++v) {
        const int64_t dy = _Abs(v - cv);
        const int64_t half = _HalfWidth(r, r, dy);
        const int64_t inner = dy < r ? _HalfWidth(r, r, dy + 1) : -1;
        const int64_t low = std::min(half, inner + 1);
        for (int64_t side : {-1, 1}) {
            // Only the part of the boundary run that can reach the clip.
            int64_t a = cu + side * low, b = cu + side * half;
            if (b < a) std::swap(a, b);
            a = std::max<int64_t>(a, t.ULow() - 1);
            b = std::min<int64_t>(b, t.UHigh());
            for (int64_t u = a; u <= b; ++u)
                if (onArc(u - cu, v - cv)) plot(u, v);
        }
    }
}

}  // namespace

void RasterArc(const tRasterTarget& target, int64_t cu, int64_t cv, int64_t us, int64_t vs,
               int64_t ue, int64_t ve, bool thick, tGreyLevel grey) {
    auto plot = [&](int64_t x, int64_t y) {
        const int64_t u = cu + x, v = cv + y;
        target.Pixel(u, v, grey);
        if (thick) {
            target.Pixel(u + 1, v, grey);
            target.Pixel(u, v + 1, grey);
            target.Pixel(u + 1, v + 1, grey);
        }
    };
    int64_t x = us - cu, y = vs - cv;
    const int64_t ex = ue - cu, ey = ve - cv;
    if (_Abs(x) <= 1 && _Abs(y) <= 1 && _Abs(ex) <= 1 && _Abs(ey) <= 1) {
        plot(x, y);
        plot(ex, ey);
        return;
    }
    using tWide = __int128;
    const tWide radius2 = tWide{x} * x + tWide{y} * y;
    auto miss = [&](int64_t a, int64_t b) {
        const tWide d = tWide{a} * a + tWide{b} * b - radius2;
        return d < 0 ? -d : d;
    };
    // end lies ahead (counter-clockwise in stored coordinates) while the cross product is
    // positive; the walk ends where it stops being so.
    auto cross = [&](int64_t a, int64_t b) { return tWide{a} * ey - tWide{b} * ex; };
    const int64_t radius = static_cast<int64_t>(_ISqrt(radius2));
    if (!target.Meets(cu - radius - 1, cv - radius - 1, cu + radius + 1, cv + radius + 1)) return;
    if (radius > kMidpointLimit) {
        _RowArc(target, cu, cv, radius, x, y, ex, ey, thick, grey);
        return;
    }
    const int64_t limit = 8 * radius + 16;
    bool ahead = cross(x, y) > 0;
    plot(x, y);
    for (int64_t step = 0; step < limit; ++step) {
        const int64_t tx = -y, ty = x;  // the tangent
        int64_t ax, ay, bx, by;
        if (_Abs(tx) >= _Abs(ty)) {
            const int64_t sx = _Sign(tx);
            const int64_t sy = ty != 0 ? _Sign(ty) : -_Sign(y);
            ax = x + sx, ay = y, bx = x + sx, by = y + sy;
        } else {
            const int64_t sy = _Sign(ty);
            const int64_t sx = tx != 0 ? _Sign(tx) : -_Sign(x);
            ax = x, ay = y + sy, bx = x + sx, by = y + sy;
        }
        if (miss(bx, by) < miss(ax, ay)) {
            ax = bx;
            ay = by;
        }
        x = ax;
        y = ay;
        plot(x, y);
        if (x == ex && y == ey) break;
        if (cross(x, y) > 0)
            ahead = true;
        else if (ahead)
            break;
    }
}

void RasterCircle(tDrawingSurface& surface, int64_t cu, int64_t cv, int64_t r, int32_t style) {
    if (surface.Image().Empty() || r < 0) return;
    const tRasterTarget t(surface);
    const tGreyLevel pen = t.Color(kPenRegister), fill = t.Color(kFillRegister);
    if (r >= 180 && style != kRoundFilled) {
        if (r <= kArcWalkLimit)
            _VisibleArcs(t, cu, cv, r, style == kRoundDoubleOutline, pen);
        else
            _RowShape(t, cu, cv, r, r, kPoints, pen);
        return;
    }
    const bool outside = style == kRoundOutsideOutline || style == kRoundStyle6;
    if (!t.Meets(cu - r, cv - r, cu + r, cv + r)) {
        if (outside) t.Block(t.ULow(), t.VLow(), t.UHigh(), t.VHigh(), fill);
        return;
    }
    tPlotKind kind = kPoints;
    if (style == kRoundDoubleOutline) kind = kDoublePoints;
    if (style >= kRoundFilled && style <= kRoundStyle4) kind = kRuns;
    if (outside) kind = kOutsideRuns;
    const bool filling = style >= kRoundFilled && style <= kRoundStyle6;
    if (outside) {
        // The clip rows wholly below and above the circle, through the last clip row.
        if (cv - r - 1 >= t.VLow()) t.Block(t.ULow(), t.VLow(), t.UHigh(), cv - r - 1, fill);
        if (cv + r <= t.VHigh()) t.Block(t.ULow(), cv + r, t.UHigh(), t.VHigh(), fill);
    }
    if (r > kMidpointLimit)
        _RowShape(t, cu, cv, r, r, kind, filling ? fill : pen);
    else
        _MidpointCircle(t, cu, cv, r, kind, filling ? fill : pen);
    if (style == kRoundFilledOutline || style == kRoundOutsideOutline)
        _MidpointCircle(t, cu, cv, r, kPoints, pen);
    if (style == kRoundStyle4 || style == kRoundStyle6)
        _MidpointCircle(t, cu, cv, r, kDoublePoints, pen);
}

namespace {

// The four symmetric points of (x, y); region1 tells which way is inward for double points.
void _EllipsePlot(const tRasterTarget& t, int64_t cu, int64_t cv, int64_t x, int64_t y,
                  tPlotKind kind, bool region1, tGreyLevel g) {
    for (int64_t sy : {-1, 1}) {
        const int64_t row = cv + sy * y;
        switch (kind) {
            case kRuns:
                t.RunU(cu - x, cu + x, row, g);
                break;
            case kOutsideRuns:
                _OutsideRuns(t, cu, row, x, g);
                break;
            default:
                t.Pixel(cu - x, row, g);
                t.Pixel(cu + x, row, g);
                if (kind == kDoublePoints) {
                    if (region1) {
                        t.Pixel(cu - x + 1, row, g);
                        t.Pixel(cu + x - 1, row, g);
                    } else {
                        t.Pixel(cu - x, row - sy, g);
                        t.Pixel(cu + x, row - sy, g);
                    }
                }
                break;
        }
    }
}

void _MidpointEllipse(const tRasterTarget& t, int64_t cu, int64_t cv, int64_t a, int64_t b,
                      tPlotKind kind, tGreyLevel g) {
    const int64_t a2 = a * a, b2 = b * b;
    {
        int64_t x = a, y = 0, xc = (1 - 2 * a) * b2, yc = a2, err = 0;
        int64_t stopx = 2 * b2 * a, stopy = 0;
        while (stopy <= stopx) {
            _EllipsePlot(t, cu, cv, x, y, kind, true, g);
            ++y;
            stopy += 2 * a2;
            if (2 * (err + yc) + xc > 0) {
                --x;
                stopx -= 2 * b2;
                err += yc + xc;
                xc += 2 * b2;
            } else {
                err += yc;
            }
            yc += 2 * a2;
        }
    }
    {
        int64_t x = 0, y = b, yc = (1 - 2 * b) * a2, xc = b2, err = 0;
        int64_t stopx = 0, stopy = 2 * a2 * b;
        while (stopx <= stopy) {
            _EllipsePlot(t, cu, cv, x, y, kind, false, g);
            ++x;
            stopx += 2 * b2;
            if (2 * (err + xc) + yc > 0) {
                --y;
                stopy -= 2 * a2;
                err += xc + yc;
                yc += 2 * a2;
            } else {
                err += xc;
            }
            xc += 2 * b2;
        }
    }
}

}  // namespace

void RasterEllipse(tDrawingSurface& surface, int64_t cu, int64_t cv, int64_t a, int64_t b,
                   int32_t style) {
    if (surface.Image().Empty() || a < 0 || b < 0) return;
    tDrawingState& state = surface.State();
    if (a == b) {
        // Equal radii draw the circle; the ellipse's own styles 4 and 6 mean outlines.
        if (style == kRoundStyle4) {
            const tGreyLevel pen = state.colors[kPenRegister];
            state.colors[kPenRegister] = state.colors[kFillRegister];
            RasterCircle(surface, cu, cv, a, kRoundOutline);
            state.colors[kPenRegister] = pen;
            return;
        }
        const bool known = style >= kRoundOutline && style <= kRoundOutsideOutline;
        RasterCircle(surface, cu, cv, a, known ? style : kRoundOutline);
        return;
    }
    const tRasterTarget t(surface);
    const tGreyLevel pen = t.Color(kPenRegister), fill = t.Color(kFillRegister);
    const bool filling = style >= kRoundFilled && style <= kRoundOutsideOutline;
    if (a == 0 || b == 0) {
        // A flat ellipse has no rows to walk: its centre stands for it.
        t.Pixel(cu, cv, filling ? fill : pen);
        return;
    }
    if (!t.Meets(cu - a, cv - b, cu + a, cv + b)) {
        if (style == kRoundOutsideOutline) t.Block(t.ULow(), t.VLow(), t.UHigh(), t.VHigh(), fill);
        return;
    }
    tPlotKind kind = kPoints;
    if (style == kRoundDoubleOutline) kind = kDoublePoints;
    if (style == kRoundFilled || style == kRoundFilledOutline) kind = kRuns;
    if (style == kRoundOutsideOutline) {
        kind = kOutsideRuns;
        if (cv - b - 1 >= t.VLow()) t.Block(t.ULow(), t.VLow(), t.UHigh(), cv - b - 1, fill);
        if (cv + b <= t.VHigh()) t.Block(t.ULow(), cv + b, t.UHigh(), t.VHigh(), fill);
    }
    const tGreyLevel grey = filling ? fill : pen;
    if (std::max(a, b) > kMidpointLimit)
        _RowShape(t, cu, cv, a, b, kind, grey);
    else
        _MidpointEllipse(t, cu, cv, a, b, kind, grey);
    if (style == kRoundFilledOutline || style == kRoundOutsideOutline) {
        if (std::max(a, b) > kMidpointLimit)
            _RowShape(t, cu, cv, a, b, kPoints, pen);
        else
            _MidpointEllipse(t, cu, cv, a, b, kPoints, pen);
    }
}

// ---- Drawing-context entry points ------------------------------------------------------------

namespace {

// Tells a text observer the box of an ellipse about its centre; the observer judges the round
// outline itself.
void _ReportRound(const tDrawingSurface& surface, int32_t x, int32_t y, int32_t rx, int32_t ry) {
    ReportMark(surface, int64_t{x} - rx, int64_t{y} - ry, int64_t{x} + rx, int64_t{y} + ry, true,
               tDrawnMark::kRound);
}

}  // namespace

void tDrawingContext::DrawCircle(int32_t x, int32_t y, int32_t radius, int32_t style) {
    if (!mSurface) return;
    RasterCircle(*mSurface, mSurface->ToU(0) - int64_t{y}, x, radius, style);
    _ReportRound(*mSurface, x, y, radius, radius);
}

void tDrawingContext::DrawEllipse(int32_t x, int32_t y, int32_t radiusX, int32_t radiusY,
                                  int32_t style) {
    if (!mSurface) return;
    // Radius x runs along the screen row (stored v), radius y along the column (stored u).
    RasterEllipse(*mSurface, mSurface->ToU(0) - int64_t{y}, x, radiusY, radiusX, style);
    _ReportRound(*mSurface, x, y, radiusX, radiusY);
}

void tDrawingContext::DrawArc(int32_t cx, int32_t cy, int32_t x2, int32_t y2, int32_t x3,
                              int32_t y3, int32_t thick) {
    if (!mSurface) return;
    const tRasterTarget target(*mSurface);
    const int64_t h = mSurface->ToU(0);
    RasterArc(target, h - cy, cx, h - y2, x2, h - y3, x3, thick == 1, target.Color(kPenRegister));
}
