// A bitmap font of the chart engine as the host fills it: a table of 32-bit glyph offsets
// followed by the glyphs (a width byte, then rows bottom up of 4-bit nibbles, 15 ink, 0 ground).
#pragma once

#include <cstdint>

struct tChartFont {
    char name[20] = {};
    const uint8_t* glyphs = nullptr;
    int32_t width = 0;  // the engine's maximum glyph width
    int32_t height = 0;
    int32_t glyphSize = 0;    // 1 + bytesPerRow x height
    int32_t bytesPerRow = 0;  // rounded up to a multiple of 4
    uint8_t firstCode = 0;
    uint8_t lastCode = 0;
    int32_t textOffset = 0;  // the engine's third metric
};
