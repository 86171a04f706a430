// "Time Settings": the unit's local date and time and the daylight-saving rule in force. The
// page edits a private copy; the clock is set when the page closes (and once at the first
// opening, from the GPS time and a zone guessed from the longitude). "Config DST" opens the
// Daylight Saving page.
#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "base/geo/Position.h"
#include "base/settings/BaseSettings.h"
#include "base/time/DateTime.h"
#include "base/time/DstRule.h"
#include "kernel/memory/RefPtr.h"
#include "windows/base/Window.h"
#include "windows/registry/WindowFactory.h"

// The whole-hour zone of a longitude (radians), in seconds east of UTC.
int32_t ZoneOffsetOfLongitude(double longitude);
// The daylight-saving choice of the region holding the position: a preset row, or -2 (off).
int32_t RegionRuleChoice(const tPosition& position);

class tTimeSettingsPage : public tWindow {
public:
    static constexpr tWindowKey kKey{kCategoryPage, 2013};
    enum tSlot : int16_t {
        kTime = 0,
        kMonth = 1,
        kDay = 2,
        kYear = 3,
        kTitle = 4,
        kConfigDst = 5,
        kStatus = 6,
        kStatusCaption = 7,
    };
    static constexpr int16_t kSlotCount = 8;
    static constexpr int32_t kFirstYear = 2000;
    static constexpr int32_t kLastYear = 2064;

    explicit tTimeSettingsPage(const tWindowArgs& args);
    static tRefPtr<tWindow> Make(const tWindowArgs& args);
    static std::span<const tWindowLayoutRecord> LayoutTable();

    void CreateControls() override;
    void InitControls() override;
    void AfterOpen() override;
    void OnControlChanged(int16_t slot) override;
    void OnButtonPressed(int16_t slot) override;
    void OnEnterKey(bool pressed) override;
    void OnExitKey(bool pressed) override;
    void OnMessageBoxAnswer(int16_t answer) override;
    void OnEvent(int32_t event) override;
    void Close() override;

    const tDateTime& Date() const { return mDate; }
    bool Changed() const { return mChanged; }
    int32_t RuleChoice() const { return mChoice; }
    tString Status() const;

private:
    enum tPending : uint8_t { kNothing = 0, kEndTimeEntry = 1, kClosePage = 2 };

    // False when the time entry held an invalid time (the error box is then up).
    bool _TakeTimeEntry();
    void _ShowTime();
    void _ShowError(const tString& text, tPending pending);

    std::unique_ptr<tControl> mSlots[kSlotCount];
    tFocusNeighbours mRows[kSlotCount];
    tDateTime mDate;
    tDateTimeFormats mFormats{0, 0};
    int32_t mChoice = -2;
    tDstRule mRule;
    bool mChanged = false;
    tPending mPending = kNothing;
};
