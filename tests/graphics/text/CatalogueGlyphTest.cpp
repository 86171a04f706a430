#include <gtest/gtest.h>

#include <string>

#include "base/text/String.h"
#include "base/text/TextCatalogue.h"
#include "graphics/text/Font.h"
#include "graphics/text/FontData.h"
#include "graphics/text/FontMetrics.h"

namespace {

// The font slots that draw the user interface's texts (the restricted figure fonts 30 to 32
// draw numbers only).
constexpr int32_t kTextFonts[] = {1, 2, 3, 4, 5, 8, 9, 10, 11, 12, 13, 18, 19, 20, 21, 22, 23, 33};

}  // namespace

// Every variant of every translated text becomes cells that every text font can draw: no cell
// falls on a missing glyph or a glyph set the fonts lack.
TEST(CatalogueGlyphs, EveryTranslatedTextHasItsGlyphsInEveryTextFont) {
    for (const int32_t slot : kTextFonts) {
        const tFont* font = FontAt(slot);
        if (!font) continue;
        int32_t missing = 0;
        std::string examples;
        for (size_t i = 0; i < kTextCatalogueCount; ++i) {
            for (int32_t language = 0; language < kLanguageCount; ++language) {
                const tString text(kTextCatalogue[i].variants[language]);
                for (int32_t c = 0; c < text.Length(); ++c) {
                    const uint16_t cell = text.At(c);
                    if ((cell >> 8) == kLineBreakCode && (cell & 0xFF) == 0) continue;
                    if (DrawnGlyph(*font, cell)) continue;
                    if (++missing <= 10) {
                        examples += "\n  language " + std::to_string(language) + " \"" +
                                    kTextCatalogue[i].variants[0] + "\" cell " + std::to_string(c);
                    }
                }
            }
        }
        EXPECT_EQ(missing, 0) << "font " << slot << " lacks " << missing << " glyphs:" << examples;
    }
}
