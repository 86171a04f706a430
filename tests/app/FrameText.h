// Reading texts off a whole LCD frame as the user sees them: a line is laid out glyph by glyph
// from the unit's own font tables, and the frame shows it where every glyph pixel has one grey
// and every pixel beside a glyph pixel (within the line's box) has another. A line cut by its
// control, or one drawn over by another text, is not found. A text whose place the unit's
// drawing decides (centred, aligned) is drawn by the unit's own drawing engine instead, on a
// task of the unit, and compared where it was drawn.
#pragma once

#include <QImage>
#include <QRect>
#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "FrameDriver.h"
#include "base/text/String.h"
#include "graphics/engine/DrawingContext.h"
#include "graphics/engine/DrawingState.h"
#include "graphics/engine/DrawingSurface.h"
#include "graphics/engine/Graphics.h"
#include "graphics/text/Font.h"
#include "graphics/text/FontData.h"
#include "graphics/text/FontMetrics.h"
#include "windows/base/MessageBoxLayout.h"

namespace frame_text {

// The glyph pixels of one upright line, from the top-left corner of its box.
struct tInk {
    int width = 0;
    int height = 0;
    std::vector<QPoint> glyph;   // pixels the glyphs set
    std::vector<QPoint> beside;  // pixels of the box next to a glyph pixel but not set
};

inline tInk InkOf(int32_t font, const tString& line) {
    tInk ink;
    const tFont* f = FontAt(font);
    if (!f) return ink;
    int pen = 0;
    for (int32_t k = 0; k < line.Length(); ++k) {
        const tGlyph* glyph = DrawnGlyph(*f, line.At(k));
        if (!glyph) continue;
        int bit = 0;
        for (int r = 0; r < glyph->rows; ++r)
            for (int c = 0; c < glyph->rowBits; ++c, ++bit)
                if ((glyph->bitmap[bit >> 3] >> (7 - (bit & 7))) & 1)
                    ink.glyph.push_back(QPoint(pen + c, glyph->offset + r));
        pen += glyph->advance + f->spacing;
    }
    if (ink.glyph.empty()) return ink;
    int top = ink.glyph[0].y();
    for (const QPoint& p : ink.glyph) {
        top = std::min(top, p.y());
        ink.width = std::max(ink.width, p.x() + 1);
    }
    for (QPoint& p : ink.glyph) p.ry() -= top;
    for (const QPoint& p : ink.glyph) ink.height = std::max(ink.height, p.y() + 1);
    std::vector<char> set(size_t(ink.width * ink.height), 0);
    for (const QPoint& p : ink.glyph) set[size_t(p.y() * ink.width + p.x())] = 1;
    for (int y = 0; y < ink.height; ++y)
        for (int x = 0; x < ink.width; ++x) {
            if (set[size_t(y * ink.width + x)]) continue;
            const auto at = [&](int px, int py) {
                return px >= 0 && py >= 0 && px < ink.width && py < ink.height &&
                       set[size_t(py * ink.width + px)];
            };
            if (at(x - 1, y) || at(x + 1, y) || at(x, y - 1) || at(x, y + 1))
                ink.beside.push_back(QPoint(x, y));
        }
    return ink;
}

// The top-left corners of the line's glyph box wherever the frame shows the line inside the
// area, in rows from the top.
inline std::vector<QPoint> FindLines(const QImage& frame, int32_t font, const tString& line,
                                     QRect area = QRect(0, 0, 180, 240)) {
    std::vector<QPoint> found;
    const tInk ink = InkOf(font, line);
    if (ink.glyph.empty()) return found;
    area = area.intersected(frame.rect());
    for (int y = area.top(); y + ink.height - 1 <= area.bottom(); ++y)
        for (int x = area.left(); x + ink.width - 1 <= area.right(); ++x) {
            const QRgb grey = frame.pixel(x + ink.glyph[0].x(), y + ink.glyph[0].y());
            const auto is = [&](const QPoint& p) {
                return frame.pixel(x + p.x(), y + p.y()) == grey;
            };
            if (std::all_of(ink.glyph.begin(), ink.glyph.end(), is) &&
                std::none_of(ink.beside.begin(), ink.beside.end(), is))
                found.push_back(QPoint(x, y));
        }
    return found;
}

// The top-left corner of the line's glyph box where the frame first shows the line inside the
// area, or none.
inline std::optional<QPoint> FindLine(const QImage& frame, int32_t font, const tString& line,
                                      QRect area = QRect(0, 0, 180, 240)) {
    const std::vector<QPoint> found = FindLines(frame, font, line, area);
    if (found.empty()) return std::nullopt;
    return found.front();
}

// Whether the frame shows a message box of this title and text (with an icon, no buttons, as
// the pages' error boxes are): the title and every line of the wrapped text, each inside the
// box's rectangle.
inline bool ShowsMessageBox(const QImage& frame, const tString& title, const tString& text) {
    const tMessageBoxLayout layout = LayOutMessageBox(title, text, true, nullptr, 0);
    const tScreenRect& w = layout.window;
    const QRect box(QPoint(w.left, w.top), QPoint(w.right, w.bottom));
    if (!FindLine(frame, tMessageBoxLayout::kTitleFont, title, box)) return false;
    tString line;
    for (int32_t k = 0; k <= layout.text.Length(); ++k) {
        const bool end = k == layout.text.Length();
        if (!end && layout.text.At(k) >> 8 != kLineBreakCode) {
            line += layout.text.At(k);
            continue;
        }
        if (line.Length() > 0 && !FindLine(frame, layout.font, line, box)) return false;
        line.Clear();
    }
    return true;
}

// The ink of a text as the unit's font draws it: one flag per pixel of the LCD, row after row.
inline std::vector<bool> TextInk(const char* text, int32_t font, int32_t x, int32_t y,
                                 int32_t flags, int failCode) {
    static std::vector<bool> ink;
    static const char* gText;
    static int32_t gFont, gX, gY, gFlags;
    gText = text, gFont = font, gX = x, gY = y, gFlags = flags;
    ink.assign(kHostLcdWidth * kHostLcdHeight, false);
    emulator_driver::ReadOnUnit(
        [] {
            tSurfaceHandle surface;
            if (GraphicsCreateSurface({kHostLcdWidth, kHostLcdHeight}, false, kSurfaceOffScreen,
                                      &surface) != kSurfaceOk)
                return;
            tDrawingSurface* s = surface.Get();
            constexpr tGreyLevel kPaper = 15;
            s->FillStored(0, 0, s->Image().Width() - 1, s->Image().Height() - 1, kPaper);
            tDrawingContext context;
            context.AttachSurface(surface);
            context.SetColor(kTextRegister, 0);
            context.SetColor(kTextBackgroundRegister, kTransparentGrey);
            context.SelectFont(gFont);
            context.DrawText(gX, gY, tString(gText), gFlags, 0);
            for (int32_t row = 0; row < kHostLcdHeight; ++row)
                for (int32_t column = 0; column < kHostLcdWidth; ++column)
                    ink[row * kHostLcdWidth + column] = s->GetPixel(s->ToU(row), column) != kPaper;
        },
        failCode);
    return ink;
}

// Whether the rectangle of the frame shows the text drawn by the unit's font at (x, y) with the
// text flags: its ink pixels all have one colour, which no other pixel of the rectangle has.
inline bool TextShown(const QImage& frame, const QRect& cell, const char* text, int32_t font,
                      int32_t x, int32_t y, int32_t flags, int failCode) {
    const std::vector<bool> ink = TextInk(text, font, x, y, flags, failCode);
    bool found = false;
    QRgb colour = 0;
    for (int row = cell.top(); row <= cell.bottom(); ++row)
        for (int column = cell.left(); column <= cell.right(); ++column)
            if (ink[row * kHostLcdWidth + column]) {
                if (!found) colour = frame.pixel(column, row);
                found = true;
            }
    if (!found) return false;
    for (int row = cell.top(); row <= cell.bottom(); ++row)
        for (int column = cell.left(); column <= cell.right(); ++column)
            if ((frame.pixel(column, row) == colour) != ink[row * kHostLcdWidth + column])
                return false;
    return true;
}

// One text of a page: font slot, Latin-1 text (glyph set 0), reference point and the DrawText
// alignment flags the page uses.
struct tPlacedText {
    int32_t font;
    std::string text;
    int x, y;
    int32_t flags;
};

// The measured width of a one-line text in a font slot, from its first glyph's left column to
// its last glyph's right column (0 for an empty slot).
inline int WidthOf(int32_t font, const std::string& text) {
    const tFont* f = FontAt(font);
    if (!f) return 0;
    int width = 0;
    bool any = false;
    for (char c : text)
        if (const tGlyph* glyph =
                DrawnGlyph(*f, static_cast<uint16_t>(static_cast<uint8_t>(c) << 8))) {
            width += glyph->advance + f->spacing;
            any = true;
        }
    return any ? width - f->spacing : 0;
}

// Empty when the frame shows exactly the text as the unit's font draws it: every glyph pixel
// in one colour, and no other pixel of the glyphs' bounding box in that colour. Otherwise what
// differs, for the failure message.
inline std::string Mismatch(const QImage& frame, const tPlacedText& t, int failCode) {
    const std::vector<bool> ink = TextInk(t.text.c_str(), t.font, t.x, t.y, t.flags, failCode);
    QRect box;
    int glyphPixels = 0;
    for (int row = 0; row < kHostLcdHeight; ++row)
        for (int column = 0; column < kHostLcdWidth; ++column)
            if (ink[row * kHostLcdWidth + column]) {
                box |= QRect(column, row, 1, 1);
                ++glyphPixels;
            }
    if (box.isEmpty())
        return "\"" + t.text + "\" draws no glyphs on the screen in font " + std::to_string(t.font);
    QRgb colour = 0;
    bool first = true;
    int missing = 0, extra = 0;
    for (int row = box.top(); row <= box.bottom(); ++row)
        for (int column = box.left(); column <= box.right(); ++column) {
            if (!ink[row * kHostLcdWidth + column]) continue;
            if (first) colour = frame.pixel(column, row);
            first = false;
            missing += frame.pixel(column, row) != colour;
        }
    for (int row = box.top(); row <= box.bottom(); ++row)
        for (int column = box.left(); column <= box.right(); ++column)
            extra += !ink[row * kHostLcdWidth + column] && frame.pixel(column, row) == colour;
    if (missing == 0 && extra == 0) return {};
    return "\"" + t.text + "\" in font " + std::to_string(t.font) + " at (" + std::to_string(t.x) +
           ", " + std::to_string(t.y) + "): " + std::to_string(missing) + " of " +
           std::to_string(glyphPixels) + " glyph pixels missing, " + std::to_string(extra) +
           " other pixels in the text's colour";
}

// TextShown in the rectangle one pixel around the text's own ink.
inline bool TextShownAround(const QImage& frame, const char* text, int32_t font, int32_t x,
                            int32_t y, int32_t flags, int failCode) {
    const std::vector<bool> ink = TextInk(text, font, x, y, flags, failCode);
    QRect box;
    for (int row = 0; row < kHostLcdHeight; ++row)
        for (int column = 0; column < kHostLcdWidth; ++column)
            if (ink[row * kHostLcdWidth + column]) box |= QRect(column, row, 1, 1);
    if (box.isEmpty()) return false;
    box = box.adjusted(-1, -1, 1, 1).intersected(QRect(0, 0, kHostLcdWidth, kHostLcdHeight));
    return TextShown(frame, box, text, font, x, y, flags, failCode);
}

}  // namespace frame_text
