// The user-visible texts of the emulator window, each an array of the eleven language variants
// (only English exists so far; every variant holds it, so translating is a table edit).
#pragma once

#include <array>

using tTextArray = std::array<const char*, 11>;

#define HOST_ALL_LANGUAGES(text) \
    { text, text, text, text, text, text, text, text, text, text, text }

// The language variant the host shows.
constexpr int kHostLanguage = 0;

inline const char* HostText(const tTextArray& text) { return text[kHostLanguage]; }
