// Reading texts off whole LCD frames: the unit's own font draws the expected text into a
// surface of its own (on a unit task, under the unit's drawing engine), and the frame must show
// exactly that glyph shape in one grey inside the rectangle the text belongs to.
#pragma once

#include <QImage>
#include <QRect>
#include <vector>

#include "FrameDriver.h"
#include "base/String.h"
#include "graphics/engine/DrawingContext.h"
#include "graphics/engine/DrawingState.h"
#include "graphics/engine/DrawingSurface.h"
#include "graphics/engine/Graphics.h"

namespace emulator_driver {

// The ink of a text as the unit's font draws it: one flag per pixel of the LCD, row after row.
inline std::vector<bool> TextInk(const char* text, int32_t font, int32_t x, int32_t y,
                                 int32_t flags, int failCode) {
    static std::vector<bool> ink;
    static const char* gText;
    static int32_t gFont, gX, gY, gFlags;
    gText = text, gFont = font, gX = x, gY = y, gFlags = flags;
    ink.assign(kHostLcdWidth * kHostLcdHeight, false);
    ReadOnUnit(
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

}  // namespace emulator_driver
