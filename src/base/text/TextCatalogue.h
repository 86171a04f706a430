// The catalogue of the unit's translated texts: every user-visible text with its eleven
// language variants, generated from the translation files in assets/translations/.
// TranslatedText("English text") finds a text's variants while compiling, so a text that is
// missing from the catalogue does not compile; a context tells apart texts that are written
// the same in English but translated differently.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/text/Languages.h"

struct tCatalogueText {
    const char* context;     // "" for none
    tTextArray variants;     // 0 is the English text; the catalogue is sorted by it, then context
    uint16_t sameAsEnglish;  // bit per language: a translation that really reads as in English
};

inline constexpr tCatalogueText kTextCatalogue[] = {
#include "base/texts/TextCatalogue.inc"
};
inline constexpr size_t kTextCatalogueCount = sizeof(kTextCatalogue) / sizeof(kTextCatalogue[0]);

// Never defined: a constant evaluation that reaches it fails and names the text it looked for.
void TextIsMissingFromTheCatalogue(const char* english, const char* context);

consteval int32_t _CompareCatalogueBytes(const char* a, const char* b) {
    for (;; ++a, ++b) {
        const auto x = static_cast<unsigned char>(*a);
        const auto y = static_cast<unsigned char>(*b);
        if (x != y) return x < y ? -1 : 1;
        if (x == 0) return 0;
    }
}

consteval tTextArray TranslatedText(const char* english, const char* context = "") {
    size_t low = 0;
    size_t high = kTextCatalogueCount;
    while (low < high) {
        const size_t middle = (low + high) / 2;
        const tCatalogueText& entry = kTextCatalogue[middle];
        int32_t order = _CompareCatalogueBytes(entry.variants[0], english);
        if (order == 0) order = _CompareCatalogueBytes(entry.context, context);
        if (order == 0) return entry.variants;
        if (order < 0) {
            low = middle + 1;
        } else {
            high = middle;
        }
    }
    TextIsMissingFromTheCatalogue(english, context);
    return {};
}
