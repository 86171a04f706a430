// The item drawing of tChartHost for a plain chart: paths of line lists (the coastline
// thickened in a rotated view), land seed fills, point items and soundings, the navigation-aid
// texts turned into the view's light label table and drawn; and the light characteristics an
// indexed chart's drawing queued. Every list is read in buffers of
// at most 128 values. The chart's stations are drawn by stations/DrawChartStations.cpp.
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "charts/engine/ChartStatus.h"
#include "charts/engine/draw/PointHandOver.h"
#include "charts/engine/sections/LabelSections.h"
#include "charts/engine/sections/PlainLines.h"
#include "charts/engine/view/ChartRotation.h"
#include "charts/engine/view/ChartViewSelect.h"
#include "charts/host/ChartHost.h"
#include "charts/host/draw/ChartMercator.h"
#include "charts/host/draw/DepthText.h"
#include "charts/host/queries/ChartObjectItem.h"
#include "map/catalogue/MapDrawJob.h"

namespace {

// Buffers hold one more word than this, because word 0 carries the number of values that follow. A
// full buffer is 129 words.
constexpr int32_t kListValues = 128;
// A move takes five words: two zeros that mark it, a third word the drawing here skips, then the
// absolute x and y.
constexpr int32_t kMoveValues = 5;
// Lights anchored up to this many pixels outside the screen are kept, so a symbol that reaches
// over the edge is not lost.
constexpr int32_t kLabelMargin = 32;
constexpr int32_t kMaxText = 64;
constexpr int32_t kCoastlineList = 1;
constexpr int32_t kPointItemKind = 2;
constexpr int32_t kNavAidKind = 3;
// The light characteristics of an indexed chart: in the small chart font, key colour white,
// starting to the right of the light's flare (the flares of set 24 are 18 pixels wide and reach
// right of the light) and centred on its height.
constexpr int32_t kLightTextFont = 1;
constexpr int32_t kRasterWhite = 15;
constexpr int32_t kLightTextDx = 18;
constexpr int32_t kLightTextDy = 3;

int32_t _Sign(int32_t v) { return (v > 0) - (v < 0); }

// One label of a label list: its text (7-bit characters) and its five values.
struct tListLabel {
    char text[kMaxText + 1] = {};
    int32_t x = 0;
    int32_t y = 0;
    int32_t flags = 0;
    int32_t dx = 0;
    int32_t dy = 0;
};

// Reads the label at word index *at of the list's count words; false at the list's end or
// at a label cut short.
bool _NextLabel(const int32_t* list, int32_t* at, tListLabel* label) {
    // The count is clamped before it is used as a bound, so a bad count word cannot lead the scan
    // past the buffer.
    const int32_t used = std::clamp(list[0], 0, kListValues);
    const int32_t* words = list + 1;
    int32_t i = *at;
    if (i >= used) return false;
    int32_t length = 0;
    bool ended = false;
    // Characters are packed four to a word, lowest byte first, and a set top bit marks the last
    // one. The word 0x00B16C46 gives 'F', 'l' and '1' (0xB1 without its top bit); its fourth byte
    // is ignored and the label's values start at the next word.
    while (i < used && !ended) {
        const uint32_t word = static_cast<uint32_t>(words[i++]);
        for (int32_t b = 0; b < 4 && !ended; ++b) {
            const uint8_t c = static_cast<uint8_t>(word >> (8 * b));
            // Characters past kMaxText are dropped, but the scan runs on to the end mark, since
            // that is what locates the five values.
            if (length < kMaxText) label->text[length++] = static_cast<char>(c & 0x7F);
            ended = (c & 0x80) != 0;
        }
    }
    label->text[length] = '\0';
    // On a cut-off label *at stays where it was; the callers stop at false and go on to the next
    // buffer.
    if (!ended || i + kLabelValues > used) return false;
    label->x = words[i];
    label->y = words[i + 1];
    label->flags = words[i + 2];
    label->dx = words[i + 3];
    label->dy = words[i + 4];
    *at = i + kLabelValues;
    return true;
}

}  // namespace

// Starts at the raster's current point, so a line split between two buffers carries on where the
// last call stopped. Rows count from the top while y counts up from the bottom, hence the
// conversion: in a raster 768 high, row 700 is y 67.
void tChartHost::DrawPath(const int32_t* buffer) {
    const int32_t count = std::clamp(buffer[0], 0, kListValues);
    const int32_t* v = buffer + 1;
    int32_t x = mOffScreen.curX;
    int32_t y = mOffScreen.height - 1 - mOffScreen.curRow;
    bool first = true;
    for (int32_t i = 0; i < count;) {
        // A pair of zeros is a move and any other pair is a relative step. With the raster origin
        // at (100, 50), the words 0, 0, w, 900, 400 move to (800, 350), and a following 3, -2
        // draws to (803, 348).
        if (v[i] == 0 && i + 1 < count && v[i + 1] == 0) {
            if (i + kMoveValues > count) break;
            // The end point of the finished run has to be plotted before x and y are overwritten
            // by the move.
            if (!first) RasterPlot(mOffScreen, x, y);
            x = v[i + 3] - mRasterOriginX;
            y = v[i + 4] - mRasterOriginY;
            RasterMoveTo(mOffScreen, x, y);
            i += kMoveValues;
        } else {
            if (i + 2 > count) break;
            RasterSetPatternVariant(mOffScreen, 0);
            // x and y shadow the raster's own position, because the line call takes only the step
            // and the end point is needed for the plot.
            x += v[i];
            y += v[i + 1];
            RasterLineBy(mOffScreen, v[i], v[i + 1]);
            i += 2;
        }
        first = false;
    }
    if (!first) RasterPlot(mOffScreen, x, y);
}

// Thickens the coastline by drawing each step three times: once in place, once shifted a pixel in
// x and once in y, both in the direction of travel. Other lists are drawn as plain paths.
void tChartHost::DrawRotatedPath(const int32_t* buffer, int32_t list) {
    if (list != kCoastlineList) {
        DrawPath(buffer);
        return;
    }
    const int32_t count = std::clamp(buffer[0], 0, kListValues);
    const int32_t* v = buffer + 1;
    int32_t x = mOffScreen.curX;
    int32_t y = mOffScreen.height - 1 - mOffScreen.curRow;
    int32_t lastDx = 0, lastDy = 0;
    bool first = true, atStart = false, stepped = false;
    // Squares off the end of a thickened run. After a last step of (3, -2) it plots (x, y), (x+1,
    // y), (x, y-1) and (x+1, y-1); a run without steps gets only its own point.
    auto endPixels = [&]() {
        RasterPlot(mOffScreen, x, y);
        if (!stepped) return;
        const int32_t sx = _Sign(lastDx), sy = _Sign(lastDy);
        RasterPlot(mOffScreen, x + sx, y);
        RasterPlot(mOffScreen, x, y + sy);
        RasterPlot(mOffScreen, x + sx, y + sy);
    };
    for (int32_t i = 0; i < count;) {
        if (v[i] == 0 && i + 1 < count && v[i + 1] == 0) {
            if (i + kMoveValues > count) break;
            if (!first) endPixels();
            x = v[i + 3] - mRasterOriginX;
            y = v[i + 4] - mRasterOriginY;
            atStart = true;
            stepped = false;
            i += kMoveValues;
        } else {
            if (i + 2 > count) break;
            const int32_t dx = v[i], dy = v[i + 1];
            const int32_t sx = _Sign(dx), sy = _Sign(dy);
            // Fills in behind the first step after a move, the mirror of endPixels: for a step of
            // (3, -2) these are (x-1, y), (x, y+1) and (x-1, y+1).
            if (atStart) {
                RasterPlot(mOffScreen, x - sx, y);
                RasterPlot(mOffScreen, x, y - sy);
                RasterPlot(mOffScreen, x - sx, y - sy);
                atStart = false;
            }
            RasterSetPatternVariant(mOffScreen, 0);
            // For a step of (3, -2) from (10, 10) the strokes run (10, 10) to (13, 8), (11, 10) to
            // (14, 8) and (10, 9) to (13, 7). In a horizontal or vertical step one shift is zero,
            // so that stroke repeats the first.
            RasterMoveTo(mOffScreen, x, y);
            RasterLineTo(mOffScreen, x + dx, y + dy);
            RasterMoveTo(mOffScreen, x + sx, y);
            RasterLineTo(mOffScreen, x + sx + dx, y + dy);
            RasterMoveTo(mOffScreen, x, y + sy);
            RasterLineTo(mOffScreen, x + dx, y + sy + dy);
            x += dx;
            y += dy;
            lastDx = dx;
            lastDy = dy;
            stepped = true;
            // The last stroke left the raster's point on a shifted line; it goes back to the true
            // end, where the next call picks the path up.
            RasterMoveTo(mOffScreen, x, y);
            i += 2;
        }
        first = false;
    }
    if (!first) endPixels();
}

// Reads and draws the list one buffer at a time. Cursor, reader state and turn state live outside
// the loop because each read continues the one before; only the first pass starts afresh. A failed
// read ends the list, leaving what is already drawn.
void tChartHost::DrawLineList(int32_t list) {
    tChartEngineContext* context = _DrawContext();
    if (context == nullptr) return;
    int32_t buffer[kListValues + 1] = {};
    tChartCursor cursor;
    tChartLineState state;
    tChartPathTurn turn;
    const bool rotated = _Rotated();
    for (bool first = true;; first = false) {
        // Cleared before each read, so a read that stores no count cannot cause the previous
        // buffer to be drawn again.
        buffer[0] = 0;
        const tChartStatus status = ChartEngineGetLines(context->mView, cursor, state, first,
                                                        list, buffer, kListValues + 1);
        if (ChartFailed(status)) return;
        if (rotated) {
            ChartEngineRotatePath(buffer, context->mRotation, turn);
            DrawRotatedPath(buffer, list);
        } else {
            DrawPath(buffer);
        }
        // kChartListFull means the buffer ran out before the list did, so the loop reads on; any
        // other status ends it after this buffer is drawn.
        if (status != kChartListFull || _Cancelled()) return;
    }
}

// Each pair of values is an absolute seed point from which land is filled. The outlines that bound
// a fill must already be in the raster, or it spreads beyond its area.
void tChartHost::FillLandAreas() {
    tChartEngineContext* context = _DrawContext();
    if (context == nullptr) return;
    int32_t buffer[kListValues + 1] = {};
    tChartCursor cursor;
    tChartSectionState state;
    const bool rotated = _Rotated();
    for (bool first = true;; first = false) {
        buffer[0] = 0;
        const tChartStatus status =
            ReadCellPoints(context->mView, cursor, state, first, buffer, kListValues + 1);
        if (ChartFailed(status)) return;
        if (rotated) RotatePointList(context->mRotation, buffer);
        const int32_t values = std::clamp(buffer[0], 0, kListValues);
        // Testing i + 1 leaves out an odd value at the end, which has no partner to form a point.
        for (int32_t i = 0; i + 1 < values; i += 2) {
            const int32_t x = buffer[1 + i] - mRasterOriginX;
            const int32_t y = buffer[2 + i] - mRasterOriginY;
            if (rotated) {
                RasterSafeFill(mOffScreen, x, y);
            } else {
                RasterFloodFill(mOffScreen, x, y);
            }
        }
        if (status != kChartListFull || _Cancelled()) return;
    }
}

void tChartHost::DrawSounding(int32_t x, int32_t y, bool underline, int32_t whole,
                              int32_t tenth) {
    char digits[16];
    // n is the number of characters written, a minus sign included, and places the tenth after
    // them.
    const int32_t n = std::snprintf(digits, sizeof(digits), "%d", whole);
    RasterSetFont(mOffScreen, 1);
    RasterMoveTo(mOffScreen, x, y);
    RasterDrawText(mOffScreen, digits);
    if (underline) {
        RasterMoveTo(mOffScreen, x, y - 1);
        RasterDrawText(mOffScreen, "_");
    }
    // A tenth of -1 means none is written. Otherwise it goes 6 pixels right per character and 2
    // lower, in font 0: 12.5 at x 100 puts "12" at 100 and "5" at 112.
    if (tenth != -1) {
        const char tenthText[2] = {static_cast<char>('0' + std::clamp(tenth, 0, 9)), '\0'};
        RasterSetFont(mOffScreen, 0);
        RasterMoveTo(mOffScreen, x + 6 * n, y - 2);
        RasterDrawText(mOffScreen, tenthText);
    }
}

void tChartHost::DrawPointItems(int32_t list) {
    tChartEngineContext* context = _DrawContext();
    if (context == nullptr || !mJob) return;
    mJob->LoadDisplaySettings();
    // With an unknown unit setting this stays -1, depth parsing is skipped and every text is drawn
    // as it stands.
    int32_t unit = -1;
    switch (mJob->mUnits[1]) {
        case 0: unit = kDepthFeet; break;
        case 1: unit = kDepthFathoms; break;
        case 2: unit = kDepthMetres; break;
        default: break;
    }
    const bool soundings = _View().mCategories[tChartViewState::kSpotSoundings] != 0;
    const bool rotated = _Rotated();
    int32_t buffer[kListValues + 1] = {};
    tChartCursor cursor;
    tChartSectionState state;
    for (bool first = true;; first = false) {
        buffer[0] = 0;
        const tChartStatus status = ReadCellLabels(context->mView, cursor, state, first, list,
                                                   buffer, kListValues + 1);
        if (ChartFailed(status)) return;
        // The items turn with the view; their symbols and texts stay upright.
        if (rotated) RotateLabelList(context->mRotation, buffer);
        tListLabel label;
        for (int32_t at = 0; _NextLabel(buffer, &at, &label) && !_Cancelled();) {
            const int32_t x = label.x - mRasterOriginX;
            const int32_t y = label.y - mRasterOriginY;
            if ((label.flags & 1) == 0) {  // the reader's bit 0: the item has a symbol
                RasterMoveTo(mOffScreen, x - 1, y);
                RasterDrawSymbol(mOffScreen, 0);
            }
            int32_t whole = 0, tenth = 0, flags = 0;
            if (unit >= 0 &&
                ParseDepthText(label.text, unit, &whole, &tenth, &flags) == kChartSuccess) {
                // A text that parses as a depth ends here even when soundings are switched off;
                // otherwise it would fall through and be written as an ordinary name.
                if (soundings)
                    DrawSounding(x + label.dx, y + label.dy, (flags & kDepthNegative) != 0, whole,
                                 (flags & kDepthNoTenth) != 0 ? -1 : tenth);
                continue;
            }
            // Either of bits 1 and 2 selects font 2; these are the label's own flags, not those
            // the depth parser returned.
            RasterSetFont(mOffScreen, (label.flags & 6) != 0 ? 2 : 1);
            RasterMoveTo(mOffScreen, x + label.dx, y + label.dy);
            RasterDrawText(mOffScreen, label.text);
        }
        if (status != kChartListFull || _Cancelled()) return;
    }
}

// Appends to the view's label table without clearing it; DrawLightLabels later draws from that
// table. Entries hold screen positions, so they are valid only for the view they were collected
// in.
void tChartHost::CollectLightLabels() {
    tChartEngineContext* context = _DrawContext();
    tChartViewState& view = _View();
    if (context == nullptr || !mJob || !view.mLabels) return;
    tChartPoint centre;
    int32_t cx = 0, cy = 0, sx = 0, sy = 0;
    if (!_ViewCentre(&centre, &cx, &cy, &sx, &sy)) return;
    mJob->mContext.SelectSymbolSet(kChartLabelSymbolSet);
    const int32_t width = mJob->mView.mScreenSize.mX;
    const int32_t height = mJob->mView.mScreenSize.mY;
    const bool rotated = _Rotated();
    int32_t buffer[kListValues + 1] = {};
    for (bool first = true;; first = false) {
        buffer[0] = 0;
        const tChartStatus status =
            ReadContextLabels(*context, kNavAidKind, first, buffer, kListValues + 1);
        if (ChartFailed(status)) return;
        if (rotated) RotateLabelList(context->mRotation, buffer);
        tListLabel label;
        for (int32_t at = 0; _NextLabel(buffer, &at, &label) && !_Cancelled();) {
            // Offsets from the rotation centre carry over to the screen, with y reversed because
            // screen rows grow downward. With the centre at (384, 384) in the raster and (240,
            // 160) on the screen, a label at (400, 394) lands at (256, 150).
            const int32_t screenX = label.x - cx + sx;
            const int32_t screenY = sy - (label.y - cy);
            if (screenX < -kLabelMargin || screenX > width - 1 + kLabelMargin ||
                screenY < -kLabelMargin || screenY > height - 1 + kLabelMargin)
                continue;
            tLightLabelParse parse;
            // The parser gets raster coordinates, while the table entry below takes the screen
            // ones.
            ParseLightLabel(mOffScreen, label.text, label.x - mRasterOriginX,
                            label.y - mRasterOriginY, &parse, view.mColour);
            tLightLabel entry;
            entry.mSymbol = LightLabelSymbol(parse);
            entry.mX = static_cast<int16_t>(screenX);
            entry.mY = static_cast<int16_t>(screenY);
            entry.mText = tString(label.text);
            view.mLabels->Append(entry);
        }
        if (status != kChartListFull || _Cancelled()) return;
    }
}

// The reset comes first so that the colour, transparency and font set after it hold for all the
// texts.
void tChartHost::DrawLightTexts() {
    ResetRasterState();
    RasterSetColor(mOffScreen, 0);
    RasterSetTransparent(mOffScreen, 1, kRasterWhite);
    RasterSetFont(mOffScreen, kLightTextFont);
    // The indexed drawing placed its points in the off-screen raster already.
    for (int32_t i = 0; i < LightTextCount() && !_Cancelled(); ++i) {
        const tLightText& light = LightTextAt(i);
        RasterMoveTo(mOffScreen, light.x + kLightTextDx, light.y + kLightTextDy);
        RasterDrawText(mOffScreen, light.text);
    }
    // Transparency is switched off again so that it does not carry over to later drawing in the
    // same raster.
    RasterSetTransparent(mOffScreen, 0, kRasterWhite);
}

void tChartHost::DrawLightLabels() {
    const tChartViewState& view = _View();
    if (!mJob || !view.mLabels) return;
    // The entries hold symbol numbers chosen for this set, so it must be selected again before
    // they are drawn.
    mJob->mContext.SelectSymbolSet(kChartLabelSymbolSet);
    const tLightLabelTable& table = *view.mLabels;
    for (int32_t i = 0; i < table.mCount && !_Cancelled(); ++i) {
        const tLightLabel& label = table.mEntries[i];
        mJob->mContext.DrawSymbol(label.mX, label.mY, label.mSymbol, true, false);
    }
}
