// The map screen's overlays in the running unit, which has no GPS fix at start: a "?" blinks
// on the position marker; in advanced mode the data boxes chosen for the map's box set appear
// in a strip under the map, and the Hours Used box reads the hour of operation the unit keeps
// in record 86.
#include <atomic>
#include <string>
#include <vector>

#include "FailureFrame.h"
#include "FrameDriver.h"
#include "FrameText.h"
#include "base/text/Char16.h"
#include "events/generator/EventGenerator.h"
#include "events/generator/EventGeneratorClient.h"
#include "events/generator/EventGeneratorSettings.h"
#include "graphics/engine/DrawingContext.h"
#include "plotter/fields/DataBoxSet.h"
#include "plotter/pages/MapPage.h"
#include "windows/groups/GroupManagerClient.h"

namespace {

using namespace emulator_driver;

enum : int {
    kNoMapScreen = 51,
    kNoBlink = 52,
    kNotTheQuestionMark = 53,
    kNoBoxes = 54,
    kNoAnswer = 55,
};

// The marker stands at the centre of the whole-screen map; the "?" is written on it in font
// 10, centred (text flags 1537).
constexpr int kMarkerX = 90, kMarkerY = 120;
const QRect kMarker(kMarkerX - 12, kMarkerY - 14, 25, 29);

// The blink's two pictures of the marker: the frames at rest are taken until the marker has
// looked two ways; the pixels that differ between them are exactly ink of the "?" of one of
// them, all of one colour.
void _ExpectBlinkingQuestionMark() {
    const std::vector<bool> ink = frame_text::TextInk("?", 10, kMarkerX, kMarkerY, 1537, kNoAnswer);
    QImage first = Frame();
    QImage other;
    if (!WaitFor([&] {
            other = Frame();
            return other.copy(kMarker) != first.copy(kMarker);
        }))
        _exit(kNoBlink);
    int changed = 0;
    QRgb onColour = 0;
    for (int y = kMarker.top(); y <= kMarker.bottom(); ++y)
        for (int x = kMarker.left(); x <= kMarker.right(); ++x) {
            if (first.pixel(x, y) == other.pixel(x, y)) continue;
            if (!ink[y * kHostLcdWidth + x]) _exit(kNotTheQuestionMark);
            ++changed;
        }
    // The frame with the "?" shows every changed pixel in the text's one colour.
    for (const QImage* on : {&first, &other}) {
        bool one = true;
        onColour = 0;
        for (int y = kMarker.top(); y <= kMarker.bottom() && one; ++y)
            for (int x = kMarker.left(); x <= kMarker.right(); ++x) {
                if (first.pixel(x, y) == other.pixel(x, y)) continue;
                if (onColour == 0) onColour = on->pixel(x, y);
                one &= on->pixel(x, y) == onColour;
            }
        if (one && changed > 4) return;
    }
    _exit(kNotTheQuestionMark);
}

// Hours Used and Speed in the map's box set, and an hour of operation kept in record 86.
std::atomic<bool> gChosen{false};

void _ChooseBoxes(int32_t) {
    tDataBoxSet set;
    set.count = 2;
    set.ids[0] = 2025;
    set.ids[1] = 2005;
    SaveDataBoxSet(kNoMailbox, CurrentDataBoxSet(kNoMailbox), set);
    tEventGeneratorClient().SaveOdometer({0.0, 3600});
    tGroupManagerClient().PostRefreshDisplay();
    gChosen.store(true);
    ParkTask();
}

// The Hours Used value of the seconds of operation the unit counts, with the field's two
// decimals.
std::string _HoursText() {
    static std::atomic<uint32_t> seconds{0};
    ReadOnUnit([] { seconds.store(EventGenerator().OperatingSeconds()); }, kNoAnswer);
    const tString text(static_cast<float>(seconds.load()) * (1.0f / 3600.0f), int16_t{2});
    std::string out;
    for (int32_t i = 0; i < text.Length(); ++i) out += static_cast<char>(tChar16::Code(text.At(i)));
    return out;
}

// Two boxes share the 180-pixel strip: a pitch of 90, the first cell at 22, the strip's top at
// 240 - 28. A cell's label is centred across at x + 22 with its glyph cell's top at y - 1, in
// font 10; its value at x + 21 and y + 13 in font 19 (the rectangles compared lie inside the
// label strip and inside the value strip's frame). The hour of operation stored, and the
// seconds the unit has run since, read "1.00" or a little more.
bool _HoursUsedBoxShown() {
    constexpr int kCellX = 22, kTop = 212;
    const int32_t centred = kTextCentreX;
    const std::string before = _HoursText();
    const QImage frame = RepaintedFrame();
    if (_HoursText() != before || before.rfind("1.0", 0) != 0) return false;
    return frame_text::TextShown(frame, QRect(kCellX, kTop, 44, 14), "HRS", 10, kCellX + 22,
                                 kTop - 1, centred, kNoAnswer) &&
           frame_text::TextShown(frame, QRect(kCellX + 1, kTop + 15, 42, 12), before.c_str(), 19,
                                 kCellX + 21, kTop + 13, centred, kNoAnswer);
}

void _Run() {
    WaitForFirstFrame();
    StartProbe();
    ToScreen(tMapPage::kWindow0Key, kNoMapScreen);
    _ExpectBlinkingQuestionMark();
    // The map page shows data boxes in advanced mode only.
    ToAdvancedMode(kNoAnswer);
    ToScreen(tMapPage::kWindow0Key, kNoMapScreen);
    RunAsTask(_ChooseBoxes, "ChooseBoxes");
    if (!WaitFor([] { return gChosen.load(); })) _exit(kNoAnswer);
    if (!WaitFor([] { return _HoursUsedBoxShown(); })) {
        ReportFailureFrame(RepaintedFrame(), "map_boxes_system");
        _exit(kNoBoxes);
    }
    SwitchOff();
}

}  // namespace

TEST(MapBoxesSystem, NoFixBlinksTheQuestionMarkAndTheChosenBoxesShowTheHoursUsed) {
    ExpectScenarioPasses("map_boxes", _Run);
}
