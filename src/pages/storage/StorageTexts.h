// Texts shared by the card pages: the byte-size units and the message box words.
#pragma once

#include "base/Languages.h"
#include "base/String.h"
#include "base/StringFormat.h"
#include "windows/registry/WindowManagerTexts.h"

namespace storagetexts {

inline constexpr tUiText kMegabytes = EnglishText("MB");
inline constexpr tUiText kKilobytes = EnglishText("KB");
inline constexpr tUiText kBytes = EnglishText(" bytes");
inline constexpr tUiText kError = EnglishText("Error");
inline constexpr tUiText kYes = EnglishText("Yes");
inline constexpr tUiText kNo = EnglishText("No");

inline constexpr int32_t kErrorIcon = 71;
inline constexpr int32_t kQuestionIcon = 72;
inline constexpr int16_t kAnswerYes = 1;

// The size with the unit texts of the language.
inline tString ByteSize(int64_t size, int32_t language) {
    tString text;
    FormatByteSize(&text, size, UiText(kMegabytes, language), UiText(kKilobytes, language),
                   UiText(kBytes, language));
    return text;
}

}  // namespace storagetexts
