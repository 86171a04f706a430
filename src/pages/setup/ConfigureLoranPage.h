// "Configure Loran TD": the Loran-C chain and the two secondary stations of the "Loran TD"
// coordinate system (record 17, stored but not committed: the Coord System page commits it).
// The page closes only with a valid choice, or when the user cancels an error box.
#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "gps/coords/CoordinateSettings.h"
#include "kernel/memory/RefPtr.h"
#include "windows/base/Window.h"

class tConfigureLoranPage : public tWindow {
public:
    static constexpr tWindowKey kKey{kCategoryPage, 2034};
    enum tSlot : int16_t { kChain = 0, kSecondary1 = 1, kSecondary2 = 2, kTitle = 3 };
    static constexpr int16_t kSlotCount = 4;

    explicit tConfigureLoranPage(const tRefPtr<tWindow>& parent);
    static std::span<const tWindowLayoutRecord> LayoutTable();

    void CreateControls() override;
    void InitControls() override;
    void OnMessageBoxAnswer(int16_t answer) override;
    void Close() override;

    const tCoordinateSettings& Settings() const { return mSettings; }
    // The text of the last error box; empty when none was shown.
    const tString& Error() const { return mError; }

private:
    std::unique_ptr<tControl> mSlots[kSlotCount];
    tFocusNeighbours mRows[kSlotCount];
    tCoordinateSettings mSettings;
    tString mError;
};
