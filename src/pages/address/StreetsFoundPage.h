// The Streets Found page: the places where the first street of the Find Intersection page
// lies, one line each. Choosing one shows it on the map and closes this page and the Find
// Intersection page.
#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "kernel/memory/RefPtr.h"
#include "search/records/ResultLists.h"
#include "windows/base/Window.h"

class tColumnList;

class tStreetsFoundPage : public tWindow {
public:
    static constexpr tWindowKey kKey{kCategoryPage, 2046};
    enum tSlot : int16_t { kList = 0, kTitle = 1 };
    static constexpr int16_t kSlotCount = 2;

    tStreetsFoundPage(const tRefPtr<tWindow>& parent, const tStreetResultList& result);
    static std::span<const tWindowLayoutRecord> LayoutTable();
    // The row of a street: the street, the place and the postal code.
    static tString RowText(const tStreetResult& street, int32_t language);

    void ReloadSettings() override;
    void OnFieldEnter(int16_t slot) override;
    void CreateControls() override;

    tColumnList* List() const;

private:
    std::unique_ptr<tControl> mSlots[kSlotCount];
    tFocusNeighbours mRows[kSlotCount];
    tStreetResultList mResult;
};
