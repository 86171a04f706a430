// Pages as the user sees them after the keys: menu rows, drop-down values, data-box labels and
// values, window titles, list rows and notices each show their whole text, in the font and at
// the place the page's layout gives, with nothing drawn over it; and pages cover what lies
// behind them. Each text is checked glyph pixel by glyph pixel on the LCD.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <numbers>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "CardImageRun.h"
#include "FailureFrame.h"
#include "FrameDriver.h"
#include "FrameText.h"
#include "gps/server/GpsClient.h"
#include "gps/server/GpsSettings.h"
#include "graphics/pictures/BuiltinPictures.h"
#include "plotter/pages/MapPage.h"
#include "plotter/pages/NavigationPage.h"
#include "windows/groups/GroupManagerClient.h"

namespace {

using namespace emulator_driver;
using frame_text::tPlacedText;
using frame_text::WidthOf;

enum : int {
    kNoMenuRow = 60,
    kTextsWrong = 61,
    kScreenNotFound = 62,
    kPixelsWrong = 63,
    kNoPage = 64,
};

constexpr int32_t kMenuFont = 11;
constexpr int32_t kTextTop = kTextTopAtY;

// Exits with kTextsWrong after printing every text of the table that the frame does not show.
void ExpectTexts(const QImage& frame, const std::vector<tPlacedText>& texts, const char* where) {
    bool wrong = false;
    for (const tPlacedText& text : texts) {
        const std::string mismatch = frame_text::Mismatch(frame, text, kTextsWrong);
        if (mismatch.empty()) continue;
        std::fprintf(stderr, "%s: %s\n", where, mismatch.c_str());
        wrong = true;
    }
    if (!wrong) return;
    ReportFailureFrame(frame, std::string("page_texts_") + where);
    _exit(kTextsWrong);
}

// The text of menu row i of a menu with a title: the row windows start 3 pixels in and 16
// down, 17 pixels apart (19 on products of kind 4, whose rows draw one pixel further in), and
// draw their title one pixel in; a check box row draws its caption right of the 13-pixel box.
tPlacedText MenuRow(int row, const char* text, bool checkBox = false, bool kind4 = false) {
    const int k = kind4 ? 1 : 0;
    return {kMenuFont, text, (checkBox ? 3 + 1 + 13 : 3 + 1) + k, 16 + (17 + 2 * k) * row + 1 + k,
            kTextTop};
}

// Steps through the screens with PAGES until the shown group holds a window of this key.
void ShowScreenWith(const tWindowKey& key) {
    for (int step = 0; step <= 12; ++step) {
        if (ScreenShown(key, kScreenNotFound)) return;
        Keys("P");
        for (int i = 0; i < 5 && !TopPopup().isEmpty(); ++i) Keys("E");
    }
    _exit(kScreenNotFound);
}

void CloseAll() {
    for (int i = 0; i < 8 && !TopPopup().isEmpty(); ++i) Keys("E");
}

// ---- Menus and settings pages ---------------------------------------------------------------

void _MenusScenario() {
    WaitForFirstFrame();
    StartProbe();
    CloseAll();
    ToAdvancedMode(kNoMenuRow);
    CloseAll();

    MainMenuPath({"System Setup"}, kNoMenuRow);
    Keys("R");
    ExpectTexts(Frame(),
                {MenuRow(0, "Units of Measure..."), MenuRow(1, "Set Local Time..."),
                 MenuRow(5, "Popup Help", true), MenuRow(7, "Transfer My Data..."),
                 MenuRow(8, "Check Free Storage..."), MenuRow(9, "Software Info...")},
                "system_setup_menu");
    CloseAll();

    // The on/off rows draw their captions in the menu's font like every other row.
    MainMenuPath({"GPS Setup"}, kNoMenuRow);
    Keys("R");
    ExpectTexts(Frame(),
                {MenuRow(1, "Coordinate System..."), MenuRow(2, "Datum Selection..."),
                 MenuRow(6, "Track Smoothing", true), MenuRow(7, "Require DGPS", true),
                 MenuRow(9, "Show WAAS Alarm", true), MenuRow(10, "Use Indoors", true)},
                "gps_setup_menu");
    CloseAll();

    // Units of Measure: each drop-down shows its choice from 3 pixels in, vertically centred in
    // the value box under the caption, left of the arrow button.
    MainMenuPath({"System Setup", "Units of Measure"}, kNoMenuRow);
    Keys("N");
    ExpectTexts(Frame(),
                {{kMenuFont, "Time", 8, 65, kTextTop},
                 {kMenuFont, "Date", 88, 65, kTextTop},
                 {kMenuFont, "Statute", 10, 47, kTextBlockCentreY},
                 {kMenuFont, "12 hour", 10, 91, kTextBlockCentreY},
                 {kMenuFont, "MM/DD/YY", 90, 91, kTextBlockCentreY},
                 {kMenuFont, "True", 10, 135, kTextBlockCentreY},
                 {kMenuFont, "Feet", 98, 135, kTextBlockCentreY}},
                "units_page");
    SwitchOff();
}

// ---- Pages with the simulator running ---------------------------------------------------------

void _StartSimulator(int32_t) {
    tGpsSimulatorSettings simulator;
    simulator.mLatitude = 45.5 * std::numbers::pi / 180;
    simulator.mLongitude = -122.6 * std::numbers::pi / 180;
    simulator.mCourse = std::numbers::pi / 3;
    simulator.mSpeed = 30.0;
    simulator.mOn = true;
    KeepSimulatorOn(simulator);
}

void _SimulatorScenario() {
    WaitForFirstFrame();
    StartProbe();
    // The map screen is open before the simulator starts: its "Simulating" title bar comes
    // later.
    ShowScreenWith(tMapPage::kWindow0Key);
    RunAsTask(_StartSimulator, "StartSimulator");
    if (!WaitFor([] {
            return frame_text::Mismatch(RepaintedFrame(),
                                        {9, "Simulating", 4, 8, kTextBlockCentreY}, kNoPage)
                .empty();
        }))
        _exit(kNoPage);
    CloseAll();
    {
        // The frame's two raised columns and its fill stand left of the map as they do above
        // it, in the row under the title; the map starts inside the sunken frame.
        const QImage frame = RepaintedFrame();
        for (int x = 0; x <= 2; ++x)
            if (frame.pixel(x, 100) != frame.pixel(x, 16)) {
                std::fprintf(stderr, "map page column %d: the frame is not shown\n", x);
                ReportFailureFrame(frame, "page_texts_map_left");
                _exit(kPixelsWrong);
            }
    }

    // The navigation page's data boxes: each 44 x 28 cell shows its label in its upper strip
    // and its value in the lower one.
    // The page shows "---" until its first navigation update brings the speed.
    ShowScreenWith(tNavigationPage::kKey);
    const tPlacedText speed{19, "34.5", 90 + 21, 212 + 13, kTextCentreX};
    WaitFor([&] { return frame_text::Mismatch(RepaintedFrame(), speed, kTextsWrong).empty(); });
    ExpectTexts(RepaintedFrame(),
                {{10, "XTK", 0 + 22, 212 - 1, kTextCentreX},
                 {10, "DST", 45 + 22, 212 - 1, kTextCentreX},
                 {10, "GS", 90 + 22, 212 - 1, kTextCentreX},
                 {10, "ETE", 135 + 22, 212 - 1, kTextCentreX},
                 speed},
                "navigation_page");

    SwitchOff();
}

// ---- Lists and tree lists ---------------------------------------------------------------------

// A row of the Data Viewer's tree (4, 20, 171 x 213, its empty caption row 17 pixels high): rows
// 17 pixels apart from 2 pixels under the caption row, a group's name 2 pixels right of its
// level's indent of 20, a field's name 22 pixels right of it, after its check box.
tPlacedText TreeRow(int row, int level, bool group, const char* text) {
    constexpr int kAreaLeft = 4 + 2, kFirstRowTop = 20 + 17 + 2;
    return {kMenuFont, text, kAreaLeft + 20 * level + (group ? 2 : 22), kFirstRowTop + 17 * row + 2,
            kTextTop};
}

// Whether the frame shows the text in the part of its row that the list's bottom edge leaves:
// the row's text cut by the clip as the list draws it.
bool CutRowShown(const QImage& frame, const QRect& visible, const tPlacedText& t) {
    return frame_text::TextShown(frame, visible, t.text.c_str(), t.font, t.x, t.y, t.flags,
                                 kTextsWrong);
}

void _ListsScenario() {
    WaitForFirstFrame();
    StartProbe();
    CloseAll();
    ToAdvancedMode(kNoMenuRow);
    CloseAll();
    // The map page's "Customize": the Data Viewer's tree shows each group of the fields once,
    // closed, with nothing below the last.
    ShowScreenWith(tMapPage::kWindow0Key);
    Keys("M");
    SelectMenuRow("Customize", kNoMenuRow);
    Keys("N");
    const std::vector<const char*> groups = {"GPS Data", "Navigation",      "Route Data",
                                             "Time",     "Trip Calculator", "Miscellaneous Data"};
    std::vector<tPlacedText> rows;
    for (size_t k = 0; k < groups.size(); ++k)
        rows.push_back(TreeRow(static_cast<int>(k), 1, true, groups[k]));
    QImage frame = Frame();
    ExpectTexts(frame, rows, "data_viewer");
    const int belowTop = TreeRow(static_cast<int>(groups.size()), 1, true, "").y - 2;
    for (int y = belowTop; y < belowTop + 17; ++y)
        for (int x = 6; x <= 172; ++x)
            if (frame.pixel(x, y) != frame.pixel(172, belowTop)) {
                std::fprintf(stderr, "data viewer: a row below the groups at (%d, %d)\n", x, y);
                ReportFailureFrame(frame, "page_texts_data_viewer");
                _exit(kPixelsWrong);
            }
    // DOWN, RIGHT opens "Navigation": its eight fields follow it, and the twelfth row, "Time",
    // is drawn cut by the tree's bottom edge at row 230.
    Keys("D R");
    frame = Frame();
    ExpectTexts(frame,
                {TreeRow(1, 1, true, "Navigation"), TreeRow(2, 2, false, "Bearing"),
                 TreeRow(9, 2, false, "Steer Arrow"), TreeRow(10, 1, true, "Route Data")},
                "data_viewer_open");
    if (!CutRowShown(frame, QRect(QPoint(27, 226), QPoint(161, 230)),
                     TreeRow(11, 1, true, "Time"))) {
        std::fprintf(stderr, "data viewer: the cut row \"Time\" is not shown\n");
        ReportFailureFrame(frame, "page_texts_data_viewer_open");
        _exit(kTextsWrong);
    }
    CloseAll();

    // The Language list (8, 16, 165 x 177 under its empty caption row) has room for nine whole
    // rows; the tenth, "Suomi", is drawn cut by the list's bottom edge at row 190.
    MainMenuPath({"System Setup", "Set Language"}, kNoMenuRow);
    Keys("N");
    frame = Frame();
    const tPlacedText suomi{kMenuFont, "Suomi", 8 + 4, 16 + 17 + 3 + 17 * 9, kTextTop};
    if (!CutRowShown(frame, QRect(QPoint(10, 188), QPoint(159, 190)), suomi)) {
        std::fprintf(stderr, "language: the cut row \"Suomi\" is not shown\n");
        ReportFailureFrame(frame, "page_texts_language");
        _exit(kTextsWrong);
    }
    CloseAll();
    SwitchOff();
}

// ---- The map page's north arrow -----------------------------------------------------------------

// The position arrow of sector 0 (symbol 155), 23 x 23, as the picture table holds it; empty
// when the picture is not that size.
std::vector<uint8_t> gArrow;

void _ReadArrow() {
    gArrow.clear();
    for (int32_t i = 0; i < BuiltinPictureCount(); ++i) {
        if (BuiltinPictureInfo(i).uiSymbol != 155) continue;
        const tBitmap& arrow = BuiltinPicture(i);
        if (arrow.Width() == 23 && arrow.Height() == 23)
            gArrow.assign(arrow.Pixels(), arrow.Pixels() + 23 * 23);
    }
}

void _NorthArrowScenario() {
    WaitForFirstFrame();
    StartProbe();
    CloseAll();
    ToAdvancedMode(kNoMenuRow);
    CloseAll();
    ShowScreenWith(tMapPage::kWindow0Key);
    // "Map Orientation", "Track Up": without a fix the map is not turned, and the north arrow
    // points up 15 pixels above its "N" at (179 - 21, 239 - 25).
    Keys("M");
    SelectMenuRow("Map Orientation", kNoMenuRow);
    Keys("N D N");
    CloseAll();
    ReadOnUnit(_ReadArrow, kNoPage);
    const QImage frame = RepaintedFrame();
    // The arrow is the picture of 23 x 23 pixels centred there: its black pixels black, its
    // grey ones in one grey.
    constexpr int kLeft = 158 - 11, kTop = 199 - 11;
    bool shown = gArrow.size() == 23 * 23;
    std::optional<QRgb> grey;
    for (int y = 0; shown && y < 23; ++y)
        for (int x = 0; shown && x < 23; ++x) {
            const uint8_t value = gArrow[y * 23 + x];
            const QRgb pixel = frame.pixel(kLeft + x, kTop + y);
            if (value == 0) shown = qGray(pixel) == 0;
            if (value == 8) {
                if (!grey) grey = pixel;
                shown = pixel == *grey && qGray(pixel) != 0;
            }
        }
    if (!shown) {
        std::fprintf(stderr, "north arrow: not the 23 x 23 arrow at (158, 199)\n");
        ReportFailureFrame(frame, "page_texts_north_arrow");
        _exit(kPixelsWrong);
    }
    SwitchOff();
}

// ---- Select Symbol ----------------------------------------------------------------------------

void _OpenDeleteIcons(int32_t) {
    tGroupManagerClient().PostOpenWindow({kCategoryPage, 2018});
    ParkTask();
}

void _SelectSymbolScenario() {
    WaitForFirstFrame();
    StartProbe();
    CloseAll();
    RunAsTask(_OpenDeleteIcons, "OpenDeleteIcons");
    if (TopPopup().isEmpty()) _exit(kNoPage);
    // "Delete By Symbol" opens the grid over the Delete Icons page; the gap between the
    // fourth and fifth cells of the fifth row lies over that page's "Delete From Map" button.
    Keys("D N");
    const QImage frame = RepaintedFrame();
    const QRgb ground = frame.pixel(5, 20);
    for (int y = 137; y <= 161; ++y)
        for (int x = 116; x <= 117; ++x)
            if (frame.pixel(x, y) != ground) {
                std::fprintf(stderr, "select symbol: the page behind shows at (%d, %d)\n", x, y);
                ReportFailureFrame(frame, "page_texts_select_symbol");
                _exit(kPixelsWrong);
            }
    SwitchOff();
}

// ---- The position screen's data fields ---------------------------------------------------------

void _PositionScreenScenario() {
    WaitForFirstFrame();
    StartProbe();
    CloseAll();
    ShowScreenWith({kCategoryApplication, 2005});
    // Each window's title sits in its 12-pixel title bar, 4 pixels in, in the title font.
    ExpectTexts(RepaintedFrame(),
                {{9, "Speed", 0 + 4, 66 + 8, kTextBlockCentreY},
                 {9, "Distance", 90 + 4, 66 + 8, kTextBlockCentreY},
                 {9, "Bearing", 0 + 4, 109 + 8, kTextBlockCentreY},
                 {9, "Track", 90 + 4, 109 + 8, kTextBlockCentreY},
                 {9, "Off Course", 0 + 4, 152 + 8, kTextBlockCentreY},
                 {9, "Closing Spd", 90 + 4, 152 + 8, kTextBlockCentreY},
                 {9, "Altitude", 0 + 4, 196 + 8, kTextBlockCentreY},
                 {9, "Travel Time", 90 + 4, 196 + 8, kTextBlockCentreY}},
                "position_screen");
    // The data fields' own menu rows: "Calibrate Altitude..." whole in its row (the model is
    // of kind 4).
    Keys("M");
    SelectMenuRow("Calibrate Altitude", kNoMenuRow);
    ExpectTexts(Frame(), {MenuRow(menu_probe::gSteps, "Calibrate Altitude...", false, true)},
                "page_menu");
    SwitchOff();
}

// ---- Card pages ---------------------------------------------------------------------------------

// A Browse Files row: the list's rows start under its "Files" caption row, 17 pixels apart;
// the name column starts 2 pixels into the list's area, the size column 100 pixels further.
tPlacedText FileRow(int row, int column, const char* text) {
    constexpr int kAreaLeft = 8 + 2, kFirstRowTop = 16 + 15 + 2 + 2;
    return {kMenuFont, text, kAreaLeft + (column == 0 ? 0 : 100) + 2, kFirstRowTop + 17 * row - 2,
            0};
}

void _DeleteFileScenario() {
    WaitForFirstFrame();
    StartProbe();
    CloseAll();
    ToAdvancedMode(kNoMenuRow);
    CloseAll();
    MainMenuPath({"Browse MMC Files"}, kNoMenuRow);
    Keys("N");
    ExpectTexts(Frame(),
                {FileRow(0, 0, "Notes.txt"), FileRow(0, 1, "2.5KB"), FileRow(1, 0, "Chart.bin"),
                 FileRow(1, 1, "1.5KB")},
                "browse_files");
    // ENT on the first file, DOWN to "Delete", ENT, LEFT to "Yes", ENT: the details close and
    // the list shows the one file left.
    Keys("N N D N L N");
    const QImage frame = RepaintedFrame();
    ExpectTexts(frame, {FileRow(0, 0, "Chart.bin"), FileRow(0, 1, "1.5KB")}, "after_delete");
    // The second row, 17 pixels from the top of the first, is empty list ground.
    const int secondTop = FileRow(1, 0, "").y + 2;
    for (int y = secondTop; y < secondTop + 17; ++y)
        for (int x = 10; x <= 170; ++x)
            if (frame.pixel(x, y) != frame.pixel(170, secondTop)) {
                std::fprintf(stderr, "browse files: a second row at (%d, %d)\n", x, y);
                ReportFailureFrame(frame, "page_texts_after_delete");
                _exit(kPixelsWrong);
            }
    SwitchOff();
}

void _UnformattedCardScenario() {
    WaitForFirstFrame();
    StartProbe();
    // The notice stands under the card alarm; EXIT takes the alarm away.
    for (int i = 0; i < 3 && TopPopupKey().mCategory == kCategoryAlarm; ++i) Keys("E");
    if (TopPopupKey().mWindowId != 20) _exit(kNoPage);
    // "Unrecognized MMC card format" wrapped to 100 pixels breaks between words; the block is
    // centred on the notice's text point, each line from the block's left.
    const std::vector<std::string> lines = {"Unrecognized", "MMC card", "format"};
    int w = 0;
    for (const std::string& line : lines) w = std::max(w, WidthOf(kMenuFont, line));
    const int h = 18 + 2 * 17;
    const int left = 83 - w / 2, right = 97 + w / 2, top = 115 - h / 2, bottom = 137 + h / 2;
    const int x0 = (left + right) / 2 - w / 2;
    const int y0 = (top + bottom) / 2 + 6 - h / 2;
    std::vector<tPlacedText> texts;
    for (size_t k = 0; k < lines.size(); ++k)
        texts.push_back({kMenuFont, lines[k], x0, y0 + 17 * static_cast<int>(k), 0});
    ExpectTexts(Frame(), texts, "card_notice");
    SwitchOff();
}

}  // namespace

TEST(PageLayoutSystem, MenuRowsAndDropDownValuesShowTheirWholeTextsInTheirFonts) {
    ExpectScenarioPasses("page_texts_menus", _MenusScenario);
}

TEST(PageLayoutSystem, MapFrameAndDataBoxesWhileSimulating) {
    ExpectScenarioPasses("page_texts_simulator", _SimulatorScenario);
}

TEST(PageLayoutSystem, ListsAndTreeListsShowTheirRowsDownToTheirBottomEdge) {
    ExpectScenarioPasses("page_texts_lists", _ListsScenario);
}

TEST(PageLayoutSystem, TheMapsNorthArrowIsTheWholePositionArrow) {
    ExpectScenarioPasses("page_texts_north_arrow", _NorthArrowScenario);
}

TEST(PageLayoutSystem, SelectSymbolCoversThePageBehindIt) {
    ExpectScenarioPasses("page_texts_select_symbol", _SelectSymbolScenario);
}

TEST(PageLayoutSystem, PositionScreenTitlesAndMenuRowsShowWhole) {
    // A model whose main group has the position screen.
    ExpectScenarioPasses("page_texts_position", _PositionScreenScenario, "WayfellMarine8");
}

TEST(PageLayoutSystem, BrowseFilesListsTheCardAgainAfterADelete) {
    RunOnCardImage(
        "page_texts_delete", _DeleteFileScenario,
        [](const std::string& folder) {
            const std::string image = folder + "/card.img";
            std::ofstream(folder + "/notes.txt") << std::string(2560, 'n');
            std::ofstream(folder + "/chart.bin") << std::string(1536, 'c');
            return Shell("mkfs.fat -C '" + image + "' 16384 >/dev/null") &&
                   Shell("mcopy -i '" + image + "' '" + folder + "/notes.txt' ::NOTES.TXT") &&
                   Shell("mcopy -i '" + image + "' '" + folder + "/chart.bin' ::CHART.BIN");
        },
        nullptr);
}

TEST(PageLayoutSystem, UnrecognizedCardNoticeWrapsBetweenWords) {
    RunOnCardImage(
        "page_texts_notice", _UnformattedCardScenario,
        [](const std::string& folder) {
            return Shell("truncate -s 16M '" + folder + "/card.img'");
        },
        nullptr);
}
