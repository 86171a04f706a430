// Texts as they show on the LCD: a text drawn by the unit's own font engine gives its glyph
// pixels, and a frame shows the text at a place when exactly those pixels, and no others of
// the text's box, have one colour there. So a test finds a text whole in its cell, wherever
// its page put it, and cut or overdrawn texts are not found.
#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>
#include <algorithm>
#include <string>
#include <vector>

#include "FrameDriver.h"
#include "base/String.h"
#include "graphics/engine/DrawingSurface.h"
#include "graphics/engine/Graphics.h"
#include "graphics/text/Font.h"
#include "graphics/text/TextDrawing.h"

namespace emulator_driver {

// The glyph pixels of a text, relative to the top-left corner of their box, and that corner
// relative to the point the text is drawn at (as the top of its line, without flags).
struct tTextPixels {
    std::vector<QPoint> ink;
    QSize size;
    QPoint origin;
};

// Draws the text in the font on a scratch surface of the unit; exits with failCode when the
// unit does not answer or the surface cannot be made.
inline tTextPixels TextPixels(int32_t font, const tString& text, int failCode) {
    constexpr int16_t kWidth = 240, kHeight = 60;
    constexpr tGreyLevel kInk = 15;
    tTextPixels pixels;
    bool made = false;
    ReadOnUnit(
        [&] {
            tSurfaceHandle handle;
            if (GraphicsCreateSurface({kWidth, kHeight}, false, kSurfaceOffScreen, &handle) != 0)
                return;
            tDrawingSurface* surface = handle.Get();
            surface->FillStored(0, 0, surface->Image().Width() - 1, kWidth - 1, 0);
            surface->State().font = FontAt(font);
            surface->State().colors[1] = kInk;
            tTextRequest request;
            request.point = {4, 4};
            DrawSurfaceText(*surface, text, request);
            int left = kWidth, top = kHeight, right = -1, bottom = -1;
            std::vector<QPoint> ink;
            for (int y = 0; y < kHeight; ++y)
                for (int x = 0; x < kWidth; ++x)
                    if (surface->GetPixel(surface->ToU(y), x) == kInk) {
                        ink.emplace_back(x, y);
                        left = std::min(left, x), top = std::min(top, y);
                        right = std::max(right, x), bottom = std::max(bottom, y);
                    }
            for (const QPoint& p : ink) pixels.ink.emplace_back(p.x() - left, p.y() - top);
            pixels.size = QSize(right - left + 1, bottom - top + 1);
            pixels.origin = QPoint(left - request.point.x, top - request.point.y);
            made = true;
        },
        failCode);
    if (!made) _exit(failCode);
    return pixels;
}

// Whether the frame shows the text with the top-left corner of its box at the point: its
// glyph pixels all of one colour, every other pixel of its box of another.
inline bool ShowsTextAt(const QImage& frame, const tTextPixels& text, QPoint at) {
    if (text.ink.empty()) return false;
    const QRect box(at, text.size);
    if (!frame.rect().contains(box)) return false;
    const QRgb ink = frame.pixel(at + text.ink.front());
    std::vector<bool> isInk(text.size.width() * text.size.height(), false);
    for (const QPoint& p : text.ink) {
        if (frame.pixel(at + p) != ink) return false;
        isInk[p.y() * text.size.width() + p.x()] = true;
    }
    for (int y = 0; y < text.size.height(); ++y)
        for (int x = 0; x < text.size.width(); ++x)
            if (!isInk[y * text.size.width() + x] && frame.pixel(at + QPoint(x, y)) == ink)
                return false;
    return true;
}

// The top-left corners of the text's box wherever the frame shows it whole within the cell.
inline std::vector<QPoint> FindText(const QImage& frame, const tTextPixels& text,
                                    const QRect& cell) {
    std::vector<QPoint> found;
    for (int y = cell.top(); y + text.size.height() - 1 <= cell.bottom(); ++y)
        for (int x = cell.left(); x + text.size.width() - 1 <= cell.right(); ++x)
            if (ShowsTextAt(frame, text, QPoint(x, y))) found.emplace_back(x, y);
    return found;
}

}  // namespace emulator_driver
