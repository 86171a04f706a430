// "Internal System Info.": kernel message, handle pool and heap use, the history of the
// sampled resource as a bar graph, and the "Thread" check box that switches the kernel's
// per-task CPU-time accounting. The window factory builds it on request.
#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "base/text/Languages.h"
#include "kernel/memory/RefPtr.h"
#include "windows/base/Window.h"
#include "windows/registry/WindowFactory.h"

class tSystemInfoPage : public tWindow {
public:
    static constexpr tWindowKey kKey{kCategoryPage, 6};
    enum tSlot : int16_t {
        kCpuClock = 0,
        kThread = 1,
        kTitle = 2,
        kGraphFrame = 3,
        kResFrame = 4,
        kMailFrame = 5,
        kResPeak = 6,
        kResUsed = 7,
        kMailPeak = 8,
        kMailUsed = 9,
        kDebug = 10,
        kHeapFrame = 11,
        kHeapPeak = 12,
        kHeapUsed = 13,
        kSpare = 14,
    };
    static constexpr int16_t kSlotCount = 15;

    explicit tSystemInfoPage(const tWindowArgs& args);
    static std::span<const tWindowLayoutRecord> LayoutTable();
    static tRefPtr<tWindow> Make(const tWindowArgs& args);

    void OnControlChanged(int16_t slot) override;
    void CreateControls() override;
    void InitControls() override;
    void Paint() override;

    // The height of a sample's bar in a graph of usable height h at full scale; 0 draws none.
    static int32_t BarHeight(int32_t sample, int32_t scale, int32_t height);

private:
    void _SetLabel(int16_t slot, int32_t value, const tTextArray& sentence);
    void _DrawGraph();

    std::unique_ptr<tControl> mSlots[kSlotCount];
    tFocusNeighbours mRows[kSlotCount];
};
