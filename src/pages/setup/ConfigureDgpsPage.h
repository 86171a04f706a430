// "Configure DGPS": the beacon receiver's frequency, bit rate and automatic tuning (record 19),
// stored at every accepted change and committed when the page closes. A child of the
// Communication Port page; its button opens the DGPS Status page.
#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "gps/serial/BeaconSettings.h"
#include "kernel/memory/RefPtr.h"
#include "windows/base/Window.h"

// The frequency rounded to the nearest half kilohertz and kept within the beacon band
// 283.5 to 325.0 kHz.
float RoundBeaconFrequency(float kilohertz);

class tConfigureDgpsPage : public tWindow {
public:
    static constexpr tWindowKey kKey{kCategoryPage, 2004};
    enum tSlot : int16_t {
        kFrequency = 0,
        kBitRate = 1,
        kAutoTuning = 2,
        kStatus = 3,
        kTitle = 4,
        kKhz = 5,
        kBps = 6,
    };
    static constexpr int16_t kSlotCount = 7;

    explicit tConfigureDgpsPage(const tRefPtr<tWindow>& parent);
    static std::span<const tWindowLayoutRecord> LayoutTable();

    void CreateControls() override;
    void InitControls() override;
    void OnControlChanged(int16_t slot) override;
    void OnButtonPressed(int16_t slot) override;
    void Close() override;

    const tBeaconSettings& Settings() const { return mSettings; }

private:
    std::unique_ptr<tControl> mSlots[kSlotCount];
    tFocusNeighbours mRows[kSlotCount];
    tBeaconSettings mSettings;
};
