/*
 * Draws the symbol grid, moves a cursor over it and hands the picked symbol to the callback given
 * at construction. The cursor is the pair mRow and mColumn, and row * kColumns + column is the
 * cell index that the names, the symbols and the painting share. The arrow handlers go through
 * _Step, which changes one coordinate and invalidates; Paint then redraws the grid and cursor from
 * that state. ENTER closes the dialog and then reports the symbol under the cursor.
 */
#include "pages/symbols/SelectSymbolPage.h"

#include "base/text/Languages.h"
#include "base/text/TextCatalogue.h"
#include "graphics/text/TextBox.h"
#include "windows/registry/WindowManagerTexts.h"

namespace {

constexpr tWindowKey kSelectSymbolKey{kCategoryPage, 2016};
constexpr tUiText kTitle = TranslatedText("Select Symbol");

// Indexed by cell, so the order here must follow the symbol numbers: "House" is entry 7, which is
// symbol 10007 in row 1, column 1. A missing entry would still compile and shift the names after
// it.
constexpr tUiText kNames[tSelectSymbolPage::kSymbolCount] = {
    TranslatedText("Waypoint Symbol Type 1"),
    TranslatedText("Waypoint Symbol Type 2"),
    TranslatedText("Waypoint Symbol Type 3"),
    TranslatedText("X Mark Type 1"),
    TranslatedText("X Mark Type 2"),
    TranslatedText("X Mark Type 3"),
    TranslatedText("Cross"),
    TranslatedText("House"),
    TranslatedText("Car"),
    TranslatedText("Store"),
    TranslatedText("Gas"),
    TranslatedText("Fork and Spoon"),
    TranslatedText("Phone"),
    TranslatedText("Plane"),
    TranslatedText("Exit Sign"),
    TranslatedText("Stop Sign"),
    TranslatedText("Exclamation"),
    TranslatedText("Traffic Light"),
    TranslatedText("Flag"),
    TranslatedText("Man"),
    TranslatedText("Restrooms"),
    TranslatedText("Tree"),
    TranslatedText("Mountains"),
    TranslatedText("Campsite"),
    TranslatedText("Picnic Table"),
    TranslatedText("Deer"),
    TranslatedText("Deer Tracks"),
    TranslatedText("Turkey Tracks"),
    TranslatedText("Tree Stand"),
    TranslatedText("Bridge"),
    TranslatedText("Skull and Crossbones"),
    TranslatedText("Fish"),
    TranslatedText("Two Fish"),
    TranslatedText("Dive Flag"),
    TranslatedText("Wreck"),
    TranslatedText("Anchor"),
    TranslatedText("Boat"),
    TranslatedText("Boat Ramp"),
    TranslatedText("Flag Buoy"),
    TranslatedText("Dam"),
    TranslatedText("Swimmer"),
    TranslatedText("Pier"),
};

// Logical colours of the grid: cell fill, the cursor frame when active and inactive, and the
// fill colour the dialog leaves behind.
constexpr tLogicalColor kCellFill = 5;
constexpr tLogicalColor kCursorActive = 10;
constexpr tLogicalColor kCursorInactive = 14;
constexpr tLogicalColor kRestoredFill = 6;
constexpr int32_t kCellBoxStyle = 8;
constexpr int32_t kSolidBoxStyle = 0;

}  // namespace

tSelectSymbolPage::tSelectSymbolPage(const tRefPtr<tWindow>& parent, int32_t symbol,
                                     tSymbolChosenFn chosen)
    : tWindow(parent, kSelectSymbolKey, tWindowRect{0, 0, 180, 240}, 1), mChosen(chosen) {
    mTitle = UiText(kTitle, mLanguage);
    // Symbol 10015 gives index 15, so row 15 / 6 = 2 and column 15 % 6 = 3. A symbol outside the
    // grid leaves both at their initial 0.
    const int32_t index = symbol - kFirstSymbol;
    if (index >= 0 && index < kSymbolCount) {
        mRow = static_cast<int16_t>(index / kColumns);
        mColumn = static_cast<int16_t>(index % kColumns);
    }
}

tString tSelectSymbolPage::SymbolName(int32_t index, int32_t language) {
    // An index outside the grid yields an empty string instead of a read past kNames.
    if (index < 0 || index >= kSymbolCount) return tString();
    return UiText(kNames[index], language);
}

// Serves both axes: value points to mRow or mColumn. A release moves nothing and clears
// mRepeatBeep, so that the next hold can beep again at an edge.
void tSelectSymbolPage::_Step(int16_t* value, int32_t delta, int32_t limit, bool pressed) {
    if (!pressed) {
        mRepeatBeep = 0;
        return;
    }
    // The new position is checked before it is stored, so the cursor stays in the grid and does
    // not wrap: down from row 6 gives 7, above the limit 6, and the row stays 6.
    const int32_t next = *value + delta;
    if (next < 0 || next > limit) {
        BeepOnce();
        return;
    }
    *value = static_cast<int16_t>(next);
    Invalidate();
}

void tSelectSymbolPage::OnUpKey(bool pressed) { _Step(&mRow, -1, kRows - 1, pressed); }
void tSelectSymbolPage::OnDownKey(bool pressed) { _Step(&mRow, 1, kRows - 1, pressed); }
void tSelectSymbolPage::OnLeftKey(bool pressed) { _Step(&mColumn, -1, kColumns - 1, pressed); }
void tSelectSymbolPage::OnRightKey(bool pressed) { _Step(&mColumn, 1, kColumns - 1, pressed); }

// Acts on the release, not the press. Close comes before the callback, and the members are read
// after it, so the page object must outlive its own Close call. With a null mChosen the dialog
// just closes.
void tSelectSymbolPage::OnEnterKey(bool pressed) {
    if (pressed) return;
    mRepeatBeep = 0;
    Close();
    if (mChosen) mChosen(Parent(), SymbolAt(mRow * kColumns + mColumn));
}

void tSelectSymbolPage::Paint() {
    DrawFrame(1, 0, -1, 0);
    mContext.SetPaletteColor(kFillRegister, kCellFill);
    for (int32_t r = 0; r < kRows; ++r) {
        for (int32_t c = 0; c < kColumns; ++c) {
            // Cells are 24 wide at a pitch of 27 by 28: column 2, row 1 starts at mX + 64, mY +
            // 53. The cursor code below repeats these formulas, so change both together.
            const int32_t x = mX + 10 + 27 * c;
            const int32_t y = mY + 25 + 28 * r;
            mContext.DrawBox(x, y, x + 24, y + 24, kCellBoxStyle, 0);
            mContext.DrawSymbol(x + 2, y + 2, SymbolAt(r * kColumns + c), false, false);
        }
    }
    const int32_t x = mX + 10 + 27 * mColumn;
    const int32_t y = mY + 25 + 28 * mRow;
    // Four bars form the cursor frame, from x - 2 to x + 26. The next cell starts at x + 27 and
    // the previous one ends at x - 3, so the frame fits the gap without covering a neighbour.
    mContext.SetPaletteColor(kFillRegister, mActive ? kCursorActive : kCursorInactive);
    mContext.DrawBox(x - 2, y - 2, x + 26, y - 1, kSolidBoxStyle, 0);
    mContext.DrawBox(x - 2, y + 25, x + 26, y + 26, kSolidBoxStyle, 0);
    mContext.DrawBox(x - 2, y, x - 1, y + 24, kSolidBoxStyle, 0);
    mContext.DrawBox(x + 25, y, x + 26, y + 24, kSolidBoxStyle, 0);
    // Without this the cursor's colour would stay in the fill register for whatever is drawn next.
    mContext.SetPaletteColor(kFillRegister, kRestoredFill);
    if (mShowHelp)
        DrawTextBox(mContext, SymbolName(mRow * kColumns + mColumn, mLanguage),
                    tScreenPoint{static_cast<int16_t>(x - 2), static_cast<int16_t>(y - 2)},
                    tScreenPoint{static_cast<int16_t>(x + 26), static_cast<int16_t>(y + 26)});
}
