// The coordinate system chooser of record 17: window {1, 2002} sets the main format, window
// {1, 2064} the second one. The present position is shown in the system under the cursor.
// Choosing a national grid whose own datum differs brings that datum in when the page closes,
// with a notice. Opens the Map Fix and Loran TD set-up pages; commits record 17 on closing.
#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "gps/coords/CoordinateFormat.h"
#include "gps/coords/CoordinateSettings.h"
#include "kernel/memory/RefPtr.h"
#include "windows/base/Window.h"
#include "windows/registry/WindowFactory.h"

class tCoordSystemPage : public tWindow {
public:
    static constexpr tWindowKey kMainKey{kCategoryPage, 2002};
    static constexpr tWindowKey kSecondKey{kCategoryPage, 2064};
    enum tSlot : int16_t {
        kList = 0,
        kMapFix = 1,
        kLoran = 2,
        kTitle = 3,
        kLine1 = 4,
        kLine2 = 5,
    };
    static constexpr int16_t kSlotCount = 6;

    explicit tCoordSystemPage(const tWindowArgs& args);
    static tRefPtr<tWindow> Make(const tWindowArgs& args);
    static std::span<const tWindowLayoutRecord> LayoutTable();

    void CreateControls() override;
    void InitControls() override;
    void ReloadSettings() override;
    void OnControlChanged(int16_t slot) override;
    void OnButtonPressed(int16_t slot) override;
    void OnEvent(int32_t event) override;
    void Close() override;

    const tCoordinateSettings& Settings() const { return mSettings; }
    const tCoordinateFormat& Format() const { return mFormat; }

private:
    bool _Second() const { return SameWindowKey(mKey, kSecondKey); }
    void _ShowPosition();

    std::unique_ptr<tControl> mSlots[kSlotCount];
    tFocusNeighbours mRows[kSlotCount];
    tCoordinateSettings mSettings;
    tCoordinateFormat mFormat;
    bool mListChanged = false;
};
