#include "windows/base/MessageBox.h"

#include "base/servers/KeyServer.h"
#include "graphics/controls/ButtonControl.h"
#include "windows/base/MessageBoxTimerLink.h"
#include "windows/groups/GroupManagerClient.h"

namespace {

constexpr int32_t kEnd = -1;

struct tKeySequenceRow {
    int32_t parentWindowId;
    const int32_t* codes;  // ended by kEnd
    int32_t windowId;      // the page to open, -1 for none
};

// The access codes of the hidden pages.
constexpr int32_t kLongSequence[] = {kKeyUp,     kKeyUp,      kKeyDown,  kKeyDown,   kKeyLeft,
                                     kKeyRight,  kKeyLeft,    kKeyRight, kKeyZoomIn, kKeyZoomOut,
                                     kKeyZoomIn, kKeyZoomOut, kKeyPages, kKeyEnter,  kEnd};
constexpr int32_t kShortSequence[] = {kKeyMenu, kKeyPages, kKeyMenu, kKeyPages, kKeyEnter, kEnd};
static_assert(std::size(kLongSequence) == 15 && std::size(kShortSequence) == 6);

// clang-format off
// parent id  codes           opens
constexpr tKeySequenceRow kMessageBoxKeySequences[] = {
    {2036,      kLongSequence,  -1},
    {1,         kLongSequence,  6},     // the system information page
    {1001,      kShortSequence, 1014},  // the factory builds nothing for it
};
// clang-format on

constexpr int16_t kIconTop = 18;

const int32_t kTimeoutEvents[] = {kEventOpen};

}  // namespace

tMessageBox::tMessageBox(const tRefPtr<tWindow>& parent, const tString& title, const tString& text,
                         int32_t icon, int32_t timeoutMs, uint8_t exitCloses, int16_t defaultButton,
                         const tString& button1, const tString& button2, const tString& button3,
                         const tString& button4)
    : tWindow(parent, kKey, tWindowRect{0, 0, 1, 1}, 0),
      mExitCloses(exitCloses),
      mText(text),
      mIcon(icon),
      mTimeout(timeoutMs) {
    if (mTimeout != 0) {
        mEventList = kTimeoutEvents;
        mEventCount = 1;
    }
    mTitle = title;
    if (parent) {
        for (int16_t row = 0; row < static_cast<int16_t>(std::size(kMessageBoxKeySequences));
             ++row) {
            if (kMessageBoxKeySequences[row].parentWindowId == parent->mKey.mWindowId) {
                mSequenceRow = row;
                break;
            }
        }
    }
    const tString* texts[] = {&button1, &button2, &button3, &button4};
    for (int16_t number = 1; number <= tMessageBoxLayout::kMaxButtons; ++number) {
        if (texts[number - 1]->IsEmpty()) continue;
        if (number == defaultButton) mFocus = mButtonCount;
        mButtonTexts[mButtonCount] = *texts[number - 1];
        mButtonNumbers[mButtonCount] = number;
        ++mButtonCount;
    }
}

void ShowMessageBox(const tRefPtr<tWindow>& parent, const tString& title, const tString& text,
                    int32_t icon, int32_t timeoutMs, uint8_t exitCloses, int16_t defaultButton,
                    const tString& button1, const tString& button2, const tString& button3,
                    const tString& button4) {
    MakeRef<tMessageBox>(parent, title, text, icon, timeoutMs, exitCloses, defaultButton, button1,
                         button2, button3, button4);
}

void tMessageBox::CreateControls() {
    mLayout = LayOutMessageBox(mTitle, mText, mIcon != -1, mButtonTexts, mButtonCount);
    mText = mLayout.text;
    mX = mLayout.window.left;
    mY = mLayout.window.top;
    mRight = mLayout.window.right;
    mBottom = mLayout.window.bottom;
    mW = static_cast<int16_t>(mRight - mX + 1);
    mH = static_cast<int16_t>(mBottom - mY + 1);
    if (mButtonCount == 0) return;
    mControls = mButtons;
    mNeighbours = mButtonNeighbours;
    mControlCount = mButtonCount;
    for (int16_t i = 0; i < mButtonCount; ++i) {
        const tScreenRect& r = mLayout.buttons[i];
        mButtons[i] = std::make_unique<tButtonControl>(
            tScreenPoint{r.left, r.top}, tScreenSize{mLayout.buttonWidth, mLayout.buttonHeight},
            mContext);
        mButtons[i]->SetFont(mLayout.font);
        mButtons[i]->SetText(mButtonTexts[i]);
        mButtons[i]->mInteractive = true;
        SetFocusNeighbours(i, i, i, i > 0 ? i - 1 : i, i + 1 < mButtonCount ? i + 1 : i);
    }
}

void tMessageBox::Paint() {
    tWindow::Paint();
    mContext.SetClipRect({mX, mY, mRight, mBottom});
    mContext.SelectFont(mLayout.font);
    const int32_t band = mButtonCount > 0 ? mLayout.buttonHeight + 4 : 0;
    int32_t textX = mX + 6;
    if (!mLayout.noIcon) {
        mContext.DrawSymbol(mX + 6, mY + kIconTop, mIcon, false, false);
        textX = mX + 43;
    }
    mContext.DrawText(textX, mY + (mH - band - 12) / 2 + 12, mText, kTextBlockCentreY, 0);
}

void tMessageBox::OnButtonPressed(int16_t slot) {
    if (slot < 0 || slot >= mButtonCount) return;
    Close();
    if (Parent()) Parent()->DeliverMessageBoxAnswer(mButtonNumbers[slot]);
}

void tMessageBox::OnExitKey(bool pressed) {
    if (pressed) return;
    MatchKeySequence(kKeyExit);
    if (!mExitCloses) {
        Beep();
        return;
    }
    Close();
    if (mButtonCount > 0 && Parent()) Parent()->DeliverMessageBoxAnswer(0);
}

void tMessageBox::AfterOpen() {
    if (mTimeout != 0) MessageBoxTimerLink().RequestEventZero(mTimeout);
    tWindow::AfterOpen();
}

void tMessageBox::OnClose() {
    MessageBoxTimerLink().CancelEventZero();
    tWindow::OnClose();
}

// The broadcast event 0 of the time-out: close without an answer.
void tMessageBox::OnEvent(int32_t) { Close(); }

void tMessageBox::MatchKeySequence(int32_t keyCode) {
    if (mSequenceRow < 0) return;
    const tKeySequenceRow& row = kMessageBoxKeySequences[mSequenceRow];
    if (row.codes[mSequencePosition] != keyCode) {
        mSequencePosition = 0;
        return;
    }
    ++mSequencePosition;
    if (row.codes[mSequencePosition] != kEnd) return;
    mSequencePosition = 0;
    if (row.windowId >= 0)
        tGroupManagerClient(mOwner).PostOpenWindow({kCategoryPage, row.windowId});
}

// Presses feed the hidden-page sequence before the key's usual behaviour.
void tMessageBox::OnUpKey(bool pressed) {
    if (pressed) MatchKeySequence(kKeyUp);
    tWindow::OnUpKey(pressed);
}

void tMessageBox::OnDownKey(bool pressed) {
    if (pressed) MatchKeySequence(kKeyDown);
    tWindow::OnDownKey(pressed);
}

void tMessageBox::OnLeftKey(bool pressed) {
    if (pressed) MatchKeySequence(kKeyLeft);
    tWindow::OnLeftKey(pressed);
}

void tMessageBox::OnRightKey(bool pressed) {
    if (pressed) MatchKeySequence(kKeyRight);
    tWindow::OnRightKey(pressed);
}

void tMessageBox::OnEnterKey(bool pressed) {
    if (pressed) MatchKeySequence(kKeyEnter);
    tWindow::OnEnterKey(pressed);
}

void tMessageBox::OnPagesKey(bool pressed) {
    if (pressed) MatchKeySequence(kKeyPages);
    tWindow::OnPagesKey(pressed);
}

void tMessageBox::OnMenuKey(bool pressed) {
    if (pressed) MatchKeySequence(kKeyMenu);
    tWindow::OnMenuKey(pressed);
}

void tMessageBox::OnZoomInKey(bool pressed) {
    if (pressed) MatchKeySequence(kKeyZoomIn);
    tWindow::OnZoomInKey(pressed);
}

void tMessageBox::OnZoomOutKey(bool pressed) {
    if (pressed) MatchKeySequence(kKeyZoomOut);
    tWindow::OnZoomOutKey(pressed);
}
