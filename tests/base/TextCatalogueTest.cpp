#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "base/text/TextCatalogue.h"

namespace {

constexpr const char* kLanguageNames[kLanguageCount] = {
    "English", "French", "German", "Spanish", "Italian", "Danish",
    "Swedish", "Russian", "Czech", "Dutch", "Finnish"};

int _Compare(const tCatalogueText& a, const tCatalogueText& b) {
    const int english = std::strcmp(a.variants[0], b.variants[0]);
    return english != 0 ? english : std::strcmp(a.context, b.context);
}

}  // namespace

// The compile-time lookup is a binary search: it finds every text only in a sorted catalogue
// without repeats.
TEST(TextCatalogue, IsSortedWithoutRepeats) {
    for (size_t i = 1; i < kTextCatalogueCount; ++i) {
        EXPECT_LT(_Compare(kTextCatalogue[i - 1], kTextCatalogue[i]), 0)
            << "\"" << kTextCatalogue[i].variants[0] << "\" (" << kTextCatalogue[i].context
            << ")";
    }
}

TEST(TextCatalogue, LooksUpTextsByEnglishAndContext) {
    constexpr tTextArray title = TranslatedText("Units of Measure");
    EXPECT_STREQ(title[0], "Units of Measure");
    for (size_t i = 0; i < kTextCatalogueCount; ++i) {
        if (std::strcmp(kTextCatalogue[i].variants[0], "Units of Measure") == 0 &&
            kTextCatalogue[i].context[0] == 0) {
            EXPECT_EQ(title, kTextCatalogue[i].variants);
        }
    }
}

// Every text has a real translation in every language: neither empty nor the English text,
// unless the translation file marks it as a word that the language writes as English does.
TEST(TextCatalogue, EveryTextIsTranslatedInEveryLanguage) {
    for (int32_t language = 1; language < kLanguageCount; ++language) {
        std::string untranslated;
        int32_t count = 0;
        for (size_t i = 0; i < kTextCatalogueCount; ++i) {
            const tCatalogueText& text = kTextCatalogue[i];
            const char* variant = text.variants[language];
            const bool same = std::strcmp(variant, text.variants[0]) == 0;
            const bool marked = (text.sameAsEnglish >> language) & 1;
            if ((variant[0] == 0 && text.variants[0][0] != 0) || (same && !marked)) {
                if (++count <= 20) untranslated += std::string("\n  \"") + text.variants[0] + "\"";
            }
        }
        EXPECT_EQ(count, 0) << kLanguageNames[language] << " lacks " << count
                            << " translations, among them:" << untranslated;
    }
}

namespace {

// The fields of a sentence, "{name}" each, with their repeats.
std::multiset<std::string> _Fields(const char* text) {
    std::multiset<std::string> fields;
    for (const char* p = std::strchr(text, '{'); p; p = std::strchr(p + 1, '{')) {
        const char* close = std::strchr(p, '}');
        if (!close) break;
        fields.insert(std::string(p, close + 1));
    }
    return fields;
}

}  // namespace

// A message that names a value is one whole sentence with the value's field in it, in every
// language: each translation names the English text's fields, each as often, and no other; so
// no language is left with a piece of a sentence, whatever values fill it.
TEST(TextCatalogue, EverySentenceWithFieldsKeepsItsFieldsInEveryLanguage) {
    int32_t sentences = 0;
    for (size_t i = 0; i < kTextCatalogueCount; ++i) {
        const tCatalogueText& text = kTextCatalogue[i];
        const std::multiset<std::string> fields = _Fields(text.variants[0]);
        if (fields.empty()) continue;
        ++sentences;
        for (int32_t language = 1; language < kLanguageCount; ++language)
            EXPECT_EQ(_Fields(text.variants[language]), fields)
                << kLanguageNames[language] << ": \"" << text.variants[language] << "\"";
    }
    EXPECT_GT(sentences, 0);
}
