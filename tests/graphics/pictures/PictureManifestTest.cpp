#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <vector>

#include "graphics/engine/DrawingEngine.h"
#include "graphics/pictures/BuiltinPictures.h"

namespace {

struct tExpectedIcon {
    int first, last;  // symbol numbers
    int width, height;
    tPictureKind kind;
};

// The interface symbols: numbers, size and kind.
constexpr tExpectedIcon kUiIcons[] = {
    {0, 0, 2, 2, kPalettePicture},       {1, 1, 4, 4, kPalettePicture},
    {8, 9, 7, 4, kPalettePicture},       {10, 13, 4, 7, kPalettePicture},
    {30, 33, 11, 11, kPalettePicture},   {44, 45, 11, 11, kGreyPicture},
    {53, 55, 15, 15, kGreyPicture},      {63, 64, 7, 12, kPalettePicture},
    {65, 65, 3, 2, kPalettePicture},     {69, 72, 31, 31, kGreyPicture},
    {73, 75, 24, 32, kGreyPicture},      {76, 119, 21, 21, kGreyPicture},
    {120, 122, 18, 18, kGreyPicture},    {123, 123, 23, 23, kGreyPicture},
    {155, 170, 23, 23, kGreyPicture},    {189, 189, 7, 8, kPalettePicture},
    {190, 190, 15, 15, kPalettePicture}, {191, 191, 27, 27, kGreyPicture},
    {192, 192, 11, 7, kPalettePicture},  {193, 196, 9, 9, kPalettePicture},
    {197, 198, 7, 11, kPalettePicture},  {199, 199, 17, 10, kPalettePicture},
    {216, 216, 13, 13, kGreyPicture},    {217, 217, 47, 47, kGreyPicture},
    {218, 225, 31, 31, kGreyPicture},    {235, 235, 7, 3, kPalettePicture},
    {237, 238, 8, 8, kGreyPicture},      {243, 244, 8, 8, kGreyPicture},
    {249, 250, 8, 8, kGreyPicture},      {255, 259, 22, 22, kGreyPicture},
};

// The construction order (without the two unused 15 × 8 pictures): {count, width, height}.
constexpr int kConstructionOrder[][3] = {
    {4, 11, 11}, {3, 15, 15},  {2, 11, 11}, {2, 7, 12},  {1, 3, 2},   {16, 23, 23}, {1, 2, 2},
    {1, 4, 4},   {2, 7, 4},    {4, 4, 7},   {1, 17, 10}, {1, 11, 7},  {1, 9, 9},    {1, 7, 11},
    {2, 9, 9},   {1, 7, 11},   {1, 9, 9},   {1, 7, 8},   {1, 7, 3},   {1, 15, 15},  {3, 24, 32},
    {1, 13, 13}, {44, 21, 21}, {3, 18, 18}, {5, 22, 22}, {1, 23, 23}, {1, 27, 27},  {1, 47, 47},
    {8, 31, 31}, {6, 8, 8},    {1, 21, 21}, {2, 30, 27}, {7, 17, 22}, {5, 12, 17},  {1, 7, 11},
    {1, 16, 13}, {1, 7, 7},    {1, 15, 15}, {1, 11, 15}, {5, 15, 15}, {1, 13, 16},  {1, 14, 16},
    {4, 31, 31},
};

// The map icons in the map database's order: size and hot spot.
constexpr int kMapIcons[kMapIconCount][4] = {
    {21, 21, 10, 10}, {30, 27, 15, 13}, {30, 27, 15, 13}, {17, 22, 8, 19}, {17, 22, 8, 19},
    {17, 22, 8, 19},  {17, 22, 8, 19},  {17, 22, 8, 19},  {17, 22, 8, 19}, {17, 22, 8, 19},
    {12, 17, 5, 11},  {12, 17, 5, 11},  {12, 17, 5, 11},  {12, 17, 5, 11}, {12, 17, 5, 11},
    {7, 11, 3, 9},    {16, 13, 7, 11},  {7, 7, 3, 3},     {15, 15, 7, 7},  {11, 15, 5, 9},
    {15, 15, 2, 12},  {15, 15, 2, 12},  {15, 15, 2, 12},  {15, 15, 2, 12}, {15, 15, 2, 12},
    {13, 16, 6, 8},   {14, 16, 7, 8},
};

int _PictureOfSymbol(int symbol) {
    for (int i = 0; i < BuiltinPictureCount(); ++i)
        if (BuiltinPictureInfo(i).uiSymbol == symbol) return i;
    return -1;
}

uint8_t _Pixel(const tBitmap& bitmap, int x, int y) {
    return bitmap.Pixels()[y * bitmap.Width() + x];
}

}  // namespace

TEST(PictureManifest, EveryInterfaceSymbolHasOnePictureOfItsSizeAndKind) {
    std::map<int, int> uses;
    for (int i = 0; i < BuiltinPictureCount(); ++i)
        if (BuiltinPictureInfo(i).uiSymbol >= 0) ++uses[BuiltinPictureInfo(i).uiSymbol];
    int expectedSymbols = 0;
    for (const tExpectedIcon& icon : kUiIcons)
        for (int symbol = icon.first; symbol <= icon.last; ++symbol, ++expectedSymbols) {
            ASSERT_EQ(uses[symbol], 1) << "symbol " << symbol;
            const tPictureInfo& info = BuiltinPictureInfo(_PictureOfSymbol(symbol));
            EXPECT_EQ(info.width, icon.width) << "symbol " << symbol;
            EXPECT_EQ(info.height, icon.height) << "symbol " << symbol;
            EXPECT_EQ(info.kind, icon.kind) << "symbol " << symbol;
        }
    EXPECT_EQ(expectedSymbols, 124);
    EXPECT_EQ(static_cast<int>(uses.size()), 124);
}

TEST(PictureManifest, PicturesAreBuiltInTheirConstructionOrder) {
    int index = 0;
    for (const auto& run : kConstructionOrder)
        for (int k = 0; k < run[0]; ++k, ++index) {
            const tPictureInfo& info = BuiltinPictureInfo(index);
            EXPECT_EQ(info.width, run[1]) << "picture " << index << " " << info.name;
            EXPECT_EQ(info.height, run[2]) << "picture " << index << " " << info.name;
        }
    EXPECT_EQ(index, BuiltinPictureCount());
    EXPECT_EQ(BuiltinPictureCount(), 151);
}

TEST(PictureManifest, MapIconsHaveTheirSizesAndHotSpots) {
    for (int item = 0; item < kMapIconCount; ++item) {
        const tBitmap& icon = MapIcon(item);
        EXPECT_EQ(icon.Width(), kMapIcons[item][0]) << "item " << item;
        EXPECT_EQ(icon.Height(), kMapIcons[item][1]) << "item " << item;
        EXPECT_EQ(MapIconHotSpot(item).x, kMapIcons[item][2]) << "item " << item;
        EXPECT_EQ(MapIconHotSpot(item).y, kMapIcons[item][3]) << "item " << item;
        // The icon is drawn at its hot spot: the hot spot must lie on the icon.
        EXPECT_LT(MapIconHotSpot(item).x, icon.Width());
        EXPECT_LT(MapIconHotSpot(item).y, icon.Height());
    }
    EXPECT_EQ(MapIcon(kMapIconCount).Pixels(), nullptr);
}

TEST(PictureManifest, PixelsUseOnlyTheirKindsValues) {
    for (int i = 0; i < BuiltinPictureCount(); ++i) {
        const tPictureInfo& info = BuiltinPictureInfo(i);
        const tBitmap& bitmap = BuiltinPicture(i);
        ASSERT_EQ(bitmap.Width(), info.width);
        ASSERT_EQ(bitmap.Height(), info.height);
        ASSERT_NE(bitmap.Pixels(), nullptr);
        int opaque = 0;
        for (int y = 0; y < info.height; ++y)
            for (int x = 0; x < info.width; ++x) {
                const uint8_t value = _Pixel(bitmap, x, y);
                if (value == kBitmapTransparent) continue;
                ++opaque;
                if (info.kind == kGreyPicture) {
                    // Levels 1 to 3 mean transparent and recoloured once stored in a symbol.
                    EXPECT_TRUE(value == 0 || (value >= 4 && value <= 15))
                        << info.name << " at " << x << "," << y << ": " << int(value);
                } else {
                    EXPECT_GE(value, 1) << info.name;
                    EXPECT_LE(value, 99) << info.name;
                }
            }
        EXPECT_GT(opaque, 0) << info.name;
    }
}

TEST(PictureManifest, WaypointSymbolsKeepTheirFixedMeanings) {
    EXPECT_STREQ(WaypointSymbol(0).meaning, "default");
    EXPECT_STREQ(WaypointSymbol(3).meaning, "home");
    EXPECT_STREQ(WaypointSymbol(19).meaning, "man overboard");
    EXPECT_STREQ(WaypointSymbol(42).meaning, "map place");
    EXPECT_STREQ(WaypointSymbol(43).meaning, "trail or route point");
    for (int i = 0; i < 44; ++i) EXPECT_EQ(WaypointSymbol(i).id, 10000 + i);
}

TEST(PictureManifest, PositionArrowsTurnClockwiseInSixteenSteps) {
    for (int k = 0; k < 16; ++k) {
        const tBitmap& arrow = BuiltinPicture(_PictureOfSymbol(155 + k));
        // The arrow's mass lies behind its centre (the wings are heavier than the tip), so the
        // heading is the direction from its centroid to the picture's centre.
        double cx = 0, cy = 0;
        int count = 0;
        for (int y = 0; y < 23; ++y)
            for (int x = 0; x < 23; ++x)
                if (_Pixel(arrow, x, y) != kBitmapTransparent) {
                    cx += x;
                    cy += y;
                    ++count;
                }
        cx /= count;
        cy /= count;
        const double angle = std::atan2(11.0 - cx, cy - 11.0) * 180 / M_PI;  // clockwise from up
        double error = std::fmod(angle - k * 22.5 + 540, 360) - 180;
        EXPECT_LT(std::abs(error), 12) << "heading " << k << " tip at " << angle;
    }
}

TEST(PictureManifest, MoonPhasesWaxOnTheRightAndWaneOnTheLeft) {
    int previousLit = -1;
    for (int phase = 0; phase < 8; ++phase) {
        const tBitmap& moon = BuiltinPicture(_PictureOfSymbol(218 + phase));
        int left = 0, right = 0;
        for (int y = 0; y < 31; ++y)
            for (int x = 0; x < 31; ++x)
                if (_Pixel(moon, x, y) == 15) (x < 15 ? left : right) += 1;
        const int lit = left + right;
        if (phase > 0 && phase <= 4) {
            EXPECT_GT(lit, previousLit) << phase;
        }
        if (phase > 4) {
            EXPECT_LT(lit, previousLit) << phase;
        }
        if (phase > 0 && phase < 4) {
            EXPECT_GT(right, left) << phase;
        }
        if (phase > 4) {
            EXPECT_GT(left, right) << phase;
        }
        previousLit = lit;
    }
}

class UiSymbolsTest : public testing::Test {
protected:
    void TearDown() override {
        GraphicsFreeSymbolSet(kUiSymbolSet);
        GraphicsFreeSymbolSet(2);
    }
};

TEST_F(UiSymbolsTest, StoringFillsTheSetsWithEveryPictureAndItsHotSpot) {
    ASSERT_EQ(StoreUiSymbols(), 0);
    const tSymbolSet* set = Graphics().SymbolSet(kUiSymbolSet);
    EXPECT_EQ(set->itemCount, 261);
    EXPECT_EQ(set->idCount, 44);
    for (const tExpectedIcon& icon : kUiIcons)
        for (int symbol = icon.first; symbol <= icon.last; ++symbol) {
            tScreenSize size;
            ASSERT_EQ(GraphicsGetSymbolSize(kUiSymbolSet, symbol, &size), 0) << symbol;
            EXPECT_EQ(size, (tScreenSize{static_cast<int16_t>(icon.width),
                                         static_cast<int16_t>(icon.height)}));
            const tSymbolItem& item = set->items[symbol];
            EXPECT_EQ(item.hotSpot.x, icon.width >> 1);
            EXPECT_EQ(item.hotSpot.y, icon.height >> 1);
            EXPECT_EQ(static_cast<bool>(item.source), icon.kind == kPalettePicture) << symbol;
        }
    // Symbol id 10005 is symbol 81.
    EXPECT_EQ(set->ids[5], 81);

    ASSERT_EQ(StoreMapIcons(2), 0);
    const tSymbolSet* map = Graphics().SymbolSet(2);
    EXPECT_EQ(map->itemCount, kMapIconCount);
    for (int item = 0; item < kMapIconCount; ++item) {
        EXPECT_EQ(map->items[item].hotSpot.x, kMapIcons[item][2]);
        EXPECT_EQ(map->items[item].hotSpot.y, kMapIcons[item][3]);
    }
}
