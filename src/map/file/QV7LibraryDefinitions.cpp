// Feature definitions of a map: loading them as raw bytes (shared by name with earlier maps),
// decoding one on demand through the system's one-entry cache, and translating the symbol
// numbers of their styles.
#include <algorithm>

#include "kernel/tasks/KernelLock.h"
#include "map/file/MapLibraryLookup.h"
#include "map/file/MapRecordStream.h"
#include "map/file/QV7Library.h"
#include "map/file/ResourceDirectory.h"
#include "storage/flash/FileStream.h"

namespace {

// The one-entry definition cache of the whole system, under the kernel lock. Besides the
// definition index and the map index it remembers which library decoded the definition, so
// that a library that later takes over a map index never gets another map's definition.
struct tDefinitionCache {
    int16_t mIndex = -1;
    int16_t mMapIndex = -1;
    uint32_t mSerial = 0;
    tRefPtr<tFeatureDefinition> mDefinition;
};

tDefinitionCache& _Cache() {
    // Never destroyed: a definition may still be cached when the program ends.
    static tDefinitionCache* cache = new tDefinitionCache;
    return *cache;
}

bool _SameVersionClass(uint16_t a, uint16_t b) { return (a < 3) == (b < 3); }

}  // namespace

void tQV7Library::_ForgetCachedDefinition(int16_t index) {
    tKernelLock lock;
    tDefinitionCache& cache = _Cache();
    if (cache.mSerial == mSerial && (index < 0 || cache.mIndex == index)) {
        cache.mDefinition = nullptr;
        cache.mSerial = 0;
    }
}

void tQV7Library::ForgetCachedDefinitions() {
    tKernelLock lock;
    tDefinitionCache& cache = _Cache();
    cache.mDefinition = nullptr;
    cache.mSerial = 0;
    cache.mIndex = -1;
    cache.mMapIndex = -1;
}

void tQV7Library::ReleaseOpenTables() {
    mShareTable = tRefArray<tShareRow>();
    mMapHeader.mName = tString();
    mMapHeader.mSecondText = tString();
}

void tQV7Library::_ReleaseDefinitions() {
    _ForgetCachedDefinition(-1);
    mDefinitionCount = 0;
    mDefinitions = tRefArray<tDefinitionSlot>();
    mShareTable = tRefArray<tShareRow>();
}

void tQV7Library::LoadFeatureDefs(tFileStream& stream) {
    stream.SetVersion(Version());
    mFeatureFlag = 0;
    _ReleaseDefinitions();
    if (stream.IsClosed() || mDisplayVariant < 0) return;
    const tNameHashForm form =
        mBuiltInFlag ? tNameHashForm::kBuiltInDefinition : tNameHashForm::kDefinition;
    tRefArray<tResourceEntry> entries;
    if (!ReadResourceDirectory(stream, mDisplayVariant, form, kMaxDefinitions, &entries)) return;
    const int32_t start = stream.Position();
    const int32_t n = entries.Count();
    if (n == 0) return;
    tRefArray<tDefinitionSlot> slots = tRefArray<tDefinitionSlot>::Make(n);
    if (!slots) return;

    // The maps before this one in the catalogue that may share with it.
    tRefArray<tRefPtr<tQV7Library>> earlier;
    int16_t earlierCount = 0;
    if (!mBuiltInFlag && mMapIndex > 0) {
        earlier = tRefArray<tRefPtr<tQV7Library>>::Make(mMapIndex);
        for (int16_t m = 0; earlier && m < mMapIndex; ++m) {
            tRefPtr<tQV7Library> library = MapLibraryAt(m);
            if (!library || library.Get() == this || library->IsBuiltIn() ||
                !_SameVersionClass(library->Version(), mFileHeader.mVersion))
                continue;
            earlier[earlierCount++] = std::move(library);
        }
    }
    for (int32_t i = 0; i < n; ++i) {
        if (!_LoadDefinition(stream, start, entries[i], &slots[i], earlier.Get(), earlierCount))
            return;
    }
    mDefinitions = std::move(slots);
    mDefinitionCount = static_cast<int16_t>(n);
    _BuildShareTable();
}

bool tQV7Library::_LoadDefinition(tFileStream& stream, int32_t start, const tResourceEntry& entry,
                                  tDefinitionSlot* slot, const tRefPtr<tQV7Library>* earlier,
                                  int16_t earlierCount) {
    if (!entry.mHasRecord) return false;
    const int64_t position = int64_t{start} + entry.mOffset;
    if (position + entry.mSize > mFileSize) return false;
    const int32_t size = static_cast<int32_t>(entry.mSize);
    tRefArray<uint8_t> bytes = tMapRecordStream::MakeBuffer(size);
    if (!bytes) return false;
    stream.Seek(static_cast<int32_t>(position));
    stream.ReadBytes(bytes.Get(), size);
    if (stream.IsClosed()) return false;

    bool shared = false;
    // An empty name hashes to 0, the mark of a shared slot: it is never looked up.
    for (int16_t m = 0; entry.mNameHash != 0 && m < earlierCount && !shared; ++m) {
        const tQV7Library& library = *earlier[m];
        const int16_t k = library.FindSharedDefinition(entry.mNameHash);
        if (k < 0) continue;
        const tDefinitionSlot& source = library.mDefinitions[k];
        slot->mBytes = source.mBytes;
        slot->mVersion = source.mVersion;
        slot->mOwner = earlier[m];
        slot->mNameHash = 0;
        shared = true;
    }
    if (!shared) {
        slot->mBytes = bytes;
        slot->mVersion = Version();
        slot->mOwner = nullptr;
        slot->mNameHash = entry.mNameHash;
    }

    // This file's record is decoded to check it, shared or not.
    tMapRecordStream record(bytes, size, Version());
    tFeatureDefinition definition;
    ReadFeatureDefinition(record, &definition);
    if (record.Overran()) return false;
    if (const tLineStyle* line = definition.LineStyle()) {
        if (line->mGeometry.mFormat & tGeometry::kSegments) mFeatureFlag = 1;
        if (mFileHeader.mVersion < 6 && (line->StyleId() & tLineStyle::kPointDefinitions))
            return false;
    }
    return true;
}

void tQV7Library::_BuildShareTable() {
    int32_t rows = 0;
    for (int32_t i = 0; i < mDefinitionCount; ++i)
        if (mDefinitions[i].mNameHash != 0) ++rows;
    mShareTable = rows > 0 ? tRefArray<tShareRow>::Make(rows) : tRefArray<tShareRow>();
    if (!mShareTable) return;
    int32_t row = 0;
    for (int16_t i = 0; i < mDefinitionCount; ++i)
        if (mDefinitions[i].mNameHash != 0) mShareTable[row++] = {mDefinitions[i].mNameHash, i};
    std::sort(mShareTable.Get(), mShareTable.Get() + rows,
              [](const tShareRow& a, const tShareRow& b) {
                  return a.mHash != b.mHash ? a.mHash < b.mHash : a.mIndex < b.mIndex;
              });
}

int16_t tQV7Library::FindSharedDefinition(uint32_t hash) const {
    const tShareRow* first = mShareTable.Get();
    const tShareRow* last = first + mShareTable.Count();
    const tShareRow* row = std::lower_bound(
        first, last, hash, [](const tShareRow& r, uint32_t h) { return r.mHash < h; });
    return row != last && row->mHash == hash ? row->mIndex : -1;
}

tRefPtr<tFeatureDefinition> tQV7Library::GetFeatureDefinition(int16_t index) {
    if (index < 0 || index >= mDefinitionCount) index = 0;
    tKernelLock lock;
    tDefinitionCache& cache = _Cache();
    if (cache.mDefinition && cache.mIndex == index && cache.mMapIndex == mMapIndex &&
        cache.mSerial == mSerial)
        return cache.mDefinition;
    if (mDefinitionCount == 0 || !mDefinitions || !mDefinitions[index].mBytes) return nullptr;
    cache.mDefinition = nullptr;
    const tDefinitionSlot& slot = mDefinitions[index];
    tMapRecordStream record(slot.mBytes, slot.mBytes.Count() - tMapRecordStream::kPadBytes,
                            slot.mVersion);
    tRefPtr<tFeatureDefinition> definition = MakeRef<tFeatureDefinition>();
    if (!definition) return nullptr;
    ReadFeatureDefinition(record, definition.Get());
    cache.mIndex = index;
    cache.mMapIndex = mMapIndex;
    cache.mSerial = mSerial;
    cache.mDefinition = definition;
    return definition;
}

const tRefArray<int16_t>& tQV7Library::_SymbolTableOf(int16_t definition) const {
    const tDefinitionSlot& slot = mDefinitions[definition];
    return slot.mOwner ? slot.mOwner->mSymbolTable : mSymbolTable;
}

int16_t tQV7Library::MapFeatureIndex(int16_t value, int16_t definition) const {
    if (value == -1) return -1;
    if (value & 0x8000) {
        const int32_t own = value & 0x7FFF;
        return own < mSymbolTable.Count() ? mSymbolTable[own] : -1;
    }
    if (definition < 0 || definition >= mDefinitionCount || !mDefinitions) return -1;
    const tRefArray<int16_t>& table = _SymbolTableOf(definition);
    if (!table) return value;
    return value < table.Count() ? table[value] : -1;
}

int16_t tQV7Library::OwnerMapIndex(int16_t definition) const {
    if (definition < 0 || definition >= mDefinitionCount || !mDefinitions) return -1;
    const tDefinitionSlot& slot = mDefinitions[definition];
    return slot.mOwner ? slot.mOwner->MapIndex() : mMapIndex;
}
