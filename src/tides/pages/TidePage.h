// The tide page: one tide station's day as a bar graph of the water height with the first
// four high and low waters, the scale's top and bottom and the moonrise and moonset at the map
// cursor; three lists choose the day. It opens as a child of the window that shows the station.
#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "base/BaseSettings.h"
#include "base/DateTime.h"
#include "events/requests/TidePrediction.h"
#include "kernel/CountedHandle.h"
#include "kernel/RefPtr.h"
#include "windows/base/Window.h"

class tTidePage : public tWindow {
public:
    static constexpr tWindowKey kKey{kCategoryPage, 2059};
    enum tSlot : int16_t {
        kDay = 0,
        kMonth = 1,
        kYear = 2,
        kTitle = 3,
        kAxis = 4,
        kScaleTop = 5,
        kScaleBottom = 6,
        kMoonFrame = 7,
        kSetsLabel = 8,
        kMoonSet = 9,
        kRisesLabel = 10,
        kMoonRise = 11,
        kFirstHeight = 12,  // 12..15: heights of events 3..0
        kFirstTime = 16,    // 16..19: times of events 3..0
        kFirstKind = 20,    // 20..23: kinds of events 3..0
        kEventsFrame = 24,
    };
    static constexpr int16_t kSlotCount = 25;
    static constexpr int32_t kSamples = 98;
    // The graph's box in window pixels: 98 columns of 15 minutes, 43 rows.
    static constexpr int32_t kGraphLeft = 22, kGraphTop = 22, kGraphRight = 120, kGraphBottom = 65;
    static constexpr int32_t kGraphHeight = 43;

    tTidePage(const tRefPtr<tWindow>& parent, const tCountedHandle& station);
    // The page's layout table.
    static std::span<const tWindowLayoutRecord> LayoutTable();

    void CreateControls() override;
    void InitControls() override;
    void ReloadSettings() override;
    void OnControlChanged(int16_t slot) override;
    void Paint() override;
    void OnEvent(int32_t event) override;

    // Sends the day's station and moon requests and blanks every label.
    void RequestTideData();

    const tDateTime& Date() const { return mDate; }
    const tTidePrediction& Prediction() const { return mPrediction; }

private:
    void _OnTideResult();
    void _OnMoonResult();
    tString _Time(const tDateTime& time) const;
    tString _Height(double value) const;
    void _DrawGraph();

    std::unique_ptr<tControl> mSlots[kSlotCount];
    tFocusNeighbours mRows[kSlotCount];
    tCountedHandle mStation;  // the station's map item
    tDateTime mDate;
    // The sample count doubles as the state: -1 while a request is out, 0 for no data.
    tTidePrediction mPrediction;
    int32_t mUnits[kUnitChoices] = {};
    tDateTimeFormats mFormats{0, 0};
    // Largest and smallest height shown in the table, in the display unit.
    double mMax = 0.0, mMin = 0.0;
};

// Builds the tide page on its parent (the page registry's tide-station maker).
void OpenTidePage(const tRefPtr<tWindow>& parent, const tCountedHandle& station);
