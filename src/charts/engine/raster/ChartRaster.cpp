// The raster context's set-up, settings, registries and pixel writing.
#include "charts/engine/raster/ChartRaster.h"

#include <array>

#include "charts/engine/raster/ChartFont.h"
#include "charts/engine/raster/SymbolPictures.h"

namespace {

// Engine registries, filled at engine start and by the host before drawing.
const tChartFont* gFonts[kRasterFontSlots] = {};
// These tables are shared by all raster contexts and hold the callers' pointers, not copies, so
// registered data must outlive its use.
tRasterPattern gPatterns[kRasterPatterns] = {};
tRasterSymbolSet gSymbolSets[kRasterSymbolSets] = {};
tRasterBlockOutput gBlockOutput = nullptr;
tRasterHostedHook gHostedHook = nullptr;

// The three built-in area patterns, drawn here at their registered sizes: a diagonal hatch
// (16 x 16), a sparse dot grid (16 x 20) and a wide diagonal cross-hatch (105 x 105, rows of
// 14 bytes since 105 is not a multiple of 8).
constexpr int32_t RowBytes(int32_t width) { return width % 8 == 0 ? width / 8 : width / 8 + 1; }

template <int32_t W, int32_t H, typename F>
constexpr std::array<uint8_t, RowBytes(W) * H> MakePattern(F ink) {
    // Pixels are packed lowest bit first. At width 105 a row takes 14 bytes, pixel 104 is bit 0 of
    // byte 13, and the seven bits after it stay 0.
    std::array<uint8_t, RowBytes(W) * H> bits{};
    for (int32_t y = 0; y < H; ++y) {
        for (int32_t x = 0; x < W; ++x) {
            if (ink(x, y)) bits[y * RowBytes(W) + x / 8] |= static_cast<uint8_t>(1u << (x % 8));
        }
    }
    return bits;
}

// The period 8 divides the tile size 16, so the diagonals continue unbroken into the next tile.
constexpr auto kHatch = MakePattern<16, 16>([](int32_t x, int32_t y) { return (x + y) % 8 == 0; });
constexpr auto kDots =
    MakePattern<16, 20>([](int32_t x, int32_t y) { return x % 8 == 0 && y % 10 == 0; });
// 105 is a multiple of 15, so adding it keeps the difference positive without moving the lines,
// and both sets of diagonals join across tiles.
constexpr auto kCrossHatch = MakePattern<105, 105>(
    [](int32_t x, int32_t y) { return (x + y) % 15 == 0 || (x - y + 105) % 15 == 0; });
// RegisterBuiltInRasterData passes these same sizes as literal lengths; a changed tile size must
// be changed there too.
static_assert(kHatch.size() == 32 && kDots.size() == 40 && kCrossHatch.size() == 1470);

// The built-in symbol sets: their pictures and sizes.
constexpr uint8_t kBuiltInSets[] = {20, 22, 23, 24, 25, 26, 27};

}  // namespace

void SetRasterBlockOutput(tRasterBlockOutput output) { gBlockOutput = output; }
void SetRasterHostedHook(tRasterHostedHook hook) { gHostedHook = hook; }
tRasterBlockOutput RasterBlockOutput() { return gBlockOutput; }

// Drops all earlier settings and borrows the pixel buffer without clearing it. A word holds eight
// 4-bit pixels, so a width of 100 takes 13 words a row, and the buffer must hold height x
// wordsPerRow words. The clip bounds are inclusive, hence the - 1.
tChartStatus RasterInit(tChartRaster& ctx, int32_t width, int32_t height, uint32_t* pixels) {
    ctx = tChartRaster{};
    ctx.pixels = pixels;
    ctx.width = width;
    ctx.height = height;
    ctx.rows = height;
    ctx.wordsPerRow = (width + 7) / 8;
    ctx.bufferBytes = height * ctx.wordsPerRow * 4;
    ctx.clipRight = width - 1;
    ctx.clipBottom = height - 1;
    return kChartSuccess;
}

// The hook runs before the flag is set, so it still sees the context's previous hosted value.
// Afterwards polygon drawing is refused and ReadPixelRow answers 255.
tChartStatus RasterSetHosted(tChartRaster& ctx) {
    if (gHostedHook != nullptr) gHostedHook(ctx);
    ctx.hosted = 1;
    return kChartSuccess;
}

// The operation is stored even when the conflict code is returned. The thick pen stamps
// overlapping squares, and under xor a pixel written twice returns to its old value.
tChartStatus RasterSetRop(tChartRaster& ctx, uint8_t op) {
    ctx.rasterOp = op;
    return op == kRasterOpXor && ctx.penMode == 1 ? kRasterXorWithThickPen : kChartSuccess;
}

// The same conflict as in RasterSetRop, met from the other side and with its own code; here too
// the mode is already stored.
tChartStatus RasterSetPenMode(tChartRaster& ctx, uint32_t mode) {
    ctx.penMode = mode;
    return mode == 1 && ctx.rasterOp == kRasterOpXor ? kRasterThickPenWithXor : kChartSuccess;
}

tChartStatus RasterSetPenWidth(tChartRaster& ctx, int32_t width) {
    if (width < 1) return kRasterPenWidth;
    ctx.penWidth = width;
    return kChartSuccess;
}

tChartStatus RasterSetColor(tChartRaster& ctx, uint8_t color) {
    ctx.color = color;
    return kChartSuccess;
}

// Copies the pointer registered at this moment: a later RegisterFont on the slot does not reach
// the context until the font is set again. An empty slot succeeds and leaves a null font.
tChartStatus RasterSetFont(tChartRaster& ctx, int32_t slot) {
    if (slot < 0 || slot >= kRasterFontSlots) return kRasterFontSlot;
    ctx.fontSlot = slot;
    ctx.font = gFonts[slot];
    return kChartSuccess;
}

// Choosing a pattern also drops the variant and starts the bit walk over, since a position kept
// from a longer pattern could lie past the end of this one.
tChartStatus RasterSetPattern(tChartRaster& ctx, uint8_t index) {
    ctx.patternIndex = index;
    ctx.patternVariant = 0;
    ctx.patternBits = RegisteredPattern(index).bits;
    ctx.patternByte = ctx.patternBit = ctx.patternStep = 0;
    ctx.patternRepeat = 1;
    return kChartSuccess;
}

// Variants lie one after another, each entry.length bytes long. With a length of 1, variants 0 to
// 5 pass the limit; with 32, only variant 0 does. Past it patternBits keeps its last value, though
// the variant number is stored and the walk restarts.
tChartStatus RasterSetPatternVariant(tChartRaster& ctx, uint8_t variant) {
    const tRasterPattern& entry = RegisteredPattern(ctx.patternIndex);
    ctx.patternVariant = variant;
    // The variants of the dash table are one byte each; a variant past them keeps the start.
    if (variant * entry.length < 6) ctx.patternBits = entry.bits + variant * entry.length;
    ctx.patternByte = ctx.patternBit = ctx.patternStep = 0;
    ctx.patternRepeat = 1;
    return kChartSuccess;
}

tChartStatus RasterSetPatternOn(tChartRaster& ctx, uint32_t on) {
    ctx.patternOn = on;
    ctx.patternByte = ctx.patternBit = ctx.patternStep = 0;
    return kChartSuccess;
}

// Only the position is reset; the pattern, its variant and the repeat count stay.
tChartStatus RasterRestartPattern(tChartRaster& ctx) {
    ctx.patternByte = ctx.patternBit = ctx.patternStep = 0;
    return kChartSuccess;
}

tChartStatus RasterSetTransparent(tChartRaster& ctx, uint32_t on, uint8_t keyColor) {
    ctx.transparent = on;
    ctx.keyColor = keyColor;
    return kChartSuccess;
}

tChartStatus RasterSetTextAngle(tChartRaster& ctx, int32_t degrees) {
    if (degrees < 0 || degrees > 359) return kRasterTextAngle;
    ctx.textAngle = degrees;
    return kChartSuccess;
}

// Contexts that already selected this slot keep the old font pointer. Registering null empties the
// slot.
tChartStatus RegisterFont(const tChartFont* font, int32_t slot) {
    if (slot < 0 || slot >= kRasterFontSlots) return kRasterFontSlot;
    gFonts[slot] = font;
    return kChartSuccess;
}

// An index past the table is ignored yet reported as success. PatternAllows wraps its byte
// position at length, so length must not exceed the bytes behind bits.
tChartStatus RegisterPattern(const uint8_t* bits, uint8_t index, int32_t width, int32_t height,
                             int32_t length) {
    if (index >= kRasterPatterns) return kChartSuccess;
    gPatterns[index] = {bits, width, height, length};
    return kChartSuccess;
}

// Besides filling the registry this selects the set in the context and resets its symbol settings,
// with symbolImage one image past the start of data. A set number past the table changes neither.
tChartStatus RegisterSymbolSet(tChartRaster& ctx, const uint8_t* data, uint8_t set, int32_t width,
                               int32_t height, int32_t bytesPerImage) {
    if (set >= kRasterSymbolSets) return kChartSuccess;
    // The bytes per row are derived: 32 bytes an image at height 16 give 2. A height of 0 would
    // divide by zero, so it gives 0 rows' bytes instead.
    gSymbolSets[set] = {data, width, height, bytesPerImage,
                        height > 0 ? bytesPerImage / height : 0};
    ctx.symbolSet = set;
    ctx.symbolIndex = 0;
    ctx.symbolImage = data != nullptr ? data + bytesPerImage : nullptr;
    ctx.symbolPixelSize = ctx.symbolRowRepeat = 1;
    ctx.symbolDirection = 0;
    return kChartSuccess;
}

// Writes the symbol sets straight into the registry, because RegisterSymbolSet would need a
// context and change its selection. Pattern lengths are whole tiles in bytes.
void RegisterBuiltInRasterData() {
    RegisterPattern(kHatch.data(), 1, 16, 16, 32);
    RegisterPattern(kDots.data(), 2, 16, 20, 40);
    RegisterPattern(kCrossHatch.data(), 3, 105, 105, 1470);
    for (const uint8_t set : kBuiltInSets) {
        tBuiltInSymbolSet s;
        if (!BuiltInSymbolSetOf(set, &s)) continue;
        gSymbolSets[set] = {BuiltInSymbolData(set), s.width, s.height, s.bytesPerImage,
                            s.bytesPerRow};
    }
}

const tChartFont* RegisteredFont(int32_t slot) {
    return slot >= 0 && slot < kRasterFontSlots ? gFonts[slot] : nullptr;
}

// An index past the table gets a shared empty entry, so callers can read the fields without a
// check.
const tRasterPattern& RegisteredPattern(uint8_t index) {
    static const tRasterPattern kNone{};
    return index < kRasterPatterns ? gPatterns[index] : kNone;
}

const tRasterSymbolSet& RegisteredSymbolSet(uint8_t set) {
    static const tRasterSymbolSet kNone{};
    return set < kRasterSymbolSets ? gSymbolSets[set] : kNone;
}

// An empty or invalid slot measures 0 here and in the two functions below.
int32_t FontMaxWidth(int32_t slot) {
    const tChartFont* font = RegisteredFont(slot);
    return font != nullptr ? font->width : 0;
}

int32_t FontHeight(int32_t slot) {
    const tChartFont* font = RegisteredFont(slot);
    return font != nullptr ? font->height : 0;
}

int32_t FontMetric3(int32_t slot) {
    const tChartFont* font = RegisteredFont(slot);
    return font != nullptr ? font->textOffset : 0;
}

namespace raster {

bool InClip(const tChartRaster& ctx, int32_t x, int32_t row) {
    return x >= ctx.clipLeft && x <= ctx.clipRight && row >= ctx.clipTop && row <= ctx.clipBottom;
}

// The clip test is the only bounds check, so the clip rectangle must stay inside the buffer. Pixel
// x = 10 is in word 1 at shift 8. An unknown operation leaves the pixel as it was.
void WritePixel(tChartRaster& ctx, int32_t x, int32_t row, uint8_t color) {
    if (ctx.pixels == nullptr || !InClip(ctx, x, row)) return;
    uint32_t& word = ctx.pixels[row * ctx.wordsPerRow + x / 8];
    const int32_t shift = 4 * (x % 8);
    const uint32_t old = (word >> shift) & 0xF;
    const uint32_t c = color & 0xFu;
    uint32_t value;
    switch (ctx.rasterOp) {
        case kRasterOpCopy:
            value = c;
            break;
        case kRasterOpAnd:
            value = old & c;
            break;
        case kRasterOpOr:
            value = old | c;
            break;
        case kRasterOpXor:
            value = old ^ c;
            break;
        default:
            return;
    }
    word = (word & ~(0xFu << shift)) | (value << shift);
}

// 255 cannot be mistaken for a colour, since a stored pixel is 0 to 15.
uint8_t ReadPixelRow(const tChartRaster& ctx, int32_t x, int32_t row) {
    if (ctx.hosted != 0 || ctx.pixels == nullptr || !InClip(ctx, x, row)) return 255;
    return static_cast<uint8_t>((ctx.pixels[row * ctx.wordsPerRow + x / 8] >> (4 * (x % 8))) & 0xF);
}

uint32_t NibbleMask(int32_t first, int32_t last) {
    // Last = 7 is taken apart because a 32-bit shift by 32 is undefined. NibbleMask(2, 4) is
    // 0xFFFFF without 0xFF, that is 0xFFF00.
    const uint32_t upTo = last >= 7 ? 0xFFFFFFFFu : (1u << (4 * (last + 1))) - 1;
    return upTo & ~((1u << (4 * first)) - 1);
}

void CombineWord(uint32_t& word, uint32_t value, uint32_t mask, uint8_t op) {
    switch (op) {
        case kRasterOpCopy:
            word = (word & ~mask) | (value & mask);
            break;
        case kRasterOpAnd:
            // Setting the bits outside the mask to 1 makes the AND leave them alone.
            word &= value | ~mask;
            break;
        case kRasterOpOr:
            word |= value & mask;
            break;
        case kRasterOpXor:
            word ^= value & mask;
            break;
        default:
            break;
    }
}

// Nothing is clipped here: the caller must pass a row and ends inside the buffer. Colour 5 becomes
// 0x55555555, so whole words are combined at once. A span from 5 to 18 touches nibbles 5 to 7 of
// word 0, all of word 1 and 0 to 2 of word 2.
void WriteRowSpan(tChartRaster& ctx, int32_t left, int32_t right, int32_t row, uint8_t color) {
    if (ctx.pixels == nullptr || left > right) return;
    const uint32_t value = (color & 0xFu) * 0x11111111u;
    uint32_t* words = ctx.pixels + static_cast<size_t>(row) * ctx.wordsPerRow;
    for (int32_t w = left / 8; w <= right / 8; ++w)
        CombineWord(words[w], value,
                    NibbleMask(w == left / 8 ? left % 8 : 0, w == right / 8 ? right % 8 : 7),
                    ctx.rasterOp);
}

// A thick pen of width w stamps a square of 2w - 1 pixels a side, so width 3 gives 5 x 5. Each
// pixel is clipped by itself, so part of the square may appear although the result, which follows
// the centre alone, is false.
bool PlotPen(tChartRaster& ctx, int32_t x, int32_t row) {
    if (ctx.penMode == 1 && ctx.penWidth > 1) {
        const int32_t r = ctx.penWidth - 1;
        for (int32_t yy = row - r; yy <= row + r; ++yy) {
            for (int32_t xx = x - r; xx <= x + r; ++xx) WritePixel(ctx, xx, yy, ctx.color);
        }
        return InClip(ctx, x, row);
    }
    if (!InClip(ctx, x, row)) return false;
    WritePixel(ctx, x, row, ctx.color);
    return true;
}

// Each call with the pattern on moves the walk, so call it exactly once per pixel step. It
// advances before it reads: after a restart with repeat 1 the first bit tested is bit 1, and bit 0
// comes round after the last byte. With no pattern bits nothing is allowed.
bool PatternAllows(tChartRaster& ctx) {
    if (ctx.patternOn == 0) return true;
    if (ctx.patternBits == nullptr) return false;
    // A repeat of 0 counts as 1, as the modulo below would otherwise divide by zero.
    const uint8_t repeat = ctx.patternRepeat == 0 ? 1 : ctx.patternRepeat;
    ctx.patternStep = static_cast<uint8_t>((ctx.patternStep + 1) % repeat);
    if (ctx.patternStep == 0) {
        ctx.patternBit = static_cast<uint8_t>((ctx.patternBit + 1) % 8);
        if (ctx.patternBit == 0) {
            ++ctx.patternByte;
            // The length comes from the registry at each wrap, not from the context, so
            // registering the index again changes a walk in progress. A length of 1 repeats every
            // 8 bits.
            const int32_t length = RegisteredPattern(ctx.patternIndex).length;
            if (ctx.patternByte >= length) ctx.patternByte = 0;
        }
    }
    return (ctx.patternBits[ctx.patternByte] >> ctx.patternBit) & 1;
}

}  // namespace raster
