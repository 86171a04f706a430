// The GPS alarms page: the arrival, off-course and anchor alarms on or off and their distances
// in the user's distance unit (0.01 to 9). It writes record 24 through EventGenerator when it
// closes, also unchanged; switching the anchor alarm on (after touching it) re-anchors at the
// present position.
#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "base/settings/BaseSettings.h"
#include "kernel/memory/RefPtr.h"
#include "windows/base/Window.h"
#include "windows/registry/WindowFactory.h"

class tGpsAlarmsPage : public tWindow {
public:
    static constexpr tWindowKey kKey{kCategoryPage, 2000};
    enum tSlot : int16_t {
        kArrivalOn = 0,
        kArrival = 1,
        kOffCourseOn = 2,
        kOffCourse = 3,
        kAnchorOn = 4,
        kAnchor = 5,
        kTitle = 6,
        kArrivalUnit = 7,
        kOffCourseUnit = 8,
        kAnchorUnit = 9,
    };
    static constexpr int16_t kSlotCount = 10;

    explicit tGpsAlarmsPage(const tWindowArgs& args);
    static tRefPtr<tWindow> Make(const tWindowArgs& args);
    static std::span<const tWindowLayoutRecord> LayoutTable();
    // Nautical miles to the distance unit of the speed/distance choice.
    static double DistanceFactor(int32_t unit);

    void Close() override;
    void OnControlChanged(int16_t slot) override;
    void CreateControls() override;
    void InitControls() override;

private:
    bool _Checked(int16_t slot) const;
    double _Value(int16_t slot) const;
    void _Apply();

    std::unique_ptr<tControl> mSlots[kSlotCount];
    tFocusNeighbours mRows[kSlotCount];
    int32_t mUnits[kUnitChoices] = {};
    bool mAnchorTouched = false;
};
