// The chart engine's own 4-bit raster: the context record, its settings, the font, pattern and
// symbol registries and the drawing primitives. The engine's presentation code draws into the
// off-screen raster; a block copy hands the finished picture to the host's output raster.
// Pixels: eight a 32-bit word, the leftmost in the lowest nibble, row 0 the top buffer row.
// Every operation takes x to the right and y upwards from the bottom row, unless its name says
// it takes a buffer row; the context keeps its current point and clip rectangle in buffer rows.
#pragma once

#include <cstddef>
#include <cstdint>

#include "charts/engine/ChartStatus.h"

struct tChartFont;

// Statuses of the raster operations (0x1000xxxx are notices: callers go on drawing).
inline constexpr tChartStatus kRasterHosted = 0x403;
inline constexpr tChartStatus kRasterFontSlot = 0x404;
inline constexpr tChartStatus kRasterPenWidth = 0x419;
inline constexpr tChartStatus kRasterTextAngle = 0x41d;
inline constexpr tChartStatus kRasterPolygonFull = 0x41e;
inline constexpr tChartStatus kRasterOddIntersections = 0x41f;
inline constexpr tChartStatus kRasterTooManySpans = 0x420;
inline constexpr tChartStatus kRasterTooManyIntersections = 0x421;
inline constexpr tChartStatus kRasterClipped = 0x10000401;
inline constexpr tChartStatus kRasterFillStackFull = 0x10000403;
inline constexpr tChartStatus kRasterXorWithThickPen = 0x10000404;
inline constexpr tChartStatus kRasterThickPenWithXor = 0x10000405;

inline constexpr uint8_t kRasterOpCopy = 0;
inline constexpr uint8_t kRasterOpAnd = 8;
inline constexpr uint8_t kRasterOpOr = 16;
inline constexpr uint8_t kRasterOpXor = 24;

inline constexpr int32_t kRasterFontSlots = 50;
inline constexpr int32_t kRasterPatterns = 17;
inline constexpr int32_t kRasterSymbolSets = 30;

struct tChartRaster {
    uint32_t* pixels = nullptr;  // none for a hosted raster
    int32_t pixelsPerWord = 8;
    int32_t bufferBytes = 0;
    int32_t curX = 0;
    int32_t curRow = 0;
    uint8_t rasterOp = kRasterOpCopy;
    uint8_t color = 15;
    int32_t width = 0;
    int32_t height = 0;
    int32_t wordsPerRow = 0;
    int32_t rows = 0;
    int32_t clipLeft = 0;  // inclusive, in x and buffer rows
    int32_t clipTop = 0;
    int32_t clipRight = 0;
    int32_t clipBottom = 0;
    int32_t fontSlot = 0;
    const tChartFont* font = nullptr;
    uint8_t textDirection = 0;
    uint8_t textScaleX = 1;
    uint8_t textScaleY = 1;
    uint8_t lastGlyphWidth = 0;
    uint8_t symbolSet = 0;
    uint8_t symbolIndex = 0;
    const uint8_t* symbolImage = nullptr;
    uint8_t symbolDirection = 0;
    uint8_t symbolPixelSize = 1;
    uint8_t symbolRowRepeat = 1;
    uint8_t keyColor = 0;
    uint32_t patternOn = 0;
    uint8_t patternIndex = 0;
    uint8_t patternVariant = 0;  // 15 with pattern 0: the wavy line
    const uint8_t* patternBits = nullptr;
    uint8_t patternByte = 0;
    uint8_t patternBit = 0;
    uint8_t patternRepeat = 1;
    uint8_t patternStep = 0;
    uint32_t hosted = 0;  // the host's output surface: drawing into it is refused
    uint32_t transparent = 0;
    int32_t penWidth = 1;
    uint32_t penMode = 0;  // 1: thick pen
    int32_t textAngle = 0;
};

// One entry of the pattern table: bits least significant first.
struct tRasterPattern {
    const uint8_t* bits = nullptr;
    int32_t width = 0;  // in elements
    int32_t height = 0;
    int32_t length = 0;  // in bytes
};

// One symbol set: 4-bit images, the first pixel of a byte in the high nibble, rows bottom up.
struct tRasterSymbolSet {
    const uint8_t* data = nullptr;
    int32_t width = 0;
    int32_t height = 0;
    int32_t bytesPerImage = 0;
    int32_t bytesPerRow = 0;
};

// The record handed to the host when a block copy reaches a hosted raster. The source block runs
// from left to right - 1 and from top to bottom - 1 in buffer rows.
struct tRasterBlock {
    int32_t srcLeft = 0;
    int32_t srcTop = 0;
    int32_t srcRight = 0;
    int32_t srcBottom = 0;
    int32_t dstX = 0;
    int32_t dstRow = 0;
    const uint32_t* srcPixels = nullptr;
    int32_t srcWordsPerRow = 0;
    uint32_t* dstPixels = nullptr;
    int32_t dstWordsPerRow = 0;
    uint8_t dstOp = 0;
};

// The host's hooks: the block-output callback and the hook of a raster that becomes hosted.
using tRasterBlockOutput = void (*)(const tRasterBlock& block);
using tRasterHostedHook = void (*)(tChartRaster& ctx);
void SetRasterBlockOutput(tRasterBlockOutput output);
void SetRasterHostedHook(tRasterHostedHook hook);

// Set-up and settings.
tChartStatus RasterInit(tChartRaster& ctx, int32_t width, int32_t height, uint32_t* pixels);
tChartStatus RasterSetHosted(tChartRaster& ctx);
tChartStatus RasterSetRop(tChartRaster& ctx, uint8_t op);
tChartStatus RasterSetPenMode(tChartRaster& ctx, uint32_t mode);
tChartStatus RasterSetPenWidth(tChartRaster& ctx, int32_t width);
tChartStatus RasterSetColor(tChartRaster& ctx, uint8_t color);
tChartStatus RasterSetFont(tChartRaster& ctx, int32_t slot);
tChartStatus RasterSetPattern(tChartRaster& ctx, uint8_t index);
tChartStatus RasterSetPatternVariant(tChartRaster& ctx, uint8_t variant);
tChartStatus RasterSetPatternOn(tChartRaster& ctx, uint32_t on);
tChartStatus RasterRestartPattern(tChartRaster& ctx);
tChartStatus RasterSetTransparent(tChartRaster& ctx, uint32_t on, uint8_t keyColor);
tChartStatus RasterSetTextAngle(tChartRaster& ctx, int32_t degrees);

// Registries (engine globals). The built-in patterns 1 to 3 and symbol sets 20 and 22 to 27 are
// registered by RegisterBuiltInRasterData at engine start.
tChartStatus RegisterFont(const tChartFont* font, int32_t slot);
tChartStatus RegisterPattern(const uint8_t* bits, uint8_t index, int32_t width, int32_t height,
                             int32_t length);
tChartStatus RegisterSymbolSet(tChartRaster& ctx, const uint8_t* data, uint8_t set, int32_t width,
                               int32_t height, int32_t bytesPerImage);
void RegisterBuiltInRasterData();
const tChartFont* RegisteredFont(int32_t slot);  // nullptr for a slot out of range or empty
const tRasterPattern& RegisteredPattern(uint8_t index);
const tRasterSymbolSet& RegisteredSymbolSet(uint8_t set);
int32_t FontMaxWidth(int32_t slot);
int32_t FontHeight(int32_t slot);
int32_t FontMetric3(int32_t slot);

// Drawing: all refuse a hosted raster with kRasterHosted.
uint8_t RasterGetPixel(const tChartRaster& ctx, int32_t x, int32_t y);  // 255: outside the clip
tChartStatus RasterMoveTo(tChartRaster& ctx, int32_t x, int32_t y);
tChartStatus RasterMoveBy(tChartRaster& ctx, int32_t dx, int32_t dy);
tChartStatus RasterPlot(tChartRaster& ctx, int32_t x, int32_t y);
tChartStatus RasterLineTo(tChartRaster& ctx, int32_t x, int32_t y);
tChartStatus RasterLineBy(tChartRaster& ctx, int32_t dx, int32_t dy);
tChartStatus RasterFloodFill(tChartRaster& ctx, int32_t x, int32_t y);
tChartStatus RasterSafeFill(tChartRaster& ctx, int32_t x, int32_t y);
// Copies the block whose lower-left pixel is (x, y) to the block whose lower-left pixel is
// (dx, dy) in dst; to a hosted dst through the block-output callback.
tChartStatus RasterBlit(const tChartRaster& src, int32_t x, int32_t y, int32_t w, int32_t h,
                        tChartRaster& dst, int32_t dx, int32_t dy);

// Primitives shared by the engine's drawing files, in buffer rows.
namespace raster {
bool InClip(const tChartRaster& ctx, int32_t x, int32_t row);
void WritePixel(tChartRaster& ctx, int32_t x, int32_t row, uint8_t color);
uint8_t ReadPixelRow(const tChartRaster& ctx, int32_t x, int32_t row);  // 255 outside the clip
// Plots the pen (a square with the thick pen) in the current colour; false when outside the clip.
bool PlotPen(tChartRaster& ctx, int32_t x, int32_t row);
// The nibbles of the pixels first..last (0 to 7) of a word.
uint32_t NibbleMask(int32_t first, int32_t last);
// Combines the value's nibbles of the mask into the word with the raster op (other ops: none).
void CombineWord(uint32_t& word, uint32_t value, uint32_t mask, uint8_t op);
// Writes the colour with the raster op over left..right of a row (inside the raster), a word
// at a time.
void WriteRowSpan(tChartRaster& ctx, int32_t left, int32_t right, int32_t row, uint8_t color);
// Steps the pattern and says whether the next pixel is drawn.
bool PatternAllows(tChartRaster& ctx);
tChartStatus LineRows(tChartRaster& ctx, int32_t x0, int32_t row0, int32_t x1, int32_t row1);
}  // namespace raster

// Symbol images: image index of the current (or given) set at the current point, in the
// symbol direction, pixel size and row repeat; transparent skips the key colour.
tChartStatus RasterDrawSymbol(tChartRaster& ctx, uint8_t index);
tChartStatus RasterDrawSymbolOfSet(tChartRaster& ctx, uint8_t set, uint8_t index);
// Makes a registered symbol set current at its first image; an empty slot changes nothing.
tChartStatus RasterSelectSymbolSet(tChartRaster& ctx, uint8_t set);

// Draws a zero-ended byte string at the current point with the current font, colour and text
// settings, advancing the current point. A code outside the font's first..last is skipped.
tChartStatus RasterDrawText(tChartRaster& ctx, const char* text);
