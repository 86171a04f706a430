/*
 * Checks the label, value-text, marked-item, outline and walk-state code of the map drawing
 * against tables of inputs and expected results. Many of the tests fill in a tMapDrawJob by hand,
 * call one of its steps, and then read the outcome from the job or from the shared MapDatabase().
 * That database also links the steps: GetLabelSettings leaves the label font and colours there,
 * and PlaceLabel copies them into each label it lists. Because the database and Graphics() outlive
 * a single test, the label list, the palette and the test regions are put back after use.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/text/Char16.h"
#include "graphics/engine/DisplaySettings.h"
#include "graphics/engine/DrawingContext.h"
#include "graphics/engine/Graphics.h"
#include "graphics/engine/GraphicsFixture.h"
#include "kernel/memory/HandlePool.h"
#include "map/catalogue/MapDatabase.h"
#include "map/catalogue/MapDrawJob.h"
#include "map/draw/LabelFields.h"
#include "map/draw/RegionOutline.h"
#include "map/draw/ValueLabels.h"
#include "map/search/MapDetailItem.h"
#include "map/style/LabelStyle.h"
#include "map/style/PointStyle.h"

namespace {

// Keeps the low eight bits of each character code, which is enough for the plain ASCII texts
// compared here; a wider character would be cut short.
std::string _Text(const tString& text) {
    std::string s;
    for (int32_t i = 0; i < text.Length(); ++i) s += static_cast<char>(tChar16::Code(text.At(i)));
    return s;
}

// The area spans 24000 units north and 18000 east on 240 by 180 pixels, so one pixel covers 100
// units in both directions. The rotation centre (12000, 9000) is the middle of the area, near
// pixel (90, 120).
tMapView _View(int16_t rotation = 0) {
    return tMapView(tMercatorPoint(0, 0), tMercatorPoint(24000, 18000), tPoint16{180, 240},
                    rotation, tMercatorPoint(12000, 9000), 1.0f, false, tPoint16{});
}

tCountedHandle _Handle(const tRefPtr<tObject>& object) {
    tCountedHandle handle;
    HandlePool().CreateHandle(object, &handle);
    return handle;
}

// Empties the shared label list around a test.
class tSharedLabels {
public:
    // Clearing on entry drops labels an earlier test may have left; clearing again on exit keeps
    // this test's labels out of the next one.
    tSharedLabels() { MapDatabase().ClearPlacedLabels(); }
    ~tSharedLabels() { MapDatabase().ClearPlacedLabels(); }
    std::vector<tPlacedLabel> Labels() const {
        tRefArray<tPlacedLabel> labels;
        const int32_t n = MapDatabase().PlacedLabels(&labels);
        std::vector<tPlacedLabel> out;
        for (int32_t i = 0; i < n; ++i) out.push_back(labels[i]);
        return out;
    }
};

}  // namespace

// The table probes both sides of each step: up to 6 gives 31, 7 and 8 give 1, 9 gives 2, 10 to 12
// give 9, 13 and 14 give 10, and from 15 on the font stays 11.
TEST(LabelPlacer, FontBySize) {
    const struct {
        int32_t size;
        int32_t font;
    } cases[] = {{0, 31}, {6, 31}, {7, 1}, {8, 1}, {9, 2}, {10, 9}, {12, 9},
                 {13, 10}, {14, 10}, {15, 11}, {40, 11}};
    for (const auto& c : cases) EXPECT_EQ(LabelFontForSize(c.size), c.font) << c.size;
}

// Folding adds or subtracts half turns until the angle lies in -90 to 90, so text is not upside
// down: 91 becomes 91 - 180 = -89. Both 90 and -90 stay as they are. The offset turns by the whole
// angle, not the folded one: at 180 the text angle folds to 0, but (10, 4) still becomes (-10,
// -4).
TEST(LabelPlacer, AnglesFoldIntoAHalfTurnAndOffsetsTurnWithThem) {
    const struct {
        int32_t angle;
        int32_t folded;
    } folds[] = {{0, 0},     {90, 90},   {91, -89},  {180, 0},   {270, 90},  {271, -89},
                 {450, 90},  {-90, -90}, {-91, 89},  {-180, 0},  {-271, 89}, {359, -1}};
    for (const auto& c : folds) EXPECT_EQ(FoldLabelAngle(c.angle), c.folded) << c.angle;
    // Screen y grows downwards, so a positive angle moves a rightward offset up. Results round
    // down, not towards zero: at 45 degrees (10, 0) gives 7.07 and -7.07, stored as 7 and -8.
    const struct {
        int32_t angle;
        int16_t dx, dy;
        int16_t rx, ry;
    } turns[] = {
        {0, 10, 4, 10, 4},
        {90, 10, 0, 0, -10},
        {90, 0, 10, 10, 0},
        {-90, 10, 0, 0, 10},
        {180, 10, 4, -10, -4},
        {45, 10, 0, 7, -8},
    };
    for (const auto& c : turns) {
        int16_t dx = c.dx;
        int16_t dy = c.dy;
        RotateLabelOffset(c.angle, &dx, &dy);
        EXPECT_EQ(dx, c.rx) << c.angle;
        EXPECT_EQ(dy, c.ry) << c.angle;
    }
}

// The flags 0x408 are present whatever the style bits are, and the other bits add to them. Bit
// 0x10 adds no text flag, yet it still makes the label wanted, since a single set bit is enough
// for that.
TEST(LabelPlacer, LabelSettingsTurnStyleBitsIntoTextFlagsFontAndColours) {
    const struct {
        uint8_t bits;
        int32_t flags;
    } cases[] = {
        {0x00, 0x408},          {0x01, 0x408 | 0x800}, {0x02, 0x408 | 0x80},
        {0x04, 0x408 | 0x2},    {0x08, 0x408 | 0x100}, {0x20, 0x408 | 0x40},
        {0x40, 0x408 | 0x1},    {0x10, 0x408},         {0x7F, 0x408 | 0x800 | 0x80 | 0x2 | 0x100 | 0x40 | 0x1},
    };
    for (const auto& c : cases) {
        tMapDrawJob job;
        tLabelStyle style;
        style.mByte04 = c.bits;
        style.mByte20 = 8;
        style.mWord100 = 0xFFFF;
        // Starting both at 9 proves that the call writes them, also when the answer is 0.
        uint8_t wanted = 9, present = 9;
        int32_t flags = 0, index = 0;
        job.GetLabelSettings(nullptr, 0, style, &wanted, &flags, &present, &index);
        EXPECT_EQ(wanted, c.bits != 0);
        EXPECT_EQ(flags, c.flags) << std::hex << int{c.bits};
        EXPECT_EQ(present, 0);
        EXPECT_EQ(index, -1);
        // The font is not returned but left in the shared database: size 8 selects font 1, as in
        // the size table above.
        EXPECT_EQ(MapDatabase().LabelFont(), 1);
    }
}

// With palette 2, text colour 0 becomes 15 and its background becomes 0 as well, whatever it was.
// Text colour 3 on that palette keeps both of its colours, and so does colour 0 on palette 1.
TEST(LabelPlacer, BlackTextOnTheDarkPaletteIsDrawnWhite) {
    tDisplaySettings settings;
    const struct {
        int32_t palette;
        uint8_t text, background;
        uint8_t shownText, shownBackground;
    } cases[] = {{2, 0, 7, 15, 0}, {2, 3, 7, 3, 7}, {1, 0, 7, 0, 7}};
    for (const auto& c : cases) {
        settings.displayMode = c.palette;
        Graphics().ApplyDisplaySettings(settings);
        tMapDrawJob job;
        tLabelStyle style;
        style.mByte04 = 1;
        style.mByte08 = c.text;
        style.mByte10 = c.background;
        uint8_t wanted = 0, present = 0;
        int32_t flags = 0, index = 0;
        job.GetLabelSettings(nullptr, 0, style, &wanted, &flags, &present, &index);
        uint8_t text = 99, background = 99;
        MapDatabase().LabelColours(&text, &background);
        EXPECT_EQ(text, c.shownText) << c.palette;
        EXPECT_EQ(background, c.shownBackground) << c.palette;
    }
    // The display settings belong to the shared Graphics(), so palette 1 is set again for the
    // tests that follow.
    settings.displayMode = 1;
    Graphics().ApplyDisplaySettings(settings);
}

TEST(LabelPlacer, APerspectiveJobListsItsLabelsAndAttachesTextToAQueuedSymbol) {
    tSharedLabels list;
    // PlaceLabel takes no font or colours as arguments; it reads them from the database, so they
    // must be set before the call.
    MapDatabase().SetLabelFont(9);
    MapDatabase().SetLabelColours(3, 4);
    tMapDrawJob job;
    job.mView = _View(30);
    job.mPerspective = 1;
    tLabelStyle style;
    style.mFlags = tLabelStyle::kTextPixelOffset;
    style.mTextPixelOffset = tPoint16{10, 0};
    job.PlaceLabel(tString("Bay\rPoint"), style, tPoint16{50, 60}, 0x408, true, 0, 0, 0);
    std::vector<tPlacedLabel> labels = list.Labels();
    ASSERT_EQ(labels.size(), 1u);
    EXPECT_EQ(labels[0].x, 50);
    EXPECT_EQ(labels[0].y, 60);
    // The view's rotation of 30 degrees turns the offset.
    EXPECT_EQ(labels[0].angle, 30);
    // The offset (10, 0) turned by 30 degrees is (8.66, -5), and 8.66 rounds down to 8.
    EXPECT_EQ(labels[0].dx, 8);
    EXPECT_EQ(labels[0].dy, -5);
    EXPECT_EQ(labels[0].symbol, -1);
    EXPECT_NE(labels[0].kind, tPlacedLabel::kQueuedSymbol);
    EXPECT_EQ(labels[0].font, 9);
    EXPECT_EQ(labels[0].textColour, 3);
    EXPECT_EQ(labels[0].backgroundColour, 4);
    EXPECT_EQ(_Text(labels[0].text), "Bay\nPoint");

    // A symbol queued before the label takes its text.
    tPlacedLabel symbol;
    symbol.symbol = 12;
    symbol.kind = tPlacedLabel::kQueuedSymbol;
    MapDatabase().AddPlacedLabel(symbol, false);
    // With this flag set and a queued symbol last in the list, the next text goes into that entry
    // instead of a new one. The call then clears the flag, and the list stays at two labels.
    job.mSymbolPresent = 1;
    job.PlaceLabel(tString("Buoy"), tLabelStyle(), tPoint16{1, 2}, 0x401, false, 0, 0, 0);
    EXPECT_EQ(job.mSymbolPresent, 0);
    labels = list.Labels();
    ASSERT_EQ(labels.size(), 2u);
    EXPECT_EQ(labels[1].symbol, 12);
    EXPECT_EQ(labels[1].kind, tPlacedLabel::kQueuedSymbol);
    EXPECT_EQ(_Text(labels[1].text), "Buoy");
    EXPECT_EQ(labels[1].textFlags, 0x401);

    // An empty text adds nothing.
    job.PlaceLabel(tString(), style, tPoint16{1, 2}, 0, false, 0, 0, 0);
    EXPECT_EQ(list.Labels().size(), 2u);
}

// The limit applies to the converted speed: 86 knots is 98.97 mph and shows as 99, while 87 knots
// is 100.1 mph and gives no text. The sign is dropped, and from ten upwards the decimal goes: 10
// knots is 18.52 kph, written 19.
TEST(ValueLabels, CurrentSpeedsInEachUnit) {
    const struct {
        double knots;
        int32_t unit;
        bool shown;
        const char* text;
    } cases[] = {
        {0.04, 0, true, "0.0 mph"},  {150.0, 0, false, ""},     {-2.0, 1, true, "2.0 kn"},
        {12.0, 1, true, "12 kn"},    {10.0, 2, true, "19 kph"}, {86.0, 0, true, "99 mph"},
        {87.0, 0, false, ""},        {3.0, 7, true, "3.5 mph"},  // unknown units count as 0
    };
    for (const auto& c : cases) {
        tString text;
        EXPECT_EQ(CurrentSpeedText(c.knots, c.unit, 0, &text), c.shown) << c.knots;
        EXPECT_EQ(_Text(text), c.text) << c.knots << " unit " << c.unit;
    }
}

// Heights arrive in metres and are range-checked after conversion: 250 m is 820 feet and is shown,
// 350 m is 1148 feet and is not. Unit 1 divides by the fathom, so 20 m gives 10.9, written 11. An
// unknown unit such as -3 counts as feet.
TEST(ValueLabels, TideHeightsBarsAndExits) {
    const struct {
        double metres;
        int32_t unit;
        bool shown;
        const char* text;
    } heights[] = {
        {350.0, 0, false, ""},   {250.0, 0, true, "820"}, {2.5, 2, true, "2.5"},
        {2.5, 0, true, "8.2"},   {-40.0, 0, false, ""},   {20.0, 1, true, "11"},
        {2.0, -3, true, "6.6"},  {9.94, 2, true, "9.9"},  {9.96, 2, true, "10"},
        {-9.96, 2, true, "-10"}, {3.0358, 0, true, "10"}, {10.04, 2, true, "10"},
    };
    // A height that rounds to ten (9.96 m, 9.96 ft) is written as a whole number, as those
    // above ten: "10.0" would not fit beside the level bar.
    for (const auto& c : heights) {
        tString text;
        EXPECT_EQ(TideHeightText(c.metres, c.unit, &text), c.shown) << c.metres;
        EXPECT_EQ(_Text(text), c.text) << c.metres;
    }
    // For a bar centred on row 100 the top runs from 91 at high water to 109 at low water, and
    // levels beyond either are held at that end. A high that is not above the low gives no bar.
    const struct {
        double now, high, low;
        bool bar;
        int32_t top;
    } bars[] = {
        {1.0, 2.0, 0.0, true, 100 - 10 + 9}, {5.0, 2.0, 0.0, true, 100 - 9},
        {-1.0, 2.0, 0.0, true, 100 + 9},     {1.0, 1.0, 1.0, false, 0},
        {1.0, 0.0, 2.0, false, 0},
    };
    for (const auto& c : bars) {
        int32_t top = 0;
        EXPECT_EQ(TideBarTop(100, c.now, c.high, c.low, &top), c.bar) << c.now;
        if (c.bar) {
            EXPECT_EQ(top, c.top) << c.now;
        }
    }
    // The mile number is only used when the exit has no name of its own.
    EXPECT_EQ(_Text(ExitLabel(tString(), 12, 0)), "Mile 12");
    EXPECT_EQ(_Text(ExitLabel(tString("23B"), 12, 0)), "Exit 23B");
}

// The wide test allows 52 pixels beyond every edge, so 232 = 180 + 52 and 292 = 240 + 52 are still
// in. The narrow one allows 27 at the sides and 30 above and below, making 207 and 270 its last
// pixels.
TEST(DrawJob, InViewMargins) {
    tMapDrawJob job;
    job.mView = _View();
    const struct {
        tPoint16 p;
        bool wide, narrow;
    } cases[] = {
        {{-52, -52}, true, false}, {{-53, 0}, false, false}, {{232, 292}, true, false},
        {{-27, -30}, true, true},  {{207, 270}, true, true}, {{208, 0}, true, false},
        {{0, 271}, true, false},   {{90, 120}, true, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(job.InViewWide(c.p), c.wide) << c.p.mX << "," << c.p.mY;
        EXPECT_EQ(job.InViewNarrow(c.p), c.narrow) << c.p.mX << "," << c.p.mY;
    }
}

// Faraway lies outside the view and the third item is a plain line item, so only Harbour is kept.
// A feature then counts as marked only if both its name and its exact position match; one unit of
// northing is enough to miss.
TEST(MarkedItems, OnlyItemsInTheWideBoundsAreSelectedAndExcluded) {
    tMapDrawJob job;
    job.mView = _View();
    auto make = [](const char* name, tMercatorPoint at) {
        auto item = MakeRef<tMapDetailItem>(tMapItem::kPoint);
        item->mName = tString(name);
        item->mPosition = at;
        return item;
    };
    const tMercatorPoint inside(12000, 9000);
    const tMercatorPoint outside(900000, 900000);
    auto items = tRefArray<tCountedHandle>::Make(3);
    items[0] = _Handle(make("Harbour", inside));
    items[1] = _Handle(make("Faraway", outside));
    items[2] = _Handle(MakeRef<tMapItem>(tMapItem::kLine));
    job.SelectMarkedItems(3, items);
    ASSERT_EQ(job.mMarkedCount, 1);
    EXPECT_EQ(job.mMarkedItems[0], items[0]);

    const struct {
        const char* label;
        tMercatorPoint at;
        bool marked;
    } features[] = {
        {"Harbour", inside, true},
        {"Other", inside, false},      // same place, another name: drawn normally
        {"Faraway", outside, false},   // outside the view: neither drawn as marked nor excluded
        {"Harbour", tMercatorPoint(12001, 9000), false},
    };
    for (const auto& f : features) {
        tPointStyle style;
        style.mLabel = tString(f.label);
        EXPECT_EQ(job.IsMarkedPoint(f.at, style), f.marked) << f.label;
    }
}

// A repeated point ends the current line, and the step leaving it is skipped too; drawing resumes
// from the next point. In a, b, b, c, d the step from b to c is therefore missing. A doubled first
// point likewise loses the step a to b.
TEST(RegionOutlines, ARepeatedPointBreaksTheOutline) {
    const tMercatorPoint a(0, 0), b(0, 10), c(10, 10), d(10, 20), e(20, 20);
    const struct {
        std::vector<tMercatorPoint> points;
        std::vector<std::pair<tMercatorPoint, tMercatorPoint>> drawn;
    } cases[] = {
        {{a, b, b, c, d}, {{a, b}, {c, d}}},
        {{a, b, c, d}, {{a, b}, {b, c}, {c, d}}},
        {{a, a, b, c}, {{b, c}}},
        {{a, b, b, b, c, d, e}, {{a, b}, {c, d}, {d, e}}},
        {{a}, {}},
    };
    for (const auto& c : cases) {
        std::vector<std::pair<tMercatorPoint, tMercatorPoint>> drawn;
        ForEachOutlineSegment(c.points.data(), static_cast<int32_t>(c.points.size()),
                              [&](const tMercatorPoint& p, const tMercatorPoint& q) {
                                  drawn.emplace_back(p, q);
                              });
        EXPECT_EQ(drawn, c.drawn) << c.points.size();
    }
}

// Before the reset every node holds values a walk might leave, including a child one level down.
// Afterwards each starts at its own dataStart again, for example 420 goes back to 100 and 950 to
// 900.
TEST(WalkState, ResetReachesEveryNodeOfEveryRegion) {
    auto grandChildren = tRefArray<tBlockNode>::Make(1);
    grandChildren[0].dataStart = 900;
    grandChildren[0].startPosition = 950;
    grandChildren[0].currentLevel = 7;
    auto nodes = tRefArray<tBlockNode>::Make(2);
    nodes[0].dataStart = 100;
    nodes[0].resumePosition = 400;
    nodes[0].currentLevel = 3;
    nodes[0].skipCount = 0;
    nodes[0].startPosition = 420;
    nodes[1].dataStart = -1;
    nodes[1].childCount = 1;
    nodes[1].children = grandChildren;
    auto regions = tRefArray<tMapRegion>::Make(1);
    regions[0].nodeCount = 2;
    regions[0].nodes = nodes;
    // The view number must equal the job's mViewIndex below, as that is how the job finds these
    // regions. The arrays are shared, not copied, so the checks at the end read the changed nodes
    // through the local variables.
    MapDatabase().SetRegions(2, 1, regions);
    tMapDrawJob job;
    job.mViewIndex = 2;
    job.ResetWalkState();
    MapDatabase().SetRegions(2, 0, tRefArray<tMapRegion>());
    const tBlockNode* all[] = {&nodes[0], &nodes[1], &grandChildren[0]};
    for (const tBlockNode* node : all) {
        EXPECT_EQ(node->resumePosition, -1);
        EXPECT_EQ(node->currentLevel, -1);
        EXPECT_EQ(node->skipCount, 1);
        EXPECT_EQ(node->startPosition, node->dataStart);
    }
}

// Drawing into a surface.
class ValueDrawingTest : public tGraphicsTest {
protected:
    void TearDown() override {
        // The job's drawing context is attached to a surface, so the job is released before the
        // base fixture is taken down.
        mJob = nullptr;
        tGraphicsTest::TearDown();
    }
    tRefPtr<tMapDrawJob> mJob;
};

TEST_F(ValueDrawingTest, ATideOutOfRangeDrawsItsBarButNoNumber) {
    tSurfaceHandle surface = Make({180, 240});
    ASSERT_FALSE(surface.Empty());
    mJob = MakeRef<tMapDrawJob>();
    mJob->mView = _View();
    mJob->mContext.AttachSurface(surface);
    mJob->mUnitsLoaded = 1;
    mJob->mUnits[1] = 0;  // feet
    tDrawingSurface* s = surface.Get();
    // Pixels of the bar's colour (value 8, grey 4) in the bar's column.
    auto barPixels = [&](double high, double low) {
        // Refilling with 15 wipes the previous drawing, so each count covers one call only.
        s->FillStored(0, 0, s->Image().Width() - 1, s->Image().Height() - 1, 15);
        EXPECT_TRUE(mJob->DrawValueText(tPoint16{90, 120}, 5, 350.0, 1, high, 2, low, false));
        int n = 0;
        // Rows 105 to 135 reach beyond both ends of the bar's range.
        for (int y = 105; y <= 135; ++y) n += Get(s, 83, y) == 4;
        return n;
    };
    // 350 m is above 1000 in feet and gets no number; the bar stands at the top of its range
    // (rows 111 to 129).
    const int full = barPixels(350.0, 0.0);
    // A flat range draws no bar (it would divide by zero).
    const int flat = barPixels(350.0, 350.0);
    // Subtracting the flat case removes pixels of the same grey that do not come from the bar. The
    // full bar has 19 rows, and 17 are asked for.
    EXPECT_GE(full - flat, 17);
    // Nothing for a current event of kind 0 or without high and low events.
    EXPECT_FALSE(mJob->DrawValueText(tPoint16{90, 120}, 0, 1.0, 1, 2.0, 2, 0.0, false));
    EXPECT_FALSE(mJob->DrawValueText(tPoint16{90, 120}, 5, 1.0, 0, 2.0, 0, 0.0, false));
}

// First and Exit share one position, so the tie goes to Exit, the later in the list. Near lies 300
// units north of them, which is 3 pixels.
TEST(MarkedItems, ThePickTakesTheNearestVisibleItemAndTheLaterOnATie) {
    tMapDrawJob job;
    job.mView = _View();
    auto make = [](const char* name, int32_t kind, tMercatorPoint at) {
        auto item = MakeRef<tMapDetailItem>(kind);
        item->mName = tString(name);
        // Every item gets a second text, so an empty one in the result shows that it was held back
        // because of the kind.
        item->mSecondText = tString("second");
        item->mPosition = at;
        item->mValue = 40;
        return item;
    };
    auto items = tRefArray<tCountedHandle>::Make(4);
    items[0] = _Handle(make("Far", tMapItem::kPoint, tMercatorPoint(2000, 2000)));
    items[1] = _Handle(make("First", tMapItem::kPoint, tMercatorPoint(12000, 9000)));
    items[2] = _Handle(make("Exit", tMapItem::kExit, tMercatorPoint(12000, 9000)));
    items[3] = _Handle(make("Near", tMapItem::kDetail, tMercatorPoint(12300, 9000)));
    job.SelectMarkedItems(4, items);
    ASSERT_EQ(job.mMarkedCount, 4);
    job.mPickPoint = job.mView.WorldToScreen(tMercatorPoint(12000, 9000));
    tCountedHandle handle;
    tString name, second;
    int32_t kind = 0, value = 0;
    ASSERT_TRUE(job.PickMarkedItem(&handle, &name, &second, &kind, &value));
    EXPECT_EQ(handle, items[2]);
    EXPECT_EQ(_Text(name), "Exit");
    EXPECT_TRUE(second.IsEmpty());  // only kinds 1 and 9 give their second text
    EXPECT_EQ(kind, tMapItem::kExit);
    EXPECT_EQ(value, 40);
    EXPECT_EQ(job.mBestPointDistance, 0);
    // Nothing nearer than the best distance so far.
    job.mPickPoint = job.mView.WorldToScreen(tMercatorPoint(12150, 9000));
    EXPECT_FALSE(job.PickMarkedItem(&handle, &name, &second, &kind, &value));
    job.mPickPoint = job.mView.WorldToScreen(tMercatorPoint(12300, 9000));
    // The best distance stays in the job between picks, so a fresh pick has to start from the
    // largest value.
    job.mBestPointDistance = 0x7FFFFFFF;
    ASSERT_TRUE(job.PickMarkedItem(&handle, &name, &second, &kind, &value));
    EXPECT_EQ(_Text(name), "Near");
    EXPECT_EQ(_Text(second), "second");
}
