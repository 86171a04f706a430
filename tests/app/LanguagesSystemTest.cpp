// The unit in German, Russian and Czech as the user sees it: with the interface language set,
// the main menu's rows, the advanced-mode question (a message box with its title, its wrapped
// text and its buttons), the map page's own menu and the Units of Measure page (title and
// captions) are each found whole in their place on the LCD frame, in that language's words.
#include <cstdio>
#include <string>

#include "FrameDriver.h"
#include "FrameText.h"
#include "base/text/TextCatalogue.h"
#include "support/PlainText.h"
#include "windows/base/MessageBoxLayout.h"
#include "windows/groups/GroupManagerClient.h"
#include "windows/menus/MenuItem.h"

namespace {

using namespace emulator_driver;

enum : int {
    kNoLanguage = 50,
    kNoMenu = 51,
    kTextNotWhole = 52,
    kWrongPlace = 53,
    kNoPage = 54,
    kNoQuestion = 55,
};

// Menu rows and page captions draw in font 11, window titles in font 9; a row's text starts 4
// pixels in, and rows are 17 pixels apart.
constexpr int32_t kRowFont = 11;
constexpr int32_t kTitleFont = 9;
constexpr int kPageMenuFirstRow = 14;  // below the page menu's title bar
constexpr int kRowX = 4;
constexpr int kRowHeight = 17;
constexpr int32_t kMainMenu = 1;
constexpr tWindowKey kUnitsPage{1, 2015};

int32_t gLanguage = 0;  // the language of the running scenario

tString _InLanguage(const tTextArray& texts) { return tString(texts[gLanguage]); }

// The menu item of the English title.
const tMenuItemRecord& _Item(const char* english) {
    const auto match = [english](int32_t id) {
        const tMenuItemRecord* record = FindMenuItemRecord(id);
        return record && record->title[0] && std::string(record->title[0]) == english ? record
                                                                                      : nullptr;
    };
    const tMenuItemRecord* record = nullptr;
    for (int32_t id = 0; id < kFirstMenuItems && !record; ++id) record = match(id);
    for (int32_t id = kSecondMenuItemBase; id < kSecondMenuItemBase + kSecondMenuItems && !record;
         ++id)
        record = match(id);
    if (!record) _exit(kNoMenu);
    return *record;
}

// A menu row's title in the language, as the menu probe and the menu paths take it.
const char* _RowTitle(const char* english) { return _Item(english).title[gLanguage]; }

// A menu row's title in the language as the row shows it ("..." after a row opening a page).
tString _RowText(const char* english) {
    tString text(_RowTitle(english));
    if (_Item(english).kind == kMenuOpensPage) text += tString("...");
    return text;
}

// Where the frame shows the text whole inside the area, exactly once; exits otherwise.
QPoint _WholeText(const QImage& frame, int32_t font, const tString& text, const QRect& area) {
    std::vector<QPoint> found;
    ReadOnUnit([&] { found = frame_text::FindLines(frame, font, text, area); }, kTextNotWhole);
    if (found.size() != 1) {
        std::fprintf(stderr, "\"%s\" shows whole %zu times in (%d,%d %dx%d)\n",
                     PlainText(text).c_str(), found.size(), area.x(), area.y(), area.width(),
                     area.height());
        ReadOnUnit([&] { found = frame_text::FindLines(frame, font, text); }, kTextNotWhole);
        for (const QPoint& at : found)
            std::fprintf(stderr, "  on the screen at (%d,%d)\n", at.x(), at.y());
        _exit(kTextNotWhole);
    }
    return found.front();
}

// The open menu shows the row whole, 4 pixels in, on the row the selection reaches after as
// many DOWN presses as the menu probe counts (the menu's first row at first).
void _ExpectRow(const QImage& frame, const char* english, int firstRowTop) {
    const tString text = _RowText(english);
    menu_probe::Read(_RowTitle(english), kNoMenu);
    const int row = menu_probe::gSteps;
    if (row < 0) _exit(kNoMenu);
    const int top = firstRowTop + row * kRowHeight;
    const QPoint at = _WholeText(frame, kRowFont, text, QRect(0, top, 180, kRowHeight + 2));
    if (at.x() == kRowX) return;
    std::fprintf(stderr, "row \"%s\" at (%d,%d)\n", PlainText(text).c_str(), at.x(), at.y());
    _exit(kWrongPlace);
}

// The message box of the title, text and buttons shows them all inside its window: the title
// in the title font, each line of the wrapped text and each button in the box's font.
void _ExpectMessageBox(const QImage& frame, const tString& title, const tString& text,
                       const tString* buttons, int16_t count) {
    const tMessageBoxLayout layout = LayOutMessageBox(title, text, true, buttons, count);
    const tScreenRect& w = layout.window;
    const QRect box(QPoint(w.left, w.top), QPoint(w.right, w.bottom));
    _WholeText(frame, tMessageBoxLayout::kTitleFont, title, box);
    tString line;
    for (int32_t k = 0; k <= layout.text.Length(); ++k) {
        if (k < layout.text.Length() && layout.text.At(k) >> 8 != kLineBreakCode) {
            line += layout.text.At(k);
            continue;
        }
        if (line.Length() > 0) _WholeText(frame, layout.font, line, box);
        line.Clear();
    }
    for (int16_t b = 0; b < count; ++b) {
        const tScreenRect& r = layout.buttons[b];
        _WholeText(frame, layout.font, buttons[b],
                   QRect(QPoint(r.left, r.top), QPoint(r.right, r.bottom)));
    }
}

void _LanguageScenario() {
    WaitForFirstFrame();
    StartProbe();
    const int32_t language = gLanguage;
    ReadOnUnit([language] { tGroupManagerClient().SetLanguage(language); }, kNoLanguage);
    Settle();

    // The main menu of easy mode, from the top of the screen.
    OpenMainMenu(kNoMenu);
    const QImage mainMenu = Frame();
    for (const char* row : {"Screen", "Sounds", "Software Info"}) _ExpectRow(mainMenu, row, 0);

    // The Units of Measure page: its title in the title bar, and its captions above their
    // drop-down lists.
    SelectMenuRow(_RowTitle("Units of Measure"), kNoMenu);
    Keys("N");
    const tWindowKey top = TopPopupKey();
    if (top.mCategory != kUnitsPage.mCategory || top.mWindowId != kUnitsPage.mWindowId)
        _exit(kNoPage);
    const QImage units = Frame();
    _WholeText(units, kTitleFont, _InLanguage(TranslatedText("Units of Measure")),
               QRect(0, 0, 180, 17));
    struct tCaption {
        tTextArray text;
        QRect cell;  // the drop-down list's caption row
    };
    const tCaption captions[] = {
        {TranslatedText("Time"), QRect(7, 62, 77, 19)},
        {TranslatedText("Date"), QRect(87, 62, 89, 19)},
        {TranslatedText("Heading"), QRect(7, 106, 85, 19)},
        {TranslatedText("Depth"), QRect(7, 150, 85, 19)},
    };
    for (const tCaption& caption : captions)
        _WholeText(units, kRowFont, _InLanguage(caption.text), caption.cell);
    for (int i = 0; i < 4 && TopPopupKey().mCategory >= 0; ++i) Keys("E");

    // The advanced-mode question: "Warning" over the question, with "Yes" and "No".
    MainMenuPath({_RowTitle("Advanced Mode")}, kNoMenu);
    Keys("N");
    const tString buttons[] = {_InLanguage(TranslatedText("Yes")),
                               _InLanguage(TranslatedText("No"))};
    _ExpectMessageBox(Frame(), _InLanguage(TranslatedText("Warning")),
                      _InLanguage(TranslatedText("Are you sure you want to enter advanced mode?")),
                      buttons, 2);
    Keys("L N");

    // In advanced mode MENU on the map page opens the map page's own menu, below its title.
    Keys("M");
    menu_probe::Read(nullptr, kNoMenu);
    if (menu_probe::gTopMenu == kMainMenu) _exit(kNoMenu);
    const QImage pageMenu = Frame();
    for (const char* row : {"Map Data", "Customize"}) _ExpectRow(pageMenu, row, kPageMenuFirstRow);
    SwitchOff();
}

struct tLanguageCase {
    int32_t language;
    const char* scenario;
    const char* name;
};

class LanguagesSystemTest : public testing::TestWithParam<tLanguageCase> {};

TEST_P(LanguagesSystemTest, MenusPagesAndMessageBoxesShowTheLanguagesWords) {
    gLanguage = GetParam().language;
    ExpectScenarioPasses(GetParam().scenario, _LanguageScenario);
}

INSTANTIATE_TEST_SUITE_P(Languages, LanguagesSystemTest,
                         testing::Values(tLanguageCase{2, "languages_german", "German"},
                                         tLanguageCase{7, "languages_russian", "Russian"},
                                         tLanguageCase{8, "languages_czech", "Czech"}),
                         [](const testing::TestParamInfo<tLanguageCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
