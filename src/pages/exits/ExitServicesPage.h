// The exit services page: one service of a highway exit (food, fuel, lodging...) with where it
// lies and its amenities. Opened by the highway exit page; ENTER or EXIT closes it.
#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "base/text/String.h"
#include "kernel/memory/RefPtr.h"
#include "search/records/SearchResults.h"
#include "windows/base/Window.h"

class tExitServicesPage : public tWindow {
public:
    static constexpr tWindowKey kKey{kCategoryPage, 2054};
    enum tSlot : int16_t { kAmenities = 0, kTitle = 1, kPlace = 2 };
    static constexpr int16_t kSlotCount = 3;
    // Bit 7 of the service's flag byte: described for the travelling direction.
    static constexpr uint8_t kTravellingFlag = 0x80;

    tExitServicesPage(const tRefPtr<tWindow>& parent, const tExitResult& service,
                      const tString& exitText, const tString& highwayText,
                      const tString& description);
    static std::span<const tWindowLayoutRecord> LayoutTable();

    void OnEnterKey(bool pressed) override;
    void OnExitKey(bool pressed) override;
    void CreateControls() override;
    void InitControls() override;

private:
    std::unique_ptr<tControl> mSlots[kSlotCount];
    tFocusNeighbours mRows[kSlotCount];
    tExitResult mService;
    tString mExitText;
    tString mHighwayText;
    tString mDescription;
};
