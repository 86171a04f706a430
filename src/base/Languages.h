// The unit's eleven user-interface languages: every user-visible text is an array with one
// variant per language (language 7 is Russian, drawn in glyph set 1).
#pragma once

#include <array>
#include <cstdint>

inline constexpr int32_t kLanguageCount = 11;
using tTextArray = std::array<const char*, kLanguageCount>;

// A text given only in English, kept in every language slot so that translating is a table
// edit.
constexpr tTextArray EnglishText(const char* text) {
    return {text, text, text, text, text, text, text, text, text, text, text};
}
