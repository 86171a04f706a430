/*
 * Builds small chart cells in memory, asks the report and the pick searches what lies at a point,
 * and compares the lines, hits and distances that come back. Cells are written to bytes and held
 * by a tChartBytesSource that is kept in scope, not passed, while the engine is called.
 * ChartObjectReportTest supplies the view and a Pick helper that runs a whole report;
 * ChartPickTest and PickLines reuse that view to call the searches directly. The unit, item list
 * and compose tests need no cell and fill their values by hand.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "charts/engine/layers/ChartLayerWalk.h"
#include "charts/engine/report/ChartObjectReport.h"
#include "charts/engine/report/ChartPick.h"
#include "support/charts/ChartBytesSource.h"
#include "support/charts/IndexedCellWriter.h"
#include "support/charts/PointCellWriter.h"

namespace {

constexpr int32_t kSide = 256;

// Class codes.
constexpr uint8_t kCOALNE = 29;
constexpr uint8_t kDEPARE = 41;
constexpr uint8_t kLIGHTS = 71;
constexpr uint8_t kM_COVR = 82;
constexpr uint8_t kSOUNDG = 136;
// Attribute codes.
constexpr int32_t kCATCOA = 15;
constexpr int32_t kCOLOUR = 72;
constexpr int32_t kDRVAL1 = 82;
constexpr int32_t kDRVAL2 = 83;
constexpr int32_t kVALSOU = 143;

tFixtureAttribute Enum(int32_t code, uint32_t v) { return {code, AttributeScalar('E', v)}; }
tFixtureAttribute List(int32_t code, std::vector<uint8_t> v) { return {code, AttributeCounted(v)}; }
// Gives the stored integer, which is the value times the divisor: 5 with divisor 10 is stored as
// 50. Rounding matters, as a product such as 4.35 * 100 falls just short of 435 in binary and a
// plain cast would cut it to 434.
tFixtureAttribute Metres(int32_t code, double v, int32_t divisor) {
    return {code, AttributeScalar('M', static_cast<uint32_t>(std::lround(v * divisor)))};
}

// An indexed view of one cell at shift 0 and origin 0 whose raster unit is one chart metre:
// drawing pixels, stored units and chart metres coincide.
class ChartObjectReportTest : public ::testing::Test {
protected:
    ChartObjectReportTest()
        : mContext(std::make_unique<tChartEngineContext>()),
          mReport(std::make_unique<tChartObjectReport>()) {
        tChartViewRecord& view = mContext->mIndexedView.mView;
        view.mCell.mNumber = 0;
        view.mCell.mCellValue = kFixtureCellAt;
        view.mCell.mLevel = 7;  // 65536 raster units
        view.mCell.mXMax = 65536;
        view.mCell.mYMax = 65536;
        view.mViewScale = 1;
        mContext->mIndexedView.mResolution = {0, 0, 0, 0, kSide, kSide};
        mContext->mReportMode = kReportMetres;
        ShowAllObjectKinds(*mContext);
    }

    // Runs one full report over the cell and returns its lines as copies, so they outlast the next
    // Pick. The report is replaced by a fresh one each time, which lets a test pick repeatedly
    // without meeting the state left by the last run. Pass status only where the result code
    // matters, because a failure otherwise shows up just as the lines that were gathered.
    std::vector<std::string> Pick(std::vector<uint8_t> bytes, int32_t x, int32_t y,
                                  tChartStatus* status = nullptr) {
        // Stays in scope until the lines have been read, although the report call does not take it
        // as an argument.
        tChartBytesSource source(std::move(bytes));
        *mReport = tChartObjectReport{};
        const tChartStatus s =
            ChartReportObjectsAt(*mContext, *mReport, tChartPoint{x, y}, kReportEverything);
        if (status != nullptr) *status = s;
        std::vector<std::string> lines;
        for (int32_t i = 0; i < mReport->lines.count; ++i)
            lines.emplace_back(mReport->lines.lines[i]);
        return lines;
    }

    std::unique_ptr<tChartEngineContext> mContext;
    std::unique_ptr<tChartObjectReport> mReport;
};

tFixtureObject Line(uint8_t cls, tFixtureRing ring,
                    std::vector<tFixtureAttribute> attributes = {}) {
    tFixtureObject o;
    o.cls = cls;
    o.area = false;
    // A line has a single part here; PickLines adds a second one by hand.
    o.rings = {std::move(ring)};
    o.attributes = std::move(attributes);
    return o;
}

tFixtureObject Square(uint8_t cls, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    tFixtureObject o;
    o.cls = cls;
    // The first corner is repeated at the end to close the ring.
    o.rings = {{{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}, {x0, y0}}};
    return o;
}

TEST_F(ChartObjectReportTest, EmptySpotSucceedsWithNoLines) {
    tChartStatus status = 0;
    const auto lines = Pick(
        WriteFixtureCell({{5, 0, 0, 0, {Line(kCOALNE, {{10, 10}, {60, 10}}, {Enum(kCATCOA, 1)})}}}),
        200, 200, &status);
    EXPECT_EQ(status, kChartSuccess);
    EXPECT_TRUE(lines.empty());
    // A finished report is left in state 2, even when it found nothing; state 1 is the one that
    // the next test sees refused.
    EXPECT_EQ(mReport->state, 2);
}

TEST_F(ChartObjectReportTest, ReportInUseIsRefused) {
    // Set by hand and followed by a direct call, because Pick would replace the report and wipe
    // the state.
    mReport->state = 1;
    tChartBytesSource source(WriteFixtureCell({}));
    EXPECT_EQ(ChartReportObjectsAt(*mContext, *mReport, tChartPoint{0, 0}, kReportEverything),
              kReportInUse);
}

TEST_F(ChartObjectReportTest, TwoCoastlinesGiveOneCoastlineLine) {
    // The second line runs 4 above the first, and the point (50, 52) lies midway, about 1.41 from
    // both. Two objects are therefore in reach, yet one title and one attribute line are expected.
    const auto lines =
        Pick(WriteFixtureCell({{5,
                                0,
                                0,
                                0,
                                {Line(kCOALNE, {{10, 10}, {90, 90}}, {Enum(kCATCOA, 1)}),
                                 Line(kCOALNE, {{10, 14}, {90, 94}}, {Enum(kCATCOA, 2)})}}}),
             50, 52);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "Coastline");
    // Only the first 11 characters, the bracketed name and its colon, are compared. The two
    // coastlines are equally near, so the test leaves open which one's category is shown.
    EXPECT_EQ(lines[1].substr(0, 11), " [CATCOA]: ");
}

TEST_F(ChartObjectReportTest, CoverageIsDroppedWithItsNextLine) {
    tFixtureObject coverage = Square(kM_COVR, 0, 0, 200, 200);
    tFixtureObject depth = Square(kDEPARE, 0, 0, 200, 200);
    depth.attributes = {Metres(kDRVAL1, 5, 10), Metres(kDRVAL2, 10, 10)};
    // With no attributes the coverage contributes its title alone, so the line that goes with it
    // is the depth area's title. Of four lines, two titles and two depths, the depths remain.
    coverage.attributes = {};
    const auto lines = Pick(
        WriteFixtureCell({{2 | (10 << 2), 0, 0, 0, {coverage}}, {2 | (11 << 2), 0, 0, 0, {depth}}}),
        50, 50);
    // The coverage's line and the line after it (the depth area's title) go.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], " [DRVAL1]: 5.00 Meters");
    EXPECT_EQ(lines[1], " [DRVAL2]: 10.00 Meters");
}

TEST_F(ChartObjectReportTest, AreaWithHoleHoldsOnlyPointsOutsideTheHole) {
    tFixtureObject area = Square(kDEPARE, 0, 0, 100, 100);
    // The hole runs in the same direction as the outer ring, so the result expected at (50, 50)
    // can't rest on opposite winding.
    area.rings.push_back({{40, 40}, {60, 40}, {60, 60}, {40, 60}, {40, 40}});
    area.attributes = {Metres(kDRVAL1, 5, 10), Metres(kDRVAL2, 10, 10)};
    const std::vector<uint8_t> cell = WriteFixtureCell({{2 | (11 << 2), 0, 0, 0, {area}}});
    // Three lines are the title and the two depth values. The next two points lie in the hole and
    // beyond the outer ring.
    EXPECT_EQ(Pick(cell, 20, 20).size(), 3u);
    EXPECT_TRUE(Pick(cell, 50, 50).empty());
    EXPECT_TRUE(Pick(cell, 150, 20).empty());
}

TEST_F(ChartObjectReportTest, ListAttributeGivesOneLinePerMember) {
    tFixturePoint light;
    light.cls = kLIGHTS;
    light.x = 100;
    light.y = 100;
    light.attributes = {List(kCOLOUR, {3, 1})};
    // The pick is 3 and 2 units off the light, so the point need not be hit exactly. The colours
    // are expected in stored order, 3 before 1, not sorted.
    const auto lines = Pick(WritePointCell({{4, 0, 0, {light}}}), 103, 98);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "Light");
    EXPECT_EQ(lines[1], " [COLOUR]: Red");
    EXPECT_EQ(lines[2], " [COLOUR]: White");
}

TEST_F(ChartObjectReportTest, PointsOutsideTheWindowAreLeftOut) {
    tFixturePoint light;
    light.cls = kLIGHTS;
    light.x = 100;
    light.y = 100;
    light.attributes = {List(kCOLOUR, {3})};
    const std::vector<uint8_t> cell = WritePointCell({{4, 0, 0, {light}}});
    // The window is a box, not a circle: 9 off on both axes is about 12.7 away and still counts,
    // while 10 off on one axis alone does not.
    EXPECT_EQ(Pick(cell, 109, 91).size(), 2u);
    EXPECT_TRUE(Pick(cell, 110, 100).empty());
}

// Reals are shown in the depth display unit with the report's own factors.
struct tUnitCase {
    // Both fields use the same codes in the cases below: 2 is metres, 3 feet and 4 fathoms.
    int32_t stored;
    int32_t display;
    double value;
    const char* text;
};

class ReportUnits : public ::testing::TestWithParam<tUnitCase> {};

TEST_P(ReportUnits, RealRendersInDisplayUnit) {
    const tUnitCase& c = GetParam();
    auto context = std::make_unique<tChartEngineContext>();
    // The display unit comes from the context and the stored unit from the value, so the
    // conversion can be tested without reading a cell.
    context->mReportMode = c.display;
    auto items = std::make_unique<tReportItemList>();
    tS57AttributeValue value;
    value.code = kVALSOU;
    value.kind = kS57Real;
    value.unit = static_cast<uint8_t>(c.stored);
    value.real = c.value;
    ASSERT_EQ(ReportAddValueItem(*items, *context, value, kChartSuccess, 15), kChartSuccess);
    // Index 0 is the item just added, as the list was empty before.
    EXPECT_STREQ(ReportRenderItem(*items, 0, *context), c.text);
}

// One fathom is six feet, so 2 fathoms give 12.00 feet and 12 feet give 2.00 fathoms. The last
// case is stored in knots, which is no length: it keeps its value and its own unit name whatever
// the depth display is.
INSTANTIATE_TEST_SUITE_P(Units, ReportUnits,
                         ::testing::Values(tUnitCase{2, 3, 3.25, " [VALSOU]: 10.66 Feet"},
                                           tUnitCase{2, 2, 3.25, " [VALSOU]: 3.25 Meters"},
                                           tUnitCase{2, 4, 10, " [VALSOU]: 5.47 Fathoms"},
                                           tUnitCase{4, 3, 2, " [VALSOU]: 12.00 Feet"},
                                           tUnitCase{4, 2, 1, " [VALSOU]: 1.83 Meters"},
                                           tUnitCase{3, 2, 10, " [VALSOU]: 3.05 Meters"},
                                           tUnitCase{3, 4, 12, " [VALSOU]: 2.00 Fathoms"},
                                           tUnitCase{8, 3, 4.5, " [VALSOU]: 4.50 Knots"}));

TEST(ReportItems, FullListStopsAtOneHundredItems) {
    auto context = std::make_unique<tChartEngineContext>();
    auto items = std::make_unique<tReportItemList>();
    tS57AttributeValue value;
    value.code = kVALSOU;
    value.kind = kS57Real;
    value.unit = 2;
    tChartStatus last = kChartSuccess;
    int32_t added = 0;
    // The bound of 120 lies above the limit of 100, so the loop ends on the refusal, or fails the
    // checks below if none comes.
    for (int32_t i = 0; i < 120 && last == kChartSuccess; ++i) {
        last = ReportAddValueItem(*items, *context, value, kChartSuccess, 15);
        // Adds 1 only for a success, so the refused call is not counted.
        added += last == kChartSuccess;
    }
    EXPECT_EQ(last, kReportFull);
    EXPECT_EQ(added, kReportMaxItems);
    EXPECT_EQ(items->count, kReportMaxItems);
    // A list that would not fit adds none of its members.
    items->count = 99;
    value.kind = kS57ByteList;
    value.code = kCOLOUR;
    value.count = 2;
    EXPECT_EQ(ReportAddValueItem(*items, *context, value, kChartSuccess, 15), kReportFull);
    EXPECT_EQ(items->count, 99);
}

TEST_F(ChartObjectReportTest, FullItemListKeepsTheLinesSoFar) {
    // Twelve lights of eleven items each at the pick point: the list fills at 100 items.
    tFixturePointLayer layer{4, 0, 0, {}};
    for (int32_t i = 0; i < 12; ++i) {
        tFixturePoint light;
        light.cls = kLIGHTS;
        light.x = 100;
        light.y = 100;
        // Ten colours and a title make the eleven items, so all twelve lights would need 132. Nine
        // lights take 99 and the tenth gets no further than one item.
        light.attributes = {List(kCOLOUR, {1, 3, 4, 1, 3, 4, 1, 3, 4, 1})};
        layer.points.push_back(light);
    }
    tChartStatus status = 0;
    const auto lines = Pick(WritePointCell({layer}), 100, 100, &status);
    // A full item list is not passed on as a failure: the report succeeds with what it holds.
    EXPECT_EQ(status, kChartSuccess);
    EXPECT_EQ(mReport->items.count, kReportMaxItems);
    ASSERT_EQ(lines.size(), static_cast<size_t>(kReportMaxLines));
    EXPECT_EQ(lines[0], "Light");
    // The second title follows the first light's eleven lines, at index 11. Equal lights both keep
    // their title, unlike the two coastlines above.
    EXPECT_EQ(lines[11], "Light");
}

TEST(ReportCompose, LongTextsAreCutOrEmptied) {
    char out[kReportRenderBytes] = {};
    ReportComposeLine(out, 1, "OBJNAM", "Harbour");
    EXPECT_STREQ(out, " [OBJNAM]: Harbour");
    // 1018 characters is the longest text that is kept here. One more empties the line instead of
    // cutting it, and out still held the previous text, so the empty result shows that it was
    // cleared.
    const std::string text(1018, 'a');
    ReportComposeLine(out, 1, nullptr, text.c_str());
    EXPECT_EQ(std::string(out), " " + text);
    const std::string tooLong(1019, 'a');
    ReportComposeLine(out, 1, nullptr, tooLong.c_str());
    EXPECT_STREQ(out, "");
    // With a name the rule differs: the name part takes 11 characters and the text 1018, and the
    // line is cut to fill the buffer up to its terminating zero.
    ReportComposeLine(out, 1, "OBJNAM", text.c_str());
    EXPECT_EQ(std::strlen(out), static_cast<size_t>(kReportRenderBytes - 1));
}

// The pick searches.
class ChartPickTest : public ChartObjectReportTest {
protected:
    // Drives one search to its end: the first call starts the list and later calls continue it.
    // The list in mReport is reset beforehand, so nothing carries over from an earlier search.
    std::vector<const tPickHit*> All(tChartStatus (*next)(tChartEngineContext&, tChartPickList&,
                                                          bool, const tPickHit**),
                                     int32_t x, int32_t y, std::vector<tPickHit>* copies) {
        tChartPickList& pick = mReport->pick;
        pick = tChartPickList{};
        pick.x = x;
        pick.y = y;
        pick.chart = PickDrawingToChart(mContext->mIndexedView, x, y);
        pick.geometryFilter = kPickEveryGeometry;
        std::vector<const tPickHit*> hits;
        // The limit of 100 ends the loop if a search keeps repeating hits.
        for (bool first = true; hits.size() < 100; first = false) {
            const tPickHit* hit = nullptr;
            if (next(*mContext, pick, first, &hit) != kChartSuccess) break;
            hits.push_back(hit);
            // Copied before the next call, so the tests do not depend on how long the target of
            // hit keeps its contents.
            copies->push_back(*hit);
        }
        return hits;
    }
};

TEST_F(ChartPickTest, ElevenPointsAtOneDistanceComeOutOnceEach) {
    tFixturePointLayer layer{4, 0, 0, {}};
    for (int32_t i = 0; i < 11; ++i) {
        tFixturePoint light;
        light.cls = kLIGHTS;
        light.x = 100;
        light.y = 100;
        light.attributes = {List(kCOLOUR, {static_cast<uint8_t>(1 + i % 3)})};
        layer.points.push_back(light);
    }
    tChartBytesSource source(WritePointCell({layer}));
    std::vector<tPickHit> copies;
    const auto hits = All(&PickNextPoint, 100, 100, &copies);
    ASSERT_EQ(copies.size(), 11u);
    std::set<int32_t> records;
    // Position, class and distance are the same for all eleven, and the colours repeat after
    // three, so the attribute position is what tells the records apart. Eleven different ones mean
    // that none was skipped or given twice.
    for (const tPickHit& h : copies) records.insert(h.record.attributePosition);
    EXPECT_EQ(records.size(), 11u);
}

TEST_F(ChartPickTest, PointsComeNearestFirstOverPages) {
    tFixturePointLayer layer{4, 0, 0, {}};
    // Stored farthest first, from x 202 down to 10, so results in stored order would fail at once.
    // The farthest light is 192 from the pick and is still expected, so the report's ten-unit
    // window does not apply here.
    for (int32_t i = 24; i >= 0; --i) {
        tFixturePoint light;
        light.cls = kLIGHTS;
        light.x = 10 + i * 8;
        light.y = 100;
        light.attributes = {List(kCOLOUR, {1})};
        layer.points.push_back(light);
    }
    tChartBytesSource source(WritePointCell({layer}));
    std::vector<tPickHit> copies;
    All(&PickNextPoint, 10, 100, &copies);
    ASSERT_EQ(copies.size(), 25u);
    for (size_t i = 0; i < copies.size(); ++i)
        EXPECT_EQ(copies[i].record.pixelX, 10 + 8 * int32_t(i));
}

TEST_F(ChartPickTest, SoundingsFollowTheGeometryFilter) {
    tFixturePoint sounding;
    sounding.cls = kSOUNDG;
    sounding.x = 50;
    sounding.y = 50;
    sounding.depth = 4.5;
    tChartBytesSource source(WritePointCell({{140, 0, 0, {sounding}}}));
    tChartPickList& pick = mReport->pick;
    for (const int16_t filter : {kPickNoSoundings, kPickNoPoints, kPickEveryGeometry}) {
        // A fresh list for each filter, since the one before has already been started.
        pick = tChartPickList{};
        pick.x = pick.y = 50;
        pick.chart = PickDrawingToChart(mContext->mIndexedView, 50, 50);
        pick.geometryFilter = filter;
        const tPickHit* hit = nullptr;
        // Only kPickNoSoundings hides the sounding; kPickNoPoints lets it through although it is
        // written as a point.
        EXPECT_EQ(PickNextPoint(*mContext, pick, true, &hit) == kChartSuccess,
                  filter != kPickNoSoundings)
            << filter;
    }
}

TEST_F(ChartPickTest, LaterCallOnAListNeverStartedIsRefused) {
    tChartBytesSource source(WriteFixtureCell({}));
    const tPickHit* hit = nullptr;
    EXPECT_EQ(PickNextLine(*mContext, mReport->pick, false, &hit), kPickNotStarted);
    // The refusal does not spoil the list: the same one can still be started, and the empty cell
    // then ends it at once.
    EXPECT_EQ(PickNextLine(*mContext, mReport->pick, true, &hit), kObjectListEnd);
}

// Lines are measured to their vertices and to the feet on their segments; a repeated vertex
// where two segments of one part join has no direction and counts by the vertex alone.
struct tLineCase {
    int32_t x, y;
    // -1 stands for no result, and the near point is then not compared.
    double distance;
    int32_t nearX, nearY;
};

// The fixture already derives from testing::Test, so the parameter comes through
// WithParamInterface; TestWithParam would bring in a second Test base.
class PickLines : public ChartObjectReportTest, public ::testing::WithParamInterface<tLineCase> {};

TEST_P(PickLines, DistanceAndNearestPoint) {
    const tLineCase& c = GetParam();
    tFixtureObject line = Line(kCOALNE, {{10, 10}, {20, 10}}, {Enum(kCATCOA, 1)});
    // An L shape: along y 10 from x 10 to 20, then along x 20 up to y 40. The corner (20, 10) is
    // stored twice, which gives the repeated vertex described above.
    line.rings.push_back({{20, 10}, {20, 40}});
    line.joined = true;
    tChartBytesSource source(WriteFixtureCell({{5, 0, 0, 0, {line}}}));
    tLayerObject layer;
    // Each step fills what the next one needs, from the layer through the walk to the object, so a
    // failure has to stop the test here.
    ASSERT_EQ(NextLayerObject(*mContext, &layer, true), kChartSuccess);
    tChartObjectWalk walk;
    ChartObjectWalkStart(walk, layer);
    tChartObjectRecord object;
    ASSERT_EQ(NextChartObject(mContext->mIndexedView, walk, &object, 0), kChartSuccess);
    double distance = 0;
    int32_t nearX = 0, nearY = 0;
    ASSERT_EQ(PickLineDistance(mContext->mIndexedView, object, c.x, c.y, &distance, &nearX, &nearY),
              kChartSuccess);
    EXPECT_DOUBLE_EQ(distance, c.distance);
    if (c.distance >= 0) {
        EXPECT_EQ(nearX, c.nearX);
        EXPECT_EQ(nearY, c.nearY);
    }
}

// At (19, 11) both segments are 1 away, with feet at (19, 10) and (20, 11), and the first
// segment's foot is expected. A foot alone does not make a result: (15, 41) has one at (15, 10),
// 31 away, and still expects -1.
INSTANTIATE_TEST_SUITE_P(Lines, PickLines,
                         ::testing::Values(tLineCase{15, 12, 2, 15, 10},
                                           tLineCase{19, 11, 1, 19, 10},
                                           tLineCase{20, 10, 0, 20, 10},
                                           tLineCase{18, 30, 2, 20, 30},
                                           tLineCase{10, 10, 0, 10, 10}, tLineCase{5, 10, -1, 0, 0},
                                           tLineCase{15, 41, -1, 0, 0}));

}  // namespace
