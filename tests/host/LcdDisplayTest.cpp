/*
 * Checks the path of a picture from packed frame bytes to the painted window. The first tests call
 * ConvertLcdFrame and BuildLcdPalette directly, which turn bytes into grey levels and grey levels
 * into colours. The others drive the one LCD behind the free functions: LcdUpdate hands it a
 * frame, and a window or listener is told of the change. That LCD is shared by the whole process,
 * so it has to be created before use and destroyed after each test.
 */
#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <algorithm>
#include <array>
#include <functional>
#include <vector>

#include "QtTestApp.h"
#include "host/EmulatorWindow.h"
#include "host/LcdDisplay.h"
#include "host/SkinRegion.h"

namespace {

// A byte holds two pixels, the high nibble first. 0xF0 therefore gives 15 to the bottom pixel and
// 0 to the one above it.
TEST(LcdDisplay, FirstByteF0LightsOnlyTheBottomLeftPixel) {
    std::vector<uint8_t> frame(kHostLcdFrameBytes, 0);
    frame[0] = 0xF0;
    // The 0xAA filling proves that every pixel is written: one left untouched would count as lit
    // below.
    std::vector<uint8_t> pixels(kHostLcdWidth * kHostLcdHeight, 0xAA);
    ConvertLcdFrame(frame.data(), pixels.data());
    EXPECT_EQ(pixels[239 * kHostLcdWidth + 0], 15);  // bottom row, first column
    EXPECT_EQ(pixels[238 * kHostLcdWidth + 0], 0);   // the pixel above it
    int lit = 0;
    for (uint8_t p : pixels) lit += p != 0;
    EXPECT_EQ(lit, 1);
}

TEST(LcdDisplay, FrameIsColumnMajorFromTheBottomUp) {
    std::vector<uint8_t> frame(kHostLcdFrameBytes, 0);
    // A column of 240 pixels takes 120 bytes, so byte 120 begins column 1. Its high nibble 0 is
    // row 239 and its low nibble 12 is row 238.
    frame[120] = 0x0C;                     // pixel 241: column 1, second from the bottom
    frame[kHostLcdFrameBytes - 1] = 0x07;  // the very last pixel: top-right
    std::vector<uint8_t> pixels(kHostLcdWidth * kHostLcdHeight, 0);
    ConvertLcdFrame(frame.data(), pixels.data());
    EXPECT_EQ(pixels[238 * kHostLcdWidth + 1], 12);
    EXPECT_EQ(pixels[0 * kHostLcdWidth + 179], 7);
}

TEST(LcdDisplay, PaletteFollowsContrastAndBacklight) {
    constexpr int kBase[16] = {0,   48,  64,  80,  144, 160, 168, 176,
                               184, 192, 200, 208, 216, 224, 240, 255};
    // Start values (contrast 10, backlight off): the base greys darkened by 96.
    auto start = BuildLcdPalette(10, 10, false);
    // Backlight on at level 10: the base greys themselves.
    auto lit = BuildLcdPalette(10, 10, true);
    // The darkening stops at black: entry 2 would be 64 - 96 and becomes 0, while entry 4 is 144 -
    // 96 = 48.
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(qRed(start[i]), std::max(0, kBase[i] - 96)) << i;
        EXPECT_EQ(qRed(lit[i]), kBase[i]) << i;
        EXPECT_EQ(qRed(lit[i]), qBlue(lit[i]));
        EXPECT_EQ(qGreen(lit[i]), qBlue(lit[i]));
    }
    // Contrast 0 pulls 0x90 (entry 4) to 128 + 16 x 10 / 20 = 136; greys outside 16..240 stay.
    auto flat = BuildLcdPalette(0, 10, true);
    EXPECT_EQ(qRed(flat[4]), 136);
    EXPECT_EQ(qRed(flat[0]), 0);
    EXPECT_EQ(qRed(flat[15]), 255);
    // Backlight level 0 takes 64 off; the other 240 entries are black.
    EXPECT_EQ(qRed(BuildLcdPalette(10, 0, true)[15]), 191);
    EXPECT_EQ(BuildLcdPalette(10, 10, true)[200], qRgb(0, 0, 0));
}

class LcdWindowTest : public testing::Test {
protected:
    void SetUp() override {
        // The Qt application has to exist before the windows and the clipboard are used.
        QtTestApp();
        LcdCreate();
        LcdSetBacklightOn(true);
    }
    void TearDown() override {
        LcdSetBacklightOn(false);
        LcdDestroy();
    }
};

TEST_F(LcdWindowTest, ScreenCopyPutsTheNextFrameOnTheClipboard) {
    tEmulatorWindow window(false, false, "WayfellTrek60");
    QGuiApplication::clipboard()->clear();
    // This only places a request; the picture is taken from the next frame given to LcdUpdate.
    window.ScreenCopy();
    std::vector<uint8_t> frame(kHostLcdFrameBytes);
    // 37 is odd, so the products modulo 256 run through all byte values and each pair of grey
    // levels occurs.
    for (size_t i = 0; i < frame.size(); ++i) frame[i] = static_cast<uint8_t>(i * 37);
    LcdUpdate(frame.data());
    QCoreApplication::processEvents();
    const QImage copy = QGuiApplication::clipboard()->image();
    ASSERT_EQ(copy.size(), QSize(kHostLcdWidth, kHostLcdHeight));
    // QImage's comparison also looks at the format, so the copy is converted before it is
    // compared.
    EXPECT_EQ(copy.convertToFormat(QImage::Format_RGB32), LcdImage());

    // Without a new request the next frame leaves the clipboard alone.
    std::vector<uint8_t> blank(kHostLcdFrameBytes, 0);
    LcdUpdate(blank.data());
    QCoreApplication::processEvents();
    EXPECT_EQ(QGuiApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32),
              copy.convertToFormat(QImage::Format_RGB32));
}

// Counts the repaints the LCD asks for.
class tCountingListener : public tLcdListener {
public:
    void LcdChanged() override { ++changes; }
    void LcdScreenCopy(const QImage&) override { ++copies; }
    int changes = 0;
    int copies = 0;
};

// Byte i is (i + 1) * seed modulo 256, so the seeds 37 and 11 differ from the first byte on.
std::vector<uint8_t> _PatternFrame(int seed) {
    std::vector<uint8_t> frame(kHostLcdFrameBytes);
    for (size_t i = 0; i < frame.size(); ++i) frame[i] = static_cast<uint8_t>(i * seed + seed);
    return frame;
}

TEST_F(LcdWindowTest, AFrameHandedOverBeforeTheLcdExistsIsTheFirstOnePainted) {
    // SetUp has already made an LCD. It is taken away so that the frame arrives while there is
    // none, and the later LcdCreate must pick it up.
    LcdDestroy();
    const std::vector<uint8_t> frame = _PatternFrame(37);
    LcdUpdate(frame.data());
    LcdCreate();
    LcdSetBacklightOn(true);
    tEmulatorWindow window(false, false, "WayfellTrek60");
    const QImage painted = window.grab().toImage().convertToFormat(QImage::Format_RGB32);

    std::vector<uint8_t> pixels(kHostLcdWidth * kHostLcdHeight);
    ConvertLcdFrame(frame.data(), pixels.data());
    EXPECT_EQ(LcdGreyLevels(), pixels);
    const auto palette = BuildLcdPalette(10, 10, true);
    // Mismatches are counted, so a failure gives one number instead of up to 180 x 240 = 43200
    // messages.
    int wrong = 0;
    for (int y = 0; y < kHostLcdHeight; ++y)
        for (int x = 0; x < kHostLcdWidth; ++x)
            wrong += painted.pixel(kSkinLcdRect.left() + x, kSkinLcdRect.top() + y) !=
                     palette[pixels[y * kHostLcdWidth + x]];
    EXPECT_EQ(wrong, 0);
}

TEST_F(LcdWindowTest, AFrameEqualToTheOneShownIsNotRepainted) {
    tCountingListener listener;
    LcdSetListener(&listener);
    const std::vector<uint8_t> first = _PatternFrame(37);
    const std::vector<uint8_t> second = _PatternFrame(11);
    struct tStep {
        const char* what;
        std::function<void()> step;
        int changes;  // repaints asked for by the step
    };
    // The order matters, as each step starts from what the one before left on the screen.
    const tStep steps[] = {
        {"a new frame", [&] { LcdUpdate(first.data()); }, 1},
        {"the same frame again", [&] { LcdUpdate(first.data()); }, 0},
        {"another frame", [&] { LcdUpdate(second.data()); }, 1},
        {"the pixel area drawn into and shown",
         [&] {
             // This area holds one grey level per byte, not packed pairs. Once it is drawn into,
             // the screen no longer shows the last packed frame, so the next step must repaint
             // although its bytes equal that frame.
             LcdFrameBuffer()[0] = 15;
             LcdReleaseFrameBuffer();
             LcdUpdate(LcdFrameBuffer());
         },
         1},
        {"the last frame again over that drawing", [&] { LcdUpdate(second.data()); }, 1},
        {"the same frame for a screen copy",
         [&] {
             // A pending copy request overrides the check for an equal frame; otherwise the copy
             // would wait for the picture to change.
             LcdRequestScreenCopy();
             LcdUpdate(second.data());
         },
         1},
    };
    for (const tStep& step : steps) {
        const int before = listener.changes;
        step.step();
        EXPECT_EQ(listener.changes - before, step.changes) << step.what;
    }
    EXPECT_EQ(listener.copies, 1);
    std::vector<uint8_t> pixels(kHostLcdWidth * kHostLcdHeight);
    ConvertLcdFrame(second.data(), pixels.data());
    EXPECT_TRUE(std::equal(pixels.begin(), pixels.end(), LcdFrameBuffer()));
    // The listener is a local object and TearDown still calls the LCD, so it has to be detached
    // before it goes out of scope.
    LcdSetListener(nullptr);
}

TEST_F(LcdWindowTest, FramesWithoutAnLcdAreDropped) {
    LcdDestroy();
    std::vector<uint8_t> frame(kHostLcdFrameBytes, 0xFF);
    LcdUpdate(frame.data());
    // While no LCD exists, callers must be ready for a null image and a null pixel area, even
    // after handing over a frame.
    EXPECT_TRUE(LcdImage().isNull());
    EXPECT_EQ(LcdFrameBuffer(), nullptr);
}

}  // namespace
