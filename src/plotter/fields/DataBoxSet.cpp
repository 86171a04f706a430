/*
 * Loads, stores and picks the lists of field ids that the data boxes show. CurrentDataBoxSet turns
 * the active window of the current group and the interface variant into a set index;
 * LoadDataBoxSet fills the set from defaults, then from the settings record, and writes it back
 * when that record cannot be used. Loading and saving share _Write, so both produce the layout the
 * loader reads: flag, count, then 16-bit ids.
 */
#include "plotter/fields/DataBoxSet.h"

#include <span>

#include "base/settings/SettingsStore.h"
#include "base/streams/ByteStream.h"
#include "plotter/fields/DataFieldCatalog.h"
#include "plotter/fields/DataFieldSource.h"
#include "storage/store/DataStorageClient.h"

namespace {

constexpr int32_t kSteerOnly[] = {2021};
constexpr int32_t kPositionAndSteer[] = {2026, 2021};
constexpr int32_t kCourseSet[] = {2017, 2002, 2000, 2003};
constexpr int32_t kSensorSet[] = {2000, 2001, 2005, 2030, 2006, 2029};
constexpr int32_t kNavigationSet[] = {2017, 2003, 2005, 2008};
constexpr int32_t kProductKindWithPosition = 2;

// The default ids of a set; sets 6, 7 and 9 to 16 have none and start empty.
std::span<const int32_t> _Defaults(int32_t index) {
    switch (index) {
        case 0:
        case 1:
            if (DataFieldSource().ProductKind() == kProductKindWithPosition)
                return kPositionAndSteer;
            return kSteerOnly;
        case 2:
        case 3:
            return kCourseSet;
        case 4:
        case 5:
            return kSensorSet;
        case 8:
            return kNavigationSet;
        default:
            return {};
    }
}

void _Write(int32_t index, const tDataBoxSet& set) {
    tByteStream stream;
    stream.WriteBool(set.resetFlag);
    // The count is clamped before it is written, so the loop stays inside ids: 40 is stored as 36
    // and -1 as 0.
    const int16_t count =
        set.count < 0 ? 0 : (set.count > kMaxDataBoxes ? kMaxDataBoxes : set.count);
    stream.WriteInt16(count);
    for (int16_t i = 0; i < count; ++i) stream.WriteInt16(static_cast<int16_t>(set.ids[i]));
    SettingsStore().WriteSettingsRecord(kDataBoxSetRecord, static_cast<int16_t>(index), stream);
}

}  // namespace

void LoadDataBoxSet(const tMailboxAddress& /*owner*/, int32_t index, tDataBoxSet* set) {
    // A set without defaults keeps whatever the caller passed in, and that content is what gets
    // written back if the read below fails.
    const std::span<const int32_t> defaults = _Defaults(index);
    if (!defaults.empty()) {
        set->resetFlag = false;
        set->count = static_cast<int16_t>(defaults.size());
        for (size_t i = 0; i < defaults.size(); ++i) set->ids[i] = defaults[i];
    }
    tByteStream stream;
    const int32_t result =
        SettingsStore().ReadSettingsRecord(kDataBoxSetRecord, static_cast<int16_t>(index), stream);
    if (result == 0) {
        bool reset = false;
        int16_t stored = 0;
        stream.ReadBool(&reset).ReadInt16(&stored);
        if (!stream.EndOfData()) {
            // Only the record's 36 entries are read; ids without a catalog row are skipped.
            const int16_t limit =
                stored < 0 ? 0 : (stored > kMaxDataBoxes ? kMaxDataBoxes : stored);
            // The record goes into a local first, so one that ends partway leaves the defaults in
            // set untouched.
            tDataBoxSet read;
            read.resetFlag = reset;
            for (int16_t i = 0; i < limit; ++i) {
                int16_t id = 0;
                stream.ReadInt16(&id);
                if (stream.EndOfData()) break;
                // Kept ids close up: four stored ids with one unknown give a count of 3. The
                // record itself keeps the unknown id until the set is next written.
                if (IsDataFieldId(id)) read.ids[read.count++] = id;
            }
            if (!stream.EndOfData()) {
                *set = read;
                return;
            }
        }
    }
    _Write(index, *set);
}

void SaveDataBoxSet(const tMailboxAddress& owner, int32_t index, const tDataBoxSet& set) {
    _Write(index, set);
    tDataStorageClient(&owner).CommitSettingsRecord(kDataBoxSetRecord, static_cast<int16_t>(index));
}

// Any non-zero variant picks the second set of a pair, so window 4 gives set 2 for variant 0 and
// set 3 for variant 2.
int32_t DataBoxSetOf(int32_t activeWindow, int32_t variant) {
    const bool v = variant != 0;
    switch (activeWindow) {
        case 0:
            return v ? 1 : 0;
        case 2:
            return v ? 9 : 8;
        case 4:
            return v ? 3 : 2;
        case 5:
            return v ? 5 : 4;
        default:
            return 12;
    }
}

int32_t CurrentDataBoxSet(const tMailboxAddress& owner) {
    tDataStorageClient store(&owner);
    int32_t group = 0, active = -1;
    store.GetCurrentGroup(&group);
    // A failed lookup becomes -1, which no case matches, so set 12 is used.
    if (store.GetGroupActiveWindow(group, &active) != 0) active = -1;
    return DataBoxSetOf(active, DataFieldSource().InterfaceVariant());
}

int32_t DataBoxCount(int32_t pageKind) {
    switch (pageKind) {
        case 0:
            return 8;
        case 2:
            return DataFieldSource().InterfaceVariant() == 2 ? 6 : 4;
        case 4:
            return 4;
        case 5:
            return 6;
        default:
            return 0;
    }
}
