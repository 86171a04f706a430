// "Daylight Saving": the daylight-saving rule of a country, chosen from the preset table, with
// the dates it begins and ends written out. A child of the Time Settings page; the choice is
// stored (record 88, which the unit clock applies at once) when the page closes.
#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "base/text/String.h"
#include "base/time/DstRule.h"
#include "kernel/memory/RefPtr.h"
#include "windows/base/Window.h"

// "Begins ..." (begins) or "Ends ..." text of one transition of a rule at the hour; the month
// name is in the language, the other words are English.
tString DstTransitionText(const tDstTransitionRule& transition, int16_t hour, bool begins,
                          int32_t language);

class tDaylightSavingPage : public tWindow {
public:
    static constexpr tWindowKey kKey{kCategoryPage, 2061};
    enum tSlot : int16_t { kCountry = 0, kTitle = 1, kBegins = 2, kEnds = 3 };
    static constexpr int16_t kSlotCount = 4;
    // Rule choices besides the preset rows.
    static constexpr int32_t kManualRule = -1;
    static constexpr int32_t kOff = -2;

    explicit tDaylightSavingPage(const tRefPtr<tWindow>& parent);
    static std::span<const tWindowLayoutRecord> LayoutTable();

    void CreateControls() override;
    void InitControls() override;
    void OnControlChanged(int16_t slot) override;
    void Close() override;

    int32_t Choice() const { return mChoice; }
    const tString& BeginsText() const { return mBegins; }
    const tString& EndsText() const { return mEnds; }

private:
    void _ShowText(int16_t slot, const tString& text);

    std::unique_ptr<tControl> mSlots[kSlotCount];
    tFocusNeighbours mRows[kSlotCount];
    int32_t mChoice = 0;
    tDstRule mRule;
    tString mBegins;
    tString mEnds;
};
