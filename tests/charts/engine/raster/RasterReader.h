// Test-only reader of a chart raster's pixels, written from its pixel format: eight 4-bit pixels
// a 32-bit word, the leftmost in the lowest nibble, row 0 the top buffer row, y counted upwards.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "charts/engine/raster/ChartRaster.h"

struct tTestRaster {
    tTestRaster(int32_t width, int32_t height)
        : words(static_cast<size_t>((width + 7) / 8) * height, 0) {
        RasterInit(ctx, width, height, words.data());
    }

    // The pixel at (x, y) with y counted from the bottom row.
    uint8_t At(int32_t x, int32_t y) const {
        const int32_t row = ctx.height - 1 - y;
        const uint32_t word = words[static_cast<size_t>(row) * ((ctx.width + 7) / 8) + x / 8];
        return static_cast<uint8_t>((word >> (4 * (x % 8))) & 0xF);
    }

    // The raster as text, top row first: '.' for 0, a hex digit otherwise.
    std::string Picture() const {
        std::string text;
        for (int32_t y = ctx.height - 1; y >= 0; --y) {
            for (int32_t x = 0; x < ctx.width; ++x) {
                const uint8_t v = At(x, y);
                text += v == 0 ? '.' : "0123456789ABCDEF"[v];
            }
            text += '\n';
        }
        return text;
    }

    int32_t CountInk() const {
        int32_t count = 0;
        for (int32_t y = 0; y < ctx.height; ++y) {
            for (int32_t x = 0; x < ctx.width; ++x) count += At(x, y) != 0;
        }
        return count;
    }

    std::vector<uint32_t> words;
    tChartRaster ctx;
};

// Joins golden rows written one string a row.
inline std::string Golden(std::initializer_list<const char*> rows) {
    std::string text;
    for (const char* row : rows) text += std::string(row) + "\n";
    return text;
}
