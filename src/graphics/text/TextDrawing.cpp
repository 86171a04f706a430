#include "graphics/text/TextDrawing.h"

#include <algorithm>
#include <vector>

#include "base/numeric/NumericHelpers.h"
#include "base/text/String.h"
#include "graphics/engine/DrawingContext.h"
#include "graphics/engine/DrawingSurface.h"
#include "graphics/text/Font.h"
#include "graphics/text/FontData.h"
#include "graphics/text/FontMetrics.h"
#include "graphics/text/TextProbe.h"

namespace {

enum tTextResult : int32_t {
    kTextOk = 0,
    kTextNoFont = 1,
};

// State colours of flag 0x4 and the highlight boxes.
enum tTextColorRegister : int32_t {
    kStateRegister = 10,
    kSpanBoxRegister = 11,
    kStateInactiveRegister = 12,
    kSpanBoxInactiveRegister = 13,
    kStateDisabledRegister = 14,
    kStateInactiveDisabledRegister = 15,
};

// A glyph orientation: a bitmap row runs along a, successive rows go along c (screen axes).
struct tFrame {
    int32_t ax, ay, cx, cy;
};
// Glyphs drawn as text at 0, 90, 180 and 270 screen degrees.
constexpr tFrame kFrames[4] = {
    {1, 0, 0, 1},
    {0, -1, 1, 0},
    {-1, 0, 0, -1},
    {0, 1, -1, 0},
};

constexpr int32_t kUnit = 64;  // positions are kept in 1/64 pixel
constexpr int64_t kNoClimb = 0x200000;

int32_t _Round64(int64_t value) {
    return static_cast<int32_t>(value >= 0 ? (value + 32) >> 6 : -((-value + 32) >> 6));
}

// Where the glyph pixels of a text fall, line by line, clipped or not (for the text observer).
class tInkLines {
public:
    void StartPass() { mLine = 0; }
    void NextLine() { ++mLine; }
    void Add(int32_t x, int32_t y) {
        if (mLine >= mLines.size()) mLines.resize(mLine + 1, kNone);
        tScreenRect& r = mLines[mLine];
        if (r.left > r.right) {
            r = {_I16(x), _I16(y), _I16(x), _I16(y)};
            return;
        }
        r.left = std::min(r.left, _I16(x));
        r.top = std::min(r.top, _I16(y));
        r.right = std::max(r.right, _I16(x));
        r.bottom = std::max(r.bottom, _I16(y));
    }
    // The lines with ink, in order.
    std::vector<tScreenRect> Lines() const {
        std::vector<tScreenRect> out;
        for (const tScreenRect& r : mLines)
            if (r.left <= r.right) out.push_back(r);
        return out;
    }

private:
    static constexpr tScreenRect kNone{1, 0, 0, 0};
    static int16_t _I16(int32_t v) { return static_cast<int16_t>(std::clamp(v, -32768, 32767)); }
    std::vector<tScreenRect> mLines;
    size_t mLine = 0;
};

// Writes glyph pixels in screen coordinates into the rotated store, clipped once per glyph.
class tGlyphPainter {
public:
    tGlyphPainter(tDrawingSurface& surface, bool wrapAround)
        : mImage(surface.Image()), mClip(surface.State().clip), mWrap(wrapAround) {}

    // While set, every glyph pixel is also noted there, wherever the clip leaves it.
    void SetInk(tInkLines* ink) { mInk = ink; }
    void NextLine() {
        if (mInk) mInk->NextLine();
    }

    void Blit(const uint8_t* bits, int32_t rows, int32_t rowBits, int32_t x, int32_t y,
              const tFrame& f, tGreyLevel grey) {
        if (!bits || rows <= 0 || rowBits <= 0) return;
        if (mInk) _NoteInk(bits, rows, rowBits, x, y, f);
        const int32_t x1 = x + (rowBits - 1) * f.ax + (rows - 1) * f.cx;
        const int32_t y1 = y + (rowBits - 1) * f.ay + (rows - 1) * f.cy;
        // Stored: u = H - y - 1, v = x.
        const int32_t uLow = _U(std::max(y, y1)), uHigh = _U(std::min(y, y1));
        const int32_t vLow = std::min(x, x1), vHigh = std::max(x, x1);
        bool checked = false;
        if (!mWrap) {
            if (uHigh < mClip.uLow || uLow > mClip.uHigh || vHigh < mClip.vLow ||
                vLow > mClip.vHigh)
                return;
            checked = uLow < mClip.uLow || uHigh > mClip.uHigh || vLow < mClip.vLow ||
                      vHigh > mClip.vHigh;
        }
        int32_t bit = 0;
        for (int32_t r = 0; r < rows; ++r) {
            for (int32_t c = 0; c < rowBits; ++c, ++bit) {
                if (!((bits[bit >> 3] >> (7 - (bit & 7))) & 1)) continue;
                int32_t px = x + c * f.ax + r * f.cx;
                int32_t py = y + c * f.ay + r * f.cy;
                if (mWrap) {
                    px = _Wrap(px, mImage.Height());
                    py = _Wrap(py, mImage.Width());
                }
                const int32_t u = _U(py);
                if (checked &&
                    (u < mClip.uLow || u > mClip.uHigh || px < mClip.vLow || px > mClip.vHigh))
                    continue;
                mImage.SetPixel(u, px, grey);
            }
        }
    }

    // Fills a screen rectangle (inclusive corners) within the clip rectangle.
    void Fill(int32_t x0, int32_t y0, int32_t x1, int32_t y1, tGreyLevel grey) {
        int32_t uLow = std::max<int32_t>(_U(y1), mClip.uLow);
        int32_t uHigh = std::min<int32_t>(_U(y0), mClip.uHigh);
        int32_t vLow = std::max<int32_t>(x0, mClip.vLow);
        int32_t vHigh = std::min<int32_t>(x1, mClip.vHigh);
        if (uLow > uHigh || vLow > vHigh) return;
        mImage.FillRect(uLow, vLow, uHigh, vHigh, grey);
    }

private:
    void _NoteInk(const uint8_t* bits, int32_t rows, int32_t rowBits, int32_t x, int32_t y,
                  const tFrame& f) {
        for (int32_t r = 0, bit = 0; r < rows; ++r)
            for (int32_t c = 0; c < rowBits; ++c, ++bit)
                if ((bits[bit >> 3] >> (7 - (bit & 7))) & 1)
                    mInk->Add(x + c * f.ax + r * f.cx, y + c * f.ay + r * f.cy);
    }
    int32_t _U(int32_t y) const { return mImage.Width() - y - 1; }
    static int32_t _Wrap(int32_t value, int32_t size) {
        if (size <= 0) return value;
        value %= size;
        return value < 0 ? value + size : value;
    }

    tPackedImage& mImage;
    tStoredRect mClip;
    bool mWrap;
    tInkLines* mInk = nullptr;
};

// Where and how the glyphs of one text go: the orientation, the baseline and its slope.
struct tTextLayout {
    bool straight = false;  // screen angle 90: text along the stored rows
    bool diagonal = false;  // the diagonal glyph set
    const tFrame* frame = &kFrames[0];
    int32_t ex = kUnit, ey = 0;  // one pixel along the baseline, in 1/64 pixel
    int64_t q = kNoClimb;        // slope: along × 64 / across
    int32_t width = 0;
    int32_t height = 0;
};

int32_t _DiagonalStep(const tGlyph& glyph) {
    return RoundDoubleToInt(glyph.diagonalAdvance * 1.4142);
}

// The width a text of turned glyphs is placed by, as the unit measures it: each glyph counts
// its diagonal advance and twice the diagonal spacing. The glyphs are drawn further apart (each
// step is the advance scaled by 1.4142), so a centred text reaches further past its point at
// its end than at its start.
int32_t _DiagonalWidth(const tFont& font, const tString& text) {
    int32_t widest = 0, line = 0;
    for (int32_t k = 0; k < text.Length(); ++k) {
        const uint16_t cell = text.At(k);
        if (cell >> 8 == kLineBreakCode && (cell & 0xFF) < kGlyphSets) {
            widest = std::max(widest, line);
            line = 0;
            continue;
        }
        const tGlyph* glyph = DrawnGlyph(font, cell);
        if (!glyph) continue;
        line += glyph->diagonalAdvance + 2 * font.diagonalSpacing;
    }
    return std::max(widest, line);
}

tTextLayout _Layout(const tFont& font, const tString& text, int32_t angle) {
    tTextLayout layout;
    int32_t screen = angle % 360;
    if (screen < 0) screen += 360;
    layout.straight = screen == 90;
    // d: the angle of the baseline in the stored orientation, -180..180.
    int32_t d = 90 - screen;
    if (d <= -180) d += 360;
    bool r, m;
    if (font.diagonalSpacing == 0) {
        r = d > 45 || d < -135;
        m = d < -45 || d > 135;
    } else {
        r = d > 22 || d < -157;
        m = d < -67 || d > 112;
        layout.diagonal = ((d + 382) / 45) % 2 == 1;
    }
    int32_t turn = 90;
    if (r && m)
        turn = 270;
    else if (r)
        turn = 0;
    else if (m)
        turn = 180;
    layout.frame = &kFrames[turn / 90];
    layout.ex = IntSinDeg(d) * kUnit >> 16;
    layout.ey = -(IntCosDeg(d) * kUnit >> 16);
    const int32_t along = layout.ex * layout.frame->ax + layout.ey * layout.frame->ay;
    const int32_t across = layout.ex * layout.frame->cx + layout.ey * layout.frame->cy;
    layout.q = across == 0 ? kNoClimb : int64_t{along} * kUnit / across;
    if (layout.q == 0) layout.q = kNoClimb;
    const tScreenSize size = MeasureText(font, text);
    layout.width = layout.diagonal ? _DiagonalWidth(font, text) : size.w;
    layout.height = size.h;
    return layout;
}

// The pen in 1/64 pixel, moved along the baseline and across it.
struct tPen {
    int64_t x = 0, y = 0;
};

class tTextPass {
public:
    tTextPass(tGlyphPainter& painter, const tFont& font, const tString& text,
              const tTextRequest& request, const tTextLayout& layout, tInkLines* ink)
        : mPainter(painter),
          mFont(font),
          mText(text),
          mRequest(request),
          mLayout(layout),
          mInk(ink) {}

    // The pen at the first glyph for the reference point and the flags.
    tPen Start(tScreenPoint point, bool outlined) const {
        const tFont& f = mFont;
        const int32_t flags = mRequest.flags;
        const int32_t w = mLayout.width, h = mLayout.height;
        int32_t along = 0;
        int32_t across = 0;
        if (mLayout.straight) {
            if (flags & kTextCentreX) along += w / 2;
            if (flags & kTextEndAtX) along += w - 1;
            if (flags & kTextBlockCentreY) across += h / 2;
            if (flags & kTextBottomAtY) across += h - 1;
            if (flags & kTextBaselineAtY) across += h - 1 - (f.height - f.capHeight - f.topMargin);
            if (flags & kTextLineCentreY)
                across += (f.capHeight + 2 * f.topMargin + h - f.height) / 2;
        } else {
            if (flags & kTextCentreX) along += w / 2;
            if (flags & kTextEndAtX) along += w;
            if (flags & kTextBlockCentreY) across += (h & ~1) / 2;
            if (flags & kTextBottomAtY) across += f.height - 1;
            if (flags & kTextBaselineAtY) across += f.capHeight + f.topMargin - 1;
            if (flags & kTextLineCentreY) across += ((f.capHeight & ~1) + 2 * f.topMargin) / 2;
        }
        if (flags & kTextTopAtY) across += f.topMargin;
        // A highlighted span leads by one spacing and a pixel, as its padded measure does.
        if (mRequest.first >= 0) along -= f.spacing + 1;

        tPen pen{int64_t{point.x} * kUnit, int64_t{point.y} * kUnit};
        if (mLayout.diagonal) {
            pen.x -= int64_t{along} * mLayout.ex + int64_t{across} * -mLayout.ey;
            pen.y -= int64_t{along} * mLayout.ey + int64_t{across} * mLayout.ex;
        } else {
            _MoveAlong(&pen, -int64_t{along} * kUnit);
            _MoveAcross(&pen, -int64_t{across} * kUnit);
            // The outlined form is the glyph grown by the outline on every side: its corner lies
            // the outline before and above the glyph's, on the glyph's own axes whatever the
            // baseline's slope. (The diagonal set, above, has no outlined forms.)
            const int32_t outline = outlined ? f.outline : 0;
            const tFrame& g = *mLayout.frame;
            pen.x -= int64_t{outline} * kUnit * (g.ax + g.cx);
            pen.y -= int64_t{outline} * kUnit * (g.ay + g.cy);
        }
        return pen;
    }

    void Draw(tScreenPoint point, bool outlined, tGreyLevel grey, tGreyLevel spanGrey) {
        // The ink is that of the glyphs themselves, not of their outlined background.
        mPainter.SetInk(outlined ? nullptr : mInk);
        if (mInk && !outlined) mInk->StartPass();
        const tFrame& f = *mLayout.frame;
        tPen pen = Start(point, outlined);
        tPen lineStart = pen;
        bool first = true;
        for (int32_t k = 0; k < mText.Length(); ++k) {
            const uint16_t cell = mText.At(k);
            if (mRequest.first >= 0 && (k == mRequest.first || k == mRequest.last + 1))
                _MoveAlong(&pen, int64_t{mFont.spacing} * kUnit);
            if (cell >> 8 == kLineBreakCode && (cell & 0xFF) < kGlyphSets) {
                _NewLine(&pen, &lineStart);
                continue;
            }
            const tGlyph* glyph = DrawnGlyph(mFont, cell);
            if (!glyph) continue;
            const bool inSpan = k >= mRequest.first && k <= mRequest.last;
            const tGreyLevel colour = inSpan ? spanGrey : grey;
            if (mLayout.diagonal) {
                if (!first) _MoveExact(&pen, mFont.diagonalSpacing);
                _DiagonalGlyph(pen, *glyph, outlined, colour);
                _MoveExact(&pen, _DiagonalStep(*glyph));
            } else {
                const int32_t advance = glyph->advance + mFont.spacing;
                const int64_t halfClimb = int64_t{advance & ~1} * 2048 / mLayout.q;
                if (!first) _MoveAcross(&pen, halfClimb);
                const int32_t x = _Round64(pen.x) + glyph->offset * f.cx;
                const int32_t y = _Round64(pen.y) + glyph->offset * f.cy;
                if (!outlined) {
                    mPainter.Blit(glyph->bitmap, glyph->rows, glyph->rowBits, x, y, f, colour);
                } else if (glyph->rows > 0) {
                    // The outlined form lies behind the glyph's own bits. A blank has no rows,
                    // no ink to outline and no outlined form: its bitmap is the next glyph's.
                    const int32_t o = mFont.outline;
                    const int32_t bytes = (glyph->rows * glyph->rowBits + 7) / 8;
                    mPainter.Blit(glyph->bitmap ? glyph->bitmap + bytes : nullptr,
                                  glyph->rows + 2 * o, glyph->rowBits + 2 * o, x, y, f, colour);
                }
                pen.x += int64_t{advance} * kUnit * f.ax;
                pen.y += int64_t{advance} * kUnit * f.ay;
                _MoveAcross(&pen, halfClimb);
            }
            first = false;
        }
    }

private:
    // Along the orientation's along axis, with the baseline's climb across.
    void _MoveAlong(tPen* pen, int64_t along) const {
        const tFrame& f = *mLayout.frame;
        if (mLayout.diagonal) {
            _MoveExact(pen, static_cast<int32_t>(along / kUnit));
            return;
        }
        const int64_t across = along * kUnit / mLayout.q;
        pen->x += along * f.ax + across * f.cx;
        pen->y += along * f.ay + across * f.cy;
    }
    void _MoveAcross(tPen* pen, int64_t across) const {
        pen->x += across * mLayout.frame->cx;
        pen->y += across * mLayout.frame->cy;
    }
    // Pixels along the exact baseline.
    void _MoveExact(tPen* pen, int32_t pixels) const {
        pen->x += int64_t{pixels} * mLayout.ex;
        pen->y += int64_t{pixels} * mLayout.ey;
    }
    void _NewLine(tPen* pen, tPen* lineStart) const {
        mPainter.NextLine();
        const int64_t advance = int64_t{LineAdvance(mFont)} * kUnit;
        if (mLayout.diagonal) {
            lineStart->x += advance * -mLayout.ey / kUnit;
            lineStart->y += advance * mLayout.ex / kUnit;
            *pen = *lineStart;
            return;
        }
        // Back to the line start along; across the text keeps the climb of the line before.
        const tFrame& f = *mLayout.frame;
        if (f.ax != 0) pen->x = lineStart->x;
        if (f.ay != 0) pen->y = lineStart->y;
        _MoveAcross(pen, advance);
        *lineStart = *pen;
    }
    void _DiagonalGlyph(const tPen& pen, const tGlyph& glyph, bool outlined, tGreyLevel grey) {
        if (!glyph.diagonalBitmap) return;
        const tFrame& f = *mLayout.frame;
        const int32_t x =
            _Round64(pen.x) + glyph.diagonalOffsetAlong * f.ax + glyph.diagonalOffsetAcross * f.cx;
        const int32_t y =
            _Round64(pen.y) + glyph.diagonalOffsetAlong * f.ay + glyph.diagonalOffsetAcross * f.cy;
        const int32_t o = outlined ? mFont.outline : 0;
        // The diagonal set has no outlined forms: the background is the glyph spread over a
        // disc of the outline's radius.
        for (int32_t dy = -o; dy <= o; ++dy)
            for (int32_t dx = -o; dx <= o; ++dx)
                if (dx * dx + dy * dy <= o * o + 1)
                    mPainter.Blit(glyph.diagonalBitmap, glyph.diagonalRows, glyph.diagonalRowBits,
                                  x + dx, y + dy, f, grey);
    }

    tGlyphPainter& mPainter;
    const tFont& mFont;
    const tString& mText;
    const tTextRequest& mRequest;
    const tTextLayout& mLayout;
    tInkLines* mInk;
};

void _ReportText(tTextObserver& observer, const tDrawingSurface& surface, const tString& text,
                 const tTextRequest& request, const tInkLines& ink) {
    const tDrawingState& state = surface.State();
    const int32_t h = surface.Image().Width();  // stored u = h - y - 1
    tDrawnText drawn;
    drawn.surface = &surface;
    drawn.text = text;
    drawn.font = FontSlot(state.font);
    drawn.flags = request.flags;
    drawn.angle = request.angle;
    if (request.wrapAround) {
        const tScreenSize size = surface.ScreenSize();
        drawn.clip = {0, 0, static_cast<int16_t>(size.w - 1), static_cast<int16_t>(size.h - 1)};
    } else {
        drawn.clip = {state.clip.vLow, static_cast<int16_t>(h - 1 - state.clip.uHigh),
                      state.clip.vHigh, static_cast<int16_t>(h - 1 - state.clip.uLow)};
    }
    drawn.lines = ink.Lines();
    drawn.scope = CurrentTextScope();
    observer.TextDrawn(drawn);
}

int32_t _StateRegister(int32_t flags) {
    if (flags & kTextHighlightInactive)
        return (flags & kTextDisabled) ? kStateInactiveDisabledRegister : kStateInactiveRegister;
    return (flags & kTextDisabled) ? kStateDisabledRegister : kStateRegister;
}

}  // namespace

int32_t DrawSurfaceText(tDrawingSurface& surface, const tString& text,
                        const tTextRequest& request) {
    const tDrawingState& state = surface.State();
    if (!state.font) return kTextNoFont;
    if (text.IsEmpty() || surface.Image().Empty()) return kTextOk;
    const tFont& font = *state.font;
    tTextRequest req = request;
    if (req.first >= 0) req.angle = 0;
    const tTextLayout layout = _Layout(font, text, req.angle);
    tGlyphPainter painter(surface, req.wrapAround);
    tTextObserver* observer = TextObserver();
    tInkLines ink;
    tTextPass pass(painter, font, text, req, layout, observer ? &ink : nullptr);
    const auto& colors = state.colors;

    if (req.first >= 0) {
        tScreenPoint spanStart;
        tScreenSize spanWidth;
        MeasureTextSpan(font, text, req.first, req.last, &spanStart, &spanWidth);
        const tPen start = pass.Start(req.point, false);
        const int32_t x = _Round64(start.x), y = _Round64(start.y);
        const tGreyLevel box =
            colors[(req.flags & kTextHighlightInactive) ? kSpanBoxInactiveRegister
                                                        : kSpanBoxRegister];
        painter.Fill(x + spanStart.x - req.padBefore, y - req.extraAbove,
                     x + spanStart.x + spanWidth.w - 1 + req.padAfter,
                     y + font.height - 1 + req.extraBelow, box);
    }

    const bool background =
        (req.flags & kTextBackground) && colors[kTextBackgroundRegister] != kTransparentGrey;
    const tGreyLevel back = colors[kTextBackgroundRegister];
    if ((req.flags & kTextDisabled) && !(req.flags & kTextHighlight)) {
        // Embossed: a shadow one pixel right and one up, then the face.
        const tScreenPoint shadow{static_cast<int16_t>(req.point.x + 1),
                                  static_cast<int16_t>(req.point.y - 1)};
        if (background) {
            pass.Draw(shadow, true, back, back);
            pass.Draw(req.point, true, back, back);
        }
        pass.Draw(shadow, false, colors[kTextShadowRegister], colors[kTextShadowRegister]);
        pass.Draw(req.point, false, colors[kTextFaceRegister], colors[kTextFaceRegister]);
    } else {
        const tGreyLevel stateGrey = colors[_StateRegister(req.flags)];
        const tGreyLevel grey = req.first >= 0                 ? colors[kTextRegister]
                                : (req.flags & kTextHighlight) ? stateGrey
                                                               : colors[kTextRegister];
        if (background) pass.Draw(req.point, true, back, back);
        pass.Draw(req.point, false, grey, stateGrey);
    }
    if (observer) _ReportText(*observer, surface, text, req, ink);
    return kTextOk;
}

// ---- Drawing context and surface --------------------------------------------------------------

int32_t tDrawingContext::DrawText(int32_t x, int32_t y, const tString& text, int32_t flags,
                                  int32_t angle) {
    if (!mSurface) return 0;
    tTextRequest request;
    request.point = {static_cast<int16_t>(x), static_cast<int16_t>(y)};
    request.flags = flags;
    request.angle = angle;
    return DrawSurfaceText(*mSurface, text, request);
}

int32_t tDrawingContext::DrawTextInBox(tScreenPoint point, const tString& text, int32_t flags,
                                       int16_t first, int16_t last, int32_t padBefore,
                                       int32_t padAfter) {
    if (!mSurface) return 0;
    tTextRequest request;
    request.point = point;
    request.flags = flags | kTextHighlight;
    request.first = first;
    request.last = last;
    request.padBefore = padBefore;
    request.padAfter = padAfter;
    return DrawSurfaceText(*mSurface, text, request);
}

int32_t tDrawingContext::DrawTextHighlighted(tScreenPoint point, const tString& text, int32_t flags,
                                             int16_t first, int16_t last, int16_t extraAbove,
                                             int16_t extraBelow) {
    if (!mSurface) return 0;
    tTextRequest request;
    request.point = point;
    request.flags = flags | kTextHighlight;
    request.first = first;
    request.last = last;
    request.extraAbove = extraAbove;
    request.extraBelow = extraBelow;
    return DrawSurfaceText(*mSurface, text, request);
}

int32_t tDrawingContext::DrawTextWrapAround(tScreenPoint point, const tString& text) {
    if (!mSurface) return 0;
    tTextRequest request;
    request.point = point;
    request.flags = kTextBackground;
    request.wrapAround = true;
    return DrawSurfaceText(*mSurface, text, request);
}

void tDrawingSurface::DrawTextAtPoint(tScreenPoint point, const tString& text, int32_t flags) {
    tTextRequest request;
    request.point = point;
    request.flags = flags;
    DrawSurfaceText(*this, text, request);
}
