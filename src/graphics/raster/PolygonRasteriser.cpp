#include "graphics/raster/PolygonRasteriser.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <vector>

#include "base/numeric/NumericHelpers.h"
#include "graphics/engine/DrawingContext.h"
#include "graphics/engine/Graphics.h"
#include "graphics/raster/LineRasteriser.h"
#include "graphics/text/TextProbe.h"

namespace {

using tWide = __int128;

// Edges shorter than this along their major axis step without wide arithmetic.
constexpr int64_t kShortEdge = int64_t{1} << 30;

int64_t _Abs(int64_t a) { return a < 0 ? -a : a; }

// Ceiling of n / d for d > 0.
int64_t _CeilDiv(tWide n, tWide d) {
    return static_cast<int64_t>(n >= 0 ? (n + d - 1) / d : n / d);
}

// Marks the plane row as changing parity at u: the plane holds where the fill turns on or off,
// and PolygonEnd runs the parity along each row. A mark left of the row goes to its start, one
// right of it nowhere.
void _Mark(uint32_t* row, int64_t u, int64_t width) {
    if (u >= width) return;
    if (u < 0) u = 0;
    row[u >> 5] ^= uint32_t{1} << (u & 31);
}

void _NoteRows(tPolygonScan& scan, int64_t v1, int64_t v2) {
    scan.lowestRow = std::min<int32_t>(scan.lowestRow, static_cast<int32_t>(std::min(v1, v2)));
    scan.highestRow = std::max<int32_t>(scan.highestRow, static_cast<int32_t>(std::max(v1, v2)));
}

// Marks row v at u; rows off the plane are left.
void _Toggle(tDrawingSurface& surface, int64_t u, int64_t v) {
    const tPackedImage& image = surface.Image();
    if (v < 0 || v >= image.Height()) return;
    _Mark(surface.Plane() + v * surface.PlaneWordsPerRow(), u, image.Width());
    _NoteRows(surface.Scan(), v, v);
}

// Each bit of the word becomes the parity of itself and the bits below it.
uint32_t _PrefixParity(uint32_t w) {
    w ^= w << 1;
    w ^= w << 2;
    w ^= w << 4;
    w ^= w << 8;
    w ^= w << 16;
    return w;
}

// For eight plane bits, the mask (in the memory order of four pixel bytes) of the nibbles the
// fill leaves: each pair of bits is one byte, bit 0 its high nibble (even u), bit 1 its low one.
constexpr std::array<uint32_t, 256> _MakeKeepFour() {
    constexpr uint8_t kKeep[4] = {0xFF, 0x0F, 0xF0, 0x00};
    std::array<uint32_t, 256> table{};
    for (uint32_t bits = 0; bits < 256; ++bits) {
        const std::array<uint8_t, 4> bytes = {kKeep[bits & 3], kKeep[(bits >> 2) & 3],
                                              kKeep[(bits >> 4) & 3], kKeep[(bits >> 6) & 3]};
        table[bits] = std::bit_cast<uint32_t>(bytes);
    }
    return table;
}

constexpr std::array<uint32_t, 256> kKeepFour = _MakeKeepFour();

bool _UsePattern(const tDrawingSurface& surface) {
    const tDrawingState& state = surface.State();
    return state.fillMode == kFillWithPattern && state.fillPattern && !state.fillPattern->Empty();
}

// One pixel of the polygon's fill: the fill pattern anchored at the surface origin (level 1
// leaves the pixel), or the fill colour.
void _FillPixel(const tRasterTarget& t, const tPackedImage* pattern, int64_t u, int64_t v) {
    if (!pattern) {
        t.Pixel(u, v, t.Color(kFillRegister));
        return;
    }
    const tGreyLevel g = pattern->GetPixel(static_cast<int32_t>(u % pattern->Width()),
                                           static_cast<int32_t>(v % pattern->Height()));
    if (g != kTransparentGrey) t.Pixel(u, v, g);
}

// A run along u of the polygon's fill, drawn at once (horizontal edges and edge pieces).
void _FillRun(tDrawingSurface& surface, int64_t u0, int64_t u1, int64_t v) {
    const tRasterTarget t(surface);
    if (u1 < u0) std::swap(u0, u1);
    if (!_UsePattern(surface)) {
        t.RunU(u0, u1, v, t.Color(kFillRegister));  // bounded by the target itself
        return;
    }
    if (!t.Meets(u0, v, u1, v)) return;
    const tPackedImage* pattern = surface.State().fillPattern.Get();
    for (int64_t u = std::max<int64_t>(u0, t.ULow()); u <= std::min<int64_t>(u1, t.UHigh()); ++u)
        _FillPixel(t, pattern, u, v);
}

// Enters the edge from P to Q into the plane.
void _AddEdge(tDrawingSurface& surface, int64_t up, int64_t vp, int64_t uq, int64_t vq) {
    tPolygonScan& scan = surface.Scan();
    if (vq == vp) {
        _FillRun(surface, up, uq, vp);
        return;
    }
    const int16_t d = vq > vp ? 1 : -1;
    const int64_t du = _Abs(uq - up), dv = _Abs(vq - vp);
    const int64_t su = uq >= up ? 1 : -1;
    const bool steep = dv >= du;
    const bool negativeU = su < 0, negativeV = d < 0;
    // The lowest u of the edge's pixels on its j-th row from P.
    auto lowest = [&](int64_t j) -> int64_t {
        if (steep) {
            // A vertical edge keeps its u; a short one steps in 64 bits (the same quotient).
            if (du == 0) return up;
            if (dv < kShortEdge) return up + su * ((2 * j * du + dv - (negativeU ? 1 : 0)) / (2 * dv));
            return up + su * WalkMinorSteps(j, dv, du, negativeU);
        }
        const tWide twoDv = 2 * tWide{dv};
        auto firstStep = [&](int64_t row) {
            return std::max<int64_t>(
                0, _CeilDiv(2 * tWide{row} * du - du + (negativeV ? 1 : 0), twoDv));
        };
        if (su > 0) return up + firstStep(j);
        return up - std::min<int64_t>(du, firstStep(j + 1) - 1);
    };
    const bool turnBack = scan.direction == -d;
    const bool shallowDown = !steep && su < 0;
    if (turnBack) _Toggle(surface, shallowDown ? lowest(0) : up, vp);
    if (shallowDown && !turnBack) _FillRun(surface, lowest(0), up - 1, vp);
    // Only the rows of the plane are visited.
    const int64_t rows = surface.Image().Height();
    const int64_t jFrom = std::max<int64_t>(1, d > 0 ? -vp : vp - (rows - 1));
    const int64_t jTo = std::min<int64_t>(dv, d > 0 ? rows - 1 - vp : vp);
    if (jFrom <= jTo) {
        _NoteRows(scan, vp + d * jFrom, vp + d * jTo);
        const int64_t words = surface.PlaneWordsPerRow();
        const int64_t width = surface.Image().Width();
        uint32_t* const plane = surface.Plane();
        // A vertical edge marks every row at its u.
        for (int64_t j = jFrom; j <= jTo; ++j)
            _Mark(plane + (vp + d * j) * words, du == 0 ? up : lowest(j), width);
    }
    scan.direction = d;
    if (scan.firstDirection == 0) {
        scan.firstDirection = d;
        scan.firstU = up;
        scan.firstV = vp;
    }
}

}  // namespace

bool PolygonBegin(tDrawingSurface& surface) {
    tPolygonScan& scan = surface.Scan();
    surface.State().fillMode = kFillNoContour;
    scan.lowestRow = surface.Image().Height() + 1;
    scan.highestRow = -1;
    scan.direction = scan.firstDirection = 0;
    scan.hasLast = false;
    if (!surface.EnsurePlane()) return false;
    std::memset(surface.Plane(), 0,
                static_cast<size_t>(surface.PlaneWordsPerRow()) * surface.Image().Height() * 4);
    return true;
}

void PolygonStartContour(tDrawingSurface& surface, bool pattern) {
    tPolygonScan& scan = surface.Scan();
    scan.direction = scan.firstDirection = 0;
    scan.hasLast = false;
    scan.lastU = scan.lastV = scan.firstU = scan.firstV = -1;
    tDrawingState& state = surface.State();
    state.fillMode = pattern && state.fillPattern ? kFillWithPattern : kFillWithColor;
}

void PolygonAddPoint(tDrawingSurface& surface, int64_t u, int64_t v) {
    tPolygonScan& scan = surface.Scan();
    if (surface.State().fillMode == kFillNoContour || !surface.Plane()) return;
    if (scan.hasLast) _AddEdge(surface, scan.lastU, scan.lastV, u, v);
    scan.hasLast = true;
    scan.lastU = u;
    scan.lastV = v;
}

void PolygonCloseContour(tDrawingSurface& surface) {
    tPolygonScan& scan = surface.Scan();
    if (surface.State().fillMode == kFillNoContour || !surface.Plane()) return;
    if (scan.firstDirection != 0 && scan.firstDirection != scan.direction)
        _Toggle(surface, scan.firstU, scan.firstV);
}

void PolygonEnd(tDrawingSurface& surface) {
    const uint32_t* plane = surface.Plane();
    if (!plane) return;
    const tPolygonScan& scan = surface.Scan();
    const tRasterTarget t(surface);
    if (t.Empty()) return;
    const tPackedImage* pattern =
        _UsePattern(surface) ? surface.State().fillPattern.Get() : nullptr;
    const int64_t vFrom = std::max<int64_t>(scan.lowestRow, t.VLow());
    const int64_t vTo = std::min<int64_t>(scan.highestRow, t.VHigh());
    const tGreyLevel fill = t.Color(kFillRegister);
    const uint32_t both = ((fill & 0xFu) * 0x11u) * 0x01010101u;
    const tPackedImage& image = surface.Image();
    const int64_t uLow = t.ULow();
    const int64_t uHigh = t.UHigh();
    const int64_t jFrom = uLow >> 5;
    const int64_t jTo = uHigh >> 5;
    // Only the bits inside the clip's u range count, so every byte written below lies inside
    // the image.
    const uint32_t firstMask = ~uint32_t{0} << (uLow - jFrom * 32);
    const uint32_t lastMask = ~uint32_t{0} >> (jTo * 32 + 31 - uHigh);
    const int64_t wordsPerRow = surface.PlaneWordsPerRow();
    const int64_t bytesPerRow = image.BytesPerRow();
    for (int64_t v = vFrom; v <= vTo; ++v) {
        const uint32_t* row = plane + v * wordsPerRow;
        uint8_t* pixels = image.Pixels() + v * bytesPerRow;
        // The parity on entering word jFrom, from the marks left of the clip.
        uint32_t carry = 0;
        for (int64_t j = 0; j < jFrom; ++j) carry ^= static_cast<uint32_t>(std::popcount(row[j]));
        carry = 0u - (carry & 1u);
        for (int64_t j = jFrom; j <= jTo; ++j) {
            const uint32_t marks = row[j];
            if (marks == 0 && carry == 0) continue;
            uint32_t word = _PrefixParity(marks) ^ carry;
            carry = 0u - (word >> 31);
            if (word == 0) continue;
            if (j == jFrom) word &= firstMask;
            if (j == jTo) word &= lastMask;
            if (word == 0) continue;
            const int64_t base = j * 32;
            if (pattern) {
                for (int32_t k = 0; k < 32; ++k)
                    if (word & (uint32_t{1} << k)) _FillPixel(t, pattern, base + k, v);
                continue;
            }
            uint8_t* bytes = pixels + j * 16;
            if (word == ~uint32_t{0}) {
                std::memset(bytes, static_cast<int>(both & 0xFF), 16);
                continue;
            }
            // Each eight bits of the word are four bytes of pixels.
            for (int32_t b = 0; b < 16; b += 4, word >>= 8) {
                const uint32_t bits = word & 0xFF;
                if (bits == 0) continue;
                uint8_t* four = bytes + b;
                if (bits == 0xFF) {
                    std::memcpy(four, &both, 4);
                    continue;
                }
                const uint32_t keep = kKeepFour[bits];
                uint32_t old = 0;
                std::memcpy(&old, four, 4);
                const uint32_t mixed = (old & keep) | (both & ~keep);
                std::memcpy(four, &mixed, 4);
            }
        }
    }
}

void RasterTriangle(const tRasterTarget& target, const int64_t u[3], const int64_t v[3],
                    tGreyLevel grey) {
    if (target.Empty()) return;
    int a = 0, b = 1, c = 2;
    if (v[b] < v[a]) std::swap(a, b);
    if (v[c] < v[a]) std::swap(a, c);
    if (v[c] < v[b]) std::swap(b, c);
    const int64_t ua = u[a], va = v[a], ub = u[b], vb = v[b], uc = u[c], vc = v[c];
    // The edge from (u0, v0) to (u1, v1) at row v, stepped per row in 24.8 fixed point.
    auto edgeAt = [](int64_t u0, int64_t v0, int64_t u1, int64_t v1, int64_t row) -> tWide {
        if (v1 == v0) return tWide{u0} * 256;
        const tWide step = tWide{u1 - u0} * 256 / (v1 - v0);
        return tWide{u0} * 256 + tWide{row - v0} * step;
    };
    auto round = [](tWide x) { return static_cast<int64_t>((x + 127 + (x >= 0 ? 1 : 0)) >> 8); };
    const int64_t vFrom = std::max<int64_t>(va, target.VLow());
    const int64_t vTo = std::min<int64_t>(vc, target.VHigh());
    for (int64_t row = vFrom; row <= vTo; ++row) {
        tWide lo, hi;
        if (va == vc) {
            lo = tWide{std::min({ua, ub, uc})} * 256;
            hi = tWide{std::max({ua, ub, uc})} * 256;
        } else {
            const tWide x1 = edgeAt(ua, va, uc, vc, row);
            tWide x2;
            if (row < vb)
                x2 = edgeAt(ua, va, ub, vb, row);
            else if (vb < vc)
                x2 = edgeAt(ub, vb, uc, vc, row);
            else
                x2 = tWide{ub} * 256;
            lo = std::min(x1, x2);
            hi = std::max(x1, x2);
            // A flat top or bottom edge is one run between its ends.
            if (row == va && va == vb) {
                lo = std::min({lo, tWide{ua} * 256, tWide{ub} * 256});
                hi = std::max({hi, tWide{ua} * 256, tWide{ub} * 256});
            }
            if (row == vc && vb == vc) {
                lo = std::min({lo, tWide{ub} * 256, tWide{uc} * 256});
                hi = std::max({hi, tWide{ub} * 256, tWide{uc} * 256});
            }
        }
        target.RunU(round(lo), round(hi), row, grey);
    }
}

namespace {

// Tells a text observer the box of a shape's corners, grown by margin on every side.
void _ReportShape(const tDrawingSurface& surface, const int64_t* xs, const int64_t* ys,
                  int32_t count, int32_t margin) {
    if (count <= 0) return;
    const auto [left, right] = std::minmax_element(xs, xs + count);
    const auto [top, bottom] = std::minmax_element(ys, ys + count);
    ReportMark(surface, *left - margin, *top - margin, *right + margin, *bottom + margin, true);
}

}  // namespace

// ---- Drawing-context entry points ------------------------------------------------------------

void tDrawingContext::BeginPolygon() {
    if (mSurface) PolygonBegin(*mSurface);
}

void tDrawingContext::StartContour(bool pattern) {
    if (mSurface && mSurface->Plane()) PolygonStartContour(*mSurface, pattern);
}

void tDrawingContext::AddPolygonPoint(int32_t x, int32_t y) {
    if (mSurface) PolygonAddPoint(*mSurface, mSurface->ToU(0) - int64_t{y}, x);
}

void tDrawingContext::CloseContour() {
    if (mSurface) PolygonCloseContour(*mSurface);
}

void tDrawingContext::EndPolygon() {
    if (mSurface) PolygonEnd(*mSurface);
}

void tDrawingContext::FillPolygon(const tScreenPoint* points, int32_t count) {
    if (!mSurface || !points || count <= 0) return;
    BeginPolygon();
    StartContour(false);
    for (int32_t i = 0; i < count; ++i) AddPolygonPoint(points[i].x, points[i].y);
    AddPolygonPoint(points[0].x, points[0].y);
    CloseContour();
    EndPolygon();
    if (!TextObserver()) return;
    std::vector<int64_t> xs, ys;
    for (int32_t i = 0; i < count; ++i) {
        xs.push_back(points[i].x);
        ys.push_back(points[i].y);
    }
    _ReportShape(*mSurface, xs.data(), ys.data(), count, 0);
}

namespace {

// The edge pass of a triangle: each edge shifted one pixel to the side of its step, with a
// corner pixel at its first vertex.
void _EdgePass(const tRasterTarget& t, const int64_t u[3], const int64_t v[3], tGreyLevel g) {
    auto sign = [](int64_t a) -> int64_t { return (a > 0) - (a < 0); };
    auto steps = [&](int i, int j, int64_t* su, int64_t* sv) {
        const int64_t du = u[j] - u[i], dv = v[j] - v[i];
        if (_Abs(dv) < _Abs(du)) {
            *su = sign(du);
            *sv = 0;
        } else {
            *su = 0;
            *sv = sign(dv);
        }
    };
    // The edge before the first: the one between the two vertices that lie farthest apart.
    int pi = 2, pj = 0;
    int64_t best = -1;
    for (int i = 0; i < 3; ++i) {
        const int j = (i + 1) % 3;
        const int64_t spread = std::max(_Abs(u[j] - u[i]), _Abs(v[j] - v[i]));
        if (spread > best) {
            best = spread;
            pi = i;
            pj = j;
        }
    }
    int64_t psu, psv;
    steps(pi, pj, &psu, &psv);
    for (int i = 0; i < 3; ++i) {
        const int j = (i + 1) % 3;
        int64_t su, sv;
        steps(i, j, &su, &sv);
        RasterPlainLine(t, u[i] + sv, v[i] - su, u[j] + sv, v[j] - su, 0, g);
        int64_t pu, pv;
        if ((psu == 0 || psu != -su) && (psv == 0 || psv != -sv)) {
            if (psu != 0 && sv != 0) {
                pu = -sv;
                pv = su;
            } else {
                pu = psu != 0 ? -su : su;
                pv = (psv != 0 && su != 0) ? psv : sv;
            }
        } else {
            pu = psu;
            pv = psv;
        }
        t.Pixel(u[i] + pu, v[i] + pv, g);
        psu = su;
        psv = sv;
    }
}

}  // namespace

void tDrawingContext::DrawTriangle(const tScreenPoint points[3], int32_t style, int32_t angle,
                                   int32_t scale, tScreenPoint centre, int32_t /*param*/) {
    if (!mSurface || !points || mSurface->Image().Empty()) return;
    const int64_t top = mSurface->ToU(0);
    int64_t u[3], v[3];
    const int64_t c = IntCosDeg(angle), s = IntSinDeg(angle);
    for (int i = 0; i < 3; ++i) {
        int64_t x = points[i].x, y = points[i].y;
        if (scale != 0) {
            const tWide rx = tWide{scale} * (x * c - y * s);
            const tWide ry = tWide{scale} * (y * c + x * s);
            x = centre.x + static_cast<int64_t>(rx >> 16);
            y = centre.y + static_cast<int64_t>(ry >> 16);
        }
        u[i] = top - y;
        v[i] = x;
    }
    if (TextObserver()) {
        // The edge pass reaches one pixel beyond the corners.
        const int64_t xs[3] = {v[0], v[1], v[2]}, ys[3] = {top - u[0], top - u[1], top - u[2]};
        _ReportShape(*mSurface, xs, ys, 3, style == 4 || style == 5 ? 1 : 0);
    }
    const tRasterTarget target(*mSurface);
    auto outline = [&](int32_t lineStyle) {
        for (int i = 0; i < 3; ++i)
            RasterLine(*mSurface, u[i], v[i], u[(i + 1) % 3], v[(i + 1) % 3], lineStyle, true, 0);
    };
    if (style == 0 || style == 1) {
        outline(style);
        return;
    }
    if (style != 5) RasterTriangle(target, u, v, target.Color(kFillRegister));
    if (style == 2) return;
    if (style != 5) outline(0);
    if (style == 4 || style == 5) _EdgePass(target, u, v, target.Color(7));
}

void tDrawingContext::FillRingSector(int32_t x, int32_t y, int32_t outerRadius, int32_t innerRadius,
                                     int32_t startAngle, int32_t endAngle) {
    if (!mSurface) return;
    auto at = [&](int64_t degrees, int64_t radius) {
        const int32_t d = static_cast<int32_t>(degrees % 360);
        const int64_t px = x - ((radius * IntCosDeg(d) + 0x8000) >> 16);
        const int64_t py = y - ((radius * IntSinDeg(d) + 0x8000) >> 16);
        return std::pair<int64_t, int64_t>(px, py);
    };
    int64_t s = startAngle, e = endAngle;
    if (e <= s && (s - e) % 360 == 0) {
        const auto [x1, y1] = at(s, outerRadius);
        const auto [x2, y2] = at(s, innerRadius);
        const int64_t top = mSurface->ToU(0);
        RasterLine(*mSurface, top - y1, x1, top - y2, x2, kLinePlain, true, 0);
        return;
    }
    // The end lies within one turn after the start: an end below it counts as many turns more
    // as it takes, and more than a whole turn is the whole ring.
    if (e < s) e += ((s - e) / 360 + 1) * 360;
    if (e - s > 360) e = s + 360;
    // Whole degrees between the points of an arc: 180 / radius, at least 1.
    auto stepFor = [](int64_t radius) {
        return radius >= 180 ? 1 : 180 / std::max<int64_t>(radius, 1);
    };
    if (!PolygonBegin(*mSurface)) return;
    PolygonStartContour(*mSurface, false);
    const int64_t top = mSurface->ToU(0);
    auto add = [&](std::pair<int64_t, int64_t> p) {
        PolygonAddPoint(*mSurface, top - p.second, p.first);
    };
    const auto first = at(e, outerRadius);
    const int64_t outerStep = stepFor(outerRadius), innerStep = stepFor(innerRadius);
    int64_t t = e, last = e;
    for (; t >= s; t -= outerStep) {
        add(at(t, outerRadius));
        last = t;
    }
    if (last != s) add(at(s, outerRadius));
    for (t = s, last = s; t <= e; t += innerStep) {
        add(at(t, innerRadius));
        last = t;
    }
    if (last != e) add(at(e, innerRadius));
    add(first);
    PolygonCloseContour(*mSurface);
    PolygonEnd(*mSurface);
}

void tDrawingContext::FillQuad(const tScreenPoint points[4], int32_t percent) {
    if (!mSurface || !points) return;
    tDrawingState& state = mSurface->State();
    const tGreyLevel fill = state.colors[kFillRegister];
    const int64_t level = (int64_t{percent} * 255 / 100) >> 3;
    state.colors[kFillRegister] = Graphics().ColorValueToGrey(static_cast<int32_t>(level & 255));
    const tScreenPoint first[3] = {points[0], points[1], points[2]};
    const tScreenPoint second[3] = {points[2], points[3], points[0]};
    DrawTriangle(first, 2, 0, 0, {}, 0);
    DrawTriangle(second, 2, 0, 0, {}, 0);
    state.colors[kFillRegister] = fill;
}
