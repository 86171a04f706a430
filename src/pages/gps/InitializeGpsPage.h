// "Initialize GPS": the user gives the receiver an approximate position, date and local time.
// Nothing is sent unless a control was changed; an unreadable position or time gives an error
// box whose "Cancel" closes the page without sending. The satellite page opens it.
#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "base/settings/BaseSettings.h"
#include "gps/coords/CoordinateFormat.h"
#include "gps/coords/CoordinateSettings.h"
#include "kernel/memory/RefPtr.h"
#include "windows/base/Window.h"
#include "windows/registry/WindowFactory.h"

class tInitializeGpsPage : public tWindow {
public:
    static constexpr tWindowKey kKey{kCategoryPage, 2032};
    enum tSlot : int16_t {
        kMonth = 0,
        kDay = 1,
        kYear = 2,
        kTime = 3,
        kHemisphere = 4,
        kPart0 = 5,
        kPart1 = 6,
        kPart2 = 7,
        kTitle = 8,
    };
    static constexpr int16_t kSlotCount = 9;
    static constexpr int16_t kFirstYear = 2000;
    static constexpr int16_t kYearCount = 65;
    static constexpr int16_t kCancelAnswer = 2;

    explicit tInitializeGpsPage(const tWindowArgs& args);
    static tRefPtr<tWindow> Make(const tWindowArgs& args);
    static std::span<const tWindowLayoutRecord> LayoutTable();
    // Local seconds since 2000 less the longitude's solar offset, rounded to whole seconds.
    static int32_t EstimatedUtcSeconds(int32_t localSeconds, double longitude);

    void Close() override;
    void OnMessageBoxAnswer(int16_t answer) override;
    void OnControlChanged(int16_t slot) override;
    void CreateControls() override;
    void InitControls() override;

    bool Changed() const { return mChanged; }

private:
    bool _Apply();
    void _ShowError(const tString& text);

    std::unique_ptr<tControl> mSlots[kSlotCount];
    tFocusNeighbours mRows[kSlotCount];
    tDateTimeFormats mDateTimeFormats{};
    int32_t mUnits[kUnitChoices] = {};
    tCoordinateSettings mCoordinates;
    tCoordinateFormat mFormat;
    bool mChanged = false;
};
