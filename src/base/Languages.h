// The unit's eleven user-interface languages: every user-visible text is an array with one
// variant per language (language 7 is Russian, drawn in glyph set 1).
#pragma once

#include <array>
#include <cstdint>

inline constexpr int32_t kLanguageCount = 11;
using tTextArray = std::array<const char*, kLanguageCount>;
