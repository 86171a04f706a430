#include "graphics/text/FontMetrics.h"

#include <algorithm>

#include "base/text/Char16.h"
#include "base/text/String.h"
#include "graphics/text/Font.h"
#include "graphics/text/FontData.h"
#include "graphics/text/TextProbe.h"

namespace {

enum tFontResult : int32_t {
    kFontOk = 0,
    kBadFont = 1,
};

bool _IsLineBreak(uint16_t cell) {
    return tChar16::Code(cell) == kLineBreakCode && tChar16::GlyphSet(cell) < kGlyphSets;
}

// The width a cell adds to its line: advance + spacing, or 0 for a cell drawn as nothing.
int32_t _CellWidth(const tFont& font, uint16_t cell) {
    const tGlyph* glyph = DrawnGlyph(font, cell);
    return glyph ? glyph->advance + font.spacing : 0;
}

int16_t _Clamp16(int32_t value) {
    return static_cast<int16_t>(std::clamp<int32_t>(value, INT16_MIN, INT16_MAX));
}

// A slot that fitting may step down to: filled, and within the ladder range.
bool _SmallerExists(int32_t slot) {
    return slot - 1 >= 0 && slot - 1 <= kLastLadderSlot && FontAt(slot - 1);
}

bool _LargerExists(int32_t slot) { return slot + 1 <= kLastLadderSlot && FontAt(slot + 1); }

// Tells the text observer, when there is one, that the word whose first part is before is cut
// at cell k of the text: the rest of the word runs to the next blank, hyphen or line break.
void _ReportCutWord(const tFont& font, const tString& text, int32_t k, const tString& before) {
    tTextObserver* observer = TextObserver();
    if (!observer) return;
    tCutWord cut;
    cut.before = before;
    for (int32_t i = k; i < text.Length(); ++i) {
        const uint16_t cell = text.At(i);
        if (cell == tChar16::Make(' ') || cell == tChar16::Make('-') || _IsLineBreak(cell)) break;
        cut.after += cell;
    }
    cut.font = FontSlot(&font);
    observer->WordCut(cut);
}

}  // namespace

const tGlyph* DrawnGlyph(const tFont& font, uint16_t cell) {
    const tGlyph* glyph = GlyphOfCell(font, cell);
    return glyph && glyph->advance >= 0 ? glyph : nullptr;
}

int32_t LineAdvance(const tFont& font) { return font.height + font.lineGap - font.topMargin; }

tScreenSize MeasureText(const tFont& font, const tString& text) {
    return MeasureTextSpan(font, text, -1, -1, nullptr, nullptr);
}

tScreenSize MeasureTextSpan(const tFont& font, const tString& text, int32_t first, int32_t last,
                            tScreenPoint* spanStart, tScreenSize* spanWidth) {
    if (spanStart) *spanStart = {0, font.height};
    if (spanWidth) *spanWidth = {0, 0};
    int32_t line = 0;
    int32_t widest = 0;
    int32_t height = font.height;
    int32_t start = 0;
    for (int32_t k = 0; k < text.Length(); ++k) {
        const uint16_t cell = text.At(k);
        if (k == first) {
            start = line;
            if (spanStart) *spanStart = {_Clamp16(line), 0};
            line += font.spacing;
        }
        if (_IsLineBreak(cell)) {
            widest = std::max(widest, line);
            line = 0;
            height += LineAdvance(font);
        } else {
            line += _CellWidth(font, cell);
        }
        if (k == last) {
            if (spanWidth) *spanWidth = {_Clamp16(line - start), 0};
            line += font.spacing;
        }
    }
    widest = std::max(widest, line);
    return {_Clamp16(std::max(widest - font.spacing, 0)), _Clamp16(height)};
}

tScreenSize WrapText(const tFont& font, const tString& text, int32_t limit, tString* out) {
    const uint16_t kSpace = tChar16::Make(' ');
    const uint16_t kHyphen = tChar16::Make('-');
    const uint16_t kBreak = tChar16::Make(kLineBreakCode);
    const int32_t space = _CellWidth(font, kSpace);
    const int32_t step = LineAdvance(font);
    out->Clear();
    tString word;
    int32_t wordWidth = 0;  // W
    int32_t committed = 0;  // T, the committed width of the current line
    uint16_t pending = 0;   // P; 0 = none
    int32_t w = 0;
    int32_t h = font.height;

    for (int32_t k = 0; k < text.Length(); ++k) {
        const uint16_t cell = text.At(k);
        const int32_t cw = _CellWidth(font, cell);
        const bool isSpace = cell == kSpace;
        const bool isHyphen = cell == kHyphen;
        const bool isBreak = _IsLineBreak(cell);
        if (!isSpace && !isHyphen && !isBreak) {
            if (cw + wordWidth > limit) {
                // The word alone overflows the line: it is cut here, on a line of its own.
                if (!word.IsEmpty()) _ReportCutWord(font, text, k, word);
                if (committed > 0) {
                    *out += kBreak;
                    h += step;
                }
                *out += word;
                *out += kBreak;
                h += step;
                w = std::max(w, wordWidth);
                word.Clear();
                wordWidth = 0;
                committed = 0;
            }
            word += cell;
            wordWidth += cw;
            continue;
        }
        uint16_t separator = 0;
        bool lineBreak = false;
        if (isBreak) {
            if (space + wordWidth + committed > limit) {
                *out += kBreak;
                h += step;
                w = std::max(w, committed);
                committed = 0;
            } else if (pending) {
                *out += pending;
                committed += space;
            }
            word += cell;
            committed += wordWidth;
            h += step;
            w = std::max(w, committed);
            committed = 0;
        } else if (isHyphen && space + cw + wordWidth + committed > limit) {
            word += cell;
            wordWidth += cw;
            lineBreak = true;
        } else if (isSpace && space + wordWidth + committed > limit) {
            separator = kSpace;
            lineBreak = true;
        } else {
            if (pending) {
                *out += pending;
                committed += space;
            }
            if (isHyphen) {
                word += cell;
                wordWidth += cw;
            } else {
                separator = kSpace;
            }
            committed += wordWidth;
        }
        if (lineBreak) {
            h += step;
            if (committed <= 0) {
                word += kBreak;
                separator = 0;
                w = std::max(w, wordWidth);
                committed = 0;
            } else {
                *out += kBreak;
                w = std::max(w, committed);
                committed = wordWidth;
            }
        }
        pending = separator;
        *out += word;
        word.Clear();
        wordWidth = 0;
    }
    committed += wordWidth;
    if (out->Length() > 0 && out->At(out->Length() - 1) == kHyphen && space + committed > limit)
        pending = kHyphen;
    if (pending && space + committed > limit) {
        *out += kBreak;
        h += step;
        w = std::max(w, committed - wordWidth);
        committed = wordWidth;
    } else if (pending) {
        *out += pending;
        committed += space;
    }
    *out += word;
    return {_Clamp16(std::max(w, committed - font.spacing)), _Clamp16(h)};
}

// ---- Entry points -----------------------------------------------------------------------------

int32_t FontSlot(const tFont* font) {
    if (!font) return -1;
    for (int32_t slot = 0; slot < kFontSlots; ++slot)
        if (FontAt(slot) == font) return slot;
    return -1;
}

int32_t GraphicsGetTextWidth(int32_t font, const tString& text, tScreenSize* size) {
    const tFont* f = FontAt(font);
    if (!f) {
        *size = {0, 0};
        return kBadFont;
    }
    *size = MeasureText(*f, text);
    return kFontOk;
}

int32_t GraphicsMeasureTextSpan(int32_t font, const tString& text, int16_t first, int16_t last,
                                tScreenSize* size, tScreenPoint* spanStart,
                                tScreenSize* spanWidth) {
    const tFont* f = FontAt(font);
    if (!f) {
        *size = {0, 0};
        *spanStart = {0, 0};
        *spanWidth = {0, 0};
        return kBadFont;
    }
    *size = MeasureTextSpan(*f, text, first, last, spanStart, spanWidth);
    return kFontOk;
}

int32_t GraphicsGetFontMetrics(int32_t font, int16_t* height, int8_t* topMargin, int8_t* capHeight,
                               int8_t* outline) {
    const tFont* f = FontAt(font);
    *height = f ? f->height : 0;
    *topMargin = f ? f->topMargin : 0;
    *capHeight = f ? f->capHeight : 0;
    *outline = f ? f->outline : 0;
    return f ? kFontOk : kBadFont;
}

int32_t GraphicsWrapText(int32_t font, const tString& text, int32_t width, tString* out,
                         tScreenSize* size) {
    const tFont* f = FontAt(font);
    if (!f) {
        out->Clear();
        *size = {0, 0};
        return kBadFont;
    }
    *size = WrapText(*f, text, width, out);
    return kFontOk;
}

void GraphicsFitText(int32_t font, const tString& text, int16_t maxWidth, int16_t maxHeight,
                     int32_t* outFont, tString* outText, tScreenSize* size) {
    *outFont = font;
    const tFont* f = FontAt(font);
    if (!f) {
        // A bad or empty slot: the text and font stay as they are.
        *outText = text;
        *size = {0, 0};
        return;
    }
    *size = MeasureText(*f, text);
    if (font > kLastLadderSlot) {
        *outText = text;
        return;
    }
    while (size->w > maxWidth && _SmallerExists(*outFont) && size->w <= 3 * maxWidth) {
        --*outFont;
        *size = MeasureText(*FontAt(*outFont), text);
    }
    if (size->w <= maxWidth) {
        *outText = text;
        return;
    }
    *outFont = font;
    WrapText(*f, text, maxWidth, outText);
    *size = MeasureText(*f, *outText);
    while ((size->w > maxWidth || size->h > maxHeight) && _SmallerExists(*outFont)) {
        --*outFont;
        const tFont& smaller = *FontAt(*outFont);
        WrapText(smaller, text, maxWidth, outText);
        *size = MeasureText(smaller, *outText);
    }
}

void GraphicsSelectFontForWidth(const tString& text, int32_t font, int32_t nominalSize,
                                int32_t maxWidth, int32_t* outFont) {
    *outFont = font;
    if (!FontAt(font) || font > kLastLadderSlot) return;
    int32_t slot = font;
    if (FontAt(slot)->capHeight > nominalSize) {
        while (_SmallerExists(slot) && FontAt(slot)->capHeight >= nominalSize) --slot;
    } else {
        while (_LargerExists(slot) && FontAt(slot + 1)->capHeight <= nominalSize) ++slot;
    }
    while (MeasureText(*FontAt(slot), text).w > maxWidth && _SmallerExists(slot)) --slot;
    *outFont = slot;
}

void GraphicsSelectFontDownToWidth(const tString& text, int32_t* font, int32_t width,
                                   int32_t maxHeight) {
    if (!FontAt(*font) || *font > kLastLadderSlot) return;
    for (;;) {
        const tScreenSize size = MeasureText(*FontAt(*font), text);
        if ((size.w <= width && size.h <= maxHeight) || !_SmallerExists(*font)) return;
        --*font;
    }
}
