// "Customize Window": replaces the data field that one window of the current screen group shows.
// GroupManager opens it for its active window after the window choice of the "Customize" menu
// item; leaving it stores the chosen field in the group and returns to the window choice.
#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "kernel/memory/RefPtr.h"
#include "plotter/fields/DataFieldCatalog.h"
#include "windows/base/Window.h"
#include "windows/registry/WindowFactory.h"

class tCustomizeWindowPage : public tWindow {
public:
    static constexpr tWindowKey kKey{kCategoryPage, 28};
    enum tSlot : int16_t {
        kFields = 0,
        kTitle = 1,
    };
    static constexpr int16_t kSlotCount = 2;
    // The settings page number under which the data fields are offered here.
    static constexpr int32_t kPlace = 3;

    explicit tCustomizeWindowPage(const tWindowArgs& args);
    static std::span<const tWindowLayoutRecord> LayoutTable();
    static tRefPtr<tWindow> Make(const tWindowArgs& args);

    void Close() override;
    void OnExitKey(bool pressed) override;
    void CreateControls() override;
    void InitControls() override;

    int16_t RowCount() const { return mRowCount; }
    int32_t RowField(int16_t row) const { return mRowFields[row]; }
    int16_t EntryIndex() const { return mEntry; }

private:
    std::unique_ptr<tControl> mSlots[kSlotCount];
    tFocusNeighbours mRows[kSlotCount];
    int32_t mMode = 0;   // the group keys
    int32_t mGroup = 0;
    int16_t mEntry = 0;  // the window entry being edited
    int16_t mLeft = 0, mTop = 0, mWidth = 0, mHeight = 0, mOption = 0;
    uint8_t mDateKnown = 0;
    int32_t mRowFields[kDataFieldCount] = {};
    int16_t mRowCount = 0;
};
