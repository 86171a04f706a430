/*
 * Checks the rule that maps a range in metres onto a fixed ladder of levels for each distance
 * unit, steps it in or out, and derives the view's extents and the range text from it. Many cases
 * go through Apply, which runs SetRange for a 180 x 240 view without a chart callback; the level
 * and unit helpers are also called directly. Expected ranges are largely built with LevelMetres,
 * so a test names a level instead of a length. The rule is used through static calls only, so the
 * tests share no state and can run in any order.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "base/geo/Position.h"
#include "plotter/pages/MapRangeRule.h"

namespace {

constexpr int32_t kStatute = 0, kNautical = 1, kKilometres = 2;

// The character code is read from above bit 8 and the low byte is dropped, so two texts that
// differ only in that byte compare equal here.
std::string Text(const tString& text) {
    std::string out;
    for (int32_t i = 0; i < text.Length(); ++i) out += static_cast<char>(text.At(i) >> 8);
    return out;
}

// The default centre lies on the equator, where one metre of range is one Mercator unit; tests
// that need the two to differ pass a centre of their own.
tMapRangeRule::tResult Apply(int32_t kind, double range, int32_t unit,
                             tMercatorPoint centre = {}, bool* changed = nullptr) {
    tMapRangeRule::tResult result;
    const bool c =
        tMapRangeRule::SetRange(kind, centre, range, unit, 180, 240, 0, nullptr, &result);
    if (changed) *changed = c;
    return result;
}

}  // namespace

TEST(MapRangeRule, LevelForRange) {
    struct tCase {
        int32_t unit;
        double range;
        int16_t level;
    };
    const double nm = tMapRangeRule::kMetresPerNm;
    // A level number means something only together with its unit: 13 is 1 nautical mile in one
    // ladder and 1 km in another. Between two levels the nearer wins, so 1.2 goes to 1 (level 13)
    // and 1.3 to 1.5 (level 14). Ranges past the ladder stop at its top, 39 or 40 depending on the
    // unit.
    const tCase cases[] = {
        {kNautical, 0.0, 0},
        {kNautical, 0.02 * nm, 0},
        {kNautical, 1.0 * nm, 13},
        {kNautical, 1.2 * nm, 13},
        {kNautical, 1.3 * nm, 14},
        // Exactly halfway between 1 and 1.5 goes to the lower level.
        {kNautical, 1.25 * nm, 13},
        {kNautical, 1e12, 39},
        {kKilometres, 1e12, 40},
        {kStatute, 2.0 / 1.15077944802 * nm, 15},
        {kKilometres, 1000.0, 13},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.range);
        EXPECT_EQ(tMapRangeRule::LevelForRange(c.range, c.unit), c.level);
    }
    // The tie rule has to hold for a computed midpoint too, where neither level is a round number
    // of metres.
    const double low = tMapRangeRule::LevelMetres(20, kStatute);
    const double high = tMapRangeRule::LevelMetres(21, kStatute);
    EXPECT_EQ(tMapRangeRule::LevelForRange((low + high) / 2, kStatute), 20);
}

TEST(MapRangeRule, ZoomStepsAndTheirEnds) {
    // Starts as true, so the first EXPECT_FALSE can pass only if SetRange really returned false.
    bool changed = true;
    // Zooming in at level 0 and out at the top leaves the range and reports no change.
    const double bottom = tMapRangeRule::LevelMetres(0, kNautical);
    Apply(tMapRangeRule::kIn, bottom, kNautical, {}, &changed);
    EXPECT_FALSE(changed);
    const double top = tMapRangeRule::LevelMetres(39, kNautical);
    tMapRangeRule::tResult r = Apply(tMapRangeRule::kOut, top, kNautical, {}, &changed);
    EXPECT_FALSE(changed);
    EXPECT_EQ(r.range, top);

    r = Apply(tMapRangeRule::kIn, tMapRangeRule::LevelMetres(13, kNautical), kNautical, {},
              &changed);
    EXPECT_TRUE(changed);
    EXPECT_EQ(r.range, tMapRangeRule::LevelMetres(12, kNautical));
    r = Apply(tMapRangeRule::kOut, tMapRangeRule::LevelMetres(13, kNautical), kNautical, {},
              &changed);
    EXPECT_EQ(r.range, tMapRangeRule::LevelMetres(14, kNautical));
    // Extents: even, and the height in proportion to the view.
    EXPECT_EQ(r.extentX % 2, 0);
    EXPECT_EQ(r.extentY % 2, 0);
    // The view spans 179 by 239 pixel steps, one less than its pixel counts. Both extents are even
    // numbers, so the ratio cannot be exact and needs the tolerance of 2.
    EXPECT_NEAR(r.extentY, r.extentX * 239.0 / 179.0, 2.0);
}

TEST(MapRangeRule, MercatorWidthLimits) {
    // Far north the widest levels do not fit in 9985162 Mercator units and step down.
    const tMercatorPoint north(60000000, 0);
    const tMapRangeRule::tResult r =
        Apply(tMapRangeRule::kKeep, tMapRangeRule::LevelMetres(39, kNautical), kNautical, north);
    EXPECT_LT(r.extentX, 9985162);
    EXPECT_LT(r.range, tMapRangeRule::LevelMetres(39, kNautical));
    const double cosLat = std::cos(tPosition(north).mLatitude);
    const int16_t level = tMapRangeRule::LevelForRange(r.range, kNautical);
    // Dividing metres by the cosine of the latitude gives Mercator units. The next level up must
    // not fit any more, which shows that the rule stepped down no further than it had to.
    EXPECT_GE(tMapRangeRule::LevelMetres(level + 1, kNautical) / cosLat, 9985162.0);
    // 0.02 km is 20 m, narrower than 22.5 Mercator units at the equator: raised to 0.03 km.
    const tMapRangeRule::tResult small =
        Apply(tMapRangeRule::kKeep, tMapRangeRule::LevelMetres(0, kKilometres), kKilometres);
    EXPECT_DOUBLE_EQ(small.range, tMapRangeRule::LevelMetres(1, kKilometres));
    EXPECT_GE(small.extentX, 22);
}

TEST(MapRangeRule, RangeTexts) {
    struct tCase {
        int32_t unit;
        int32_t level;
        const char* text;
    };
    // Level 0 in kilometres reads 0.03 because the range is raised by one level before the text is
    // made. In nautical miles level 0 is about 37 m, wide enough to stay at 0.02.
    const tCase cases[] = {
        {kStatute, 15, "2"},   {kNautical, 11, "0.6"}, {kKilometres, 14, "1.5"},
        {kKilometres, 0, "0.03"}, {kNautical, 0, "0.02"}, {kStatute, 35, "1000"},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.text);
        const tMapRangeRule::tResult r =
            Apply(tMapRangeRule::kKeep, tMapRangeRule::LevelMetres(c.level, c.unit), c.unit);
        EXPECT_EQ(Text(r.text), c.text);
    }
}

TEST(MapRangeRule, BeyondTheLatitudeLimit) {
    // 70803445 is the first Mercator value past the limit, and its negative counts the same;
    // 70803444 is still inside. Past the limit the requested 5000 m is dropped for the lowest
    // nautical level.
    const tMapRangeRule::tResult r =
        Apply(tMapRangeRule::kKeep, 5000.0, kNautical, tMercatorPoint(70803445, 0));
    EXPECT_TRUE(r.beyondLimit);
    EXPECT_DOUBLE_EQ(r.range, 0.02 * tMapRangeRule::kMetresPerNm);
    EXPECT_TRUE(Apply(tMapRangeRule::kKeep, 5000.0, kNautical, tMercatorPoint(-70803445, 0))
                    .beyondLimit);
    EXPECT_FALSE(Apply(tMapRangeRule::kKeep, 5000.0, kNautical, tMercatorPoint(70803444, 0))
                     .beyondLimit);
}

TEST(MapRangeRule, UnitOutsideTheChoicesCountsAsStatute) {
    // Unit, Factor and MaxLevel must fall back alike, or a level would be capped by one unit's
    // ladder and converted with another unit's factor.
    EXPECT_EQ(tMapRangeRule::Unit(3), 0);
    EXPECT_EQ(tMapRangeRule::Unit(-1), 0);
    EXPECT_EQ(tMapRangeRule::Factor(7), tMapRangeRule::Factor(kStatute));
    EXPECT_EQ(tMapRangeRule::MaxLevel(9), 39);
}

TEST(MapRangeRule, ChartScaleTakesThePixelSizeOfTheChart) {
    tMapRangeRule::tResult r;
    int32_t asked = -1;
    auto chart = [&](const tMercatorPoint&, double, double, int32_t kind, double* pixel) {
        asked = kind;
        *pixel = 10.0;
        return true;
    };
    tMapRangeRule::SetRange(tMapRangeRule::kIn, {}, 5000.0, kNautical, 180, 240, 3, chart, &r);
    EXPECT_EQ(asked, tMapRangeRule::kIn);
    EXPECT_TRUE(r.chartScale);
    // 179 pixel steps of 10 units each make 1790, and on the equator that is also the range in
    // metres. The 5000 m passed in gives way to the chart's answer.
    EXPECT_EQ(r.extentX, 1790);
    EXPECT_NEAR(r.range, 1790.0, 1e-6);
    // Not a vector-chart choice: no question.
    asked = -1;
    tMapRangeRule::tResult plain;
    tMapRangeRule::SetRange(tMapRangeRule::kIn, {}, 5000.0, kNautical, 180, 240, 0, chart,
                            &plain);
    EXPECT_EQ(asked, -1);
    EXPECT_FALSE(plain.chartScale);
}
