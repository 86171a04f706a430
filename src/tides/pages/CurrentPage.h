// The current page: one tidal-current station's day as bars above (flood) and below (ebb) the
// slack-water line, the slacks with the stream that follows them and up to four maximum
// floods and ebbs with time, speed and direction; three lists choose the day. It opens as a
// child of the window that shows the station.
#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "base/BaseSettings.h"
#include "base/DateTime.h"
#include "base/MagneticModel.h"
#include "events/requests/CurrentPrediction.h"
#include "kernel/CountedHandle.h"
#include "kernel/RefPtr.h"
#include "windows/base/Window.h"

class tCurrentPage : public tWindow {
public:
    static constexpr tWindowKey kKey{kCategoryPage, 2060};
    enum tSlot : int16_t {
        kDay = 0,
        kMonth = 1,
        kYear = 2,
        kTitle = 3,
        kFloodScale = 4,
        kSlackLine = 5,
        kEbbScale = 6,
        kAxis = 7,
        kSlackFrame = 12,
        kMaximaFrame = 29,
    };
    static constexpr int16_t kSlotCount = 30;
    static constexpr int32_t kSamples = 87;
    // The graph's box in window pixels: 87 columns, the slack-water line 18 rows down.
    static constexpr int32_t kGraphLeft = 71, kGraphTop = 23, kGraphRight = 158, kGraphBottom = 58;
    static constexpr int32_t kSlackY = 41, kBarScale = 17;
    // Label slots of the slack texts in their order, and of the maxima rows (time, speed,
    // direction, kind).
    static constexpr int16_t kSlackSlots[4] = {11, 10, 9, 8};
    static constexpr int16_t kMaximumSlots[4][4] = {
        {28, 27, 26, 25}, {21, 22, 23, 24}, {17, 18, 19, 20}, {13, 14, 15, 16}};

    tCurrentPage(const tRefPtr<tWindow>& parent, const tCountedHandle& station);
    static std::span<const tWindowLayoutRecord> LayoutTable();

    void CreateControls() override;
    void InitControls() override;
    void ReloadSettings() override;
    void OnControlChanged(int16_t slot) override;
    void Paint() override;
    void OnEvent(int32_t event) override;

    // Sends the day's station request, moves the magnetic model to the day and the map cursor
    // and blanks every label.
    void RequestCurrentData();

    const tDateTime& Date() const { return mDate; }
    const tCurrentPrediction& Prediction() const { return mPrediction; }
    int32_t ScaleValue() const { return mScale; }
    const tControl* Slot(int16_t slot) const { return mSlots[slot].get(); }

private:
    void _OnCurrentResult();
    tString _Time(int32_t seconds) const;
    void _DrawGraph();

    std::unique_ptr<tControl> mSlots[kSlotCount];
    tFocusNeighbours mRows[kSlotCount];
    tCountedHandle mStation;  // the station's map item
    tDateTime mDate;
    // The sample count doubles as the state: -1 while a request is out, 0 for no data.
    tCurrentPrediction mPrediction;
    int32_t mUnits[kUnitChoices] = {};
    tDateTimeFormats mFormats{0, 0};
    tMagneticModel mMagnetic;
    int32_t mScale = 1;  // the day's largest speed in 1/256 of the display unit
};

// Builds the current page on its parent (the page registry's current-station maker).
void OpenCurrentPage(const tRefPtr<tWindow>& parent, const tCountedHandle& station);
