// The map-category flags of the record store: categories and their subcategories met in the
// map files, keyed by the initials and CRC-16 of their names, each with the user's on/off flag
// (stored, record kind 10) and two flags the map database sets while it scans (not stored).
// After a restart an entry has no name until a lookup by name meets its key.
#pragma once

#include <cstdint>
#include <vector>

#include "base/text/String.h"
#include "kernel/memory/RefPtr.h"
#include "storage/store/DataStore.h"

struct tCategoryEntry {
    static constexpr int32_t kMaxSubcategories = 32767;

    tString mName;
    uint8_t mNameKnown = 0;
    uint32_t mKey = 0;
    uint8_t mFlag1 = 1;
    uint8_t mFlag2 = 1;
    uint8_t mFlag3 = 0;
    std::vector<tRefPtr<tCategoryEntry>> mSubs;  // ascending key order
};

class tCategoryStore {
public:
    static constexpr int32_t kCategoryCost = 70;
    static constexpr int32_t kSubcategoryCost = 58;
    static constexpr int32_t kMaxCategories = 32767;
    enum : int32_t { kCategoryKind = 10 };

    explicit tCategoryStore(tDataStore& store);
    ~tCategoryStore();
    tCategoryStore(const tCategoryStore&) = delete;
    tCategoryStore& operator=(const tCategoryStore&) = delete;

    static tCategoryStore* Of(tDataStore& store);
    // The key of a name: up to three initials packed in 5 bits each, then its CRC-16.
    static uint32_t CategoryKey(const tString& name);

    int32_t GetCategoryCount(uint16_t* count);
    int32_t GetCategoryAt(int16_t position, tString* name, uint8_t* flag1, uint8_t* flag2,
                          uint8_t* flag3);
    int32_t GetCategoryFlags(const tString& name, uint8_t* flag1, uint8_t* flag2, uint8_t* flag3,
                             uint8_t* absent);
    int32_t SetCategoryFlag1(const tString& name, uint8_t flag);
    int32_t EnableCategory(const tString& name, uint8_t second, uint8_t third);
    void DeleteCategory(const tString& name);
    int32_t GetCategorySubCount(const tString& name, uint16_t* count);
    int32_t GetSubcategoryAt(const tString& category, int16_t position, tString* name,
                             uint8_t* flag1, uint8_t* flag2, uint8_t* flag3);
    int32_t GetSubcategoryFlags(const tString& category, const tString& name, uint8_t* flag1,
                                uint8_t* flag2, uint8_t* flag3, uint8_t* absent);
    int32_t SetSubcategoryFlag1(const tString& category, const tString& name, uint8_t flag);
    int32_t SetSubcategoryFlags23(const tString& category, const tString& name, uint8_t second,
                                  uint8_t third);
    void DeleteSubcategory(const tString& category, const tString& name);
    void DeleteAllCategories();
    void ResetCategoryFlags();
    // Writes the table when it has changes. A table whose record would not fit one log record
    // is not written (and stays unsaved).
    int32_t SaveCategories();

    void _Load(int32_t offset);
    bool _Relocate(int32_t newOffset, int32_t oldOffset);

private:
    tCategoryEntry* _Find(const tString& name);
    tCategoryEntry* _FindSub(tCategoryEntry& category, const tString& name);
    tCategoryEntry* _Create(const tString& name, int32_t* result);
    tCategoryEntry* _CreateSub(tCategoryEntry& category, const tString& name, int32_t* result);
    void _Clear();
    int32_t _RecordBytes() const;

    tDataStore& mStore;
    tCategoryEntry mTable;  // the categories as the subcategory list of a root entry
    int32_t mHandle = -1;
    uint8_t mSaved = 1;
};

tCategoryStore& TheCategoryStore();
