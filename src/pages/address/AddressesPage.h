// The Addresses page: the addresses an address search found, nearest first (in whole nautical
// miles from the present position), two lines each. Choosing one asks whether to show it on
// the map ("Find", both pages stay) or to navigate to it ("Go To", both pages close). Built by
// the Find Address page.
#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "base/geo/Position.h"
#include "kernel/memory/RefPtr.h"
#include "search/records/ResultLists.h"
#include "windows/base/Window.h"

class tColumnList;

class tAddressesPage : public tWindow {
public:
    static constexpr tWindowKey kKey{kCategoryPage, 2049};
    enum tSlot : int16_t { kList = 0, kTitle = 1 };
    static constexpr int16_t kSlotCount = 2;
    enum tAnswer : int16_t { kFindAnswer = 1, kGoToAnswer = 2 };
    static constexpr int32_t kUserDataChangedEvent = 34;
    static constexpr int32_t kMaximumNoticeMs = 3000;

    // Shares the list's array: the sort reorders the broker's kept result too.
    tAddressesPage(const tRefPtr<tWindow>& parent, const tAddressResultList& result);
    static std::span<const tWindowLayoutRecord> LayoutTable();
    // Whole nautical miles from the present position to the point.
    static int32_t DistanceKey(const tPosition& present, const tMercatorPoint& point);
    // The house number and the street.
    static tString AddressName(const tAddressResult& address, int32_t language);

    void OnMessageBoxAnswer(int16_t answer) override;
    void OnFieldEnter(int16_t slot) override;
    void CreateControls() override;
    void InitControls() override;

    tColumnList* List() const;
    const tAddressResultList& Result() const { return mResult; }

private:
    int32_t _Count() const;
    // The list's selected address; null when the selection is outside the result.
    const tAddressResult* _Selected() const;

    std::unique_ptr<tControl> mSlots[kSlotCount];
    tFocusNeighbours mRows[kSlotCount];
    tAddressResultList mResult;
};
