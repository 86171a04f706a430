// "Alarm Clock" of the Timers menu: switches the alarm clock on and off and sets its time of
// day (record 40, applied to the navigation monitor at once and committed on close), and shows
// the local time ticking on every clock event.
#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "base/settings/BaseSettings.h"
#include "events/generator/EventGeneratorSettings.h"
#include "kernel/memory/RefPtr.h"
#include "windows/base/Window.h"
#include "windows/registry/WindowFactory.h"

class tAlarmClockPage : public tWindow {
public:
    static constexpr tWindowKey kKey{kCategoryPage, 2026};
    enum tSlot : int16_t { kOn = 0, kAlarmTime = 1, kLocalTime = 2, kTitle = 3 };
    static constexpr int16_t kSlotCount = 4;

    explicit tAlarmClockPage(const tWindowArgs& args);
    static std::span<const tWindowLayoutRecord> LayoutTable();
    static tRefPtr<tWindow> Make(const tWindowArgs& args);

    void Close() override;
    void OnMessageBoxAnswer(int16_t answer) override;
    void OnControlChanged(int16_t slot) override;
    void CreateControls() override;
    void InitControls() override;
    void Paint() override;
    void OnEvent(int32_t event) override;

    // The local time read-out, as Paint fills it from the navigation monitor.
    void ShowLocalTime();
    const tAlarmClockSettings& Record() const { return mRecord; }
    int32_t TimeFormat() const { return mFormats.timeFormat; }

private:
    std::unique_ptr<tControl> mSlots[kSlotCount];
    tFocusNeighbours mRows[kSlotCount];
    tAlarmClockSettings mRecord;
    tDateTimeFormats mFormats{0, 0};
};
