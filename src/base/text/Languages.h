// The unit's eleven user-interface languages: every user-visible text is an array with one
// variant per language (language 7 is Russian, drawn in glyph set 1). Translated texts come
// from the text catalogue (base/TextCatalogue.h).
#pragma once

#include <array>
#include <cstdint>

inline constexpr int32_t kLanguageCount = 11;
using tTextArray = std::array<const char*, kLanguageCount>;

// A text that every language writes the same way: a name (GPS, WAAS, NMEA), a unit symbol or
// a number format. It keeps the one text in every language slot.
constexpr tTextArray NeutralText(const char* text) {
    return {text, text, text, text, text, text, text, text, text, text, text};
}
