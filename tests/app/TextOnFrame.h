// A text as the user sees it on the LCD: where the glyphs of a one-line text in one of the
// unit's fonts land for a reference point and alignment flags, and whether a frame shows
// exactly that text there. The glyphs come from the font table itself, so a check names the
// font a page must use as well as the place: a text cut by its control, drawn in another font,
// or overdrawn by another text or box does not match.
#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>
#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "graphics/engine/DrawingContext.h"
#include "graphics/text/Font.h"
#include "graphics/text/FontData.h"
#include "graphics/text/FontMetrics.h"

namespace text_on_frame {

// One text of a page: font slot, Latin-1 text (glyph set 0), reference point and the DrawText
// alignment flags the page uses (0x1 centre x, 0x40 end at x, 0x2 block centre y, 0x80 bottom
// at y, 0x200 line centre y, 0x800 top of the capitals at y).
struct tPlacedText {
    int32_t font;
    std::string text;
    int x, y;
    int32_t flags;
};

inline uint16_t _Cell(char c) { return static_cast<uint16_t>(static_cast<uint8_t>(c) << 8); }

// The measured width of a one-line text in a font slot (0 for an empty slot).
inline int WidthOf(int32_t slot, const std::string& text) {
    const tFont* font = FontAt(slot);
    if (!font) return 0;
    int width = 0;
    bool any = false;
    for (char c : text)
        if (const tGlyph* glyph = DrawnGlyph(*font, _Cell(c))) {
            width += glyph->advance + font->spacing;
            any = true;
        }
    return any ? width - font->spacing : 0;
}

// The screen pixels the glyphs of the text cover, as upright text drawing places them.
inline std::vector<QPoint> InkOf(const tPlacedText& t) {
    std::vector<QPoint> ink;
    const tFont* font = FontAt(t.font);
    if (!font) return ink;
    const int width = WidthOf(t.font, t.text);
    int along = 0, across = 0;
    if (t.flags & kTextCentreX) along += width / 2;
    if (t.flags & kTextEndAtX) along += width;
    if (t.flags & kTextBlockCentreY) across += (font->height & ~1) / 2;
    if (t.flags & kTextBottomAtY) across += font->height - 1;
    if (t.flags & kTextLineCentreY) across += ((font->capHeight & ~1) + 2 * font->topMargin) / 2;
    if (t.flags & kTextTopAtY) across += font->topMargin;
    int x = t.x - along;
    const int y = t.y - across;
    for (char c : t.text) {
        const tGlyph* glyph = DrawnGlyph(*font, _Cell(c));
        if (!glyph) continue;
        int bit = 0;
        for (int r = 0; r < glyph->rows; ++r)
            for (int b = 0; b < glyph->rowBits; ++b, ++bit)
                if (glyph->bitmap && ((glyph->bitmap[bit >> 3] >> (7 - (bit & 7))) & 1))
                    ink.emplace_back(x + b, y + glyph->offset + r);
        x += glyph->advance + font->spacing;
    }
    return ink;
}

// Empty when the frame shows exactly the text: every glyph pixel in one colour, and no other
// pixel of the glyphs' bounding box in that colour. Otherwise what differs, for the failure
// message.
inline std::string Mismatch(const QImage& frame, const tPlacedText& t) {
    const std::vector<QPoint> ink = InkOf(t);
    if (ink.empty()) return "\"" + t.text + "\" has no glyphs in font " + std::to_string(t.font);
    QRect box;
    std::set<std::pair<int, int>> inked;
    for (const QPoint& p : ink) {
        box |= QRect(p, p);
        inked.emplace(p.x(), p.y());
    }
    if (!frame.rect().contains(box)) return "\"" + t.text + "\" reaches off the screen";
    const QRgb colour = frame.pixel(ink.front());
    int missing = 0, extra = 0;
    for (const QPoint& p : ink) missing += frame.pixel(p) != colour;
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x)
            extra += !inked.count({x, y}) && frame.pixel(x, y) == colour;
    if (missing == 0 && extra == 0) return {};
    return "\"" + t.text + "\" in font " + std::to_string(t.font) + " at (" + std::to_string(t.x) +
           ", " + std::to_string(t.y) + "): " + std::to_string(missing) + " of " +
           std::to_string(ink.size()) + " glyph pixels missing, " + std::to_string(extra) +
           " other pixels in the text's colour";
}

}  // namespace text_on_frame
