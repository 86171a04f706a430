// Draws every built-in picture through the symbol sets, as the unit shows them, once per display
// mode (four columns of sections, left to right modes 0 to 3), each on the mode's paper colour,
// and writes the sheet as a BMP file for review. Usage: contact_sheet <file.bmp> [scale]
#include <cstdio>
#include <cstdlib>

#include "graphics/engine/DrawingEngine.h"
#include "graphics/pictures/BuiltinPictures.h"
#include "graphics/raster/BmpWriter.h"
#include "kernel/tasks/KernelLock.h"

namespace {

constexpr int kCell = 52;
constexpr int kColumns = 8;
constexpr int kMapSet = 2;
constexpr int kPaper = 5;

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <file.bmp>\n", argv[0]);
        return 2;
    }
    SetKernelLockActive(true);
    if (StoreUiSymbols() != 0 || StoreMapIcons(kMapSet) != 0) {
        std::fprintf(stderr, "storing the pictures failed\n");
        return 1;
    }
    const int count = BuiltinPictureCount();
    const int rows = (count + kColumns - 1) / kColumns;
    const int sectionWidth = kColumns * kCell + 8;
    const tScreenSize size{static_cast<int16_t>(4 * sectionWidth),
                           static_cast<int16_t>(rows * kCell)};
    tSurfaceHandle sheet;
    if (GraphicsCreateSurface(size, false, kSurfaceOffScreen, &sheet) != 0) return 1;
    tDrawingContext context;
    context.AttachSurface(sheet);
    for (int mode = 0; mode < 4; ++mode) {
        tDisplaySettings settings;
        settings.displayMode = mode;
        Graphics().ApplyDisplaySettings(settings);
        const int left = mode * sectionWidth;
        // Paper behind every picture; a grey gap between sections.
        sheet.Get()->FillStored(0, left, size.h - 1, left + sectionWidth - 1, 6);
        context.SetPaletteColor(kFillRegister, kPaper);
        const tGreyLevel paper = sheet.Get()->State().colors[kFillRegister];
        for (int i = 0; i < count; ++i) {
            const tPictureInfo& info = BuiltinPictureInfo(i);
            const int x = left + 4 + (i % kColumns) * kCell, y = (i / kColumns) * kCell;
            sheet.Get()->FillStored(size.h - (y + kCell - 2), x, size.h - 1 - (y + 1),
                                    x + kCell - 3, paper);
            const int px = x + (kCell - info.width) / 2 - 1;
            const int py = y + (kCell - info.height) / 2;
            if (info.mapIcon >= 0) {
                context.SelectSymbolSet(kMapSet);
                context.DrawSymbol(px, py, info.mapIcon, false, false);
            } else {
                context.SelectSymbolSet(kUiSymbolSet);
                context.DrawSymbol(px, py, info.uiSymbol, false, false);
            }
        }
    }
    const int32_t result = WriteSurfaceBmp(argv[1], *sheet.Get());
    if (result != kBmpOk) std::fprintf(stderr, "writing %s failed: %d\n", argv[1], result);
    return result == kBmpOk ? 0 : 1;
}
