// "Sun/Moon Calculation": the user picks a date and a place (the map cursor, the present fix or
// a chosen point) and gets sunrise, sunset, moonrise, moonset and the moon's phase for them in
// a message box.
#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "base/geo/MercatorPoint.h"
#include "base/settings/BaseSettings.h"
#include "base/time/DateTime.h"
#include "gps/coords/CoordinateFormat.h"
#include "kernel/memory/RefPtr.h"
#include "windows/base/Window.h"
#include "windows/registry/WindowFactory.h"

class tSunMoonPage : public tWindow {
public:
    static constexpr tWindowKey kKey{kCategoryPage, 2029};
    enum tSlot : int16_t {
        kMonth = 0,
        kDay = 1,
        kYear = 2,
        kFind = 3,
        kChoose = 4,
        kTitle = 5,
        kLine1 = 6,
        kLine2 = 7,
    };
    static constexpr int16_t kSlotCount = 8;
    enum tSource : uint8_t { kFromFix = 0, kFromCursor = 1, kFromChosen = 2 };

    explicit tSunMoonPage(const tWindowArgs& args);
    // The page's layout table.
    static std::span<const tWindowLayoutRecord> LayoutTable();
    static tRefPtr<tWindow> Make(const tWindowArgs& args);

    void CreateControls() override;
    void InitControls() override;
    void ReloadSettings() override;
    void OnControlChanged(int16_t slot) override;
    void OnButtonPressed(int16_t slot) override;
    void OnEvent(int32_t event) override;
    void OnClose() override;

    // The point chosen on the Select Point page (under the page's mutex).
    void SetChosenPosition(const tMercatorPoint& position);

    const tDateTime& Date() const { return mDate; }
    const tMercatorPoint& Position() const { return mPosition; }
    tSource Source() const { return mSource; }
    const tRefPtr<tWindow>& Box() const { return mBox; }
    // The text of the last information box.
    const tString& InfoText() const { return mInfo; }

private:
    void _ShowPosition();
    void _ShowBox(const tString& title, const tString& text, uint8_t exitCloses);
    void _ShowResults();
    tString _Time(const tDateTime& time, bool given) const;

    std::unique_ptr<tControl> mSlots[kSlotCount];
    tFocusNeighbours mRows[kSlotCount];
    tDateTime mDate;
    tMercatorPoint mPosition;
    tSource mSource = kFromFix;
    int32_t mUtcOffset = 0;
    tDateTimeFormats mFormats{0, 0};
    tCoordinateFormat mCoordinates;
    int32_t mUnits[kUnitChoices] = {};
    tRefPtr<tWindow> mBox;
    tString mInfo;
};
