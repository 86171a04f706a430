// The tide page: one tide station's day as a bar graph of the water height with the first
// four high and low waters, the scale's top and bottom and the moonrise and moonset at the map
// cursor; three lists choose the day. It opens as a child of the window that shows the station.
#pragma once

#include <cstdint>
#include <span>

#include "events/requests/TidePrediction.h"
#include "tides/pages/StationDayPage.h"

class tTidePage : public tStationDayPage {
public:
    static constexpr tWindowKey kKey{kCategoryPage, 2059};
    enum tSlot : int16_t {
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

    // The units and formats, and the chosen day asked for again.
    void ReloadSettings() override;
    void Paint() override;
    void OnEvent(int32_t event) override;

    // Sends the day's station and moon requests and blanks every label.
    void RequestTideData();

    const tTidePrediction& Prediction() const { return mPrediction; }

private:
    std::span<const tWindowLayoutRecord> Layout() const override { return LayoutTable(); }
    void RequestDay() override { RequestTideData(); }
    void _OnTideResult();
    void _OnMoonResult();
    // A height with one decimal and the unit, as the label of the slot shows it on one line.
    tString _Height(double value, int16_t slot) const;
    void _DrawGraph();

    // The sample count doubles as the state: -1 while a request is out, 0 for no data.
    tTidePrediction mPrediction;
    // Largest and smallest height shown in the table, in the display unit.
    double mMax = 0.0, mMin = 0.0;
};

// Builds the tide page on its parent (the page registry's tide-station maker).
void OpenTidePage(const tRefPtr<tWindow>& parent, const tCountedHandle& station);
