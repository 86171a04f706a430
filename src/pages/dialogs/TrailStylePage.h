// Trail Style: a trail's 16-step line pattern ("*" drawn, blank not) and its colour (Black,
// Light Gray, Dark Gray or White), written back to the caller's variables when the dialog
// closes, with a preview line drawn as the map draws the trail.
#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "kernel/memory/RefPtr.h"
#include "windows/base/Window.h"

class tTrailStylePage : public tWindow {
public:
    static constexpr tWindowKey kKey{kCategoryPage, 2062};
    enum tSlot : int16_t { kColor = 0, kPattern = 1, kPreview = 2, kTitle = 3 };
    static constexpr int32_t kColorCount = 4;
    static constexpr uint8_t kColorValues[kColorCount] = {0, 7, 8, 15};

    // pattern and color are read at opening and written when the dialog closes; both must
    // outlive the dialog.
    tTrailStylePage(const tRefPtr<tWindow>& parent, uint16_t* pattern, uint8_t* color);
    static std::span<const tWindowLayoutRecord> LayoutTable();

    void Close() override;
    void OnControlChanged(int16_t slot) override;
    void CreateControls() override;
    void InitControls() override;
    void Paint() override;

    // The style the controls show now.
    void ReadStyle(uint16_t* pattern, uint8_t* color) const;

private:
    std::unique_ptr<tControl> mSlots[4];
    tFocusNeighbours mRows[4];
    uint16_t* mPattern = nullptr;
    uint8_t* mColor = nullptr;
};
