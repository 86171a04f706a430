// A key press to the new frame handed to the LCD: GroupManager takes a POWER press and release
// from its key queue, switches the backlight, and composes a screen of two framed windows and a
// popup into the 180 x 240 surface, which the drawing engine hands to the host. Goal: well
// under 16 ms (one frame at 60 Hz).
#include <benchmark/benchmark.h>

#include "base/servers/KeyServer.h"
#include "graphics/engine/Graphics.h"
#include "kernel/tasks/KernelLock.h"
#include "windows/groups/GroupManager.h"
#include "windows/groups/GroupManagerSystemServices.h"

namespace {

int64_t gFrames = 0;

void _CountFrame(void*, const tLcdFrame&) { ++gFrames; }

// The running unit's screen and windows, with the stored group in memory and no timers.
class tBenchServices : public tGroupManagerSystemServices {
public:
    using tGroupManagerSystemServices::tGroupManagerSystemServices;
    void StartOneShotTimer(int32_t, uint16_t) override {}
    void ApplyDisplaySettings() override {}
    int32_t GetCurrentMode(int32_t* mode) override {
        *mode = 1;
        return 0;
    }
    int32_t GetModeGroup(int32_t, int32_t* group) override {
        *group = 0;
        return 0;
    }
    void SetCurrentModeAndGroup(int32_t, int32_t) override {}
    int32_t GetGroupItemCount(int32_t, int32_t, uint16_t* count) override {
        *count = 2;
        return 0;
    }
    int32_t ReadGroupItem(int32_t, int32_t, int16_t item, tWindowKey* key, tScreenPoint* position,
                          tScreenSize* size) override {
        *key = {0, 5 + item};
        *position = {0, static_cast<int16_t>(item * 120)};
        *size = {kLcdWidth, 120};
        return 0;
    }
    int32_t GetGroupActiveWindow(int32_t, int32_t, uint16_t* index) override {
        *index = 0;
        return 0;
    }
    void SetGroupActiveWindow(int32_t, int32_t, uint16_t) override {}
    uint8_t LoadPopupHelp() override { return 0; }
    int32_t LoadLanguage() override { return 0; }
    bool GpsBurnInTest() override { return false; }
};

void BM_KeyPressToFrame(benchmark::State& state) {
    SetKernelLockActive(true);
    tDisplayHost host;
    host.update = _CountFrame;
    GraphicsSetDisplayHost(host);
    tGroupManager manager;
    tBenchServices services(manager);
    manager.SetServices(&services);
    manager.OnServerLocated(13);
    manager.OnServerLocated(6);
    manager.PostedRestartInterface();
    manager.OnStorageNotice();
    manager.OpenWindow({1, 3});
    while (!manager.IdleStep()) {
    }
    gFrames = 0;
    for (auto _ : state) {
        manager.QueueKeyPress(kKeyPower);
        manager.QueueKeyRelease(kKeyPower);
        while (!manager.IdleStep()) {
        }
    }
    state.counters["frames"] = static_cast<double>(gFrames);
    manager.CloseAllPopups();
    manager.Group().Clear();
}
BENCHMARK(BM_KeyPressToFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
