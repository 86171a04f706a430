// Texts of pages as the user sees them after the keys: each text is looked for, whole, in the
// LCD frame (FrameText.h), so a text cut by its box or drawn over another one is not found.
// - Entry boxes show their whole text in the middle of their field, also while being edited
//   (the GPS Simulator page), and the simulator's steering overlay shows its numbers; so do a
//   number with decimals, a time and the Find By Name page's text entry.
// - The Trip Calculator's statistics stand on five lines, one line height apart.
// - The map cursor's read-out puts "mi" and "true" after their numbers.
// - The GPS Setup menu shows its thirteen rows on one page, down to "GPS Simulator...".
#include <cstdio>
#include <string>
#include <vector>

#include "FrameDriver.h"
#include "FrameText.h"
#include "graphics/text/Font.h"
#include "plotter/pages/MapPage.h"
#include "support/PlainText.h"

namespace {

using namespace emulator_driver;

enum : int {
    kNoPage = 50,
    kTextNotWhole = 51,
    kWrongPlace = 52,
    kNoReadout = 53,
};

// Fonts: entry boxes draw in 20, menu rows and the statistics in 11, the read-out's numbers in
// 20 (19 when its position lines are wide) and its units in 2.
constexpr int32_t kEntryFont = 20;
constexpr int32_t kRowFont = 11;
constexpr int32_t kReadoutFont = 20;
constexpr int32_t kNarrowReadoutFont = 19;
constexpr int32_t kUnitFont = 2;

// Where the frame shows the text whole inside the cell, exactly once; exits otherwise. The
// fonts are read on a task of the unit.
QPoint _WholeText(const QImage& frame, int32_t font, const tString& text, const QRect& cell) {
    std::vector<QPoint> found;
    ReadOnUnit([&] { found = frame_text::FindLines(frame, font, text, cell); }, kTextNotWhole);
    if (found.size() != 1) {
        std::fprintf(stderr, "\"%s\" shows whole %zu times in (%d,%d %dx%d)\n",
                     PlainText(text).c_str(), found.size(), cell.x(), cell.y(), cell.width(),
                     cell.height());
        _exit(kTextNotWhole);
    }
    return found.front();
}

// The width of the text's glyph box in the font.
int _InkWidth(int32_t font, const tString& text) {
    int width = 0;
    ReadOnUnit([&] { width = frame_text::InkOf(font, text).width; }, kTextNotWhole);
    return width;
}

// The text shows whole in the cell with the top-left corner of its glyph box at expected.
void _ExpectText(const QImage& frame, int32_t font, const tString& text, const QRect& cell,
                 QPoint expected) {
    const QPoint found = _WholeText(frame, font, text, cell);
    if (found == expected) return;
    std::fprintf(stderr, "\"%s\" at (%d,%d), expected (%d,%d)\n", PlainText(text).c_str(),
                 found.x(), found.y(), expected.x(), expected.y());
    _exit(kWrongPlace);
}

void _ExpectTopPopup(const tWindowKey& key) {
    const tWindowKey top = TopPopupKey();
    if (SameWindowKey(top, key)) return;
    std::fprintf(stderr, "top popup %d-%d, expected %d-%d\n", top.mCategory, top.mWindowId,
                 key.mCategory, key.mWindowId);
    _exit(kNoPage);
}

// The GPS Simulator page: the speed entry (8, 117, 118 x 39, its caption "Speed" above the
// field) shows 100 in the middle of its field, and keeps the text there while it is edited;
// the steering overlay's two entries, which have no caption, show the track and the speed.
void _EntryScenario() {
    WaitForFirstFrame();
    StartProbe();
    ToAdvancedMode(kNoPage);
    MainMenuPath({"GPS Setup", "GPS Simulator"}, kNoPage);
    Keys("N");
    _ExpectTopPopup({1, 2014});
    const QRect speed(8, 117, 118, 39);
    _ExpectText(Frame(), kEntryFont, tString("100"), speed, QPoint(11, 139));
    Keys("D3 N");  // the focus from "Simulator On" down to the speed, and into its field
    _ExpectText(Frame(), kEntryFont, tString("00"), speed, QPoint(27, 139));
    Keys("E U2 N");  // "Steer w/ Arrows"
    _ExpectTopPopup({3, 0});
    const QImage overlay = Frame();
    _ExpectText(overlay, kEntryFont, tString("0"), QRect(4, 4, 37, 23), QPoint(7, 10));
    SwitchOff();
}

// EXIT until no page or popup is left over the map.
void _CloseAll() {
    for (int i = 0; i < 6 && TopPopupKey().mCategory >= 0; ++i) Keys("E");
    if (TopPopupKey().mCategory >= 0) _exit(kNoPage);
}

struct tEntryCase {
    const char* menu;     // the main menu's row
    const char* submenu;  // the row of its submenu, or null
    tWindowKey page;
    const char* keys;  // after the page opens: to the entry and into its field, or nothing
    const char* text;  // in the entry font
    QRect entry;
    QPoint at;
};

// One entry box of each kind, in the middle of its field: a number with decimals (Alarms,
// "Arrival"), a time (Up Timer, "Up Timer Alarm") and the same while being edited, the
// first cell then in the cursor's colours.
// clang-format off
constexpr tEntryCase kEntryCases[] = {
    {"Alarms",    nullptr,    {1, 2000}, "",     "0.10",    {9, 33, 134, 39},  {12, 55}},
    {"Alarms",    nullptr,    {1, 2000}, "D N",  ".10",     {9, 33, 134, 39},  {28, 55}},
    {"Utilities", "Up Timer", {1, 2024}, "",     "0:01:00", {5, 153, 168, 39}, {14, 175}},
    {"Utilities", "Up Timer", {1, 2024}, "D4 N", ":01:00",  {5, 153, 168, 39}, {33, 175}},
};
// clang-format on

void _EntryKindsScenario() {
    WaitForFirstFrame();
    StartProbe();
    ToAdvancedMode(kNoPage);
    for (const tEntryCase& entry : kEntryCases) {
        if (entry.submenu)
            MainMenuPath({entry.menu, entry.submenu}, kNoPage);
        else
            MainMenuPath({entry.menu}, kNoPage);
        Keys("N");
        _ExpectTopPopup(entry.page);
        Keys(entry.keys);
        _ExpectText(Frame(), kEntryFont, tString(entry.text), entry.entry, entry.at);
        _CloseAll();
    }
    SwitchOff();
}

// The Find By Name page: its text entry, in edit mode from the start, shows the name typed so
// far whole in the middle of its field.
void _NameEntryScenario() {
    WaitForFirstFrame();
    StartProbe();
    ToAdvancedMode(kNoPage);
    Keys("R N N");  // the map cursor's position saved as waypoint "001"
    _CloseAll();
    Keys("W");
    SelectMenuRow("My Waypoints", kNoPage);
    Keys("N D N");
    _ExpectTopPopup({1, 2039});
    _ExpectText(Frame(), kRowFont, tString("01"), QRect(5, 5, 170, 39), QPoint(24, 27));
    SwitchOff();
}

// The Trip Calculator: five lines of statistics in the text view (5, 113, 170 x 122), one line
// height (17 pixels in font 11) apart.
void _TripScenario() {
    WaitForFirstFrame();
    StartProbe();
    ToAdvancedMode(kNoPage);
    MainMenuPath({"Utilities", "Trip Calculator"}, kNoPage);
    Keys("N");
    _ExpectTopPopup({1, 2027});
    const QImage frame = Frame();
    const QRect view(5, 113, 170, 122);
    constexpr const char* kLines[] = {"Speed: 0.00 mph", "Avg: 0.00 mph", "Max: 0.00 mph",
                                      "Dist: 0.00 mi", "Trip Time:"};
    for (int line = 0; line < 5; ++line)
        _ExpectText(frame, kRowFont, tString(kLines[line]), view, QPoint(8, 116 + 17 * line));
    SwitchOff();
}

struct tReadout {
    tString position[2], distance, unit, bearing;
};

tReadout _Readout() {
    tReadout readout;
    ReadOnUnit(
        [&readout] {
            const tGroupEntry& entry =
                GroupManager().Group().Entry(GroupManager().Group().Active());
            const tRefPtr<tWindow> window = WindowOfHandle(entry.mWindow);
            if (const auto* page = dynamic_cast<const tMapPage*>(window.Get())) {
                tWindowLock lock(page->Mutex());
                readout.position[0] = page->ReadoutText(0);
                readout.position[1] = page->ReadoutText(1);
                readout.distance = page->ReadoutText(3);
                readout.unit = page->ReadoutText(4);
                readout.bearing = page->ReadoutText(5);
            }
        },
        kNoReadout);
    return readout;
}

// The number of a read-out line starts at x 121 on its row, and its unit follows it: the
// unit's glyph box begins one to three columns after the number's ends, on the unit's row.
void _ExpectReadoutLine(const QImage& frame, int32_t font, const tString& number,
                        const tString& unit, int numberTop, int unitTop) {
    constexpr int kValueX = 121;
    const QRect panel(kValueX, 205, 59, 35);
    const QPoint numberAt = _WholeText(frame, font, number, panel);
    const QPoint unitAt = _WholeText(frame, kUnitFont, unit, panel);
    const int gap = unitAt.x() - (numberAt.x() + _InkWidth(font, number));
    if (numberAt != QPoint(kValueX, numberTop) || unitAt.y() != unitTop || gap < 1 || gap > 3) {
        std::fprintf(stderr, "\"%s\" at (%d,%d), \"%s\" at (%d,%d)\n", PlainText(number).c_str(),
                     numberAt.x(), numberAt.y(), PlainText(unit).c_str(), unitAt.x(), unitAt.y());
        _exit(kWrongPlace);
    }
}

// The map cursor: RIGHT raises it and the read-out panel (the bottom 35 pixels) shows the
// distance and bearing to it, "mi" after the distance and "true" after the bearing.
void _ReadoutScenario() {
    WaitForFirstFrame();
    StartProbe();
    Keys("R");
    const tReadout readout = _Readout();
    if (readout.distance.IsEmpty() || readout.bearing.IsEmpty()) _exit(kNoReadout);
    // The numbers take font 19 when a position line is wider than 115 pixels in font 20.
    int32_t font = kReadoutFont;
    for (const tString& line : readout.position) {
        tScreenSize size;
        GraphicsGetTextWidth(kReadoutFont, line, &size);
        if (size.w > 115) font = kNarrowReadoutFont;
    }
    const QImage frame = Frame();
    _ExpectReadoutLine(frame, font, readout.distance,
                       readout.unit.IsEmpty() ? tString("mi") : readout.unit, 208, 208);
    _ExpectReadoutLine(frame, font, readout.bearing, tString("true"), 224, 224);
    SwitchOff();
}

// The GPS Setup menu: DOWN to its thirteenth row keeps all thirteen rows on the screen, the
// menu from the top of the screen to its bottom.
void _SubmenuScenario() {
    WaitForFirstFrame();
    StartProbe();
    ToAdvancedMode(kNoPage);
    MainMenuPath({"GPS Setup"}, kNoPage);
    Keys("R D12");
    const QImage frame = Frame();
    if (TopPopup() != QRect(QPoint(0, 0), QPoint(179, 239))) _exit(kWrongPlace);
    const QRect menu(0, 0, 180, 240);
    _ExpectText(frame, kRowFont, tString("Initialize GPS"), menu, QPoint(4, 17));
    _ExpectText(frame, kRowFont, tString("DGPS Status..."), menu, QPoint(4, 204));
    _ExpectText(frame, kRowFont, tString("GPS Simulator..."), menu, QPoint(4, 221));
    SwitchOff();
}

}  // namespace

TEST(PageTextsSystemTest, EntryBoxesShowTheirWholeTextInTheMiddleOfTheField) {
    ExpectScenarioPasses("page_texts_entry", _EntryScenario);
}

TEST(PageTextsSystemTest, NumberAndTimeEntriesShowTheirWholeTextInTheMiddleOfTheField) {
    ExpectScenarioPasses("page_texts_entry_kinds", _EntryKindsScenario);
}

TEST(PageTextsSystemTest, TheNameEntryShowsItsWholeTextWhileBeingEdited) {
    ExpectScenarioPasses("page_texts_name_entry", _NameEntryScenario);
}

TEST(PageTextsSystemTest, TheTripCalculatorShowsItsStatisticsOnFiveLines) {
    ExpectScenarioPasses("page_texts_trip", _TripScenario);
}

TEST(PageTextsSystemTest, TheCursorReadOutPutsItsUnitsAfterTheNumbers) {
    ExpectScenarioPasses("page_texts_readout", _ReadoutScenario);
}

TEST(PageTextsSystemTest, TheGpsSetupMenuShowsItsThirteenRowsOnOnePage) {
    ExpectScenarioPasses("page_texts_submenu", _SubmenuScenario);
}
