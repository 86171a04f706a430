// The Select Symbol grid's pixels around the cursor cell ("House", row 1, column 1) with a
// margin of two pixels: the cursor's two-pixel frame (0) around the sunken cell, the cells'
// two-pixel edges and the window's own ground (b) between the cells. The test engine has no
// symbol images, so the cells stay empty.
#include <gtest/gtest.h>

#include <string>

#include "pages/symbols/SelectSymbolPage.h"
#include "windows/base/WindowTestSupport.h"

using namespace windowtest;

namespace {

constexpr const char* kGolden = R"(
bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb
bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb
bb00000000000000000000000000000bb
bb00000000000000000000000000000bb
4b00444444444444444444444444b0044
fb0040000000000000000000000fb0040
fb0040ffffffffffffffffffffffb0040
fb0040ffffffffffffffffffffffb0040
fb0040ffffffffffffffffffffffb0040
fb0040ffffffffffffffffffffffb0040
fb0040ffffffffffffffffffffffb0040
fb0040ffffffffffffffffffffffb0040
fb0040ffffffffffffffffffffffb0040
fb0040ffffffffffffffffffffffb0040
fb0040ffffffffffffffffffffffb0040
fb0040ffffffffffffffffffffffb0040
fb0040ffffffffffffffffffffffb0040
fb0040ffffffffffffffffffffffb0040
fb0040ffffffffffffffffffffffb0040
fb0040ffffffffffffffffffffffb0040
fb0040ffffffffffffffffffffffb0040
fb0040ffffffffffffffffffffffb0040
fb0040ffffffffffffffffffffffb0040
fb0040ffffffffffffffffffffffb0040
fb0040ffffffffffffffffffffffb0040
fb0040ffffffffffffffffffffffb0040
fb0040ffffffffffffffffffffffb0040
fb004fffffffffffffffffffffffb004f
bb00bbbbbbbbbbbbbbbbbbbbbbbbb00bb
bb00000000000000000000000000000bb
bb00000000000000000000000000000bb
bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb
4bbb444444444444444444444444bbb44
)";

class SelectSymbolGoldenTest : public tWindowTest {
protected:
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
};

TEST_F(SelectSymbolGoldenTest, CursorFrameAroundItsCell) {
    tRefPtr<tWindow> parent =
        MakeRef<tWindow>(tWindowKey{kCategoryApplication, 3002}, tWindowRect{0, 0, 180, 240}, 0,
                         kNoMailbox, &mMutex, mContext, nullptr, 0);
    tRefPtr<tSelectSymbolPage> dialog = MakeRef<tSelectSymbolPage>(parent, 10007, nullptr);
    LoadScreenColours();
    for (int y = 0; y < kLcdHeight; ++y)
        for (int x = 0; x < kLcdWidth; ++x) Put(mHandle.Get(), x, y, 15);
    dialog->HandleEvent(kEventPaintActive);
    // Cell (1, 1) has its corner at (37, 53) and is 25 pixels square.
    EXPECT_EQ("\n" + Pixels({33, 49, 65, 81}), kGolden);
}

}  // namespace
