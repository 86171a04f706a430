#include <gtest/gtest.h>

#include <string>

#include "WindowTestSupport.h"

using namespace windowtest;

namespace {

// The dialog's rectangle (4, 6)-(59, 35) with a two-pixel margin: the raised outer frame, the
// grooved inner frame, the title bar's groove and the highlighted bar with "Info" in font 9.
constexpr const char* kGolden = R"(
ffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff
ffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff
ffbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb0ff
ffbfffffffffffffffffffffffffffffffffffffffffffffffffffff40ff
ffbfbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb40ff
ffbfb00000000000000000000000000000000000000000000000000b40ff
ffbfb00000000000000000000000000000000000000000000000000b40ff
ffbfb0ff00000000fff000000000000000000000000000000000000b40ff
ffbfb0ff00000000ff0000000000000000000000000000000000000b40ff
ffbfb0ff0fffff0ffff00ffff000000000000000000000000000000b40ff
ffbfb0ff0ff0ff00ff000ff0ff00000000000000000000000000000b40ff
ffbfb0ff0ff00f00ff00ff000f00000000000000000000000000000b40ff
ffbfb0ff0ff00f00ff00ff000f00000000000000000000000000000b40ff
ffbfb0ff0ff00f00ff000ff0ff00000000000000000000000000000b40ff
ffbfb0ff0ff00f00ff000ffff000000000000000000000000000000b40ff
ffbfb00000000000000000000000000000000000000000000000000b40ff
ffbfb00000000000000000000000000000000000000000000000000b40ff
ffbfbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb40ff
ffbfbffffffffffffffffffffffffffffffffffffffffffffffffffb40ff
ffbfbffffffffffffffffffffffffffffffffffffffffffffffffffb40ff
ffbfbffffffffffffffffffffffffffffffffffffffffffffffffffb40ff
ffbfbffffffffffffffffffffffffffffffffffffffffffffffffffb40ff
ffbfbffffffffffffffffffffffffffffffffffffffffffffffffffb40ff
ffbfbffffffffffffffffffffffffffffffffffffffffffffffffffb40ff
ffbfbffffffffffffffffffffffffffffffffffffffffffffffffffb40ff
ffbfbffffffffffffffffffffffffffffffffffffffffffffffffffb40ff
ffbfbffffffffffffffffffffffffffffffffffffffffffffffffffb40ff
ffbfbffffffffffffffffffffffffffffffffffffffffffffffffffb40ff
ffbfbffffffffffffffffffffffffffffffffffffffffffffffffffb40ff
ffbfbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb40ff
ffb4444444444444444444444444444444444444444444444444444440ff
ff00000000000000000000000000000000000000000000000000000000ff
ffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff
ffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff
)";

class tFramedDialog : public tWindow {
public:
    tFramedDialog(tKernelMutex* mutex, const tDrawingContext& context)
        : tWindow({1, 7}, {4, 6, 56, 30}, 0, kNoMailbox, mutex, context, nullptr, 0) {
        mTitle = tString("Info");
    }
    void Paint() override {
        DrawFrame(0);
        DrawControls();
    }
};

class DialogFrameGoldenTest : public tWindowTest {
protected:
    // The grey levels of the rectangle as hex digits, one text line per screen row.
    std::string Pixels(tScreenRect r) {
        std::string text;
        for (int y = r.top; y <= r.bottom; ++y) {
            for (int x = r.left; x <= r.right; ++x)
                text += "0123456789abcdef"[Get(mHandle.Get(), x, y)];
            text += '\n';
        }
        return text;
    }
    // The colour registers GroupManager loads on its screen.
    void LoadScreenColours() {
        constexpr int32_t kRegisters[][2] = {{7, 1},   {6, 2},   {9, 3},   {8, 4},   {5, 6},
                                             {11, 10}, {10, 9},  {1, 7},   {2, 5},   {3, 15},
                                             {4, 16},  {12, 13}, {13, 14}, {14, 17}, {15, 18}};
        for (const auto& r : kRegisters) mContext.SetPaletteColor(r[0], r[1]);
    }
    void Clear() {
        for (int y = 0; y < kLcdHeight; ++y)
            for (int x = 0; x < kLcdWidth; ++x) Put(mHandle.Get(), x, y, 15);
    }
};

TEST_F(DialogFrameGoldenTest, DialogFrameWithItsTitle) {
    tRefPtr<tFramedDialog> dialog = MakeRef<tFramedDialog>(&mMutex, mContext);
    LoadScreenColours();
    Clear();
    dialog->HandleEvent(kEventPaintActive);
    EXPECT_EQ("\n" + Pixels({2, 4, 61, 37}), kGolden);
}

// Whatever font the title uses, the window's drawing goes on in font 11 after the frame.
TEST_F(DialogFrameGoldenTest, TitleFontLeavesFontElevenSelected) {
    tRefPtr<tFramedDialog> dialog = MakeRef<tFramedDialog>(&mMutex, mContext);
    LoadScreenColours();
    const tScreenRect probe{100, 100, 140, 130};
    mContext.SelectFont(11);
    Clear();
    mContext.SetClipRect(probe);
    mContext.DrawText(102, 102, tString("Wg"), 0, 0);
    const std::string inFont11 = Pixels(probe);

    dialog->SetTitleFont(4);
    Clear();
    dialog->HandleEvent(kEventPaintActive);
    Clear();
    mContext.SetClipRect(probe);
    mContext.DrawText(102, 102, tString("Wg"), 0, 0);
    EXPECT_EQ(Pixels(probe), inFont11);
}

}  // namespace
