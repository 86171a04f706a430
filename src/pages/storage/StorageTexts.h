// Texts shared by the card pages: the byte-size units and the message box words.
#pragma once

#include "base/text/Languages.h"
#include "base/text/String.h"
#include "base/text/StringFormat.h"
#include "base/text/TextCatalogue.h"
#include "windows/registry/WindowManagerTexts.h"

namespace storagetexts {

inline constexpr tUiText kMegabytes = TranslatedText("MB");
inline constexpr tUiText kKilobytes = TranslatedText("KB");
inline constexpr tUiText kBytes = TranslatedText(" bytes");
inline constexpr tUiText kError = TranslatedText("Error");
inline constexpr tUiText kYes = TranslatedText("Yes");
inline constexpr tUiText kNo = TranslatedText("No");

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
