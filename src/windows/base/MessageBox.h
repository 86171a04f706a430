// The unit's one dialog for notices, warnings and questions: a framed child window with a
// title, a word-wrapped text, an optional icon and up to four push buttons, sized to its
// contents and centred. The pressed button's number (1..4, or 0 for EXIT) goes back to the
// parent window. It also watches the keys for the access codes of a hidden page.
#pragma once

#include <cstdint>
#include <memory>

#include "base/text/String.h"
#include "windows/base/MessageBoxLayout.h"
#include "windows/base/Window.h"

class tMessageBox : public tWindow {
public:
    static constexpr tWindowKey kKey{kCategoryPage, 2};

    // Builds the box on its parent; it registers and is pushed on the popup stack. An empty
    // button text means no such button; defaultButton 1..4 takes the focus (0 for none).
    tMessageBox(const tRefPtr<tWindow>& parent, const tString& title, const tString& text,
                int32_t icon, int32_t timeoutMs, uint8_t exitCloses, int16_t defaultButton,
                const tString& button1, const tString& button2, const tString& button3,
                const tString& button4);

    void OnUpKey(bool pressed) override;
    void OnDownKey(bool pressed) override;
    void OnLeftKey(bool pressed) override;
    void OnRightKey(bool pressed) override;
    void OnEnterKey(bool pressed) override;
    void OnExitKey(bool pressed) override;
    void OnPagesKey(bool pressed) override;
    void OnMenuKey(bool pressed) override;
    void OnZoomInKey(bool pressed) override;
    void OnZoomOutKey(bool pressed) override;
    void OnButtonPressed(int16_t slot) override;
    void CreateControls() override;
    void AfterOpen() override;
    void OnClose() override;
    void Paint() override;
    void OnEvent(int32_t event) override;

    // Feeds one key code to the hidden-page sequence of the parent's row.
    void MatchKeySequence(int32_t keyCode);

    const tMessageBoxLayout& Layout() const { return mLayout; }
    int16_t ButtonCount() const { return mButtonCount; }

private:
    std::unique_ptr<tControl> mButtons[tMessageBoxLayout::kMaxButtons];
    tFocusNeighbours mButtonNeighbours[tMessageBoxLayout::kMaxButtons];
    uint8_t mExitCloses = 0;
    tString mText;
    int32_t mIcon = -1;
    tString mButtonTexts[tMessageBoxLayout::kMaxButtons];
    int16_t mButtonNumbers[tMessageBoxLayout::kMaxButtons] = {};
    int16_t mButtonCount = 0;
    int16_t mSequenceRow = -1;
    int16_t mSequencePosition = 0;
    int32_t mTimeout = 0;
    tMessageBoxLayout mLayout;
};

// Constructs the box; the caller keeps no reference.
void ShowMessageBox(const tRefPtr<tWindow>& parent, const tString& title, const tString& text,
                    int32_t icon, int32_t timeoutMs, uint8_t exitCloses, int16_t defaultButton,
                    const tString& button1, const tString& button2 = tString(),
                    const tString& button3 = tString(), const tString& button4 = tString());
