// "Data Viewer": chooses the overlay data boxes of the current page (its box set in record 66)
// from the data fields the page may show, grouped by the catalogue's groups, within the page's
// box limit (the position field takes four boxes, the steering arrow none). Leaving it stores
// the set and shows the group again with the new boxes.
#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "kernel/memory/RefPtr.h"
#include "plotter/fields/DataBoxSet.h"
#include "windows/base/Window.h"
#include "windows/registry/WindowFactory.h"

class tTreeListControl;

class tDataViewerPage : public tWindow {
public:
    static constexpr tWindowKey kKey{kCategoryPage, 7};
    enum tSlot : int16_t {
        kFields = 0,
        kTitle = 1,
    };
    static constexpr int16_t kSlotCount = 2;
    // The settings page number under which the data fields are offered here.
    static constexpr int32_t kPlace = 0;

    explicit tDataViewerPage(const tWindowArgs& args);
    static std::span<const tWindowLayoutRecord> LayoutTable();
    static tRefPtr<tWindow> Make(const tWindowArgs& args);

    void Close() override;
    void OnExitKey(bool pressed) override;
    void OnFieldEnter(int16_t slot) override;
    void CreateControls() override;
    void InitControls() override;

    // Whether a field fits a box set holding used boxes of a page offering limit boxes: the
    // steering arrow only on the box sets whose pages have room for it, the position field in
    // four free boxes, any other field in one.
    static bool FieldFits(int32_t id, int32_t setIndex, int32_t limit, int32_t used);

    const tDataBoxSet& Set() const { return mSet; }
    int32_t SetIndex() const { return mSetIndex; }
    int32_t Limit() const { return mLimit; }
    tTreeListControl* Tree() const;

private:
    int32_t _FieldNamed(const tString& name) const;

    std::unique_ptr<tControl> mSlots[kSlotCount];
    tFocusNeighbours mRows[kSlotCount];
    int32_t mMode = 0;  // the group keys
    int32_t mGroup = 0;
    uint8_t mDateKnown = 0;
    int32_t mLimit = 0;
    int32_t mSetIndex = 0;
    tDataBoxSet mSet;
    int16_t mArrows = 0;  // steering-arrow fields counted at the last ENT
};
