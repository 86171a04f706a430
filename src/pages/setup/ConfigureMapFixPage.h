// "Configure Map Fix": the origin and scale of the user's own map grid (record 17, stored but
// not committed: the Coord System page commits it). While the page is open a "Map Fix" main
// format reads as Degrees/Minutes, so the origin is shown in a format that does not need it.
#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "base/geo/MercatorPoint.h"
#include "gps/coords/CoordinateFormat.h"
#include "gps/coords/CoordinateSettings.h"
#include "kernel/memory/RefPtr.h"
#include "windows/base/Window.h"

class tConfigureMapFixPage : public tWindow {
public:
    static constexpr tWindowKey kKey{kCategoryPage, 2030};
    enum tSlot : int16_t {
        kScale = 0,
        kSelectOrigin = 1,
        kTitle = 2,
        kScalePrefix = 3,
        kOriginFrame = 4,
        kLine1 = 5,
        kLine2 = 6,
    };
    static constexpr int16_t kSlotCount = 7;

    explicit tConfigureMapFixPage(const tRefPtr<tWindow>& parent);
    static std::span<const tWindowLayoutRecord> LayoutTable();

    void CreateControls() override;
    void InitControls() override;
    void OnButtonPressed(int16_t slot) override;
    void OnMessageBoxAnswer(int16_t answer) override;
    void Close() override;

    // The chosen point becomes the origin (under the page's mutex).
    void SetOrigin(const tMercatorPoint& origin);

    const tCoordinateSettings& Settings() const { return mSettings; }
    tString Line(int16_t slot) const;

private:
    std::unique_ptr<tControl> mSlots[kSlotCount];
    tFocusNeighbours mRows[kSlotCount];
    tCoordinateSettings mSettings;
    int32_t mOpeningFormat = kFormatDegreesMinutes;
    tCoordinateFormat mFormat;
};
