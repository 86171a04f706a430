// The engine's memory when the unit heap runs short: the host tests every block and table it
// allocates and stops the engine (no chart, nothing to draw) rather than use a null block.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "charts/engine/ChartEngineMemory.h"
#include "charts/engine/ChartTableTrig.h"
#include "charts/host/ChartMapChoice.h"
#include "kernel/memory/Heap.h"
#include "map/charts/ChartHostLinks.h"
#include "support/charts/ChartFileWriter.h"
#include "support/charts/ChartRig.h"

namespace {

// Fills the heap with small blocks and frees every eighth: small allocations (texts, tables)
// still succeed, but no block of the engine's size fits.
class tFragmentedHeap {
public:
    tFragmentedHeap() {
        constexpr int32_t kBlock = 4096;
        while (void* block = MemAlloc(kBlock)) mBlocks.push_back(block);
        for (size_t i = 0; i < mBlocks.size(); i += 8) {
            MemFree(mBlocks[i]);
            mBlocks[i] = nullptr;
        }
    }
    ~tFragmentedHeap() {
        for (void* block : mBlocks)
            if (block) MemFree(block);
    }
    tFragmentedHeap(const tFragmentedHeap&) = delete;
    tFragmentedHeap& operator=(const tFragmentedHeap&) = delete;

private:
    std::vector<void*> mBlocks;
};

void _ExpectStopped(tChartHost& host) {
    for (int16_t n = 0; n < tChartHost::kContextCount; ++n) {
        EXPECT_EQ(host.ContextAt(n), nullptr);
        EXPECT_EQ(host.ContextMutex(n).Count(), 0);
    }
    EXPECT_EQ(host.ChartCount(), 0);
    EXPECT_EQ(host.ChartFile(0), nullptr);
    EXPECT_EQ(ChartEngineMemory().mSineTable, nullptr);
    EXPECT_EQ(ChartEngineMemory().mWorkBuffer1, nullptr);
    EXPECT_EQ(ChartEngineMemory().mWorkBuffer2, nullptr);
    tChartCursor cursor;
    ChartCursorInit(cursor, ChartHandle(0, 0), 4);
    EXPECT_EQ(ChartReadU16(cursor), 0);
}

TEST(ChartHostMemory, AFirstUserWithoutMemoryGetsNoContext) {
    tChartRig rig;
    {
        tFragmentedHeap heap;
        EXPECT_EQ(rig.Host().GetContext(1), nullptr);
        _ExpectStopped(rig.Host());
    }
    // The next user allocates.
    ASSERT_NE(rig.Host().GetContext(1), nullptr);
    EXPECT_NEAR(TableSin(0.25), std::sin(0.25), 2e-4);
    EXPECT_EQ(rig.Host().GetContext(3), nullptr);
    EXPECT_EQ(rig.Host().GetContext(-1), nullptr);
}

TEST(ChartHostMemory, AStartWithoutMemoryStopsTheEngine) {
    tChartRig rig;
    rig.AddFile("CHART.NV2", WriteIndexedChart(SampleIndexedChart()));
    rig.ChooseMap(kMapKindVectorCharts);
    {
        tFragmentedHeap heap;
        rig.Host().Start();
        _ExpectStopped(rig.Host());
    }
    // A later rescan starts normally.
    rig.Host().Start();
    EXPECT_EQ(rig.Host().ChartCount(), 1);
    ASSERT_NE(rig.Context(2), nullptr);
    EXPECT_EQ(rig.Context(2)->mIndexCount, 2);

    // A restart that runs short of memory leaves no chart behind either.
    rig.Host().Stop();
    {
        tFragmentedHeap heap;
        rig.Host().Start();
        _ExpectStopped(rig.Host());
    }
}

TEST(ChartHostMemory, StartAndStopLeaveTheContextMutexesFree) {
    tChartRig rig;
    rig.AddFile("CHART.001", WritePlainChart(SamplePlainChart()));
    for (int32_t kind : {kMapKindVectorCharts, 0, kMapKindVectorCharts}) {
        rig.ChooseMap(kind);
        rig.Host().Start();
        for (int16_t n = 0; n < tChartHost::kContextCount; ++n)
            EXPECT_EQ(rig.Host().ContextMutex(n).Count(), 0) << kind;
    }
}

// The map drawing reads a context's chart-format flag through the registered links; the read
// allocates the working memory when it comes first, and a cell-indexed chart sets the flag.
TEST(ChartHostMemory, TheDrawingsFormatFlagReadAllocatesTheContexts) {
    tChartRig rig;
    ASSERT_EQ(rig.Context(2), nullptr);
    EXPECT_EQ(ChartHostLinks().ChartFormatFlag(2), 0u);
    ASSERT_NE(rig.Context(2), nullptr);
    EXPECT_NEAR(TableSin(0.5), std::sin(0.5), 2e-4);
    EXPECT_EQ(ChartHostLinks().ChartFormatFlag(3), 0u);
}

TEST(ChartHostMemory, ACellIndexedChartSetsTheFormatFlagOfEveryContext) {
    for (const bool indexed : {true, false}) {
        tChartRig rig;
        if (indexed)
            rig.LoadChart("CHART.NV2", WriteIndexedChart(SampleIndexedChart()));
        else
            rig.LoadChart("CHART.001", WritePlainChart(SamplePlainChart()));
        for (int16_t n = 0; n < tChartHost::kContextCount; ++n)
            EXPECT_EQ(ChartHostLinks().ChartFormatFlag(n), indexed ? 1u : 0u) << n;
    }
}

}  // namespace
