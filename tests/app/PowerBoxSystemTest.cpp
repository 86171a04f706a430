// The status screen's power box in the running unit: it paints its whole body, so that the
// screen shown before (the map with its range label, the position screen with its data boxes)
// leaves nothing under its gauge. Its "E" and "F" stand alone in their cells, and the body
// around the gauge is one grey.
#include <QImage>
#include <cstdio>
#include <vector>

#include "FailureFrame.h"
#include "FrameDriver.h"
#include "FrameText.h"
#include "host/LcdDisplay.h"
#include "pages/gps/PositionPopup.h"
#include "pages/gps/PowerStatusPopup.h"
#include "plotter/pages/MapPage.h"

namespace {

using namespace emulator_driver;

enum : int {
    kScreenNotFound = 50,
    kNoAnswer = 51,
    kBoxNotClear = 52,
};

// The power box's rectangle on the status screen.
constexpr int kLeft = 0, kTop = 195, kRight = 179, kBottom = 239;

// Empty when the power box shows its letters alone and its body in one grey; else what differs.
std::string _BoxMismatch(const QImage& frame) {
    std::string out;
    // "E" and "F" in font 11 at (7, 21) and (146, 21) of the box.
    for (const frame_text::tPlacedText& letter :
         {frame_text::tPlacedText{11, "E", kLeft + 7, kTop + 21, 0},
          frame_text::tPlacedText{11, "F", kLeft + 146, kTop + 21, 0}}) {
        if (!frame_text::TextShownAround(frame, letter.text.c_str(), letter.font, letter.x,
                                         letter.y, letter.flags, kNoAnswer))
            out += "\"" + letter.text + "\" not alone in its cell; ";
    }
    // The body inside the two-pixel frame, above the gauge (rows 15 to 18) and below it (rows
    // 40 to 42), holds the fill alone.
    const std::vector<uint8_t> greys = LcdGreyLevels();
    const auto grey = [&greys](int x, int y) { return greys[size_t(y * kHostLcdWidth + x)]; };
    const uint8_t fill = grey(kLeft + 2, kTop + 15);
    int other = 0;
    for (const int row : {15, 16, 17, 18, 40, 41, 42})
        for (int x = kLeft + 2; x <= kRight - 2; ++x) other += grey(x, kTop + row) != fill;
    if (other != 0) out += std::to_string(other) + " body pixels not in the fill's grey";
    return out;
}

void _ExpectClearBox(const char* after) {
    const QImage frame = Frame();
    const std::string mismatch = _BoxMismatch(frame);
    if (mismatch.empty()) return;
    std::fprintf(stderr, "after %s: %s\n", after, mismatch.c_str());
    ReportFailureFrame(frame, "power_box_system");
    _exit(kBoxNotClear);
}

void _Run() {
    WaitForFirstFrame();
    StartProbe();
    // The status screen opened from the map screen, then from the position screen.
    ToScreen(tMapPage::kWindow0Key, kScreenNotFound);
    ToScreen(tPowerStatusPopup::kKey, kScreenNotFound);
    _ExpectClearBox("the map screen");
    ToAdvancedMode(kNoAnswer);
    ToScreen(tPositionPopup::kKey, kScreenNotFound);
    ToScreen(tPowerStatusPopup::kKey, kScreenNotFound);
    _ExpectClearBox("the position screen");
    SwitchOff();
}

}  // namespace

TEST(PowerBoxSystem, TheBoxPaintsItsWholeBodyOverTheScreenBefore) {
    ExpectScenarioPasses("power_box", _Run);
}
