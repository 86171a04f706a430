// The notice that a card in the reader is not formatted: a small box titled "Error" sized to
// its wrapped text and centred near the middle of the screen. EXIT closes it.
#pragma once

#include <cstdint>

#include "base/text/String.h"
#include "kernel/memory/RefPtr.h"
#include "windows/base/Window.h"
#include "windows/registry/WindowFactory.h"

class tIconNoticePopup : public tWindow {
public:
    static constexpr tWindowKey kKey{kCategoryPage, 20};
    static constexpr int32_t kFont = 11;
    static constexpr int32_t kWrapWidth = 100;

    explicit tIconNoticePopup(const tWindowArgs& args);
    static tRefPtr<tWindow> Make(const tWindowArgs& args);

    void InitControls() override;
    void Paint() override;

    // Sizes the box around the text wrapped to the notice's width.
    void SetNoticeText(const tString& text);
    const tString& Text() const { return mText; }
    int16_t TextX() const { return mTextX; }
    int16_t TextY() const { return mTextY; }

private:
    int16_t mTextX = 0;
    int16_t mTextY = 0;
    tString mText;
};
