// What the Up Timer and Down Timer pages share: two check boxes (running, alarm on) and the
// timer's value, saved and applied at once through its record (38 or 39) and committed on
// close; a reset button; and the running value, read from the navigation monitor on every
// clock event and set by typing into its entry. The twins differ only in their row of
// tTimerTwin (texts, layout, record, which running count, what a reset does).
#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "kernel/memory/RefPtr.h"
#include "windows/base/Window.h"
#include "windows/registry/WindowFactory.h"

class tUnitTimers;

// One timer's settings record in the shape both twins share.
struct tTimerRecord {
    bool running = false;
    bool alarmOn = true;
    int32_t value = 60;  // the up timer's alarm or the down timer's initial value, in seconds
};

struct tTimerTwin {
    const tWindowLayoutRecord* layout;
    int32_t record;
    void (*load)(tTimerRecord* record);
    int32_t (*save)(const tTimerRecord& record);
    // The running count in the monitor's timers: elapsed (up) or remaining (down) seconds.
    int32_t& (*count)(tUnitTimers& timers);
    // True: a reset sets the count to the record's value; false: to 0.
    bool resetToValue;
};

class tTimerPage : public tWindow {
public:
    enum tSlot : int16_t {
        kRunning = 0,
        kAlarmOn = 1,
        kReset = 2,
        kCount = 3,
        kValue = 4,
        kTitle = 5,
    };
    static constexpr int16_t kSlotCount = 6;
    enum tKind : int32_t { kUp = 0, kDown = 1 };

    tTimerPage(const tWindowArgs& args, tKind kind);
    static std::span<const tWindowLayoutRecord> LayoutTable(tKind kind);

    void Close() override;
    void OnControlChanged(int16_t slot) override;
    void OnButtonPressed(int16_t slot) override;
    void CreateControls() override;
    void InitControls() override;
    void Paint() override;
    void OnEvent(int32_t event) override;

    // The running count read-out, as Paint fills it (left alone while it is being edited).
    void ShowCount();
    const tTimerRecord& Record() const { return mRecord; }

    // Seconds as the entries show them: "hh:mm:ss" with the hours blank-padded and counted
    // beyond 24. Reading takes hours from cells 0-1, minutes from 3-4 and seconds from 6-7.
    static tString FormatElapsed(int32_t seconds);
    static int32_t ReadElapsed(const tString& text);

private:
    void _ShowValue(int16_t slot, int32_t seconds);

    const tTimerTwin& mTwin;
    std::unique_ptr<tControl> mSlots[kSlotCount];
    tFocusNeighbours mRows[kSlotCount];
    tTimerRecord mRecord;
};
