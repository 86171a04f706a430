// The screen groups of the record store: up to 15 groups of up to 20 slots (screens) of up to
// 30 items (windows with their place and size), the current group, and each group's and slot's
// last active screen and window. Groups are records of kind 5, slots of kind 6, and the group
// order with the active choices one record of kind 8. Changes stay in memory until SetGroup
// with persist, SaveGroupSlot, SaveGroupOrder or SaveAll write them.
#pragma once

#include <cstdint>

#include "base/text/String.h"
#include "kernel/memory/RefPtr.h"
#include "storage/store/DataStore.h"

// The key of a window: its category and its id within the category.
struct tWindowKey {
    int32_t mCategory = 0;
    int32_t mWindowId = 0;
};

struct tGroupItem {
    tWindowKey mKey;
    int16_t mLeft = 0;
    int16_t mTop = 0;
    int16_t mWidth = 0;
    int16_t mHeight = 0;
    int16_t mOption = 0;
};

struct tGroupSlot {
    static constexpr int16_t kMaxItems = 30;

    uint16_t mListPosition = 0xFFFF;
    uint16_t mActiveItem = 0xFFFF;  // none
    uint16_t mCount = 0;
    tGroupItem mItems[kMaxItems];
    tString mName;
    uint16_t mValue = 0xFFFF;  // 0xFFFF keeps the slot out of the screen list
    int32_t mHandle = -1;
    uint8_t mSaved = 0;
};

struct tGroup {
    static constexpr int32_t kMaxSlots = 20;

    uint16_t mOrderPosition = 0xFFFF;
    int32_t mActiveSlot = -1;
    uint16_t mSlotCount = 0;
    tRefPtr<tGroupSlot> mSlots[kMaxSlots];
    int32_t mSlotList[kMaxSlots] = {};
    tString mName;
    uint16_t mValue = 0xFFFF;  // 0xFFFF keeps the group out of the mode list
    int32_t mHandle = -1;
};

class tGroupStore {
public:
    static constexpr int32_t kMaxGroups = 15;
    static constexpr int32_t kGroupCost = 72;  // plus the name's length
    static constexpr int32_t kSlotCost = 168;  // plus the name's length
    static constexpr int32_t kItemCost = 28;
    enum : int32_t { kGroupKind = 5, kSlotKind = 6, kOrderKind = 8 };

    explicit tGroupStore(tDataStore& store);
    ~tGroupStore();
    tGroupStore(const tGroupStore&) = delete;
    tGroupStore& operator=(const tGroupStore&) = delete;

    static tGroupStore* Of(tDataStore& store);

    int32_t GetCurrentGroup(int32_t* group);
    int32_t SetCurrentGroup(int32_t group);
    int32_t GetGroupOrderCount(uint16_t* count);
    int32_t GetGroupAtOrder(int16_t position, int32_t* group);
    int32_t GetGroupOrderPosition(int32_t group, uint16_t* position);
    int32_t SetGroup(int32_t group, const tString& name, uint16_t value, uint8_t persist);
    int32_t GetGroupName(int32_t group, tString* name, uint16_t* value);
    void DeleteGroup(int32_t group);
    void DeleteAllGroups();
    int32_t GetGroupActiveWindow(int32_t group, int32_t* slot);
    int32_t SetGroupActiveWindow(int32_t group, int32_t slot);
    int32_t CountGroupSlots(int32_t group, uint16_t* count);
    int32_t GetGroupSlotAt(int32_t group, int16_t position, int32_t* slot);
    int32_t GetGroupSlotPosition(int32_t group, int32_t slot, uint16_t* position);
    int32_t AddGroupSlot(int32_t group, int32_t slot, const tString& name, uint16_t value);
    int32_t GetGroupSlotName(int32_t group, int32_t slot, tString* name, uint16_t* value);
    void RemoveGroupSlot(int32_t group, int32_t slot);
    int32_t GetGroupSlotWindow(int32_t group, int32_t slot, uint16_t* item);
    int32_t SetGroupSlotWindow(int32_t group, int32_t slot, uint16_t item);
    int32_t GetGroupSlotItemCount(int32_t group, int32_t slot, uint16_t* count);
    int32_t ReadGroupSlotItem(int32_t group, int32_t slot, int16_t item, tWindowKey* key,
                              int16_t* left, int16_t* top, int16_t* width, int16_t* height,
                              int16_t* option);
    int32_t AddGroupSlotItem(int32_t group, int32_t slot, const tWindowKey& key, int16_t left,
                             int16_t top, int16_t width, int16_t height, int16_t option,
                             uint16_t* item);
    void RemoveGroupSlotItem(int32_t group, int32_t slot, int16_t item);
    int32_t SaveGroupSlot(int32_t group, int32_t slot);
    void SaveGroupOrder();
    // Every unsaved slot, groups in order and slots in list order (first part of SaveAll).
    void SaveAllSlots();

    // Store hooks (called under the store mutex).
    void _LoadGroup(int32_t offset);
    void _LoadSlot(int32_t offset);
    void _LoadOrder(int32_t offset);
    bool _RelocateGroup(int32_t newOffset, int32_t oldOffset);
    bool _RelocateSlot(int32_t newOffset, int32_t oldOffset);
    bool _RelocateOrder(int32_t newOffset, int32_t oldOffset);
    void _FixUp();

private:
    tGroup* _Group(int32_t group);
    tGroupSlot* _Slot(int32_t group, int32_t slot);
    bool _NewGroup(int32_t group, tGroup** out);
    bool _NewSlot(tGroup& group, int32_t slot, tGroupSlot** out);
    int32_t _SetGroup(int32_t group, const tString& name, uint16_t value, bool persist);
    int32_t _AddSlot(int32_t group, int32_t slot, const tString& name, uint16_t value);
    void _RemoveSlot(tGroup& group, int32_t slot);
    void _DeleteGroup(int32_t group);
    int32_t _SaveSlot(int32_t group, int32_t slot);

    tDataStore& mStore;
    int32_t mCurrentGroup = -1;
    uint16_t mOrderCount = 0;
    tRefPtr<tGroup> mGroups[kMaxGroups];
    int32_t mOrder[kMaxGroups] = {};
    int32_t mOrderHandle = -1;
};

tGroupStore& TheGroupStore();
