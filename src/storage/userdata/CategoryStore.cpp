#include "storage/userdata/CategoryStore.h"

#include "base/text/Char16.h"
#include "base/text/Languages.h"
#include "storage/store/StorePartRegistry.h"

namespace {

// Stands for a name not yet met since the restart; the store reports it in every language.
constexpr tTextArray kUnknownName = NeutralText("<Unknown name>");

constexpr int32_t kCeiling = tDataStore::kSettingsCeiling;

tStorePartRegistry<tCategoryStore>& _Registry() {
    static tStorePartRegistry<tCategoryStore> registry;
    return registry;
}

// Only the letters of glyph set 0's ASCII range count, so that a name gives the same key
// wherever it comes from.
bool _IsLetter(uint16_t cell) {
    if (tChar16::GlyphSet(cell) != 0) return false;
    uint8_t c = tChar16::Code(cell);
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool _IsWordCell(uint16_t cell) {
    uint8_t c = tChar16::Code(cell);
    return _IsLetter(cell) || (tChar16::GlyphSet(cell) == 0 && (c == '/' || c == '\''));
}

void _Insert(std::vector<tRefPtr<tCategoryEntry>>& list, const tRefPtr<tCategoryEntry>& entry) {
    size_t at = 0;
    while (at < list.size() && list[at]->mKey < entry->mKey) ++at;
    list.insert(list.begin() + static_cast<std::ptrdiff_t>(at), entry);
}

tCategoryEntry* _FindKey(std::vector<tRefPtr<tCategoryEntry>>& list, uint32_t key,
                         const tString& name) {
    for (auto& entry : list)
        if (entry->mKey == key) {
            if (!entry->mNameKnown) {
                entry->mName = name;
                entry->mNameKnown = 1;
            }
            return entry.Get();
        }
    return nullptr;
}

}  // namespace

tCategoryStore& TheCategoryStore() {
    static tCategoryStore store(TheDataStore());
    return store;
}

tCategoryStore* tCategoryStore::Of(tDataStore& store) { return _Registry().Find(&store); }

tCategoryStore::tCategoryStore(tDataStore& store) : mStore(store) {
    _Registry().Add(&store, this);
    tDataStore::tKindHooks hooks;
    hooks.load = [](tDataStore& s, int32_t offset) {
        if (tCategoryStore* part = Of(s)) part->_Load(offset);
    };
    hooks.relocate = [](tDataStore& s, int32_t newOffset, int32_t oldOffset) {
        tCategoryStore* part = Of(s);
        return part && part->_Relocate(newOffset, oldOffset);
    };
    store.SetKindHooks(kCategoryKind, hooks);
    store.SetClearHook(6, [](tDataStore& s) {
        if (tCategoryStore* part = Of(s)) part->DeleteAllCategories();
    });
}

tCategoryStore::~tCategoryStore() { _Registry().Remove(this); }

uint32_t tCategoryStore::CategoryKey(const tString& name) {
    uint16_t collected[3];
    int32_t n = 0;
    bool inWord = false;
    for (int32_t i = 0; i < name.Length() && n < 3; ++i) {
        uint16_t cell = name.At(i);
        bool word = _IsWordCell(cell);
        if (word && !inWord) collected[n++] = cell;
        inWord = word;
    }
    if (n < 3) {
        int32_t counted = n - 1;
        n = 0;
        inWord = false;
        for (int32_t i = 0; i < name.Length() && n < 3; ++i) {
            uint16_t cell = name.At(i);
            if (!_IsLetter(cell)) {
                inWord = false;
                continue;
            }
            if (!inWord) {
                collected[n++] = cell;
            } else if (counted < 3) {
                collected[n++] = cell;
                ++counted;
            }
            inWord = true;
        }
    }
    uint32_t packed = 0;
    for (int32_t i = 0; i < n; ++i) {
        if (!_IsLetter(collected[i])) continue;
        uint8_t c = tChar16::Code(collected[i]);
        if (c <= 'Z') c = static_cast<uint8_t>(c - 'A' + 'a');
        packed = (packed << 5) + (c - 'a');
    }
    return packed * 65536u + name.Crc16();
}

tCategoryEntry* tCategoryStore::_Find(const tString& name) {
    return _FindKey(mTable.mSubs, CategoryKey(name), name);
}

tCategoryEntry* tCategoryStore::_FindSub(tCategoryEntry& category, const tString& name) {
    return _FindKey(category.mSubs, CategoryKey(name), name);
}

tCategoryEntry* tCategoryStore::_Create(const tString& name, int32_t* result) {
    *result = tDataStore::kOk;
    if (tCategoryEntry* found = _Find(name)) return found;
    tRefPtr<tCategoryEntry> entry = MakeRef<tCategoryEntry>();
    if (!entry || mTable.mSubs.size() >= kMaxCategories ||
        !mStore.Charge(kCategoryCost, kCeiling)) {
        *result = tDataStore::kAbsentOrFull;
        return nullptr;
    }
    entry->mName = name;
    entry->mNameKnown = 1;
    entry->mKey = CategoryKey(name);
    _Insert(mTable.mSubs, entry);
    mSaved = 0;
    return entry.Get();
}

tCategoryEntry* tCategoryStore::_CreateSub(tCategoryEntry& category, const tString& name,
                                           int32_t* result) {
    *result = tDataStore::kOk;
    if (tCategoryEntry* found = _FindSub(category, name)) return found;
    tRefPtr<tCategoryEntry> entry = MakeRef<tCategoryEntry>();
    if (!entry || category.mSubs.size() >= tCategoryEntry::kMaxSubcategories ||
        !mStore.Charge(kSubcategoryCost, kCeiling)) {
        *result = tDataStore::kAbsentOrFull;
        return nullptr;
    }
    entry->mName = name;
    entry->mNameKnown = 1;
    entry->mKey = CategoryKey(name);
    _Insert(category.mSubs, entry);
    mSaved = 0;
    return entry.Get();
}

int32_t tCategoryStore::GetCategoryCount(uint16_t* count) {
    tMutexLock lock(mStore.Mutex());
    *count = static_cast<uint16_t>(mTable.mSubs.size());
    return tDataStore::kOk;
}

int32_t tCategoryStore::GetCategoryAt(int16_t position, tString* name, uint8_t* flag1,
                                      uint8_t* flag2, uint8_t* flag3) {
    tMutexLock lock(mStore.Mutex());
    name->Clear();
    *flag1 = *flag2 = *flag3 = 0;
    if (position < 0 || static_cast<size_t>(position) >= mTable.mSubs.size())
        return tDataStore::kAbsentOrFull;
    const tCategoryEntry& entry = *mTable.mSubs[position];
    *name = entry.mNameKnown ? entry.mName : tString(kUnknownName[0]);
    *flag1 = entry.mFlag1;
    *flag2 = entry.mFlag2;
    *flag3 = entry.mFlag3;
    return tDataStore::kOk;
}

int32_t tCategoryStore::GetCategoryFlags(const tString& name, uint8_t* flag1, uint8_t* flag2,
                                         uint8_t* flag3, uint8_t* absent) {
    tMutexLock lock(mStore.Mutex());
    tCategoryEntry* entry = _Find(name);
    *flag1 = entry ? entry->mFlag1 : 0;
    *flag2 = entry ? entry->mFlag2 : 0;
    *flag3 = entry ? entry->mFlag3 : 0;
    *absent = entry ? 0 : 1;
    return entry ? tDataStore::kOk : tDataStore::kAbsentOrFull;
}

int32_t tCategoryStore::SetCategoryFlag1(const tString& name, uint8_t flag) {
    tMutexLock lock(mStore.Mutex());
    int32_t result;
    tCategoryEntry* entry = _Create(name, &result);
    if (!entry) return result;
    entry->mFlag1 = flag;
    mSaved = 0;
    return tDataStore::kOk;
}

int32_t tCategoryStore::EnableCategory(const tString& name, uint8_t second, uint8_t third) {
    tMutexLock lock(mStore.Mutex());
    int32_t result;
    tCategoryEntry* entry = _Create(name, &result);
    if (!entry) return result;
    if (second) entry->mFlag2 = 1;
    if (third) entry->mFlag3 = 1;
    return tDataStore::kOk;
}

void tCategoryStore::DeleteCategory(const tString& name) {
    tMutexLock lock(mStore.Mutex());
    uint32_t key = CategoryKey(name);
    for (size_t i = 0; i < mTable.mSubs.size(); ++i) {
        if (mTable.mSubs[i]->mKey != key) continue;
        mStore.Discharge(kCategoryCost +
                         kSubcategoryCost * static_cast<int32_t>(mTable.mSubs[i]->mSubs.size()));
        mTable.mSubs.erase(mTable.mSubs.begin() + static_cast<std::ptrdiff_t>(i));
        mSaved = 0;
        return;
    }
}

int32_t tCategoryStore::GetCategorySubCount(const tString& name, uint16_t* count) {
    tMutexLock lock(mStore.Mutex());
    tCategoryEntry* entry = _Find(name);
    *count = entry ? static_cast<uint16_t>(entry->mSubs.size()) : 0;
    return tDataStore::kOk;
}

int32_t tCategoryStore::GetSubcategoryAt(const tString& category, int16_t position, tString* name,
                                         uint8_t* flag1, uint8_t* flag2, uint8_t* flag3) {
    tMutexLock lock(mStore.Mutex());
    name->Clear();
    *flag1 = *flag2 = *flag3 = 0;
    tCategoryEntry* entry = _Find(category);
    if (!entry) return tDataStore::kAbsentOrFull;
    if (position < 0 || static_cast<size_t>(position) >= entry->mSubs.size())
        return tDataStore::kBadIndex;
    const tCategoryEntry& sub = *entry->mSubs[position];
    if (sub.mNameKnown) *name = sub.mName;
    *flag1 = sub.mFlag1;
    *flag2 = sub.mFlag2;
    *flag3 = sub.mFlag3;
    return tDataStore::kOk;
}

int32_t tCategoryStore::GetSubcategoryFlags(const tString& category, const tString& name,
                                            uint8_t* flag1, uint8_t* flag2, uint8_t* flag3,
                                            uint8_t* absent) {
    tMutexLock lock(mStore.Mutex());
    *flag1 = *flag2 = *flag3 = 0;
    *absent = 1;
    tCategoryEntry* entry = _Find(category);
    if (!entry) return tDataStore::kAbsentOrFull;
    tCategoryEntry* sub = _FindSub(*entry, name);
    if (!sub) return tDataStore::kBadIndex;
    *flag1 = sub->mFlag1;
    *flag2 = sub->mFlag2;
    *flag3 = sub->mFlag3;
    *absent = 0;
    return tDataStore::kOk;
}

int32_t tCategoryStore::SetSubcategoryFlag1(const tString& category, const tString& name,
                                            uint8_t flag) {
    tMutexLock lock(mStore.Mutex());
    int32_t result;
    tCategoryEntry* entry = _Create(category, &result);
    if (!entry) return result;
    tCategoryEntry* sub = _CreateSub(*entry, name, &result);
    if (!sub) return result;
    sub->mFlag1 = flag;
    mSaved = 0;
    return tDataStore::kOk;
}

int32_t tCategoryStore::SetSubcategoryFlags23(const tString& category, const tString& name,
                                              uint8_t second, uint8_t third) {
    tMutexLock lock(mStore.Mutex());
    int32_t result;
    tCategoryEntry* entry = _Create(category, &result);
    if (!entry) return result;
    tCategoryEntry* sub = _CreateSub(*entry, name, &result);
    if (!sub) return result;
    bool bothBefore = sub->mFlag2 == 1 && sub->mFlag3 == 1;
    sub->mFlag2 = second;
    sub->mFlag3 = bothBefore ? 1 : third;
    if (sub->mFlag2) entry->mFlag2 = 1;
    if (sub->mFlag3) entry->mFlag3 = 1;
    return tDataStore::kOk;
}

void tCategoryStore::DeleteSubcategory(const tString& category, const tString& name) {
    tMutexLock lock(mStore.Mutex());
    tCategoryEntry* entry = _Find(category);
    if (!entry) return;
    uint32_t key = CategoryKey(name);
    for (size_t i = 0; i < entry->mSubs.size(); ++i) {
        if (entry->mSubs[i]->mKey != key) continue;
        mStore.Discharge(kSubcategoryCost);
        entry->mSubs.erase(entry->mSubs.begin() + static_cast<std::ptrdiff_t>(i));
        mSaved = 0;
        return;
    }
}

void tCategoryStore::_Clear() {
    for (auto& entry : mTable.mSubs)
        mStore.Discharge(kCategoryCost +
                         kSubcategoryCost * static_cast<int32_t>(entry->mSubs.size()));
    mTable.mSubs.clear();
}

void tCategoryStore::DeleteAllCategories() {
    tMutexLock lock(mStore.Mutex());
    _Clear();
    mSaved = 0;
}

void tCategoryStore::ResetCategoryFlags() {
    tMutexLock lock(mStore.Mutex());
    for (auto& entry : mTable.mSubs) {
        entry->mFlag2 = entry->mFlag3 = 0;
        for (auto& sub : entry->mSubs) sub->mFlag2 = sub->mFlag3 = 0;
    }
    mSaved = 0;
}

int32_t tCategoryStore::_RecordBytes() const {
    int32_t bytes = 2;
    for (const auto& entry : mTable.mSubs)
        bytes += 7 + 5 * static_cast<int32_t>(entry->mSubs.size());
    return bytes;
}

int32_t tCategoryStore::SaveCategories() {
    tMutexLock lock(mStore.Mutex());
    if (mSaved) return tDataStore::kOk;
    // A table beyond one record would be cut short in the log: it is not written at all.
    if (_RecordBytes() > tFlashLog::kMaxPayload) return tDataStore::kAbsentOrFull;
    tFlashLog& log = mStore.Log();
    log.Begin(kCategoryKind);
    log.WriteInt16(static_cast<int16_t>(mTable.mSubs.size()));
    for (const auto& entry : mTable.mSubs) {
        log.WriteUInt32(entry->mKey)
            .WriteUInt8(entry->mFlag1 ? 1 : 0)
            .WriteInt16(static_cast<int16_t>(entry->mSubs.size()));
        for (const auto& sub : entry->mSubs)
            log.WriteUInt32(sub->mKey).WriteUInt8(sub->mFlag1 ? 1 : 0);
    }
    int32_t offset;
    if (log.Append(&offset) != tFlashLog::kAppended) return tDataStore::kAbsentOrFull;
    if (mHandle != -1) {
        log.Delete(mHandle);
        mStore.RecordDeleted();
    }
    mHandle = offset;
    mSaved = 1;
    return tDataStore::kOk;
}

void tCategoryStore::_Load(int32_t offset) {
    tFlashLog& log = mStore.Log();
    _Clear();
    int16_t count = 0;
    log.ReadInt16(&count);
    bool complete = !log.EndOfData();
    for (int16_t i = 0; complete && i < count; ++i) {
        uint32_t key = 0;
        uint8_t flag = 0;
        int16_t subs = 0;
        log.ReadUInt32(&key).ReadUInt8(&flag).ReadInt16(&subs);
        tRefPtr<tCategoryEntry> entry = MakeRef<tCategoryEntry>();
        if (log.EndOfData() || !entry || !mStore.Charge(kCategoryCost, kCeiling)) {
            complete = false;
            break;
        }
        entry->mKey = key;
        entry->mFlag1 = flag & 1;
        _Insert(mTable.mSubs, entry);
        for (int16_t s = 0; s < subs; ++s) {
            tRefPtr<tCategoryEntry> sub = MakeRef<tCategoryEntry>();
            log.ReadUInt32(&key).ReadUInt8(&flag);
            if (log.EndOfData() || !sub || !mStore.Charge(kSubcategoryCost, kCeiling)) {
                complete = false;
                break;
            }
            sub->mKey = key;
            sub->mFlag1 = flag & 1;
            _Insert(entry->mSubs, sub);
        }
    }
    mSaved = complete ? 1 : 0;
    if (mHandle != -1 && mHandle != offset) {
        log.Delete(mHandle);
        mStore.RecordDeleted();
    }
    mHandle = offset;
}

bool tCategoryStore::_Relocate(int32_t newOffset, int32_t oldOffset) {
    if (mHandle != oldOffset) return false;
    mHandle = newOffset;
    return true;
}
