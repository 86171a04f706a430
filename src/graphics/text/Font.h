// Fonts and text measurement: the 34-slot font table (ladders 1-5, 8-13 and 18-23 in which
// slot n - 1 is the next smaller font) and the measuring and fitting entry points.
#pragma once

#include <cstdint>

#include "graphics/engine/GraphicsTypes.h"

class tString;
struct tFont;  // compiled font data: metrics, glyph index tables and glyph arrays

inline constexpr int32_t kFontSlots = 34;

// The font in a slot; null for an empty slot or one outside 0..33.
const tFont* FontAt(int32_t slot);
// The first slot that holds the font, -1 when none does.
int32_t FontSlot(const tFont* font);

// 0, or 1 with {0, 0} for a bad or empty slot. Line breaks (code 10) are counted.
int32_t GraphicsGetTextWidth(int32_t font, const tString& text, tScreenSize* size);
// The whole text's size, where cell first starts ({x, 0}) and the width of cells first..last.
int32_t GraphicsMeasureTextSpan(int32_t font, const tString& text, int16_t first, int16_t last,
                                tScreenSize* size, tScreenPoint* spanStart, tScreenSize* spanWidth);
int32_t GraphicsGetFontMetrics(int32_t font, int16_t* height, int8_t* topMargin, int8_t* capHeight,
                               int8_t* outline);
// Breaks the text at blanks, line feeds and after hyphens so that each line fits the width.
int32_t GraphicsWrapText(int32_t font, const tString& text, int32_t width, tString* out,
                         tScreenSize* size);
// Steps down the font ladder (wrapping when needed) until the text fits the box.
void GraphicsFitText(int32_t font, const tString& text, int16_t maxWidth, int16_t maxHeight,
                     int32_t* outFont, tString* outText, tScreenSize* size);
// Font selection by nominal size: the ladder font of font's ladder whose cap height is the
// nominal size, stepped down until the text is at most maxWidth wide.
void GraphicsSelectFontForWidth(const tString& text, int32_t font, int32_t nominalSize,
                                int32_t maxWidth, int32_t* outFont);
// Font selection by walking down: steps *font down its ladder until the text is at most width
// wide and maxHeight high, or the ladder ends.
void GraphicsSelectFontDownToWidth(const tString& text, int32_t* font, int32_t width,
                                   int32_t maxHeight);
