// Resize mode: moving the split between the two resizable windows of a screen group slot and
// rewriting the slot in the store, and the blinking double arrows at the split.
#pragma once

#include <cstdint>
#include <vector>

#include "base/text/String.h"
#include "storage/userdata/GroupStore.h"

class tWindow;

struct tResizeItem {
    tWindowKey key;
    int16_t x = 0, y = 0, w = 0, h = 0;
    int16_t value = 0;
};

// Map windows 3002, 3003, 3008 and 3009; the others that resize with a map or each other.
bool IsResizableMapWindow(int32_t windowId);
bool IsResizableWindow(int32_t windowId);

// Moves the split of the two resizable items by delta, each kept at least minimum wide or
// high; two maps are first turned side by side (axis 1) or one above the other (axis 0).
// False when the items do not form such a pair or the move would pass the minimum; items
// is then unchanged.
bool ResizeItems(std::vector<tResizeItem>& items, int16_t delta, int16_t minimum, uint8_t axis);

// Reads the slot (mode = group record, group = slot), resizes it and writes it back. Every
// store result is checked: a failed read changes nothing, a failed rewrite puts the original
// items back. Store is tDataStorageClient or a test double with the same operations.
template <class Store>
bool ResizeGroupSlot(Store& store, int32_t mode, int32_t group, int16_t delta, int16_t minimum,
                     uint8_t axis);

// Draws the arrows of the window's split; mainMode adds the crosswise pair.
void DrawSplitArrows(tWindow& window, bool mainMode);
// One arrow head of the pair (shapes A and B, edge pass then filled).
void DrawResizeArrowHalf(tWindow& window, int16_t x, int16_t y, int16_t angle);

// ---- Implementation of the template -----------------------------------------------------------

namespace resize_detail {

template <class Store>
bool WriteSlot(Store& store, int32_t mode, int32_t group, const std::vector<tResizeItem>& items,
               uint16_t window, const tString& name, uint16_t order) {
    store.RemoveGroupSlot(mode, group);
    for (const tResizeItem& item : items) {
        uint16_t added = 0;
        if (store.AddGroupSlotItem(mode, group, item.key, item.x, item.y, item.w, item.h,
                                   item.value, &added) != 0)
            return false;
    }
    return store.SetGroupSlotWindow(mode, group, window) == 0 &&
           store.AddGroupSlot(mode, group, name, order) == 0 &&
           store.SaveGroupSlot(mode, group) == 0;
}

}  // namespace resize_detail

template <class Store>
bool ResizeGroupSlot(Store& store, int32_t mode, int32_t group, int16_t delta, int16_t minimum,
                     uint8_t axis) {
    uint16_t count = 0;
    if (store.GetGroupSlotItemCount(mode, group, &count) != 0 || count < 2 || count > 10)
        return false;
    tString name;
    uint16_t order = 0;
    if (store.GetGroupSlotName(mode, group, &name, &order) != 0) return false;
    std::vector<tResizeItem> items(count);
    for (uint16_t i = 0; i < count; ++i) {
        tResizeItem& item = items[i];
        if (store.ReadGroupSlotItem(mode, group, static_cast<int16_t>(i), &item.key, &item.x,
                                    &item.y, &item.w, &item.h, &item.value) != 0)
            return false;
    }
    uint16_t window = 0;
    if (store.GetGroupSlotWindow(mode, group, &window) != 0) return false;
    const std::vector<tResizeItem> original = items;
    if (!ResizeItems(items, delta, minimum, axis)) return false;
    if (resize_detail::WriteSlot(store, mode, group, items, window, name, order)) return true;
    resize_detail::WriteSlot(store, mode, group, original, window, name, order);
    return false;
}
