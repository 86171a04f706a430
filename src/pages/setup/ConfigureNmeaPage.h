// "Configure NMEA": which NMEA 0183 sentences the unit sends while NMEA output is on. A child
// of the Communication Port page; the choice is stored and committed (record 19) when it closes.
#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "gps/serial/BeaconSettings.h"
#include "kernel/memory/RefPtr.h"
#include "windows/base/Window.h"

class tConfigureNmeaPage : public tWindow {
public:
    static constexpr tWindowKey kKey{kCategoryPage, 2008};
    enum tSlot : int16_t {
        kGll = 0,
        kRmcRmb = 1,
        kApb = 2,
        kGga = 3,
        kGsaGsv = 4,
        kTitle = 5,
    };
    static constexpr int16_t kSlotCount = 6;

    explicit tConfigureNmeaPage(const tRefPtr<tWindow>& parent);
    static std::span<const tWindowLayoutRecord> LayoutTable();

    void CreateControls() override;
    void InitControls() override;
    void Close() override;

    // The sentence mask of the boxes as they are checked now.
    int32_t SentenceMask() const;

private:
    std::unique_ptr<tControl> mSlots[kSlotCount];
    tFocusNeighbours mRows[kSlotCount];
    tBeaconSettings mSettings;
};
