/*
 * Edits a line pattern and a colour through two controls and previews the result. The controls are
 * the working copy: InitControls fills them from the caller's variables, and ReadStyle turns them
 * back into a bit pattern and a colour value. Paint uses ReadStyle for the preview and Close uses
 * it for the final result, so both see the same style. The caller's variables stay untouched until
 * Close.
 */
#include "pages/dialogs/TrailStylePage.h"

#include "base/text/Languages.h"
#include "base/text/TextCatalogue.h"
#include "graphics/controls/DropDownControl.h"
#include "graphics/controls/TextEntryControl.h"
#include "windows/registry/WindowManagerTexts.h"

namespace {

constexpr tLanguageTexts kPatternText = TranslatedText("Pattern");
constexpr tLanguageTexts kPreviewText = TranslatedText("Trail Preview");
constexpr tLanguageTexts kColorText = TranslatedText("Color");
constexpr tLanguageTexts kTitleText = TranslatedText("Trail Style");

// clang-format off
constexpr tWindowLayoutRecord kLayout[4] = {
    //type             slot up down left right param font pct  x    y    w    h  caption        help
    {kLayoutTextEntry, 1,   0,  1,  -1,  -1,   0,   11,  0, 12,  72, 133, 41, &kPatternText, nullptr},
    {kLayoutFrame,     2,  -1, -1,  -1,  -1,   0,   11,  0, 12, 128, 129, 37, &kPreviewText, nullptr},
    {kLayoutDropDown,  0,  -1,  1,  -1,  -1,   0,   11,  0, 12,  20, 133, 45, &kColorText,   nullptr},
    {kLayoutTitle,     3,  -1, -1,  -1,  -1,   0,   11,  0,  0,   0,   0,  0, &kTitleText,   nullptr},
};
// clang-format on

constexpr tUiText kColorNames[tTrailStylePage::kColorCount] = {
    TranslatedText("Black"), TranslatedText("Light Gray"), TranslatedText("Dark Gray"),
    TranslatedText("White")};

// One segment of 16 cells cycling through blank and "*".
constexpr int32_t kPatternSetKind = 15;
// One step for each bit of the uint16_t pattern; a higher count would lose the extra bits in
// ReadStyle's cast.
constexpr int32_t kSteps = 16;
constexpr uint16_t kSolid = 0xFFFF;
constexpr int32_t kSolidLine = 2;
constexpr int32_t kPatternLine = 6;
constexpr int32_t kEndCircleStyle = 2;
constexpr int32_t kGapTransparent = 255;
constexpr tLogicalColor kRestoredFill = 6;

}  // namespace

std::span<const tWindowLayoutRecord> tTrailStylePage::LayoutTable() { return kLayout; }

tTrailStylePage::tTrailStylePage(const tRefPtr<tWindow>& parent, uint16_t* pattern, uint8_t* color)
    : tWindow(parent, kKey, tWindowRect{0, 0, 156, 179}, 1), mPattern(pattern), mColor(color) {}

void tTrailStylePage::CreateControls() {
    mControls = mSlots;
    mNeighbours = mRows;
    mControlCount = 4;
    BuildControls(kLayout);
}

void tTrailStylePage::InitControls() {
    if (auto* colors = dynamic_cast<tDropDownControl*>(mSlots[kColor].get())) {
        colors->Clear();
        for (const tUiText& name : kColorNames) colors->AddItem(UiText(name, mLanguage));
        // Black is selected first as the fallback. A value of 8 then matches kColorValues[2] and
        // selects Dark Gray, while a value outside the table, or a null pointer, leaves entry 0.
        colors->SetSelection(0);
        for (int16_t i = 0; i < kColorCount; ++i)
            if (mColor && kColorValues[i] == *mColor) colors->SetSelection(i);
    }
    if (auto* entry = dynamic_cast<tTextEntryControl*>(mSlots[kPattern].get())) {
        const tEntrySegment segment = {kPatternSetKind, kSteps, kSteps, kSteps, 0};
        entry->SetSegments(&segment, 1);
        tString text;
        const uint16_t pattern = mPattern ? *mPattern : kSolid;
        // Step i comes from bit i, so the leftmost cell is the lowest bit; ReadStyle relies on the
        // same order. Without a caller's pattern all 16 cells show "*".
        for (int32_t i = 0; i < kSteps; ++i) text.AppendChar((pattern >> i) & 1 ? '*' : ' ');
        entry->SetText(text);
    }
}

void tTrailStylePage::ReadStyle(uint16_t* pattern, uint8_t* color) const {
    *pattern = 0;
    if (auto* entry = dynamic_cast<tTextEntryControl*>(mSlots[kPattern].get())) {
        tString text;
        entry->GetText(&text);
        // A text that starts with "* *" and is otherwise blank sets bits 0 and 2, which gives 5.
        // Steps beyond the end of a shorter text count as blank.
        for (int32_t i = 0; i < kSteps && i < text.Length(); ++i)
            if (text.At(i) == tString("*").At(0))
                *pattern = static_cast<uint16_t>(*pattern | 1 << i);
    }
    *color = kColorValues[0];
    if (auto* colors = dynamic_cast<tDropDownControl*>(mSlots[kColor].get())) {
        // The range check keeps a selection outside the table, such as a negative index, from
        // reading past kColorValues; the first colour then stands.
        const int16_t index = colors->GetSelection();
        if (index >= 0 && index < kColorCount) *color = kColorValues[index];
    }
}

// Nothing is cached that a change could make stale, since Paint and Close read the controls
// themselves.
void tTrailStylePage::OnControlChanged(int16_t) {}

void tTrailStylePage::Close() {
    if (mCloseRequested) return;
    // The controls are read after the base class has closed the window, so tWindow::Close() must
    // leave mSlots in place. The check above keeps a second call from writing to the caller's
    // variables again.
    tWindow::Close();
    uint16_t pattern = 0;
    uint8_t color = 0;
    ReadStyle(&pattern, &color);
    if (mPattern) *mPattern = pattern;
    if (mColor) *mColor = color;
}

void tTrailStylePage::Paint() {
    // The base class paints first, so that the preview lands on top of the frame.
    tWindow::Paint();
    const tControl* frame = mSlots[kPreview].get();
    if (!frame) return;
    uint16_t pattern = 0;
    uint8_t color = 0;
    ReadStyle(&pattern, &color);
    int32_t style = kSolidLine;
    // Only a pattern with gaps is loaded into the context; a solid one uses a line style of its
    // own.
    if (pattern != kSolid) {
        mContext.SetLinePattern(pattern, kSteps);
        style = kPatternLine;
    }
    mContext.SetColor(kPenRegister, color);
    mContext.SetColor(kFillRegister, color);
    mContext.SetColor(kLineGapRegister, kGapTransparent);
    const tScreenRect r = frame->GetRect();
    mContext.SetClipRect(r);
    // The line lies 4 below the middle: with top 128 and bottom 165, y is 128 + 18 + 4 = 150. The
    // inset of 10 at both sides leaves room for the end circles.
    const int32_t y = r.top + (r.bottom - r.top) / 2 + 4;
    const int32_t x1 = r.left + 10, x2 = r.right - 10;
    mContext.DrawLine(x1, y, x2, y, style, true, 0);
    mContext.DrawCircle(x1, y, 3, kEndCircleStyle);
    mContext.DrawCircle(x2, y, 3, kEndCircleStyle);
    // The fill register held the trail's colour for the circles and is set back so that later
    // fills do not pick it up.
    mContext.SetPaletteColor(kFillRegister, kRestoredFill);
}
