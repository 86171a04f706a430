// The gallery's text-fit check on drawings made for it: a text under a drop-down's arrow, a text
// touching a line or another text along its line, and the marks it leaves alone (a blank pixel
// between, a frame's edge the fill of its caption gap covers, a ring or picture behind a text);
// a wrapped text that shows a word cut inside; and the texts a control offers besides the one it
// shows.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "OfferedTexts.h"
#include "TextFitCheck.h"
#include "graphics/controls/DrawnTexts.h"
#include "graphics/controls/DropDownControl.h"
#include "graphics/controls/ListBoxControl.h"
#include "graphics/controls/SelectorControl.h"
#include "graphics/controls/TextView.h"
#include "graphics/text/Font.h"
#include "windows/base/WindowTestSupport.h"

namespace {

class TextFitCheckTest : public windowtest::tWindowTest {
protected:
    void SetUp() override {
        tWindowTest::SetUp();
        mWindow = MakeRef<tWindow>(tWindowKey{kCategoryPage, 2032}, tWindowRect{0, 0, 180, 240}, 1,
                                   kNoMailbox, &mMutex, mContext, nullptr, 0);
        mContext.SelectFont(kFont);
    }
    void TearDown() override {
        mWindow = nullptr;
        tWindowTest::TearDown();
    }

    // The findings of one paint of the window's control slot.
    std::vector<tTextFinding> Check(const std::function<void()>& draw) {
        tTextFitCheck check;
        const tInstalledTextObserver installed(&check);
        const tTextScope scope{mWindow.Get(), kCategoryPage, 2032, 0, 7};
        tTextScopeGuard guard(scope);
        check.PaintBegins(scope);
        draw();
        return check.Findings();
    }
    // The glyph box of a text drawn at the point, as the drawing engine reports it.
    tScreenRect Ink(int32_t x, int32_t y, const char* text) {
        tDrawnTexts drawn;
        mContext.DrawText(x, y, tString(text), kTextTopAtY, 0);
        return drawn.texts.empty() ? tScreenRect{} : drawn.texts.back().lines.front();
    }
    static std::string Kinds(const std::vector<tTextFinding>& findings) {
        std::string kinds;
        for (const tTextFinding& f : findings)
            kinds += std::string(kinds.empty() ? "" : " ") + f.KindName();
        return kinds;
    }

    static constexpr int32_t kFont = 11;
    tRefPtr<tWindow> mWindow;
};

// A drop-down's value shares its box with the arrow: a value that reaches under the arrow's box
// meets it, though the value's clip holds it whole.
TEST_F(TextFitCheckTest, AValueUnderTheDropDownsArrowMeetsIt) {
    for (const auto& [value, meets] : {std::pair{"May", false}, std::pair{"September", true}}) {
        tDropDownControl box({6, 20}, {71, 37}, mContext);
        box.SetFont(10);
        box.SetValueFont(10);
        box.AddItem(tString(value));
        box.SetSelection(0);
        const std::string kinds = Kinds(Check([&box] { box.Paint(true); }));
        EXPECT_EQ(kinds.find("mark") != std::string::npos, meets) << value << ": " << kinds;
        if (!meets) {
            EXPECT_EQ(kinds, "") << value;
        }
    }
}

// Along its line a text keeps one blank pixel from a line, a frame's edge, a symbol or another
// text; above and below it may stand on a rule.
TEST_F(TextFitCheckTest, ATextKeepsABlankPixelAlongItsLine) {
    const tScreenRect ink = Ink(20, 40, "Err:");
    const auto right = [&ink](int gap) { return ink.right + 1 + gap; };
    struct tCase {
        const char* what;
        std::function<void(tDrawingContext&)> mark;
        const char* kinds;
    };
    const tCase cases[] = {
        {"line after a blank", [&](tDrawingContext& c) { c.DrawVLine(right(1), 30, 60); }, ""},
        {"line touching", [&](tDrawingContext& c) { c.DrawVLine(right(0), 30, 60); }, "mark"},
        {"line through", [&](tDrawingContext& c) { c.DrawVLine(ink.left + 2, 30, 60); }, "mark"},
        {"rule under it", [&](tDrawingContext& c) { c.DrawHLine(0, ink.bottom + 1, 170); }, ""},
        {"frame touching", [&](tDrawingContext& c) { c.DrawBox(right(0), 30, 90, 60, 14, 0); },
         "mark"},
        {"text after a blank",
         [&](tDrawingContext& c) { c.DrawText(right(1), 40, tString("---"), kTextTopAtY, 0); }, ""},
    };
    for (const tCase& c : cases) {
        const auto findings = Check([&] {
            mContext.DrawText(20, 40, tString("Err:"), kTextTopAtY, 0);
            c.mark(mContext);
        });
        EXPECT_EQ(Kinds(findings), c.kinds) << c.what;
    }
    // Another text right after the last glyph touches it; a text drawn over it lies over it.
    const tScreenRect dashes = Ink(100, 100, "---");
    const int32_t touching = right(0) - (dashes.left - 100);
    EXPECT_EQ(Kinds(Check([&] {
                  mContext.DrawText(20, 40, tString("Err:"), kTextTopAtY, 0);
                  mContext.DrawText(touching, 40, tString("---"), kTextTopAtY, 0);
              })),
              "touch");
}

// What lies behind a text or is covered before it is seen is no mark against it: a frame's edge
// whose part under a caption a fill covers, a ring around the text, a picture holding it.
TEST_F(TextFitCheckTest, MarksBehindOrCoveredLeaveATextAlone) {
    const tScreenRect ink = Ink(20, 40, "Mail");
    EXPECT_EQ(Kinds(Check([&] {
                  mContext.DrawBox(10, ink.top + 3, 120, 90, 12, 0);
                  mContext.DrawBox(ink.left - 1, ink.top + 3, ink.right + 1, ink.top + 5, 0, 0);
                  mContext.DrawText(20, 40, tString("Mail"), kTextTopAtY, 0);
              })),
              "");
    EXPECT_EQ(Kinds(Check([&] {
                  mContext.DrawCircle((ink.left + ink.right) / 2, (ink.top + ink.bottom) / 2, 40,
                                      0);
                  mContext.DrawText(20, 40, tString("Mail"), kTextTopAtY, 0);
              })),
              "");
    // The same ring drawn through the text meets it.
    EXPECT_EQ(Kinds(Check([&] {
                  mContext.DrawCircle(ink.left - 6, (ink.top + ink.bottom) / 2, 10, 0);
                  mContext.DrawText(20, 40, tString("Mail"), kTextTopAtY, 0);
              })),
              "mark");
}

// A word wider than the line it is wrapped to is cut inside and shown on two lines, in a text
// drawn whole (an alarm, a message box, a help box) and in a text view, which draws its lines
// one by one; words that fit their lines, and a compound broken after its hyphen, are not.
TEST_F(TextFitCheckTest, AWordWiderThanItsWrappedLineIsFound) {
    constexpr int32_t kLine = 138;  // beside an alarm's sign
    struct tCase {
        const char* text;
        const char* found;
    };
    const tCase cases[] = {
        {"Nog minder dan 10 minuten sonarkaartregistratie op de MMC-kaart.",
         "word sonarkaartregistratie"},
        {"Nog minder dan 10 minuten voor de registratie van de sonarkaart op de MMC-kaart.", ""},
        {"Weniger als 10 Minuten Sonarkarten-Aufzeichnung auf der MMC-Karte verbleibend.", ""},
    };
    const auto found = [](const std::vector<tTextFinding>& findings) {
        std::string text;
        for (const tTextFinding& f : findings)
            text += std::string(text.empty() ? "" : ", ") + f.KindName() + " " + f.other;
        return text;
    };
    for (const tCase& c : cases) {
        EXPECT_EQ(found(Check([&] {
                      tString wrapped;
                      tScreenSize size;
                      GraphicsWrapText(kFont, tString(c.text), kLine, &wrapped, &size);
                      mContext.SetClipRect({0, 0, 179, 239});
                      mContext.DrawText(6, 30, wrapped, kTextTopAtY, 0);
                  })),
                  c.found)
            << "drawn whole: " << c.text;
        tTextView view({6, 20}, {kLine + 7, 150}, mContext, false);
        view.SetVerticalScrollAllowed(false);
        view.SetHorizontalScrollAllowed(false);
        EXPECT_EQ(found(Check([&] {
                      view.AddText(tString(c.text), true, 0);
                      view.Paint(false);
                  })),
                  c.found)
            << "text view: " << c.text;
    }
}

// Every choice and every row a control offers is measured as the control would show it, not
// only the one it shows: a drop-down's choice that is not selected and runs under its arrow, a
// list's row below the rows in sight that the list cuts, an arrow selector's other choice that
// is wider than its box even in the smallest font. The control is left showing what it showed,
// and painting on the window's surface again.
TEST_F(TextFitCheckTest, EveryChoiceAControlOffersIsMeasured) {
    tDropDownControl box({6, 20}, {71, 37}, mContext);
    box.SetFont(10);
    box.SetValueFont(10);
    box.AddItem(tString("May"));
    box.AddItem(tString("September"));
    box.SetSelection(0);
    tListBoxControl list({6, 60}, {100, 60}, mContext, false, 8);
    for (int row = 1; row <= 9; ++row)
        list.AddItem(tString(("Row " + std::to_string(row)).c_str()), true);
    list.AddItem(tString("A row far too long for this list"), true);
    list.SetSelection(0, true);
    tSelectorControl selector({6, 130}, {80, 20}, mContext, false);
    selector.AddChoice(tString("Yes"), true);
    selector.AddChoice(tString("A choice far too long for its box"), true);
    struct tCase {
        const char* what;
        tControl& control;
        const char* found;  // kind and text of each finding (a text cut by its clip also meets
                            // the frame or bar beyond it)
    };
    const tCase cases[] = {
        {"drop-down", box, "mark September"},
        {"list box", list,
         "cut A row far too long for this list, mark A row far too long for this list"},
        {"selector", selector,
         "cut A choice far too long for its box, mark A choice far too long for its box"},
    };
    for (const tCase& c : cases) {
        std::string found;
        for (const tTextFinding& f : OfferedTextFindings(*mWindow, 7, c.control))
            found += std::string(found.empty() ? "" : ", ") + f.KindName() + " " + f.text;
        EXPECT_EQ(found, c.found) << c.what;
        EXPECT_EQ(c.control.mContext.Surface(), mContext.Surface()) << c.what;
    }
    EXPECT_EQ(Utf8Text(box.GetSelectedText()), "May");
    EXPECT_FALSE(box.mEditing);
    EXPECT_EQ(list.mTopRow, 0);
    EXPECT_EQ(list.mSelection, 0);
    EXPECT_EQ(box.mPopup.mContext.Surface(), mContext.Surface());
    EXPECT_EQ(Utf8Text(selector.Current()->text), "Yes");
}

}  // namespace
