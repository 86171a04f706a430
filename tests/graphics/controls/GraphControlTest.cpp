#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "base/text/StringFormat.h"
#include "graphics/controls/GraphControl.h"
#include "graphics/engine/GraphicsFixture.h"

class GraphControlTest : public tGraphicsTest {
protected:
    void SetUp() override {
        tGraphicsTest::SetUp();
        mHandle = Make({kLcdWidth, kLcdHeight}, true);
        mContext.AttachSurface(mHandle);
    }
    void TearDown() override {
        mContext = tDrawingContext();
        mHandle = tSurfaceHandle();
        tGraphicsTest::TearDown();
    }
    tSurfaceHandle mHandle;
    tDrawingContext mContext;
};

TEST_F(GraphControlTest, SpeedometerScaleSweepsAcrossTheTop) {
    tGraphControl gauge({120, 120}, mContext);
    tGraphData data;
    data.maximum[0] = 100;
    data.titles[2] = tString("kmh");
    gauge.DrawData(data);
    EXPECT_EQ(gauge.Sweep(0), 260);
    EXPECT_EQ(gauge.AngleOf(0, 50), 0);  // the middle points straight up
    EXPECT_EQ(gauge.AngleOf(0, 150), gauge.AngleOf(0, 100));
    EXPECT_EQ(gauge.AngleOf(0, -20), 230);
    gauge.SetScale(50, 0, 0);
    for (int y = 0; y < kLcdHeight; ++y)
        for (int x = 0; x < kLcdWidth; ++x) Put(mHandle.Get(), x, y, 3);
    gauge.DrawTrace({10, 20});
    // The needle points up: ink above the centre on the vertical axis, the copy stays within
    // the control's rectangle at the target.
    int changedOutside = 0;
    for (int y = 0; y < kLcdHeight; ++y)
        for (int x = 0; x < kLcdWidth; ++x) {
            bool inside = x >= 10 && x < 130 && y >= 20 && y < 140;
            if (!inside && Get(mHandle.Get(), x, y) != 3) ++changedOutside;
        }
    EXPECT_EQ(changedOutside, 0);
    EXPECT_NE(Get(mHandle.Get(), 70, 80 - 20), Get(mHandle.Get(), 70, 80 + 30));
}

TEST_F(GraphControlTest, DegenerateScalesDrawWithoutDividingByZero) {
    struct tCase {
        int32_t minimum, maximum, minorStep, labelStep;
    };
    for (const tCase& c :
         {tCase{0, 0, 1, 10}, tCase{-10, 0, 1, 0}, tCase{5, 5, 0, 0}, tCase{0, 100, 0, 0}}) {
        tGraphControl gauge({80, 80}, mContext);
        tGraphData data;
        data.minimum[0] = c.minimum;
        data.maximum[0] = c.maximum;
        data.minorStep[0] = c.minorStep;
        data.labelStep[0] = c.labelStep;
        data.zoneEnabled[0] = 1;
        data.zoneLower[0] = 50;
        data.zoneUpper[0] = 150;
        gauge.DrawData(data);
        gauge.SetScale(7, 0, 0);
        gauge.DrawTrace({0, 0});
        EXPECT_GE(gauge.mScales[0].labelStep, 1);
    }
}

TEST_F(GraphControlTest, SetScaleChoosesTheNeedles) {
    tGraphControl gauge({80, 80}, mContext);
    gauge.SetScale(5, 0, 0);
    gauge.SetScale(9, 2, 0);
    gauge.SetScale(4, 1, 7);  // any other scale index is scale b
    gauge.SetScale(8, 3, 0);  // changes nothing
    EXPECT_EQ(gauge.mScales[0].needle[0], 5);
    EXPECT_EQ(gauge.mScales[0].needle[1], 9);
    EXPECT_EQ(gauge.mScales[1].needle[0], 4);
    gauge.DrawTrace({0, 0});  // no face yet: nothing happens
}

namespace {

int Pixel(const tDrawingSurface* s, int x, int y) { return s->GetPixel(s->ToU(y), x); }

// The ink of a surface: every pixel that differs from the top-left corner.
template <typename tFn>
void ForInk(const tDrawingSurface* surface, int w, int h, tFn fn) {
    int background = Pixel(surface, 0, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (Pixel(surface, x, y) != background) fn(x, y);
}

int AngleDistance(double a, double b) {
    double d = std::fmod(std::fabs(a - b), 360.0);
    return static_cast<int>(std::lround(d > 180 ? 360 - d : d));
}

}  // namespace

// A full-circle scale 0..360 puts the value v at v degrees. For each needle style the farthest
// ink lies at the value's angle at the style's length (and so the small dial's needle around the
// small dial's centre); behind the centre only styles 2 (the tail)
// and 3 (the back half) reach out.
TEST_F(GraphControlTest, NeedleStylesPointAtTheirValue) {
    struct tCase {
        int32_t layout, scale, needleStyle;
        int tip, back;  // farthest ink towards the value and away from it, in pixels
    };
    // 120 x 120: dial radius 53, hub 3, needle length 45. Layout 3 on 100 x 120: the small dial
    // is 50 wide, centred at (73, 73), with hub 1 and needle length 18.
    const tCase cases[] = {
        {0, 0, 0, 45, 1},  {0, 0, 1, 45, 1}, {0, 0, 2, 28, 9},
        {0, 0, 3, 27, 22}, {3, 1, 1, 18, 0}, {3, 1, 3, 10, 9},
    };
    for (const tCase& c : cases) {
        for (int32_t value : {0, 45, 90, 135, 180, 225, 270, 315}) {
            SCOPED_TRACE(testing::Message() << "layout " << c.layout << " style " << c.needleStyle
                                            << " value " << value);
            tGraphControl gauge({c.layout == 3 ? int16_t{100} : int16_t{120}, 120}, mContext);
            tGraphData data;
            data.layout = c.layout;
            data.needleStyle = c.needleStyle;
            for (int i = 0; i < 2; ++i) {
                data.startAngle[i] = 0;
                data.endAngle[i] = 360;
                data.maximum[i] = 360;
                data.needleCount[i] = i == c.scale ? 1 : 0;
            }
            gauge.DrawData(data);
            gauge.SetScale(value, 0, static_cast<int16_t>(c.scale));
            gauge.DrawTrace({0, 0});
            const tScreenPoint centre = gauge.mScales[c.scale].centre;
            if (c.layout == 3) {
                EXPECT_EQ(centre.x, 73);
                EXPECT_EQ(centre.y, 73);
            } else {
                EXPECT_EQ(centre.x, 60);
            }
            double tip = 0, back = 0;
            int tipAngle = 0;
            ForInk(gauge.mWork.Get(), gauge.mWidth, gauge.mHeight, [&](int x, int y) {
                double dx = x - centre.x, dy = y - centre.y, r = std::hypot(dx, dy);
                double angle = std::atan2(dx, -dy) * 180 / M_PI;
                if (AngleDistance(angle, value) <= 30 && r > tip) {
                    tip = r;
                    tipAngle = AngleDistance(angle, value);
                }
                if (AngleDistance(angle, value + 180) <= 30) back = std::max(back, r);
            });
            // Style 0 is filled only: its tip thins below a pixel over the last fifth.
            EXPECT_LE(tip, c.tip + 2);
            EXPECT_GE(tip, (c.needleStyle == 0 ? c.tip * 4 / 5 : c.tip) - 2);
            EXPECT_LE(tipAngle, 6);
            EXPECT_NEAR(back, c.back, 2.0);
        }
    }
}

// Every layout, needle style and label background stays inside the control's rectangle on the
// page, however far the needles are driven.
TEST_F(GraphControlTest, NothingIsDrawnOutsideTheControl) {
    for (int32_t layout = 0; layout <= 4; ++layout) {
        for (int32_t style = 0; style <= 3; ++style) {
            SCOPED_TRACE(testing::Message() << "layout " << layout << " style " << style);
            tGraphControl gauge({90, 110}, mContext);
            gauge.SetFont(3);
            tGraphData data;
            data.layout = layout;
            data.needleStyle = style;
            data.labelBackground = style % 2;
            for (int i = 0; i < 4; ++i) data.titles[i] = tString("Title");
            for (int i = 0; i < 2; ++i) {
                data.needleCount[i] = 2;
                data.maximum[i] = 9000;
                data.labelStep[i] = 1000;
                data.minorStep[i] = 500;
            }
            gauge.DrawData(data);
            gauge.SetScale(123456, 1, 0);
            gauge.SetScale(-50, 2, 0);
            gauge.SetScale(99999999, 0, 1);
            for (int y = 0; y < kLcdHeight; ++y)
                for (int x = 0; x < kLcdWidth; ++x) Put(mHandle.Get(), x, y, 3);
            gauge.DrawTrace({30, 40});
            int outside = 0, inside = 0;
            for (int y = 0; y < kLcdHeight; ++y)
                for (int x = 0; x < kLcdWidth; ++x) {
                    bool in = x >= 30 && x < 120 && y >= 40 && y < 150;
                    bool changed = Get(mHandle.Get(), x, y) != 3;
                    (in ? inside : outside) += changed ? 1 : 0;
                }
            EXPECT_EQ(outside, 0);
            EXPECT_GT(inside, 0);
        }
    }
}

// The titles of each scale go to its own dial: under the centre of the main dial, above the
// shared centre for scale b in layout 1, under the small dial's centre in layout 3, and with the
// readout of the small dial in layout 4 (title above the digits, unit line under them).
TEST_F(GraphControlTest, EachLayoutPutsItsTitlesOnItsDial) {
    struct tCase {
        int32_t layout, title;  // which of the four titles is set
        int32_t dial;           // the scale whose dial holds it
        bool above;             // above that dial's centre (else below)
        bool withReadout;       // drawn with the needles, not on the face
    };
    const tCase cases[] = {
        {0, 0, 0, false, false}, {0, 2, 0, false, false}, {1, 0, 0, false, false},
        {1, 1, 1, true, false},  {1, 3, 1, true, false},  {2, 2, 0, false, false},
        {3, 0, 0, false, false}, {3, 1, 1, false, false}, {3, 3, 1, false, false},
        {4, 2, 0, false, false}, {4, 1, 1, true, true},   {4, 3, 1, false, true},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "layout " << c.layout << " title " << c.title);
        auto draw = [&](bool withTitle, std::vector<int>* pixels, tScreenPoint* centre,
                        int* radius) {
            tGraphControl gauge({120, 150}, mContext);
            gauge.SetFont(3);
            tGraphData data;
            data.layout = c.layout;
            data.needleCount[0] = data.needleCount[1] = 0;
            if (withTitle) data.titles[c.title] = tString("Ab");
            gauge.DrawData(data);
            gauge.DrawTrace({0, 0});
            const tDrawingSurface* surface = (c.withReadout ? gauge.mWork : gauge.mFace).Get();
            for (int y = 0; y < 150; ++y)
                for (int x = 0; x < 120; ++x) pixels->push_back(Get(surface, x, y));
            *centre = gauge.mScales[c.dial].centre;
            *radius = gauge.mScales[c.dial].inner;
        };
        std::vector<int> without, with;
        tScreenPoint centre;
        int radius = 0;
        draw(false, &without, &centre, &radius);
        draw(true, &with, &centre, &radius);
        int changed = 0, misplaced = 0;
        for (int y = 0; y < 150; ++y)
            for (int x = 0; x < 120; ++x) {
                if (with[y * 120 + x] == without[y * 120 + x]) continue;
                ++changed;
                bool inDial = std::hypot(x - centre.x, y - centre.y) < radius;
                bool side = c.above ? y < centre.y : y > centre.y;
                if (!inDial || !side) ++misplaced;
            }
        EXPECT_GT(changed, 0);
        EXPECT_EQ(misplaced, 0);
    }
}

// The readout shows the main needle's value in zero-padded digits, one box each, leading digits
// dropped until the row fits inside the dial; the boxes are drawn where they are laid out.
TEST_F(GraphControlTest, ReadoutDigitsFitTheirDial) {
    struct tCase {
        int32_t layout;
        int16_t width;
        int32_t value;
    };
    for (const tCase& c : {tCase{2, 160, 42}, tCase{2, 60, 1234567}, tCase{4, 120, 987},
                           tCase{4, 40, 5}, tCase{4, 8, 5}}) {
        SCOPED_TRACE(testing::Message() << "layout " << c.layout << " width " << c.width);
        tGraphControl gauge({c.width, 160}, mContext);
        gauge.SetFont(3);
        tGraphData data;
        data.layout = c.layout;
        data.colourScheme = 0;  // dark face: the readout's boxes stand out from the rim
        gauge.DrawData(data);
        gauge.SetScale(c.value, 0, 1);
        gauge.DrawTrace({0, 0});
        const auto& s = gauge.mScales[1];
        tScreenPoint centre = s.centre;
        if (c.layout == 2) centre.y = static_cast<int16_t>(centre.y - s.dial.h / 8);
        tString digits;
        tScreenRect boxes[7];
        int32_t count = gauge.ReadoutBoxes(1, centre, &digits, boxes);
        tString all;
        FormatIntPadded(&all, c.value, 7, '0');
        ASSERT_EQ(digits.Length(), count);
        tString tail;
        all.Mid(&tail, 7 - count, 6);
        EXPECT_TRUE(digits == tail);
        int side = std::min(s.dial.w, s.dial.h);
        int m = side / 2 - side / 10;
        if (count > 0) {
            EXPECT_LT(boxes[count - 1].right - boxes[0].left + 1, 2 * m);
            EXPECT_LE(std::abs((boxes[0].left + boxes[count - 1].right) / 2 - centre.x), 1);
        }
        if (count > 0 && count < 7) {
            // One more digit would not have fitted.
            EXPECT_GE((count + 1) * (boxes[0].right - boxes[0].left + 1 + 3) - 3, 2 * m);
        }
        for (int32_t i = 0; i < count; ++i) {
            EXPECT_LE(boxes[i].top, centre.y);
            EXPECT_GE(boxes[i].bottom, centre.y);
            if (i > 0) {
                EXPECT_EQ(boxes[i].left, boxes[i - 1].right + 4);
            }
            // Box and digit are drawn: the box's ink differs from the page left untouched.
            int inked = 0;
            for (int y = boxes[i].top; y <= boxes[i].bottom; ++y)
                for (int x = boxes[i].left; x <= boxes[i].right; ++x)
                    inked += Get(gauge.mWork.Get(), x, y) != Get(gauge.mWork.Get(), 0, 0);
            EXPECT_EQ(inked,
                      (boxes[i].right - boxes[i].left + 1) * (boxes[i].bottom - boxes[i].top + 1));
        }
    }
}
