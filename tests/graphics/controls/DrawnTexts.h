// Collects the texts that controls draw while it is installed, with where their glyphs fall and
// the clip they were drawn in.
#pragma once

#include <vector>

#include "graphics/text/TextProbe.h"

class tDrawnTexts : public tTextObserver {
public:
    tDrawnTexts() { SetTextObserver(this); }
    ~tDrawnTexts() override { SetTextObserver(nullptr); }
    void PaintBegins(const tTextScope&) override {}
    void TextDrawn(const tDrawnText& text) override { texts.push_back(text); }

    // Whether every line of every text lies wholly inside its clip.
    bool AllWhole() const {
        for (const tDrawnText& text : texts)
            for (const tScreenRect& line : text.lines)
                if (line.left < text.clip.left || line.top < text.clip.top ||
                    line.right > text.clip.right || line.bottom > text.clip.bottom)
                    return false;
        return true;
    }

    std::vector<tDrawnText> texts;
};
