// The texts of quick save that the window base's marking and the Create Waypoint page share,
// and the notice that names the new waypoint.
#pragma once

#include <cstdint>

#include "base/text/SentenceFields.h"
#include "base/text/String.h"
#include "base/text/TextCatalogue.h"
#include "windows/registry/WindowManagerTexts.h"

inline constexpr tUiText kMarkingNoPosition =
    TranslatedText("The current position has not yet been acquired.");
inline constexpr tUiText kMarkingCursorSaved =
    TranslatedText("The cursor position has been saved as {name}.");
inline constexpr tUiText kMarkingCurrentSaved =
    TranslatedText("The current position has been saved as {name}.");
inline constexpr tUiText kMarkingNoticeTitle = TranslatedText("Notice");
inline constexpr tUiText kMarkingErrorTitle = TranslatedText("Error");

// "The cursor position has been saved as <name>." (or the current position).
inline tString QuickSaveNotice(bool fromCursor, const tString& name, int32_t language) {
    return FillSentence(UiText(fromCursor ? kMarkingCursorSaved : kMarkingCurrentSaved, language),
                        {{"name", name}});
}
