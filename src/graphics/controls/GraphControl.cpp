#include "graphics/controls/GraphControl.h"

#include <algorithm>

#include "base/numeric/NumericHelpers.h"
#include "base/text/StringFormat.h"
#include "graphics/engine/Graphics.h"
#include "graphics/text/Font.h"

namespace {

constexpr char kLetterPairs[] = "  EFCHDU  ";
int16_t _I16(int32_t v) { return static_cast<int16_t>(v); }

// Into 0..360, both ends included.
int32_t _Bring(int32_t angle) {
    while (angle < 0) angle += 360;
    while (angle > 360) angle -= 360;
    return angle;
}

int32_t _Normalise(int32_t angle) {
    angle %= 360;
    return angle < 0 ? angle + 360 : angle;
}

}  // namespace

tGraphControl::tGraphControl(tScreenSize size, const tDrawingContext& context)
    : tControl({0, 0}, size, context) {}

int32_t tGraphControl::Sweep(int32_t index) const {
    const tScale& s = mScales[index];
    if (s.start >= s.end) {
        if (!s.counterClockwise) return s.start == s.end ? 0 : s.end - s.start + 360;
        return s.start - s.end;
    }
    return s.counterClockwise ? s.start - s.end + 360 : s.end - s.start;
}

int32_t tGraphControl::AngleOf(int32_t index, int32_t value, bool singleRatio) const {
    const tScale& s = mScales[index];
    if (s.maximum <= s.minimum) return _Normalise(s.start);  // an empty range has one angle
    value = std::clamp(value, s.minimum, s.maximum);
    int32_t sign = s.counterClockwise ? -1 : 1;
    double offset = static_cast<double>(value - s.minimum) * Sweep(index) / (s.maximum - s.minimum);
    if (singleRatio) {
        float ratio =
            static_cast<float>(static_cast<double>(Sweep(index)) / (s.maximum - s.minimum));
        offset = static_cast<double>(value - s.minimum) * ratio;
    }
    double a = s.start + sign * offset;
    return _Normalise(static_cast<int32_t>(a));
}

tScreenPoint tGraphControl::PointAt(const tScale& s, int32_t angle, int32_t radius) const {
    return {_I16(s.centre.x + ((static_cast<int64_t>(IntCosDeg(angle - 90)) * radius) >> 16)),
            _I16(s.centre.y +
                 ((static_cast<int64_t>(IntSinDeg(_Normalise(angle - 90))) * radius) >> 16))};
}

void tGraphControl::Centred(tDrawingContext& context, int32_t x, int32_t y, const tString& text) {
    context.SetColor(1, mColours.labelText);
    context.SetColor(2, mColours.labelBackground);
    int32_t flags = kTextCentreX | kTextBlockCentreY;
    if (mData.labelBackground > 0) flags |= kTextBackground;
    context.DrawText(x, y, text, flags, 0);
}

void tGraphControl::DrawData(const tGraphData& data) {
    mFaceContext = tDrawingContext();
    mWorkContext = tDrawingContext();
    mFace = tSurfaceHandle();
    mWork = tSurfaceHandle();
    tScreenSize size{mWidth, mHeight};
    if (GraphicsCreateSurface(size, false, kSurfaceOffScreen, &mFace) != kSurfaceOk ||
        GraphicsCreateSurface(size, false, kSurfaceOffScreen, &mWork) != kSurfaceOk)
        return;
    mFaceContext.AttachSurface(mFace);
    mWorkContext.AttachSurface(mWork);
    mFaceContext.SetClipRect({0, 0, _I16(mWidth - 1), _I16(mHeight - 1)});
    mFaceContext.SetColor(5, kTransparentColorValue);
    mFaceContext.DrawBox(0, 0, mWidth - 1, mHeight - 1, 0, 0);

    mData = data;
    mThousands = false;
    mScaleCount = data.layout == 0 ? 1 : 2;
    bool light = data.colourScheme == 1;
    mColours = {0,
                light ? 7 : 8,
                light ? 15 : 0,
                light ? 8 : 7,
                light ? 0 : 8,
                light ? 0 : 8,
                light ? 8 : 7,
                light ? 0 : 7,
                light ? 15 : 0,
                light ? 8 : 7};
    for (int32_t i = 0; i < 2; ++i) {
        tScale& s = mScales[i];
        s.counterClockwise = data.counterClockwise[i] != 0;
        s.start = _Bring(data.startAngle[i]);
        s.end = _Bring(data.endAngle[i]);
        s.minimum = data.minimum[i];
        s.maximum = data.maximum[i];
        s.needleCount = data.needleCount[i];
        s.endLetters = data.endLetters[i];
        s.minorStep = data.minorStep[i] < 1 ? 1 : data.minorStep[i];
        s.labelStep = data.labelStep[i] < 1 ? data.maximum[i] : data.labelStep[i];
        // A label step that comes out 0 (a scale ending at 0) labels every minor step.
        if (s.labelStep < 1) s.labelStep = s.minorStep;
        if (data.layout >= 3) {
            int32_t l = mWidth * 90 / 100;
            if (i == 0) {
                s.dial = {_I16(l), _I16(l)};
                s.centre = {_I16(l / 2), _I16(l / 2)};
            } else {
                s.dial = {_I16(mWidth / 2), _I16(mWidth / 2)};
                s.centre = {_I16(l / 2 + ((IntCosDeg(50) * (l / 2)) >> 16)),
                            _I16(l / 2 + ((IntSinDeg(40) * (l / 2)) >> 16))};
            }
        } else {
            s.dial = {mWidth, mHeight};
            s.centre = {_I16(mWidth / 2), _I16(mHeight / 2)};
        }
        int32_t side = std::min(s.dial.w, s.dial.h);
        s.outer = side / 2 - 2;
        s.inner = ((side / 2) * 93 - 186) / 100;
        s.hub = s.inner >> 4;
        s.numberCircle = s.inner * 83 / 100;
    }
    for (int32_t i = 0; i < mScaleCount; ++i) {
        const tScale& s = mScales[i];
        mFaceContext.SetColor(5, mColours.rim);
        mFaceContext.SetColor(0, mColours.outline);
        mFaceContext.DrawCircle(s.centre.x, s.centre.y, s.outer, 4);
        int32_t face = mColours.face;
        if (data.labelBackground > 0) {
            face = kTransparentColorValue;
            mColours.minor = 0;
            mColours.labelText = 0;
            mColours.labelBackground = 15;
        }
        mFaceContext.SetColor(5, face);
        mFaceContext.DrawCircle(s.centre.x, s.centre.y, s.inner, 4);
        mFaceContext.SetPaletteColor(1, 7);
        mFaceContext.SetPaletteColor(2, 8);
        mFaceContext.SetPaletteColor(5, 6);
    }
    for (int32_t i = 0; i < mScaleCount; ++i) {
        bool readout = i == 1 && (data.layout == 2 || data.layout == 4);
        if (mScales[i].minimum < mScales[i].maximum && !readout) DrawScale(i);
    }
}

void tGraphControl::DrawScale(int32_t index) {
    tScale& s = mScales[index];
    tDrawingContext& c = mFaceContext;
    c.SelectFont(mFont);
    if (s.labelStep >= 1000) mThousands = true;
    // Titles: under the centre of the scale's own dial; the second scale sharing the dial of
    // layout 1 puts its lines above the centre.
    bool above = mData.layout == 1 && index == 1;
    DrawTitles(c, index, above ? s.centre.y - s.hub : s.centre.y + s.hub, s.inner - s.hub, above);
    // Zones: row 0 then row 1, each the part of the zone inside the scale.
    for (int32_t row = 0; row < 2; ++row) {
        for (int32_t zone = 0; zone < 3; ++zone) {
            int32_t k = index * 6 + row * 3 + zone;
            int32_t lo = mData.zoneLower[k], hi = mData.zoneUpper[k];
            if (!mData.zoneEnabled[k] || lo >= hi || hi <= s.minimum || lo >= s.maximum) continue;
            int32_t a = AngleOf(index, lo, true), b = AngleOf(index, hi, true);
            if (s.counterClockwise) std::swap(a, b);
            c.SetColor(5, zone == 0 ? 7 : (zone == 1 ? 8 : 0));
            // The engine counts angles from the left of the centre.
            c.FillRingSector(s.centre.x, s.centre.y, row == 0 ? s.inner - 2 : s.inner,
                             s.numberCircle, a + 90, b + 90);
        }
    }
    for (int64_t v = s.minimum; v <= s.maximum; v += s.minorStep) {
        int32_t value = static_cast<int32_t>(v);
        int32_t a = AngleOf(index, value, true);
        if (value % s.labelStep != 0) {
            c.SetColor(0, mColours.minor);
            c.DrawLine(PointAt(s, a, s.numberCircle + 2), PointAt(s, a, s.inner - 3), 0, false, 0);
            continue;
        }
        c.SetColor(0, mColours.major);
        c.DrawLine(PointAt(s, a, s.numberCircle - 5), PointAt(s, a, s.inner - 3), 3, false, 0);
        c.SetColor(0, mColours.minor);
        c.DrawLine(PointAt(s, a, s.numberCircle - 5), PointAt(s, a, s.inner - 3), 1, false, 0);
        tString label;
        if (s.endLetters >= 1 && s.endLetters <= 3) {
            if (value == s.minimum) label = tString(kLetterPairs[2 * s.endLetters]);
            if (value == s.maximum) label = tString(kLetterPairs[2 * s.endLetters + 1]);
        } else if (mData.style == 3) {
            const char* compass = value == 90    ? "E"
                                  : value == 180 ? "S"
                                  : value == 270 ? "W"
                                  : value == 360 ? "N"
                                                 : "";
            label = tString(compass);
        } else if (!(mData.style == 2 && value == s.minimum)) {
            label = tString(mThousands || mData.style == 2 ? value / 1000 : value, false);
        }
        tScreenPoint at = PointAt(s, a, s.numberCircle - 5 - 7 * mCaptionHeight / 10);
        Centred(c, at.x, at.y, label);
    }
}

void tGraphControl::SetScale(int32_t value, int16_t which, int16_t scale) {
    tScale& s = mScales[scale == 0 ? 0 : 1];
    if (which == 0 || which == 1) s.needle[0] = value;
    if (which == 0 || which == 2) s.needle[1] = value;
}

void tGraphControl::DrawTitles(tDrawingContext& c, int32_t index, int32_t y0, int32_t q,
                               bool above) {
    const tString& title = mData.titles[index];
    const tString& unit = mData.titles[2 + index];
    if (title.IsEmpty() && unit.IsEmpty()) return;
    tScreenSize size;
    GraphicsGetTextWidth(mFont, title, &size);
    int32_t h = size.h;
    const tString x1000("x1000");
    const tString* lines[3];
    int32_t count = 0, offset;
    if (!title.IsEmpty() && !unit.IsEmpty()) {
        offset = mThousands ? 3 * q / 8 : q / 2;
        lines[count++] = &title;
        lines[count++] = &unit;
        if (mThousands && mData.style != 2) lines[count++] = &x1000;
    } else {
        offset = mThousands ? q / 2 : 3 * q / 4;
        lines[count++] = title.IsEmpty() ? &unit : &title;
        if (mThousands) lines[count++] = &x1000;
    }
    int32_t x = mScales[index].centre.x;
    for (int32_t i = 0; i < count; ++i) {
        int32_t y = above ? y0 - offset - (count - 1 - i) * h : y0 + offset + i * h;
        Centred(c, x, y, *lines[i]);
    }
}

tScreenPoint tGraphControl::NeedlePoint(const tScale& s, int64_t cs, int64_t sn, int32_t x,
                                        int32_t y) const {
    return {_I16(s.centre.x + ((x * cs) >> 16) + ((y * sn) >> 16)),
            _I16(s.centre.y + ((x * sn) >> 16) - ((y * cs) >> 16))};
}

// A five-point arrow: the base across the hub, shoulders at 90 % of the length, the tip; filled
// and outlined from one base end through the shoulders and the tip to the other.
void tGraphControl::DrawArrow(tDrawingContext& c, const tScale& s, int32_t angle, int32_t half,
                              int32_t length, int32_t fill) {
    int64_t cs = IntCosDeg(angle), sn = IntSinDeg(angle);
    int32_t shoulder = length * 90 / 100;
    const tScreenPoint points[5] = {
        NeedlePoint(s, cs, sn, -half, 0),  NeedlePoint(s, cs, sn, -half, shoulder),
        NeedlePoint(s, cs, sn, 0, length), NeedlePoint(s, cs, sn, half, shoulder),
        NeedlePoint(s, cs, sn, half, 0),
    };
    c.SetColor(5, fill);
    c.SetColor(0, mColours.needleOutline);
    c.FillPolygon(points, 5);
    for (int32_t i = 0; i + 1 < 5; ++i) c.DrawLine(points[i], points[i + 1], 1, false, 0);
}

void tGraphControl::DrawNeedle(tDrawingContext& c, int32_t index, int32_t value,
                               int32_t needleIndex) {
    const tScale& s = mScales[index];
    int32_t a = AngleOf(index, s.needle[value]) % 360;
    int64_t cs = IntCosDeg(a), sn = IntSinDeg(a);
    int32_t side = std::min(s.dial.w, s.dial.h);
    int32_t length = (side / 2) * 75 / 100;
    // The second needle of a thousands gauge is the shorter one.
    int32_t tip = mData.style == 2 && needleIndex == 1 ? length * 80 / 100 : length;
    c.SetColor(5, mColours.needleFill);
    c.SetColor(0, mColours.needleOutline);
    switch (mData.needleStyle) {
        case 1:
            DrawArrow(c, s, a, s.hub - 1, tip, mColours.needleFill);
            break;
        case 2: {
            // A broad arrow sized by its half-width alone: a head from 5A to the tip at 7A, a
            // shaft of half that width and a tail fin behind the hub.
            int32_t w = 3 * s.hub / 2;
            const int32_t shape[9][2] = {{-w / 2, 5 * w}, {-w, 5 * w},    {0, 7 * w},
                                         {w, 5 * w},      {w / 2, 5 * w}, {w / 2, -w},
                                         {w, -2 * w},     {-w, -2 * w},   {-w / 2, -w}};
            tScreenPoint points[9];
            for (int32_t i = 0; i < 9; ++i)
                points[i] = NeedlePoint(s, cs, sn, shape[i][0], shape[i][1]);
            c.FillPolygon(points, 9);
            for (int32_t i = 0; i < 9; ++i) c.DrawLine(points[i], points[(i + 1) % 9], 1, false, 0);
            break;
        }
        case 3:
            DrawArrow(c, s, a, s.hub, length * 60 / 100, mColours.needleFill);
            DrawArrow(c, s, (a + 180) % 360, s.hub - 1, length * 50 / 100, mColours.labelText);
            break;
        default: {
            const tScreenPoint points[3] = {NeedlePoint(s, cs, sn, -s.hub, 0),
                                            NeedlePoint(s, cs, sn, s.hub, 0),
                                            NeedlePoint(s, cs, sn, 0, tip)};
            c.FillPolygon(points, 3);
            break;
        }
    }
}

int32_t tGraphControl::ReadoutBoxes(int32_t index, tScreenPoint centre, tString* digits,
                                    tScreenRect boxes[7]) const {
    const tScale& s = mScales[index];
    tString all;
    FormatIntPadded(&all, s.needle[0], 7, '0');
    tScreenSize size;
    GraphicsGetTextWidth(mFont, tString("0"), &size);
    int32_t digitWidth = size.w, h = size.h;
    int32_t d = std::min(s.dial.w, s.dial.h);
    int32_t m = d / 2 - d / 10;
    // A value of more than seven digits keeps its last seven: one box each.
    int32_t count = std::min<int32_t>(all.Length(), 7);
    while (count > 0 && count * (digitWidth + 3) - 3 >= 2 * m) --count;
    all.Mid(digits, all.Length() - count, all.Length() - 1);
    int32_t left = centre.x - (count * (digitWidth + 3) - 3) / 2;
    int32_t top = centre.y - h / 2;
    for (int32_t i = 0; i < count; ++i) {
        int32_t x = left + i * (digitWidth + 3);
        boxes[i] = {_I16(x), _I16(top), _I16(x + digitWidth - 1), _I16(top + h - 1)};
    }
    return count;
}

void tGraphControl::DrawReadout(tDrawingContext& c, int32_t index, tScreenPoint centre) {
    tString digits;
    tScreenRect boxes[7];
    c.SelectFont(mFont);
    int32_t count = ReadoutBoxes(index, centre, &digits, boxes);
    for (int32_t i = 0; i < count; ++i) {
        const tScreenRect& b = boxes[i];
        c.SetColor(5, mColours.face);
        c.DrawBox(b.left, b.top, b.right, b.bottom, 0, 0);
        c.SetColor(1, mColours.readout);
        c.SetColor(2, mColours.face);
        tString digit;
        digits.Mid(&digit, i, i);
        c.DrawText((b.left + b.right + 1) / 2, (b.top + b.bottom + 1) / 2, digit,
                   kTextCentreX | kTextBlockCentreY, 0);
    }
    // The small readout dial carries its scale's titles: the title above the digits, the unit
    // line under them.
    if (mData.layout == 4) {
        const tString& title = mData.titles[index];
        const tString& unit = mData.titles[2 + index];
        tScreenSize size;
        GraphicsGetTextWidth(mFont, tString("0"), &size);
        if (!title.IsEmpty()) Centred(c, centre.x, centre.y - size.h - 2, title);
        if (!unit.IsEmpty()) Centred(c, centre.x, centre.y + size.h + 2, unit);
    }
}

void tGraphControl::DrawTrace(tScreenPoint target) {
    if (!mFace.Get()) return;
    tScreenSize size{mWidth, mHeight};
    mContext.CopyFromSurface(size, mFace, {0, 0}, target, true);
    mWorkContext.SetClipRect({0, 0, _I16(mWidth - 1), _I16(mHeight - 1)});
    mWorkContext.SetColor(5, kTransparentColorValue);
    mWorkContext.DrawBox(0, 0, mWidth - 1, mHeight - 1, 0, 0);
    for (int32_t i = 0; i < mScaleCount; ++i) {
        const tScale& s = mScales[i];
        if (i == 1 && mData.layout == 2) {
            DrawReadout(mWorkContext, i, {s.centre.x, _I16(s.centre.y - s.dial.h / 8)});
        } else if (i == 1 && mData.layout == 4) {
            DrawReadout(mWorkContext, i, s.centre);
        } else {
            // One gauge's two needles are told apart by needle index; on two scales the
            // scale index serves as the needle index.
            int32_t needleIndex = mData.layout == 0 ? 0 : i;
            if (s.needleCount >= 1) DrawNeedle(mWorkContext, i, 0, needleIndex);
            if (s.needleCount >= 2)
                DrawNeedle(mWorkContext, i, 1, mData.layout == 0 ? 1 : needleIndex);
        }
    }
    mContext.CopyFromSurface(size, mWork, {0, 0}, target, true);
    mContext.SetPaletteColor(1, 7);
    mContext.SetPaletteColor(2, 8);
    mContext.SetPaletteColor(5, 6);
}
