// Edit Altitude: a signed whole number from -99999 to 99999, reported to the parent page when
// the dialog closes (EXIT included).
#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "kernel/memory/RefPtr.h"
#include "windows/base/Window.h"

using tAltitudeChosenFn = void (*)(const tRefPtr<tWindow>& parent, int32_t value);

class tEditAltitudePage : public tWindow {
public:
    static constexpr tWindowKey kKey{kCategoryPage, 2056};

    tEditAltitudePage(const tRefPtr<tWindow>& parent, int32_t value, tAltitudeChosenFn chosen);
    static std::span<const tWindowLayoutRecord> LayoutTable();

    void Close() override;
    void CreateControls() override;
    void InitControls() override;

private:
    std::unique_ptr<tControl> mSlots[2];
    tFocusNeighbours mRows[2];
    int32_t mValue = 0;
    tAltitudeChosenFn mChosen = nullptr;
};
