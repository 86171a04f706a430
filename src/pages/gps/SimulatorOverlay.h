// The simulator's steering overlay: a small box at the top left of the screen showing the
// simulated track and speed over the map. Up and Down step the speed, Right and Left the track;
// held keys take larger steps. Every step is stored at once with hold set.
#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "base/settings/BaseSettings.h"
#include "kernel/memory/RefPtr.h"
#include "windows/base/Window.h"
#include "windows/registry/WindowFactory.h"

class tSimulatorOverlay : public tWindow {
public:
    static constexpr tWindowKey kKey{kCategorySimulator, 0};
    enum tSlot : int16_t {
        kTitle = 0,
        kSpeed = 1,
        kTrack = 2,
    };
    static constexpr int16_t kSlotCount = 3;

    explicit tSimulatorOverlay(const tWindowArgs& args);
    static tRefPtr<tWindow> Make(const tWindowArgs& args);
    static std::span<const tWindowLayoutRecord> LayoutTable();

    // The speed after one Up or Down step from the shown speed (0 to 999).
    static int32_t StepSpeed(int32_t shown, int32_t step, bool up);
    // The track after one Right or Left step, 0 to 359.
    static int32_t StepTrack(int32_t track, int32_t step, bool right);
    // The step of the repeat counter: speed 1, 10, 100; track 1, 5, 15.
    static int32_t SpeedStep(int32_t repeats);
    static int32_t TrackStep(int32_t repeats);

    void OnUpKey(bool pressed) override;
    void OnDownKey(bool pressed) override;
    void OnLeftKey(bool pressed) override;
    void OnRightKey(bool pressed) override;
    void ReloadSettings() override;
    void CreateControls() override;
    void InitControls() override;
    void Paint() override;

private:
    void _SpeedKey(bool up, bool pressed);
    void _TrackKey(bool right, bool pressed);

    std::unique_ptr<tControl> mSlots[kSlotCount];
    tFocusNeighbours mRows[kSlotCount];
    int32_t mUnits[kUnitChoices] = {};
    int32_t mSpeedRepeats = 0;
    int32_t mTrackRepeats = 0;
};
