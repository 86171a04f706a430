// The user-visible texts of the window manager's tables, menus and popups: each an array of
// the eleven language variants (TranslatedText from the text catalogue, or NeutralText for a
// text that every language writes the same).
#pragma once

#include <cstdint>

#include "base/text/Languages.h"
#include "base/text/String.h"

inline constexpr int32_t kUiLanguageCount = kLanguageCount;
using tUiText = tTextArray;

// The variant for a language index; a language outside 0..10 reads as English (0). A null
// entry gives an empty text.
tString UiText(const tUiText& text, int32_t language);
