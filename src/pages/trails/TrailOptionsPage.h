// Trail Options: the trail recording options (settings record 43: recording on, by "Auto",
// "Time" or "Distance", the rate and the distance) and "Flash Trails" of the map display
// options. Everything is written when the page closes; EXIT saves. A child of the Trails page.
#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "base/settings/BaseSettings.h"
#include "events/generator/EventGeneratorSettings.h"
#include "kernel/memory/RefPtr.h"
#include "map/settings/MapSettingsRecords.h"
#include "windows/base/Window.h"

class tTrailOptionsPage : public tWindow {
public:
    static constexpr tWindowKey kKey{kCategoryPage, 2023};
    enum tSlot : int16_t {
        kUpdateTrail = 0,
        kFlashTrails = 1,
        kCriteria = 2,
        kRate = 3,
        kDistance = 4,
        kTitle = 5,
        kSeconds = 6,
        kDistanceUnit = 7
    };
    static constexpr int16_t kSlotCount = 8;
    enum tCriteria : int16_t { kAuto = 0, kTime = 1, kByDistance = 2 };

    explicit tTrailOptionsPage(const tRefPtr<tWindow>& parent);
    static std::span<const tWindowLayoutRecord> LayoutTable();

    void Close() override;
    void OnControlChanged(int16_t slot) override;
    void CreateControls() override;
    void InitControls() override;

    // The distance factor of the units' distance system (per nautical mile).
    static double DistanceFactor(int32_t unit);

private:
    std::unique_ptr<tControl> mSlots[kSlotCount];
    tFocusNeighbours mRows[kSlotCount];
    tMapObjectOptions mMapOptions;
    tTrailOptions mOptions;
    int32_t mUnits[kUnitChoices] = {};
};
