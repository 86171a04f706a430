// The current page: one tidal-current station's day as bars above (flood) and below (ebb) the
// slack-water line, the slacks with the stream that follows them and up to four maximum
// floods and ebbs with time, speed and direction; three lists choose the day. It opens as a
// child of the window that shows the station.
#pragma once

#include <cstdint>
#include <span>

#include "base/geo/MagneticModel.h"
#include "events/requests/CurrentPrediction.h"
#include "tides/pages/StationDayPage.h"

class tCurrentPage : public tStationDayPage {
public:
    static constexpr tWindowKey kKey{kCategoryPage, 2060};
    enum tSlot : int16_t {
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

    // The chosen day is asked for once the lists are filled.
    void InitControls() override;
    void Paint() override;
    void OnEvent(int32_t event) override;

    // Sends the day's station request, moves the magnetic model to the day and the map cursor
    // and blanks every label.
    void RequestCurrentData();

    const tCurrentPrediction& Prediction() const { return mPrediction; }
    int32_t ScaleValue() const { return mScale; }
    const tControl* Slot(int16_t slot) const { return mSlots[slot].get(); }

private:
    std::span<const tWindowLayoutRecord> Layout() const override { return LayoutTable(); }
    void RequestDay() override { RequestCurrentData(); }
    void _OnCurrentResult();
    void _DrawGraph();

    // The sample count doubles as the state: -1 while a request is out, 0 for no data.
    tCurrentPrediction mPrediction;
    tMagneticModel mMagnetic;
    int32_t mScale = 1;  // the day's largest speed in 1/256 of the display unit
};

// Builds the current page on its parent (the page registry's current-station maker).
void OpenCurrentPage(const tRefPtr<tWindow>& parent, const tCountedHandle& station);
