// The user-visible texts of the window manager's tables, menus and popups: each an array of
// the eleven language variants. Where only English exists, every entry holds it, so that a
// translation is a table edit.
#pragma once

#include <array>
#include <cstdint>

#include "base/String.h"

inline constexpr int32_t kUiLanguageCount = 11;
using tUiText = std::array<const char*, kUiLanguageCount>;

constexpr tUiText EnglishText(const char* text) {
    return {text, text, text, text, text, text, text, text, text, text, text};
}

// The variant for a language index; a language outside 0..10 reads as English (0). A null
// entry gives an empty text.
tString UiText(const tUiText& text, int32_t language);
