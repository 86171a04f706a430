// The drawing state of a surface: what every drawing call on it uses (font, colour registers,
// line pattern and width, clip rectangle, fill pattern, symbol set). It lives in the surface,
// so all drawing contexts on one surface share it.
#pragma once

#include <array>
#include <cstdint>

#include "graphics/engine/GraphicsTypes.h"
#include "graphics/raster/PackedImage.h"
#include "kernel/memory/RefPtr.h"

struct tFont;
struct tSymbolSet;

// Colour registers and their users.
enum tColorRegister : int32_t {
    kPenRegister = 0,             // pixels, lines, outlines
    kTextRegister = 1,            // text
    kTextBackgroundRegister = 2,  // text background; 1 = none
    kTextFaceRegister = 3,        // embossed text face
    kTextShadowRegister = 4,      // embossed text shadow
    kFillRegister = 5,            // filled shapes, uncovered areas of copies and scrolls
    kHaloRegister = 16,           // symbol halo
    kLineGapRegister = 17,        // gaps of patterned lines; 1 = transparent
    kColorRegisterCount = 18,
};

// Polygon fill modes of the drawing state.
enum tFillMode : int32_t {
    kFillWithColor = 0,
    kFillWithPattern = 1,
    kFillNoContour = 2,
};

// The clip rectangle in stored coordinates, inclusive; low above high clips everything.
struct tStoredRect {
    int16_t uLow = 0;
    int16_t vLow = 0;
    int16_t uHigh = -1;
    int16_t vHigh = -1;
};

struct tDrawingState {
    const tFont* font = nullptr;
    uint32_t linePattern = 0;
    uint32_t linePatternTopBit = 0;  // 1 << (period - 1) for short patterns, 0 for long ones
    int32_t linePatternGap = 0;      // pixels of gap after the dash of a long pattern
    int32_t linePatternDash = 0;
    int32_t linePatternPeriod = 0;
    int32_t markCountdown = 0;  // pixels before the first mark of a marked line style
    tStoredRect clip;
    tRefPtr<tPackedImage> fillPattern;
    int32_t fillMode = kFillNoContour;
    std::array<tGreyLevel, kColorRegisterCount> colors{};
    int32_t lineWidth = 0;
    tSymbolSet* symbolSet = nullptr;
};

inline constexpr int32_t kSavedStateSlots = 10;
