// Draws every image of the chart engine's built-in symbol sets 20 and 22 to 27, each placed by
// its hot spot on the centre of its cell (marked by a red cross under the image), one block of
// rows per set, and writes the sheet as a PPM file for review.
// Usage: chart_symbol_sheet <file.ppm>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "charts/engine/raster/SymbolPictures.h"

namespace {

constexpr int kCell = 40;
constexpr int kColumns = 16;
constexpr int kGap = 6;
constexpr uint8_t kSets[] = {20, 27, 22, 23, 25, 24, 26};

struct tRgb {
    uint8_t r, g, b;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <file.ppm>\n", argv[0]);
        return 2;
    }
    int height = 0;
    for (const uint8_t set : kSets) {
        tBuiltInSymbolSet s;
        BuiltInSymbolSetOf(set, &s);
        height += (s.images + kColumns - 1) / kColumns * kCell + kGap;
    }
    const int width = kColumns * kCell;
    std::vector<tRgb> sheet(static_cast<size_t>(width * height), tRgb{120, 120, 140});
    auto put = [&](int x, int y, tRgb c) {
        if (x >= 0 && y >= 0 && x < width && y < height) sheet[y * width + x] = c;
    };
    int top = 0;
    for (const uint8_t set : kSets) {
        tBuiltInSymbolSet s;
        BuiltInSymbolSetOf(set, &s);
        const uint8_t* data = BuiltInSymbolData(set);
        for (int i = 0; i < s.images; ++i) {
            const int left = i % kColumns * kCell, cellTop = top + i / kColumns * kCell;
            for (int y = 1; y < kCell - 1; ++y)
                for (int x = 1; x < kCell - 1; ++x) put(left + x, cellTop + y, {200, 215, 230});
            const int hx = left + kCell / 2, hy = cellTop + kCell / 2 + 8;
            for (int d = -3; d <= 3; ++d) {
                put(hx + d, hy, {230, 40, 40});
                put(hx, hy + d, {230, 40, 40});
            }
            const tSymbolHotSpot hot = BuiltInHotSpot(set, static_cast<uint8_t>(i));
            const uint8_t* image = data + static_cast<size_t>(i) * s.bytesPerImage;
            // Rows are stored bottom up; the hot spot counts from the lower-left corner.
            for (int j = 0; j < s.height; ++j) {
                for (int x = 0; x < s.width; ++x) {
                    const uint8_t byte = image[j * s.bytesPerRow + x / 2];
                    const uint8_t v = x % 2 == 0 ? byte >> 4 : byte & 0xF;
                    if (v == kSymbolKey) continue;
                    const uint8_t g = static_cast<uint8_t>(v * 17);
                    put(hx - hot.dx + x, hy + hot.dy - j, {g, g, g});
                }
            }
        }
        top += (s.images + kColumns - 1) / kColumns * kCell + kGap;
    }
    FILE* out = std::fopen(argv[1], "wb");
    if (out == nullptr) return 1;
    std::fprintf(out, "P6\n%d %d\n255\n", width, height);
    std::fwrite(sheet.data(), sizeof(tRgb), sheet.size(), out);
    return std::fclose(out) == 0 ? 0 : 1;
}
