// Edit Trail: creates or edits one stored trail (name, maximum points, recording, visibility,
// line style), deletes it, or turns it into a route ("Navigate") shown in Edit Route. The store
// changes when the page closes. Opened by the Trails page (0xFFFF for a new trail), by
// "Selected Item" and by the map page through the page registry's editTrail maker.
#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "kernel/memory/RefPtr.h"
#include "windows/base/Window.h"
#include "windows/registry/WindowManagerTexts.h"

class tEditTrailPage : public tWindow {
public:
    static constexpr tWindowKey kKey{kCategoryPage, 2022};
    static constexpr uint16_t kNewTrail = 0xFFFF;
    static constexpr int32_t kRouteFromTrailEvent = 23;
    static constexpr int32_t kZoomPressesForReplay = 5;
    static constexpr uint16_t kDefaultMaxPoints = 2000;

    enum tSlot : int16_t {
        kName = 0,
        kMaxPoints = 1,
        kActive = 2,
        kVisible = 3,
        kDelete = 4,
        kNavigate = 5,
        kTitle = 6,
        kStyle = 7
    };
    static constexpr int16_t kSlotCount = 8;

    tEditTrailPage(const tRefPtr<tWindow>& parent, uint16_t trail);
    static std::span<const tWindowLayoutRecord> LayoutTable();
    // The page registry's editTrail maker.
    static void Make(const tRefPtr<tWindow>& parent, int16_t trail);

    void Close() override;
    void OnMessageBoxAnswer(int16_t answer) override;
    void OnZoomInKey(bool pressed) override;
    void OnButtonPressed(int16_t slot) override;
    void CreateControls() override;
    void InitControls() override;
    void OnEvent(int32_t event) override;

    uint16_t Trail() const { return mTrail; }

private:
    bool _Checked(int16_t slot) const;
    void _ShowError(const tUiText& text);

    std::unique_ptr<tControl> mSlots[kSlotCount];
    tFocusNeighbours mRows[kSlotCount];
    uint16_t mTrail = kNewTrail;
    uint8_t mDelete = 0;
    uint8_t mAwaitingRoute = 0;
    int32_t mZoomCount = 0;
    uint16_t mPattern = 0xFFFF;
    uint8_t mColor = 0;
    // The maximum the entry showed at opening: an existing trail's maximum is written back
    // only when the user changed it, since the entry cannot show the store's 10000.
    int32_t mShownMaximum = 0;
};
