#include <gtest/gtest.h>

#include <random>
#include <set>
#include <vector>

#include "map/view/PerspectiveRows.h"

namespace {

// A picture of one byte per pixel that owns its pixels.
struct tPicture {
    std::vector<uint8_t> pixels;
    tBytePicture picture;

    tPicture(int32_t width, int32_t height, uint8_t value)
        : pixels(static_cast<size_t>(width * height), value),
          picture{pixels.data(), width, height, width} {}
    uint8_t& At(int32_t x, int32_t y) {
        return pixels[static_cast<size_t>(y * picture.mWidth + x)];
    }
    // The row's one value, or -1 when its pixels differ.
    int Uniform(int32_t y) {
        for (int32_t x = 1; x < picture.mWidth; ++x)
            if (At(x, y) != At(0, y)) return -1;
        return At(0, y);
    }
};

}  // namespace

TEST(PerspectiveRows, RowsAboveTheSourceAreSkyAndRowsBelowItBeyond) {
    // H = 80 gives D = 22. With the flat picture's top-left 5 rows into a 12-row source, the
    // bottom 13 rows look below the source, rows 66..48 take source rows 11..2, and from row 47
    // up the rows look past its top.
    for (bool smooth : {false, true}) {
        tPicture source(8, 12, 0x11);
        tPicture dest(8, 80, 0);
        RenderPerspectiveRows(source.picture, tPoint16{0, 5}, dest.picture, tPoint16{0, 0},
                              tPoint16{8, 80}, smooth);
        for (int32_t y = 0; y < 80; ++y) {
            const int expected = y <= 47   ? kPerspectiveSkyValue
                                 : y >= 67 ? kPerspectiveBeyondValue
                                           : 0x11;
            EXPECT_EQ(dest.Uniform(y), expected) << "row " << y << " smooth " << smooth;
        }
    }
}

TEST(PerspectiveRows, UniformSourceGivesUniformPicture) {
    for (bool smooth : {false, true}) {
        tPicture source(200, 240, 0x5A);
        tPicture dest(180, 240, 0);
        RenderPerspectiveRows(source.picture, tPoint16{10, 0}, dest.picture, tPoint16{0, 0},
                              tPoint16{180, 240}, smooth);
        int sourceRows = 0;
        for (int32_t y = 0; y < 240; ++y) {
            const int value = dest.Uniform(y);
            EXPECT_TRUE(value == 0x5A || value == kPerspectiveSkyValue) << y << " " << value;
            sourceRows += value == 0x5A;
        }
        EXPECT_GT(sourceRows, 60);
    }
}

TEST(PerspectiveRows, ChannelsAreBlendedApart) {
    // Pixels differing only in bits 0-4 never change bits 5-7.
    std::mt19937 random(35);
    tPicture source(200, 240, 0);
    for (uint8_t& pixel : source.pixels) pixel = static_cast<uint8_t>(0xA0 | (random() & 0x1F));
    for (bool smooth : {false, true}) {
        tPicture dest(180, 240, 0);
        RenderPerspectiveRows(source.picture, tPoint16{10, 0}, dest.picture, tPoint16{0, 0},
                              tPoint16{180, 240}, smooth);
        for (int32_t y = 0; y < 240; ++y) {
            if (dest.Uniform(y) == kPerspectiveSkyValue) continue;
            for (int32_t x = 0; x < 180; ++x)
                ASSERT_EQ(dest.At(x, y) & 0xE0, 0xA0) << x << "," << y << " smooth " << smooth;
        }
    }

    // Columns of 0x1F (channels 0 and 31) beside 0x20 (channels 1 and 0): blended channel by
    // channel a mix holds part of 31 below and nothing above, which a blend of whole bytes
    // (always 0x1F or 0x20 here) never gives.
    tPicture stripes(200, 240, 0);
    for (int32_t y = 0; y < 240; ++y)
        for (int32_t x = 0; x < 200; ++x) stripes.At(x, y) = (x & 1) ? 0x20 : 0x1F;
    tPicture dest(180, 240, 0);
    RenderPerspectiveRows(stripes.picture, tPoint16{10, 0}, dest.picture, tPoint16{0, 0},
                          tPoint16{180, 240}, true);
    std::set<int> values(dest.pixels.begin(), dest.pixels.end());
    values.erase(kPerspectiveSkyValue);
    for (int value : values) EXPECT_LE(value >> 5, 1) << value;
    EXPECT_TRUE(values.count(0x0F) || values.count(0x07) || values.count(0x17));
}

TEST(PerspectiveRows, SmoothingAveragesTheRowsItSkips) {
    // Stripes of 0 and 30 a row apart: near the horizon a perspective row skips several source
    // rows, and their average (15) shows only with smoothing.
    tPicture stripes(200, 240, 0);
    for (int32_t y = 0; y < 240; ++y)
        for (int32_t x = 0; x < 200; ++x) stripes.At(x, y) = (y & 1) ? 30 : 0;
    tPicture nearest(180, 240, 0);
    tPicture smooth(180, 240, 0);
    RenderPerspectiveRows(stripes.picture, tPoint16{10, 0}, nearest.picture, tPoint16{0, 0},
                          tPoint16{180, 240}, false);
    RenderPerspectiveRows(stripes.picture, tPoint16{10, 0}, smooth.picture, tPoint16{0, 0},
                          tPoint16{180, 240}, true);
    int averaged = 0;
    for (int32_t y = 0; y < 240; ++y) {
        const int n = nearest.Uniform(y);
        EXPECT_TRUE(n == 0 || n == 30 || n == kPerspectiveSkyValue) << y;
        averaged += smooth.Uniform(y) == 15;
    }
    EXPECT_GT(averaged, 5);
}

TEST(PerspectiveRows, DestinationIsClipped) {
    tPicture source(60, 100, 0x33);
    tPicture dest(40, 50, 7);
    RenderPerspectiveRows(source.picture, tPoint16{0, 0}, dest.picture, tPoint16{-20, -30},
                          tPoint16{60, 100}, true);
    // The picture's rows 30..79 and columns 20..59 cover the destination.
    for (int32_t y = 0; y < 50; ++y)
        for (int32_t x = 0; x < 40; ++x) EXPECT_NE(dest.At(x, y), 7) << x << "," << y;
    RenderPerspectiveRows(source.picture, tPoint16{0, 0}, dest.picture, tPoint16{1000, 1000},
                          tPoint16{60, 100}, true);
}

TEST(PerspectiveRows, DepthIsRoundedFromTheHeight) {
    struct Case {
        int32_t height, depth;
    };
    const Case cases[] = {{240, 67}, {80, 22}, {72, 20}, {71, 20}, {40, 11}, {2, 1}, {1, 0}};
    for (const Case& c : cases) EXPECT_EQ(PerspectiveDepth(c.height), c.depth) << c.height;
}
