// DrawItem against map rescans on the real kernel. The drawer holds a read section of the map
// list for the whole draw, so a rescan (which frees the open maps and symbol set 7 and fills
// them again) waits until the draw is done; under the address sanitizer this also shows that
// no draw reads what a rescan freed. The drawer is held inside each draw by its language read
// so that every rescan starts while a draw is under way; without the read section the rescan
// would finish before the draw.
#include <gtest/gtest.h>

#include <atomic>
#include <string>

#include "graphics/engine/Graphics.h"
#include "kernel/memory/HandlePool.h"
#include "kernel/tasks/Scheduler.h"
#include "map/catalogue/MapDatabase.h"
#include "map/catalogue/MapExclusiveSection.h"
#include "map/file/MapSymbolStore.h"
#include "map/search/MapDetailItem.h"
#include "support/KernelHarness.h"
#include "support/MapFileWriter.h"
#include "support/MemorySettings.h"
#include "support/map/MapFileRig.h"
#include "windows/groups/GroupManagerClient.h"

namespace {

constexpr int kRounds = 12;

// Settings in memory whose language read sleeps one tick when the drawer makes it.
class tSlowLanguageSettings : public testsupport::tMemorySettings {
public:
    tSlowLanguageSettings() { ConnectSettingsStore(this); }
    ~tSlowLanguageSettings() override { ConnectSettingsStore(nullptr); }
    int32_t ReadSettingsRecord(int32_t id, int16_t sub, tByteStream& out) override {
        if (id == kLanguageRecord && drawer && CurrentTask() == drawer) {
            if (harness) harness->Note("draw-in");
            TaskDelay(100);
        }
        return tMemorySettings::ReadSettingsRecord(id, sub, out);
    }
    std::atomic<tTask*> drawer{nullptr};
    tKernelHarness* harness = nullptr;
};

tCountedHandle _PointOnTheSymbolSet() {
    tRefPtr<tMapDetailItem> item = MakeRef<tMapDetailItem>(tMapItem::kPoint);
    item->mPosition = tMercatorPoint(12000, 9000);
    item->mName = tString("Pier");
    item->mSymbolSet = tMapSymbolStore::kSymbolSet;
    item->mSymbol = 0;
    tCountedHandle handle;
    HandlePool().CreateHandle(tRefPtr<tObject>(item.Get()), &handle);
    return handle;
}

int _Count(const std::string& trace, const std::string& step) {
    int count = 0;
    for (size_t at = trace.find(step); at != std::string::npos; at = trace.find(step, at + 1))
        ++count;
    return count;
}

}  // namespace

TEST(DrawItemRescan, ARescanWaitsForTheDrawUnderWay) {
    tMapFileRig files;
    files.AddFile(tMapFileRig::kCardSlot, "a.qv7", WriteMapFile(SampleMapSpec(6)));
    files.AddFile(tMapFileRig::kHostFolderSlot, "b.qv7", WriteMapFile(SampleMapSpec(6)));
    tSlowLanguageSettings settings;
    tMapDatabase& database = MapDatabase();
    const tMapView view(tMercatorPoint(0, 0), tMercatorPoint(24000, 18000), tPoint16{180, 240}, 0,
                        tMercatorPoint(12000, 9000), 1.0f, false, tPoint16{});
    const tCountedHandle item = _PointOnTheSymbolSet();
    tSurfaceHandle surface;
    ASSERT_EQ(GraphicsCreateSurface({180, 240}, false, kSurfaceWindow, &surface), 0);
    std::atomic<int> symbolsMissing{0};
    {
        tKernelHarness h;
        settings.harness = &h;
        std::atomic<int> ended{0};
        h.Start(250, "Init", [&] {
            database.Rescan();
            // The drawer rests a tick after each draw and the rescanner after each rescan, so
            // that each round starts a draw first and a rescan while it is under way.
            tTask* drawer = h.Create(55, "Drawer", [&] {
                for (int i = 0; i < kRounds; ++i) {
                    database.DrawItem(kNoMailbox, 0, surface, tPoint16{}, view, item, 0);
                    h.Note("draw-out");
                    TaskDelay(100);
                }
                ended.fetch_add(1);
            });
            settings.drawer = drawer;
            MakeTaskReady(drawer);
            MakeTaskReady(h.Create(30, "Rescan", [&] {
                for (int i = 0; i < kRounds; ++i) {
                    h.Note("rescan-in");
                    database.Rescan();
                    if (MapSymbolStore().Count() == 0) symbolsMissing.fetch_add(1);
                    h.Note("rescan-out");
                    TaskDelay(100);
                }
                ended.fetch_add(1);
            }));
        });
        while (ended.load() < 2) h.Tick();
        h.Finish();
        settings.drawer = nullptr;
        const std::string trace = h.Trace();
        // Every rescan began inside a draw and rebuilt only after it.
        EXPECT_EQ(_Count(trace, "draw-in rescan-in draw-out rescan-out"), kRounds) << trace;
        EXPECT_EQ(_Count(trace, "draw-out"), kRounds);
    }
    EXPECT_EQ(symbolsMissing.load(), 0);
    tMapExclusiveSection section(database.ViewMutexes());
    database.ReplaceMaps(0, tRefArray<tRefPtr<tQV7Library>>());
}
