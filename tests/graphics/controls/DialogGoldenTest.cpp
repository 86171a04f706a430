#include <gtest/gtest.h>

#include <string>

#include "TestWindow.h"
#include "graphics/engine/GraphicsFixture.h"

// One dialog with a list, a check box and an entry field, painted into a small surface and
// compared against its expected picture, coarsely: each control's rectangle holds ink, nothing
// is drawn between the controls, and the focus highlight moves with the focus.
class DialogGoldenTest : public tGraphicsTest {
protected:
    void SetUp() override {
        tGraphicsTest::SetUp();
        mHandle = Make({kLcdWidth, kLcdHeight}, true);
        mContext.AttachSurface(mHandle);
    }
    void TearDown() override {
        mWindow.reset();
        mContext = tDrawingContext();
        mHandle = tSurfaceHandle();
        tGraphicsTest::TearDown();
    }
    // A 12 x 16 map of the screen in 15 x 15 tiles: '#' where any pixel differs from white.
    std::string Map() {
        std::string map;
        for (int ty = 0; ty < 16; ++ty) {
            for (int tx = 0; tx < 12; ++tx) {
                bool ink = false;
                for (int y = ty * 15; y < ty * 15 + 15 && !ink; ++y)
                    for (int x = tx * 15; x < tx * 15 + 15 && !ink; ++x)
                        ink = Get(mHandle.Get(), x, y) != 15;
                map += ink ? '#' : '.';
            }
            map += '\n';
        }
        return map;
    }
    uint32_t Hash(tScreenRect r) {
        uint32_t h = 2166136261u;
        for (int y = r.top; y <= r.bottom; ++y)
            for (int x = r.left; x <= r.right; ++x) h = (h ^ Get(mHandle.Get(), x, y)) * 16777619u;
        return h;
    }
    void Clear() {
        for (int y = 0; y < kLcdHeight; ++y)
            for (int x = 0; x < kLcdWidth; ++x) Put(mHandle.Get(), x, y, 15);
    }

    tSurfaceHandle mHandle;
    tDrawingContext mContext;
    std::unique_ptr<tTestWindow> mWindow;
};

namespace {
constexpr tLanguageTexts kRoutes = {"Routes", "Routes", "Routes", "Routes", "Routes", "Routes",
                                    "Routes", "Routes", "Routes", "Routes", "Routes"};
constexpr tLanguageTexts kShow = {"Show", "Show", "Show", "Show", "Show", "Show",
                                  "Show", "Show", "Show", "Show", "Show"};
}  // namespace

TEST_F(DialogGoldenTest, ListCheckBoxAndEntryField) {
    const tWindowLayoutRecord rows[] = {
        {kLayoutListBox, 0, -1, 1, -1, -1, 0, 11, 0, 15, 15, 150, 75, &kRoutes, nullptr},
        {kLayoutCheckBox, 1, 0, 2, -1, -1, 0, 11, 0, 15, 105, 120, 15, &kShow, nullptr},
        {kLayoutCoordinateEntry, 2, 1, -1, -1, -1, 0, 11, 0, 15, 135, 150, 40, nullptr, nullptr},
    };
    mWindow = std::make_unique<tTestWindow>(mContext);
    tTestWindow& w = *mWindow;
    w.BuildControls(rows, 3);
    auto* list = static_cast<tListBoxControl*>(w.At(0));
    for (const char* name : {"Home", "Work", "Harbour", "Lighthouse", "Marina", "Buoy"})
        list->AddItem(tString(name), true);
    list->SetSelection(1, false);
    auto* entry = static_cast<tCoordinateEntryControl*>(w.At(2));
    entry->SetText(tString("N  45!30.123'"));

    Clear();
    w.DrawControls(true);
    // The list with its highlighted caption row, the check box, the entry's caption and its
    // sunken field (boxes are not clipped, so the field's frame shows whole).
    const char* expected =
        "............\n"
        ".##########.\n"
        ".##########.\n"
        ".##########.\n"
        ".##########.\n"
        ".##########.\n"
        "............\n"
        ".####.......\n"
        "............\n"
        ".####.......\n"
        ".##########.\n"
        ".##########.\n"
        "............\n"
        "............\n"
        "............\n"
        "............\n";
    EXPECT_EQ(Map(), expected);
    uint32_t listFocused = Hash(list->GetRect());
    uint32_t boxUnfocused = Hash(w.At(1)->GetRect());

    w.Arrow(tTestWindow::kDown, true);
    Clear();
    w.DrawControls(true);
    std::string moved = expected;
    moved.replace(13, 12, ".####.......");  // only the caption text stays on the list's top row
    EXPECT_EQ(Map(), moved);
    EXPECT_NE(Hash(list->GetRect()), listFocused);  // the caption highlight left the list
    EXPECT_NE(Hash(w.At(1)->GetRect()), boxUnfocused);
}
