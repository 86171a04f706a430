// Queries on a written cell-indexed chart through the host: picks select the view on context 1
// the way the draw passes select it, and the engine's pick finds the points, lines and areas
// under the cursor at every drawing resolution; the map page's chart zoom reaches the host
// through the Database task's request 10008.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "base/text/Char16.h"
#include "charts/engine/report/ChartObjectReport.h"
#include "charts/host/ChartHost.h"
#include "charts/host/draw/ChartMercator.h"
#include "charts/host/queries/ChartObjectItem.h"
#include "kernel/messages/MailboxEndpoint.h"
#include "kernel/servers/ServerIds.h"
#include "kernel/servers/ServerRegistry.h"
#include "map/catalogue/MapDatabase.h"
#include "map/catalogue/MapDrawJob.h"
#include "map/server/DatabaseTask.h"
#include "plotter/pages/MapPagePorts.h"
#include "support/KernelHarness.h"
#include "support/charts/ChartRig.h"
#include "support/charts/ObjectChartWriter.h"

namespace {

constexpr int32_t kWidth = 180;
constexpr int32_t kHeight = 240;
// One cell of 20 km around (0, 0) at scale unit 4096: level 15, 4096 stored units across, so a
// stored unit is 20000 / 4096 chart metres and a pixel at zoom 12 (shift 0) one stored unit.
constexpr int32_t kCellHalf = 10000;
constexpr int32_t kStoredSide = 4096;
constexpr double kStoredMetres = 2.0 * kCellHalf / kStoredSide;
constexpr double kMapPerChart = tMercatorPoint::kRadius / 6378388.0;
constexpr int32_t kCentre = kStoredSide / 2;

// Class and attribute codes.
constexpr uint8_t kCOALNE = 29;
constexpr uint8_t kDEPARE = 41;
constexpr uint8_t kLIGHTS = 71;
constexpr int32_t kCATCOA = 15;
constexpr int32_t kCOLOUR = 72;
constexpr int32_t kDRVAL1 = 82;
constexpr int32_t kDRVAL2 = 83;

tFixtureAttribute Metres(int32_t code, double v, int32_t divisor) {
    return {code, AttributeScalar('M', static_cast<uint32_t>(std::lround(v * divisor)))};
}

// The chart: a depth area (5 to 10 m) from 1900 to 2200 with a hole from 2000 to 2100, a
// coastline across the hole at y = 2048 and a red and white light at (2060, 2048).
std::vector<uint8_t> ObjectChart() {
    tObjectCellSpec cell;
    cell.cell.xMin = cell.cell.yMin = -kCellHalf;
    cell.cell.xMax = cell.cell.yMax = kCellHalf;
    cell.cell.scaleUnit = kStoredSide;
    tFixtureObject depth;
    depth.cls = kDEPARE;
    depth.rings = {{{1900, 1900}, {2200, 1900}, {2200, 2200}, {1900, 2200}, {1900, 1900}},
                   {{2000, 2000}, {2100, 2000}, {2100, 2100}, {2000, 2100}, {2000, 2000}}};
    depth.attributes = {Metres(kDRVAL1, 5, 10), Metres(kDRVAL2, 10, 10)};
    tFixtureObject coast;
    coast.cls = kCOALNE;
    coast.area = false;
    coast.rings = {{{2010, kCentre}, {2090, kCentre}}};
    coast.attributes = {{kCATCOA, AttributeScalar('E', 1)}};
    cell.layers = {{2 | (11 << 2), 0, 0, 0, {depth}}, {1 | (1 << 2), 0, 0, 0, {coast}}};
    tFixturePoint light;
    light.cls = kLIGHTS;
    light.x = 2060;
    light.y = kCentre;
    light.attributes = {{kCOLOUR, AttributeCounted({3, 1})}};
    cell.points = {{4, 0, 0, {light}}};
    return WriteIndexedObjectChart(tIndexedChartSpec{}, {cell});
}

tChartPoint ChartPointOf(double storedX, double storedY) {
    return {static_cast<int32_t>(std::lround(-kCellHalf + storedX * kStoredMetres)),
            static_cast<int32_t>(std::lround(-kCellHalf + storedY * kStoredMetres))};
}

std::string Text(const tString& s) {
    std::string out;
    for (int32_t i = 0; i < s.Length(); ++i) out += static_cast<char>(tChar16::Code(s.At(i)));
    return out;
}

// The Object Information lists of a picked item: "heading: line, line" per group.
std::vector<std::string> Groups(tChartHost& host, const tCountedHandle& item) {
    tObjectInfo info;
    if (!host.GetPointObjects(item, &info)) return {};
    std::vector<std::string> out;
    for (int32_t g = 0; g < info.mValues[2]; ++g) {
        std::string text = Text(info.mGroups[g].mHeading) + ":";
        for (int32_t k = 0; k < info.mGroups[g].mLineCount; ++k)
            text += (k == 0 ? " " : ", ") + Text(info.mGroups[g].mLines[k]);
        out.push_back(text);
    }
    return out;
}

class IndexedChartPick : public testing::Test {
protected:
    IndexedChartPick() { mRig.LoadChart("Objects.nv2", ObjectChart()); }

    // A job of view 0 centred on the cell's centre, a pixel pixelStored stored units; the
    // units setting of depths is depthUnit (0 feet, 1 fathoms, 2 metres).
    tRefPtr<tMapDrawJob> Job(double pixelStored, int32_t depthUnit = 2) {
        tRefPtr<tMapDrawJob> job = MakeRef<tMapDrawJob>();
        const tMercatorPoint world = MapMercatorFromChart(ChartPointOf(kCentre, kCentre));
        const double unit = pixelStored * kStoredMetres * kMapPerChart;
        const tMercatorPoint origin(world.mY - static_cast<int32_t>(std::lround(120 * unit)),
                                    world.mX - static_cast<int32_t>(std::lround(90 * unit)));
        const tMercatorPoint far(world.mY + static_cast<int32_t>(std::lround(119 * unit)),
                                 world.mX + static_cast<int32_t>(std::lround(89 * unit)));
        job->mView =
            tMapView(origin, far, tPoint16{kWidth, kHeight}, 0, world, 1.0f, false, tPoint16{});
        job->mChartContext = tMapDrawJob::kPlotterChartContext;
        job->mUnitsLoaded = 1;
        job->mUnits[1] = depthUnit;
        return job;
    }

    tChartHost::tPickResult Pick(tMapDrawJob& job, double storedX, double storedY) {
        tChartHost::tPickResult out;
        Host().GetObjectInfo(job, MapMercatorFromChart(ChartPointOf(storedX, storedY)), 8, &out);
        EXPECT_FALSE(Host().ReadSlot(1).IsOpen());
        return out;
    }

    tChartHost& Host() { return mRig.Host(); }

    tChartRig mRig;
};

// Views at shift -1, 0 and 1 of the cell's stored units: each finds the same objects.
TEST_F(IndexedChartPick, ObjectsUnderTheCursorAtEveryResolution) {
    for (const double pixel : {0.5, 1.0, 2.0}) {
        SCOPED_TRACE(pixel);
        tRefPtr<tMapDrawJob> job = Job(pixel);
        // No draw pass ran: the pick takes the units of the job it is handed.
        ASSERT_FALSE(Host().CurrentJob());

        // In the hole: the light and the coastline, the item keeps their lines.
        const tChartHost::tPickResult both = Pick(*job, 2058, kCentre);
        ASSERT_TRUE(both.found);
        EXPECT_EQ(both.kind, kChartObjectItem);
        EXPECT_EQ(Text(both.name), "Light...");
        EXPECT_EQ(Groups(Host(), both.item),
                  (std::vector<std::string>{"Light: Red, White", "Coastline: Steep Coast"}));

        // On the depth area outside its hole: a depth object named by its depths.
        const tChartHost::tPickResult depth = Pick(*job, 1950, 1950);
        ASSERT_TRUE(depth.found);
        EXPECT_EQ(depth.kind, kChartDepthItem);
        EXPECT_EQ(Text(depth.name), "Depth area\n5.00 Meters - 10.00 Meters");
        EXPECT_TRUE(Groups(Host(), depth.item).empty());

        // In the hole away from the line and the light, and outside the area: nothing.
        EXPECT_FALSE(Pick(*job, 2030, 2090).found);
        EXPECT_FALSE(Pick(*job, 2300, 2300).found);
    }
}

TEST_F(IndexedChartPick, DepthsInTheUnitOfTheHandedJob) {
    tRefPtr<tMapDrawJob> job = Job(1.0, 0);
    const tChartHost::tPickResult depth = Pick(*job, 1950, 1950);
    ASSERT_TRUE(depth.found);
    EXPECT_EQ(Text(depth.name), "Depth area\n16.40 Feet - 32.81 Feet");
}

// The zoom query on the one cell (20 km, its coarsest scale about 5.4): a view far coarser
// than the cell finds it only a step finer (the coarser-preferring choice), and no step finds
// it beyond the engine's largest indexed scale (300).
TEST_F(IndexedChartPick, ZoomStepsOfTheCell) {
    const tMercatorPoint centre = MapMercatorFromChart(ChartPointOf(kCentre, kCentre));
    struct tCase {
        double pixel;  // map metres; scale about 0.138 a metre at the equator
        bool found[3];
    };
    for (const tCase& c : {tCase{5, {true, true, true}}, tCase{1447, {false, true, false}},
                           tCase{5000, {false, false, false}}}) {
        SCOPED_TRACE(c.pixel);
        double answers[3] = {};
        for (int32_t step = 0; step < 3; ++step) {
            EXPECT_EQ(Host().QueryAt(centre, c.pixel, 0, step, &answers[step]), c.found[step])
                << step;
            EXPECT_EQ(answers[step] > 0, c.found[step]) << step;
        }
        if (c.found[1] && c.found[0]) {
            EXPECT_LE(answers[1], answers[0]);
        }
        if (c.found[2]) {
            EXPECT_GE(answers[2], answers[0]);
        }
        EXPECT_FALSE(Host().ReadSlot(0).IsOpen());
    }
    // A finer answer below the threshold answers as the present step.
    double present = 0, finer = 0, answer = 0;
    ASSERT_TRUE(Host().QueryAt(centre, 5, 0, 0, &present));
    ASSERT_TRUE(Host().QueryAt(centre, 5, 0, 1, &finer));
    ASSERT_LT(finer, present);
    ASSERT_TRUE(Host().QueryAt(centre, 5, finer * 1.5, 1, &answer));
    EXPECT_DOUBLE_EQ(answer, present);
}

// The map page's port asks the Database task, whose request 10008 reaches the chart host: the
// answers are the host's own.
TEST_F(IndexedChartPick, TheMapPagesChartQueryReachesTheHostThroughTheDatabase) {
    const tMercatorPoint centre = MapMercatorFromChart(ChartPointOf(kCentre, kCentre));
    const double pixel = 5;
    double direct[3] = {};
    for (int32_t step = 0; step < 3; ++step)
        ASSERT_TRUE(Host().QueryAt(centre, pixel, 0, step, &direct[step]));
    double asked[3] = {};
    bool found[3] = {};
    bool outside = true;
    ServerRegistry().Clear();
    {
        tKernelHarness harness;
        harness.Start(55, "Database", [&] {
            tMailboxEndpoint endpoint;
            tMapDatabase database;
            const tServerInfo info{2, 0};
            RegisterServer(kDatabaseId, kServerPriority, &endpoint.mAddress, &info);
            MakeTaskReady(harness.Create(30, "GroupManager", [&] {
                tMapPagePorts ports;
                for (int32_t step = 0; step < 3; ++step)
                    found[step] = ports.QueryChartAt(centre, pixel, 0, step, &asked[step]);
                double none = 0;
                outside = ports.QueryChartAt(MapMercatorFromChart({5000000, 3000000}), pixel, 0, 0,
                                             &none);
            }));
            for (int32_t served = 0; served < 4; ++served) {
                tRefPtr<tMessage> message;
                if (endpoint.mMailbox.Wait(tMailbox::kNoTimeout) != 0 ||
                    endpoint.mMailbox.Get(&message) != 0 || !message)
                    continue;
                DispatchDatabaseMessage(database, *message);
            }
        });
        harness.Finish();
    }
    ServerRegistry().Clear();
    for (int32_t step = 0; step < 3; ++step) {
        EXPECT_TRUE(found[step]) << step;
        EXPECT_DOUBLE_EQ(asked[step], direct[step]) << step;
    }
    EXPECT_FALSE(outside);
}

}  // namespace
