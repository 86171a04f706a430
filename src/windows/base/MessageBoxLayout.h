// The geometry of a message box: the font of its text and buttons, the word-wrapped text, the
// button size and row, and the framed window centred on the 180 x 240 screen. Computed when
// the box builds its controls; every rectangle lies on the screen.
#pragma once

#include <cstdint>

#include "base/text/String.h"
#include "graphics/engine/GraphicsTypes.h"

struct tMessageBoxLayout {
    static constexpr int16_t kMaxButtons = 4;
    static constexpr int32_t kFirstFont = 10;
    static constexpr int32_t kTitleFont = 9;

    int32_t font = kFirstFont;
    bool noIcon = true;
    tString text;  // the wrapped text
    int16_t textHeight = 0;
    int16_t buttonWidth = 0;
    int16_t buttonHeight = 0;
    int16_t buttonCount = 0;
    int16_t rowWidth = 0;
    tScreenRect window;
    tScreenRect buttons[kMaxButtons];
    // Where the text is drawn (text flags 2: the block centred on y).
    tScreenPoint textAt;
};

// buttonTexts holds the shown buttons' texts in order (count 0..4); icon is false for none.
tMessageBoxLayout LayOutMessageBox(const tString& title, const tString& text, bool icon,
                                   const tString* buttonTexts, int16_t count);
