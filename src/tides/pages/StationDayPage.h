// What the tide and current pages share: one station's day, chosen with the Day, Month and
// Year lists that open on the unit's local date; a change of a list asks for that day again.
// The base owns the controls, the station and the chosen day, blanks the labels while a request
// is out, fits the station's name into the title, and draws the common parts of the day graph.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <span>

#include "base/settings/BaseSettings.h"
#include "base/text/TextCatalogue.h"
#include "base/time/DateTime.h"
#include "kernel/memory/CountedHandle.h"
#include "kernel/memory/RefPtr.h"
#include "windows/base/Window.h"

class tStationDayPage : public tWindow {
public:
    enum tDaySlot : int16_t { kDay = 0, kMonth = 1, kYear = 2, kTitle = 3 };
    static constexpr int16_t kMostSlots = 30;
    // The captions both pages' layout tables use.
    static constexpr tLanguageTexts kDayCaption = TranslatedText("Day:");
    static constexpr tLanguageTexts kMonthCaption = TranslatedText("Month:");
    static constexpr tLanguageTexts kYearCaption = TranslatedText("Year:");
    static constexpr tLanguageTexts kTitleCaption = TranslatedText("Port Name");
    static constexpr tLanguageTexts kAxisCaption = TranslatedText("MN 3 6 9 NN 3 6 9 MN");
    static constexpr tLanguageTexts kEmptyCaption = NeutralText("");

    void CreateControls() override;
    // The chosen day becomes the unit's local date, selected in the lists.
    void InitControls() override;
    // Reads the units and the date and time formats.
    void ReloadSettings() override;
    // A list's new day is asked for at once.
    void OnControlChanged(int16_t slot) override;

    const tDateTime& Date() const { return mDate; }

protected:
    tStationDayPage(const tRefPtr<tWindow>& parent, const tWindowKey& key,
                    const tCountedHandle& station);

    // The page's layout table (at most kMostSlots rows).
    virtual std::span<const tWindowLayoutRecord> Layout() const = 0;
    // Sends the request of the chosen day.
    virtual void RequestDay() = 0;

    // Every label of the layout empty until the answer comes.
    void BlankLabels();
    // The station's name as the title, in the largest font that fits.
    void FitTitle(const tString& name);
    // A time of the day in the time format, without its seconds.
    tString TimeText(const tDateTime& time) const;
    // The first of the texts (one or more) that the label of the slot shows on one line in its
    // layout row's font or the next smaller one, else the last: a text too wide for that is
    // drawn in a font far smaller than its neighbours', or wraps, and its second line would lie
    // over the row below.
    tString FirstOnOneLine(int16_t slot, std::initializer_list<tString> texts) const;
    static tString FixedText(double value, int32_t decimals);

    // The graph box, its dotted lines, the "No Data" or "Working" note in place of the graph
    // while there are no samples (a negative count: the request is out), and the column of
    // the present local time among the day's samples.
    void DrawGraphBox(int32_t left, int32_t top, int32_t right, int32_t bottom);
    void DrawDotted(int32_t colour, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
    void DrawNoSamples(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t samples);
    static int32_t NowColumn(int32_t left, int32_t samples);

    std::unique_ptr<tControl> mSlots[kMostSlots];
    tFocusNeighbours mRows[kMostSlots];
    tCountedHandle mStation;  // the station's map item
    tDateTime mDate;
    int32_t mUnits[kUnitChoices] = {};
    tDateTimeFormats mFormats{0, 0};
};
