// The Intersections page: the crossings of the two streets of the Find Intersection page, each
// row wrapped to the list's width. Choosing one asks whether to show it on the map ("Find") or
// to navigate to it ("Go To"); either closes this page and the Find Intersection page.
#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "kernel/memory/RefPtr.h"
#include "search/records/ResultLists.h"
#include "windows/base/Window.h"

class tColumnList;

class tIntersectionsPage : public tWindow {
public:
    static constexpr tWindowKey kKey{kCategoryPage, 2042};
    enum tSlot : int16_t { kList = 0, kTitle = 1 };
    static constexpr int16_t kSlotCount = 2;
    enum tAnswer : int16_t { kFindAnswer = 1, kGoToAnswer = 2 };
    static constexpr int32_t kRowFont = 11;
    static constexpr int16_t kRowWidth = 209;

    tIntersectionsPage(const tRefPtr<tWindow>& parent, const tIntersectionResultList& result);
    static std::span<const tWindowLayoutRecord> LayoutTable();
    // "<first> + <second> <place>  <postal code>", before wrapping.
    static tString RowText(const tIntersectionResult& crossing, int32_t language);
    // The two streets' names joined with " + ".
    static tString CrossingName(const tIntersectionResult& crossing, int32_t language);

    void OnMessageBoxAnswer(int16_t answer) override;
    void ReloadSettings() override;
    void OnFieldEnter(int16_t slot) override;
    void CreateControls() override;

    tColumnList* List() const;

private:
    const tIntersectionResult* _Selected() const;

    std::unique_ptr<tControl> mSlots[kSlotCount];
    tFocusNeighbours mRows[kSlotCount];
    int32_t mFindAnswer = 0;
    int32_t mGoToAnswer = 0;
    tIntersectionResultList mResult;
};
