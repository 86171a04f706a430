/*
 * Keeps numbered groups of numbered slots, each slot holding a list of window positions, both in
 * memory and as three kinds of log record: group, slot and order. Public calls on them take the
 * data store's mutex and then use the underscore methods, which take no lock themselves. Memory is
 * charged against one ceiling before it is used and discharged on removal. A group's name can be
 * logged as it is set, while item changes mark a slot unsaved until a save call writes it. The
 * hooks set in the constructor rebuild the tables record by record, and _FixUp clears active
 * entries that point at nothing.
 */
#include "storage/userdata/GroupStore.h"

#include "storage/store/StorePartRegistry.h"

namespace {

constexpr int32_t kCeiling = tDataStore::kGroupsCeiling;

// The tGroupStore constructor calls this, so the registry is complete before the static store in
// TheGroupStore is. Statics are destroyed in reverse order, so the store's destructor still finds
// a live registry to remove itself from.
tStorePartRegistry<tGroupStore>& _Registry() {
    static tStorePartRegistry<tGroupStore> registry;
    return registry;
}

// Group numbers index mGroups directly, so a number from a caller or a log record has to pass this
// test first. The valid range is 0 to kMaxGroups - 1.
bool _ValidGroup(int32_t group) { return group >= 0 && group < tGroupStore::kMaxGroups; }
bool _ValidSlot(int32_t slot) { return slot >= 0 && slot < tGroup::kMaxSlots; }

}  // namespace

tGroupStore& TheGroupStore() {
    static tGroupStore store(TheDataStore());
    return store;
}

// Gives null when no group store is registered for this data store, which is why the hooks test
// the result.
tGroupStore* tGroupStore::Of(tDataStore& store) { return _Registry().Find(&store); }

tGroupStore::tGroupStore(tDataStore& store) : mStore(store) {
    _Registry().Add(&store, this);
    tDataStore::tKindHooks group, slot, order;
    // The hooks capture nothing and look the part up through Of on every call. Once the destructor
    // has unregistered the part, a load does nothing and a relocate answers false.
    group.load = [](tDataStore& s, int32_t offset) {
        if (tGroupStore* part = Of(s)) part->_LoadGroup(offset);
    };
    group.relocate = [](tDataStore& s, int32_t newOffset, int32_t oldOffset) {
        tGroupStore* part = Of(s);
        return part && part->_RelocateGroup(newOffset, oldOffset);
    };
    slot.load = [](tDataStore& s, int32_t offset) {
        if (tGroupStore* part = Of(s)) part->_LoadSlot(offset);
    };
    slot.relocate = [](tDataStore& s, int32_t newOffset, int32_t oldOffset) {
        tGroupStore* part = Of(s);
        return part && part->_RelocateSlot(newOffset, oldOffset);
    };
    order.load = [](tDataStore& s, int32_t offset) {
        if (tGroupStore* part = Of(s)) part->_LoadOrder(offset);
    };
    order.relocate = [](tDataStore& s, int32_t newOffset, int32_t oldOffset) {
        tGroupStore* part = Of(s);
        return part && part->_RelocateOrder(newOffset, oldOffset);
    };
    store.SetKindHooks(kGroupKind, group);
    store.SetKindHooks(kSlotKind, slot);
    store.SetKindHooks(kOrderKind, order);
    store.SetClearHook(1, [](tDataStore& s) {
        if (tGroupStore* part = Of(s)) part->DeleteAllGroups();
    });
    store.SetFixUpHook(1, [](tDataStore& s) {
        if (tGroupStore* part = Of(s)) part->_FixUp();
    });
}

tGroupStore::~tGroupStore() { _Registry().Remove(this); }

// A handle of -1 means that nothing is in the log for the entry, so callers can pass any handle
// without testing it. The caller has to replace the stored handle afterwards, or the entry would
// still point at the deleted record.
void tGroupStore::_DeleteRecord(int32_t handle) {
    if (handle == -1) return;
    mStore.Log().Delete(handle);
    mStore.RecordDeleted();
}

tGroup* tGroupStore::_Group(int32_t group) {
    return _ValidGroup(group) ? mGroups[group].Get() : nullptr;
}

// Null covers a bad group number, an absent group, a bad slot number and an absent slot alike, so
// callers need one test only.
tGroupSlot* tGroupStore::_Slot(int32_t group, int32_t slot) {
    tGroup* entry = _Group(group);
    return entry && _ValidSlot(slot) ? entry->mSlots[slot].Get() : nullptr;
}

// Expects a valid number whose place in mGroups is empty. On failure nothing has changed: the
// charge comes before the tables are touched, and the entry is freed with its last reference.
bool tGroupStore::_NewGroup(int32_t group, tGroup** out) {
    *out = nullptr;
    tRefPtr<tGroup> entry = MakeRef<tGroup>();
    if (!entry || !mStore.Charge(kGroupCost, kCeiling)) return false;
    mGroups[group] = entry;
    // mOrder stays in ascending order of group number. With groups 2, 5 and 9 present, adding 4
    // stops at position 1; 9 and 5 each move up one, and the list becomes 2, 4, 5, 9.
    uint16_t at = 0;
    while (at < mOrderCount && mOrder[at] <= group) ++at;
    // Runs from the end down so that no number is overwritten before it has been copied. Each
    // moved group is told its new position, because GetGroupOrderPosition and _DeleteGroup trust
    // mOrderPosition without searching.
    for (uint16_t i = mOrderCount; i > at; --i) {
        mOrder[i] = mOrder[i - 1];
        mGroups[mOrder[i]]->mOrderPosition = i;
    }
    mOrder[at] = group;
    entry->mOrderPosition = at;
    ++mOrderCount;
    *out = entry.Get();
    return true;
}

// Does for mSlotList what _NewGroup does for mOrder: charge first, then insert in ascending slot
// order and renumber the slots that moved. The slot must be valid and not yet present.
bool tGroupStore::_NewSlot(tGroup& group, int32_t slot, tGroupSlot** out) {
    *out = nullptr;
    tRefPtr<tGroupSlot> entry = MakeRef<tGroupSlot>();
    if (!entry || !mStore.Charge(kSlotCost, kCeiling)) return false;
    group.mSlots[slot] = entry;
    uint16_t at = 0;
    while (at < group.mSlotCount && group.mSlotList[at] <= slot) ++at;
    for (uint16_t i = group.mSlotCount; i > at; --i) {
        group.mSlotList[i] = group.mSlotList[i - 1];
        group.mSlots[group.mSlotList[i]]->mListPosition = i;
    }
    group.mSlotList[at] = slot;
    entry->mListPosition = at;
    ++group.mSlotCount;
    *out = entry.Get();
    return true;
}

// With no current group the output is 0, which is also a valid group number, so only the return
// code tells the two apart.
int32_t tGroupStore::GetCurrentGroup(int32_t* group) {
    tMutexLock lock(mStore.Mutex());
    *group = mCurrentGroup == -1 ? 0 : mCurrentGroup;
    return mCurrentGroup == -1 ? tDataStore::kAbsentOrFull : tDataStore::kOk;
}

int32_t tGroupStore::SetCurrentGroup(int32_t group) {
    tMutexLock lock(mStore.Mutex());
    // The number is stored without checking that such a group exists; _FixUp resets it to -1 if it
    // does not.
    mCurrentGroup = group;
    return tDataStore::kOk;
}

int32_t tGroupStore::GetGroupOrderCount(uint16_t* count) {
    tMutexLock lock(mStore.Mutex());
    *count = mOrderCount;
    return tDataStore::kOk;
}

int32_t tGroupStore::GetGroupAtOrder(int16_t position, int32_t* group) {
    tMutexLock lock(mStore.Mutex());
    *group = 0;
    if (position < 0 || position >= mOrderCount) return tDataStore::kAbsentOrFull;
    *group = mOrder[position];
    return tDataStore::kOk;
}

int32_t tGroupStore::GetGroupOrderPosition(int32_t group, uint16_t* position) {
    tMutexLock lock(mStore.Mutex());
    tGroup* entry = _Group(group);
    *position = entry ? entry->mOrderPosition : 0;
    return entry ? tDataStore::kOk : tDataStore::kAbsentOrFull;
}

int32_t tGroupStore::SetGroup(int32_t group, const tString& name, uint16_t value, uint8_t persist) {
    tMutexLock lock(mStore.Mutex());
    // Only the value 1 asks for a log record; any other value changes memory alone.
    return _SetGroup(group, name, value, persist == 1);
}

// Creates the group if needed, then goes through charge, log and memory in that order, so that a
// failure can be undone before the old name is lost. With persist false the handle is left alone,
// and _LoadGroup sets it itself.
int32_t tGroupStore::_SetGroup(int32_t group, const tString& name, uint16_t value, bool persist) {
    if (!_ValidGroup(group)) return tDataStore::kBadIndex;
    tGroup* entry = mGroups[group].Get();
    const bool created = !entry;
    if (created && !_NewGroup(group, &entry)) return tDataStore::kAbsentOrFull;
    // Only the difference in length is charged: going from a 4-unit name to a 10-unit one charges
    // 6, and a shorter name gives a negative growth.
    const int32_t growth = name.Length() - entry->mName.Length();
    if (!mStore.Charge(growth, kCeiling)) {
        // A group made by this call is removed again, so a refused name does not leave an unnamed
        // group behind.
        if (created) _DeleteGroup(group);
        return tDataStore::kAbsentOrFull;
    }
    int32_t offset = -1;
    if (persist) {
        // Memory takes the new name and value only once the log holds them.
        tFlashLog& log = mStore.Log();
        log.Begin(kGroupKind);
        log.WriteInt16(static_cast<int16_t>(group));
        name.WriteTo(log);
        log.WriteInt16(static_cast<int16_t>(value));
        if (log.Append(&offset) != tFlashLog::kAppended) {
            // The entry still has its old name here, so _DeleteGroup would not give back the
            // growth; it has to be discharged separately, and before the group goes.
            mStore.Discharge(growth);
            if (created) _DeleteGroup(group);
            return tDataStore::kAbsentOrFull;
        }
    }
    entry->mName = name;
    entry->mValue = value;
    if (!persist) return tDataStore::kOk;
    // The old record is deleted only after the new one has been appended, so a failed append
    // leaves the earlier name in the log.
    _DeleteRecord(entry->mHandle);
    entry->mHandle = offset;
    return tDataStore::kOk;
}

int32_t tGroupStore::GetGroupName(int32_t group, tString* name, uint16_t* value) {
    tMutexLock lock(mStore.Mutex());
    tGroup* entry = _Group(group);
    if (!entry) {
        name->Clear();
        *value = 0;
        return tDataStore::kAbsentOrFull;
    }
    *name = entry->mName;
    *value = entry->mValue;
    return tDataStore::kOk;
}

// Does nothing for a bad or absent slot. The active slot of the group is not changed here.
void tGroupStore::_RemoveSlot(tGroup& group, int32_t slot) {
    tGroupSlot* entry = _ValidSlot(slot) ? group.mSlots[slot].Get() : nullptr;
    if (!entry) return;
    // Gives back everything charged for the slot: its own cost, its name and its items. It has to
    // be worked out while the entry still exists, since clearing the reference at the end may free
    // it.
    mStore.Discharge(kSlotCost + entry->mName.Length() + kItemCost * entry->mCount);
    _DeleteRecord(entry->mHandle);
    // Closes the gap in the list. Removing slot 7 from 3, 7, 12 moves 12 to position 1 and updates
    // its mListPosition to match.
    for (uint16_t i = entry->mListPosition; i + 1 < group.mSlotCount; ++i) {
        group.mSlotList[i] = group.mSlotList[i + 1];
        group.mSlots[group.mSlotList[i]]->mListPosition = i;
    }
    --group.mSlotCount;
    group.mSlots[slot] = nullptr;
}

// Removes the slots first, since each one discharges its own cost and deletes its own record; the
// group's discharge below covers only its base cost and name.
void tGroupStore::_DeleteGroup(int32_t group) {
    tGroup* entry = _Group(group);
    if (!entry) return;
    while (entry->mSlotCount > 0) _RemoveSlot(*entry, entry->mSlotList[entry->mSlotCount - 1]);
    mStore.Discharge(kGroupCost + entry->mName.Length());
    _DeleteRecord(entry->mHandle);
    for (uint16_t i = entry->mOrderPosition; i + 1 < mOrderCount; ++i) {
        mOrder[i] = mOrder[i + 1];
        mGroups[mOrder[i]]->mOrderPosition = i;
    }
    --mOrderCount;
    mGroups[group] = nullptr;
}

void tGroupStore::DeleteGroup(int32_t group) {
    tMutexLock lock(mStore.Mutex());
    _DeleteGroup(group);
}

void tGroupStore::DeleteAllGroups() {
    tMutexLock lock(mStore.Mutex());
    // The order record belongs to no single group, so _DeleteGroup would not remove it.
    _DeleteRecord(mOrderHandle);
    mOrderHandle = -1;
    mCurrentGroup = -1;
    mStore.RecordDeleted();
    while (mOrderCount > 0) _DeleteGroup(mOrder[mOrderCount - 1]);
}

int32_t tGroupStore::GetGroupActiveWindow(int32_t group, int32_t* slot) {
    tMutexLock lock(mStore.Mutex());
    tGroup* entry = _Group(group);
    *slot = 0;
    // A stored -1 means that no slot is active; it is reported as 0 with kAbsentOrFull, like an
    // absent group.
    if (!entry || entry->mActiveSlot == -1) return tDataStore::kAbsentOrFull;
    *slot = entry->mActiveSlot;
    return tDataStore::kOk;
}

int32_t tGroupStore::SetGroupActiveWindow(int32_t group, int32_t slot) {
    tMutexLock lock(mStore.Mutex());
    tGroup* entry = _Group(group);
    // Unlike AddGroupSlot, this does not create the group. The slot number itself is not checked;
    // _FixUp clears one that names no slot.
    if (!entry) return tDataStore::kMissing;
    entry->mActiveSlot = slot;
    return tDataStore::kOk;
}

// An absent group counts as empty and still returns kOk, so this call cannot be used to test
// whether a group exists.
int32_t tGroupStore::CountGroupSlots(int32_t group, uint16_t* count) {
    tMutexLock lock(mStore.Mutex());
    tGroup* entry = _Group(group);
    *count = entry ? entry->mSlotCount : 0;
    return tDataStore::kOk;
}

int32_t tGroupStore::GetGroupSlotAt(int32_t group, int16_t position, int32_t* slot) {
    tMutexLock lock(mStore.Mutex());
    tGroup* entry = _Group(group);
    *slot = 0;
    if (!entry || position < 0 || position >= entry->mSlotCount) return tDataStore::kAbsentOrFull;
    *slot = entry->mSlotList[position];
    return tDataStore::kOk;
}

int32_t tGroupStore::GetGroupSlotPosition(int32_t group, int32_t slot, uint16_t* position) {
    tMutexLock lock(mStore.Mutex());
    tGroupSlot* entry = _Slot(group, slot);
    *position = entry ? entry->mListPosition : 0;
    return entry ? tDataStore::kOk : tDataStore::kAbsentOrFull;
}

int32_t tGroupStore::AddGroupSlot(int32_t group, int32_t slot, const tString& name,
                                  uint16_t value) {
    tMutexLock lock(mStore.Mutex());
    return _AddSlot(group, slot, name, value);
}

// Creates the group and the slot as needed. For an existing slot only the name and value change;
// its items stay. Nothing is written to the log here.
int32_t tGroupStore::_AddSlot(int32_t group, int32_t slot, const tString& name, uint16_t value) {
    if (!_ValidGroup(group)) return tDataStore::kBadIndex;
    if (!_ValidSlot(slot)) return tDataStore::kBadSubIndex;
    tGroup* entry = mGroups[group].Get();
    if (!entry && !_NewGroup(group, &entry)) return tDataStore::kAbsentOrFull;
    tGroupSlot* slotEntry = entry->mSlots[slot].Get();
    if (!slotEntry && !_NewSlot(*entry, slot, &slotEntry)) return tDataStore::kAbsentOrFull;
    if (!mStore.Charge(name.Length() - slotEntry->mName.Length(), kCeiling))
        return tDataStore::kAbsentOrFull;
    slotEntry->mName = name;
    slotEntry->mValue = value;
    return tDataStore::kOk;
}

int32_t tGroupStore::GetGroupSlotName(int32_t group, int32_t slot, tString* name, uint16_t* value) {
    tMutexLock lock(mStore.Mutex());
    tGroupSlot* entry = _Slot(group, slot);
    if (!entry) {
        name->Clear();
        *value = 0;
        return tDataStore::kAbsentOrFull;
    }
    *name = entry->mName;
    *value = entry->mValue;
    return tDataStore::kOk;
}

void tGroupStore::RemoveGroupSlot(int32_t group, int32_t slot) {
    tMutexLock lock(mStore.Mutex());
    if (tGroup* entry = _Group(group)) _RemoveSlot(*entry, slot);
}

int32_t tGroupStore::GetGroupSlotWindow(int32_t group, int32_t slot, uint16_t* item) {
    tMutexLock lock(mStore.Mutex());
    tGroupSlot* entry = _Slot(group, slot);
    *item = 0;
    // 0xFFFF marks a slot without an active item, because 0 is a valid item index.
    if (!entry || entry->mActiveItem == 0xFFFF) return tDataStore::kAbsentOrFull;
    *item = entry->mActiveItem;
    return tDataStore::kOk;
}

int32_t tGroupStore::SetGroupSlotWindow(int32_t group, int32_t slot, uint16_t item) {
    tMutexLock lock(mStore.Mutex());
    tGroupSlot* entry = _Slot(group, slot);
    if (!entry) return tDataStore::kMissing;
    entry->mActiveItem = item;
    return tDataStore::kOk;
}

int32_t tGroupStore::GetGroupSlotItemCount(int32_t group, int32_t slot, uint16_t* count) {
    tMutexLock lock(mStore.Mutex());
    tGroupSlot* entry = _Slot(group, slot);
    *count = entry ? entry->mCount : 0;
    return tDataStore::kOk;
}

// When the item does not exist every output is still set, to a default key and zeros, so the
// caller never reads leftover values.
int32_t tGroupStore::ReadGroupSlotItem(int32_t group, int32_t slot, int16_t item, tWindowKey* key,
                                       int16_t* left, int16_t* top, int16_t* width, int16_t* height,
                                       int16_t* option) {
    tMutexLock lock(mStore.Mutex());
    tGroupSlot* entry = _Slot(group, slot);
    if (!entry || item < 0 || item >= entry->mCount) {
        *key = tWindowKey();
        *left = *top = *width = *height = *option = 0;
        return tDataStore::kAbsentOrFull;
    }
    const tGroupItem& it = entry->mItems[item];
    *key = it.mKey;
    *left = it.mLeft;
    *top = it.mTop;
    *width = it.mWidth;
    *height = it.mHeight;
    *option = it.mOption;
    return tDataStore::kOk;
}

int32_t tGroupStore::AddGroupSlotItem(int32_t group, int32_t slot, const tWindowKey& key,
                                      int16_t left, int16_t top, int16_t width, int16_t height,
                                      int16_t option, uint16_t* item) {
    tMutexLock lock(mStore.Mutex());
    *item = 0;
    if (!_ValidGroup(group)) return tDataStore::kBadIndex;
    if (!_ValidSlot(slot)) return tDataStore::kBadSubIndex;
    tGroup* entry = mGroups[group].Get();
    if (!entry && !_NewGroup(group, &entry)) return tDataStore::kAbsentOrFull;
    tGroupSlot* slotEntry = entry->mSlots[slot].Get();
    if (!slotEntry && !_NewSlot(*entry, slot, &slotEntry)) return tDataStore::kAbsentOrFull;
    // Tested before the charge, so a full slot costs nothing. It also keeps the write below inside
    // mItems.
    if (slotEntry->mCount >= tGroupSlot::kMaxItems) return tDataStore::kSlotFull;
    if (!mStore.Charge(kItemCost, kCeiling)) return tDataStore::kAbsentOrFull;
    slotEntry->mItems[slotEntry->mCount] = {key, left, top, width, height, option};
    *item = slotEntry->mCount++;
    slotEntry->mSaved = 0;
    return tDataStore::kOk;
}

void tGroupStore::RemoveGroupSlotItem(int32_t group, int32_t slot, int16_t item) {
    tMutexLock lock(mStore.Mutex());
    tGroupSlot* entry = _Slot(group, slot);
    if (!entry || item < 0 || item >= entry->mCount) return;
    --entry->mCount;
    // The last item fills the hole, so the order of items is not kept. Removing item 1 of 4 puts
    // item 3 in its place and leaves 3 items; removing the last one just copies it onto itself.
    entry->mItems[item] = entry->mItems[entry->mCount];
    mStore.Discharge(kItemCost);
    entry->mSaved = 0;
}

int32_t tGroupStore::SaveGroupSlot(int32_t group, int32_t slot) {
    tMutexLock lock(mStore.Mutex());
    return _SaveSlot(group, slot);
}

// Writes the whole slot as one new record and then drops the previous one. A slot without unsaved
// changes returns kOk without touching the log.
int32_t tGroupStore::_SaveSlot(int32_t group, int32_t slot) {
    tGroupSlot* entry = _Slot(group, slot);
    if (!entry) return tDataStore::kBadIndex;
    if (entry->mSaved) return tDataStore::kOk;
    tFlashLog& log = mStore.Log();
    log.Begin(kSlotKind);
    // The sequence and width of these fields have to match what _LoadSlot reads, down to the
    // category stored in a single byte. Each item takes 15 bytes: 1 for the category, 4 for the
    // window id and 2 for each of five numbers.
    log.WriteInt16(static_cast<int16_t>(group)).WriteInt16(static_cast<int16_t>(slot));
    entry->mName.WriteTo(log);
    log.WriteInt16(static_cast<int16_t>(entry->mValue))
        .WriteInt16(static_cast<int16_t>(entry->mCount));
    for (uint16_t i = 0; i < entry->mCount; ++i) {
        const tGroupItem& it = entry->mItems[i];
        log.WriteUInt8(static_cast<uint8_t>(it.mKey.mCategory))
            .WriteInt32(it.mKey.mWindowId)
            .WriteInt16(it.mLeft)
            .WriteInt16(it.mTop)
            .WriteInt16(it.mWidth)
            .WriteInt16(it.mHeight)
            .WriteInt16(it.mOption);
    }
    int32_t offset;
    // On failure mSaved stays 0 and the old record stays in place, so a later save tries again.
    if (log.Append(&offset) != tFlashLog::kAppended) return tDataStore::kAbsentOrFull;
    _DeleteRecord(entry->mHandle);
    entry->mHandle = offset;
    entry->mSaved = 1;
    return tDataStore::kOk;
}

// Writes one record with the current group, the active slot of each group and the active item of
// each slot, none of which is in the group and slot records. _LoadOrder reads the fields in the
// same sequence.
void tGroupStore::SaveGroupOrder() {
    tMutexLock lock(mStore.Mutex());
    tFlashLog& log = mStore.Log();
    log.Begin(kOrderKind);
    // A missing current group is written as -1, which _LoadOrder accepts.
    log.WriteInt16(static_cast<int16_t>(mOrderCount))
        .WriteInt16(static_cast<int16_t>(mCurrentGroup));
    for (uint16_t i = 0; i < mOrderCount; ++i) {
        const tGroup& group = *mGroups[mOrder[i]];
        // A group without an active slot is written with 0 and a slot without an active item
        // likewise, so position 0 is active after loading. _FixUp turns that back into none if
        // slot 0 does not exist or the slot has no items.
        log.WriteInt16(static_cast<int16_t>(mOrder[i]))
            .WriteInt16(static_cast<int16_t>(group.mSlotCount))
            .WriteInt16(static_cast<int16_t>(group.mActiveSlot == -1 ? 0 : group.mActiveSlot));
        for (uint16_t s = 0; s < group.mSlotCount; ++s) {
            const tGroupSlot& slot = *group.mSlots[group.mSlotList[s]];
            log.WriteInt16(static_cast<int16_t>(group.mSlotList[s]))
                .WriteInt16(
                    static_cast<int16_t>(slot.mActiveItem == 0xFFFF ? 0 : slot.mActiveItem));
        }
    }
    int32_t offset;
    if (log.Append(&offset) != tFlashLog::kAppended) return;
    _DeleteRecord(mOrderHandle);
    mOrderHandle = offset;
}

// Goes through _SaveSlot, so unchanged slots cost no log space. One slot failing does not stop the
// rest; it stays unsaved.
void tGroupStore::SaveAllSlots() {
    tMutexLock lock(mStore.Mutex());
    for (uint16_t g = 0; g < mOrderCount; ++g) {
        tGroup& group = *mGroups[mOrder[g]];
        for (uint16_t s = 0; s < group.mSlotCount; ++s) _SaveSlot(mOrder[g], group.mSlotList[s]);
    }
}

// ------------------------------------------------------------------------ load and relocation

void tGroupStore::_LoadGroup(int32_t offset) {
    tFlashLog& log = mStore.Log();
    int16_t group = -1, value = 0;
    tString name;
    log.ReadInt16(&group);
    name.ReadFrom(log);
    log.ReadInt16(&value);
    // Tested after all the reads, so a record that is cut short changes nothing.
    if (log.EndOfData() || !_ValidGroup(group)) return;
    // Several records may name the same group. The one loaded last wins, and the earlier record is
    // deleted, except when it is this very record being loaded again.
    int32_t earlier = mGroups[group] ? mGroups[group]->mHandle : -1;
    if (_SetGroup(group, name, static_cast<uint16_t>(value), false) != tDataStore::kOk) return;
    if (earlier != offset) _DeleteRecord(earlier);
    mGroups[group]->mHandle = offset;
}

void tGroupStore::_LoadSlot(int32_t offset) {
    tFlashLog& log = mStore.Log();
    int16_t group = -1, slot = -1, value = 0, count = -1;
    tString name;
    log.ReadInt16(&group).ReadInt16(&slot);
    name.ReadFrom(log);
    log.ReadInt16(&value).ReadInt16(&count);
    // The count has to be checked before the item loop, because the items are read into an array
    // of fixed size.
    if (log.EndOfData() || !_ValidGroup(group) || !_ValidSlot(slot) || count < 0 ||
        count > tGroupSlot::kMaxItems)
        return;
    tGroupItem items[tGroupSlot::kMaxItems];
    for (int16_t i = 0; i < count; ++i) {
        uint8_t category = 0;
        tGroupItem& it = items[i];
        log.ReadUInt8(&category)
            .ReadInt32(&it.mKey.mWindowId)
            .ReadInt16(&it.mLeft)
            .ReadInt16(&it.mTop)
            .ReadInt16(&it.mWidth)
            .ReadInt16(&it.mHeight)
            .ReadInt16(&it.mOption);
        it.mKey.mCategory = category;
    }
    // The items are complete before the existing slot is touched, so a short record leaves it as
    // it was.
    if (log.EndOfData()) return;
    tGroup* entry = mGroups[group].Get();
    // The active slot and item come from the order record, which may have been loaded already.
    // They are kept aside here because the slot is about to be removed and built again.
    int32_t activeSlot = entry ? entry->mActiveSlot : -1;
    tGroupSlot* old = _Slot(group, slot);
    uint16_t activeItem = old ? old->mActiveItem : 0xFFFF;
    if (entry) {
        // If this same record is already loaded, its handle is cleared first; otherwise
        // _RemoveSlot would delete the record being read.
        if (old && old->mHandle == offset) old->mHandle = -1;
        _RemoveSlot(*entry, slot);
    }
    if (_AddSlot(group, slot, name, static_cast<uint16_t>(value)) != tDataStore::kOk) return;
    entry = mGroups[group].Get();
    tGroupSlot* added = entry->mSlots[slot].Get();
    for (int16_t i = 0; i < count; ++i) {
        if (!mStore.Charge(kItemCost, kCeiling)) break;
        added->mItems[added->mCount++] = items[i];
    }
    entry->mActiveSlot = activeSlot;
    added->mActiveItem = activeItem;
    added->mHandle = offset;
    // The content came from the log, so the slot counts as saved and is not written again until
    // its items change.
    added->mSaved = 1;
}

void tGroupStore::_LoadOrder(int32_t offset) {
    tFlashLog& log = mStore.Log();
    int16_t count = -1, current = -1;
    log.ReadInt16(&count).ReadInt16(&current);
    if (log.EndOfData()) return;
    // The current group is taken even if the rest of the record is rejected below. The group
    // itself may not exist yet, so only the range is checked.
    if (current >= -1 && current < kMaxGroups) mCurrentGroup = current;
    // Up to the 15 groups and 20 slots that SaveGroupOrder writes.
    if (count < 0 || count > kMaxGroups) return;
    for (int16_t g = 0; g < count; ++g) {
        int16_t group = -1, slots = -1, active = 0;
        log.ReadInt16(&group).ReadInt16(&slots).ReadInt16(&active);
        if (log.EndOfData() || !_ValidGroup(group) || slots < 0 || slots > tGroup::kMaxSlots)
            return;
        tGroup* entry = mGroups[group].Get();
        // The order record may come before the group and slot records it names. Missing entries
        // are created here without a name, and _LoadGroup and _LoadSlot fill them in later.
        if (!entry && !_NewGroup(group, &entry)) return;
        entry->mActiveSlot = active;
        for (int16_t s = 0; s < slots; ++s) {
            int16_t slot = -1, item = 0;
            // Both numbers are read before the slot is tested, so skipping a bad slot leaves the
            // reading position at the next pair.
            log.ReadInt16(&slot).ReadInt16(&item);
            if (log.EndOfData()) return;
            if (!_ValidSlot(slot)) continue;  // no slot lives there
            tGroupSlot* slotEntry = entry->mSlots[slot].Get();
            if (!slotEntry && !_NewSlot(*entry, slot, &slotEntry)) return;
            slotEntry->mActiveItem = static_cast<uint16_t>(item);
        }
    }
    if (mOrderHandle != offset) _DeleteRecord(mOrderHandle);
    mOrderHandle = offset;
}

// Called when a record moves in the log. The group number read from the record finds the entry,
// and the handle follows only if it pointed at the old place; false means that this copy is not
// the one in use.
bool tGroupStore::_RelocateGroup(int32_t newOffset, int32_t oldOffset) {
    int16_t group = -1;
    mStore.Log().ReadInt16(&group);
    tGroup* entry = _Group(group);
    if (!entry || entry->mHandle != oldOffset) return false;
    entry->mHandle = newOffset;
    return true;
}

bool tGroupStore::_RelocateSlot(int32_t newOffset, int32_t oldOffset) {
    int16_t group = -1, slot = -1;
    mStore.Log().ReadInt16(&group).ReadInt16(&slot);
    // A slot needs both numbers from the record to be found, since slot numbers repeat from group
    // to group.
    tGroupSlot* entry = _Slot(group, slot);
    if (!entry || entry->mHandle != oldOffset) return false;
    entry->mHandle = newOffset;
    return true;
}

bool tGroupStore::_RelocateOrder(int32_t newOffset, int32_t oldOffset) {
    // Only the store's own record moves; a stray older copy is dropped.
    if (mOrderHandle != oldOffset) return false;
    mOrderHandle = newOffset;
    return true;
}

// Records can refer to groups, slots and items that were never loaded, and the setters do not
// check their numbers either. Each such reference becomes "none" here, so that the getters report
// it as absent.
void tGroupStore::_FixUp() {
    if (mCurrentGroup != -1 && !_Group(mCurrentGroup)) mCurrentGroup = -1;
    for (uint16_t g = 0; g < mOrderCount; ++g) {
        tGroup& group = *mGroups[mOrder[g]];
        if (group.mActiveSlot != -1 &&
            !(_ValidSlot(group.mActiveSlot) && group.mSlots[group.mActiveSlot]))
            group.mActiveSlot = -1;
        for (uint16_t s = 0; s < group.mSlotCount; ++s) {
            tGroupSlot& slot = *group.mSlots[group.mSlotList[s]];
            // An item index has to be below the count: with 3 items, 2 is kept and 3 is cleared.
            // In an empty slot even 0 is cleared.
            if (slot.mActiveItem != 0xFFFF && slot.mActiveItem >= slot.mCount)
                slot.mActiveItem = 0xFFFF;
        }
    }
}
