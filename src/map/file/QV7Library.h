// One open QV7 map file. The map scan creates one per map file and opens it; the catalogue
// holds the open libraries, and every reader of map data (drawing, searches, tides) takes a
// reference, opens its own file stream on the library's file and reads at the absolute
// positions the library worked out. The library keeps no file open: it holds the file's
// catalogue id, the headers, the section positions, the feature definitions as raw bytes
// (decoded on demand through a one-entry cache, and shared by name with earlier maps), the
// symbol translation table, the map regions and the categories.
//
// Every count and length read from the file is checked against the bytes left before anything
// is allocated or looped over, and every offset must land inside the file. A map that fails a
// check is left with no definitions (DefinitionCount() 0: unusable); nothing is shown.
#pragma once

#include <cstdint>

#include "base/text/String.h"
#include "kernel/memory/RefArray.h"
#include "kernel/memory/RefPtr.h"
#include "map/file/MapCategoryEntry.h"
#include "map/file/MapIndexEntry.h"
#include "map/file/QV7Header.h"
#include "map/style/FeatureDefinition.h"
#include "map/style/FeatureName.h"

class tFileStream;
class tQV7Library;
struct tResourceEntry;

void DeleteQV7Library(void* library);

template <>
struct tRefDeleter<tQV7Library> {
    static void Delete(void* p) { DeleteQV7Library(p); }
};

class tQV7Library {
public:
    // The per-definition state: the raw bytes of its record (with the record stream's pad),
    // the library they came from (null: this one), and the name hash (0 when shared).
    struct tDefinitionSlot {
        tRefArray<uint8_t> mBytes;
        tRefPtr<tQV7Library> mOwner;
        uint32_t mNameHash = 0;
        int16_t mVersion = 0;
    };

    static constexpr uint32_t kMaxLayerTableOffset = 0x20000000;
    static constexpr int32_t kMaxCategories = 1000;
    static constexpr int32_t kMaxCategoryDefinitions = 1000;
    static constexpr int16_t kMaxDefinitions = 32767;
    static constexpr uint32_t kChecksOffMode = 1000;
    static constexpr uint32_t kAlwaysShownLevel = 200;

    tQV7Library();
    virtual ~tQV7Library();
    tQV7Library(const tQV7Library&) = delete;
    tQV7Library& operator=(const tQV7Library&) = delete;

    // Reads and checks the file. The map is usable when DefinitionCount() is above 0
    // afterwards. reopen: the open of a map file after its ".hdr" companion (display variant,
    // definitions, patterns and regions stay when the identity texts match); keepRelative:
    // block grid positions stay relative to the map-index directory.
    virtual void Open(int32_t fileId, const tString& fileName, bool reopen, bool keepRelative);
    // Reads the display-variant table at the stream's position; true when a variant suits
    // the 180 × 240 display (within 61 pixels both ways; the first of the best wins).
    virtual bool SelectDisplayVariant(tFileStream& stream);
    // Read the section at the stream's position.
    virtual void LoadFeatureDefs(tFileStream& stream);
    virtual void LoadFillPatterns(tFileStream& stream);
    virtual void LoadMapIndex(tFileStream& stream, bool keepRelative);

    // The definition of an index (an index outside the table gives definition 0), decoded
    // from its raw bytes under the kernel lock through the system's one-entry cache; null when
    // its bytes are missing. The caller gets its own reference.
    tRefPtr<tFeatureDefinition> GetFeatureDefinition(int16_t index);
    // A symbol or fill-pattern number of a definition's style or of a feature record as an
    // index of the map symbol store; -1 for none (also for a number or definition index
    // outside the table it indexes).
    int16_t MapFeatureIndex(int16_t value, int16_t definition) const;
    // The map index of the library whose bytes definition i uses; -1 outside the table.
    int16_t OwnerMapIndex(int16_t definition) const;
    // Feature-name record k, counted from the first name with a non-empty first text. False
    // (out untouched) for k outside the table or a record outside the file.
    bool ReadNameAt(tFileStream& stream, int32_t k, tFeatureName* out) const;
    // Follows name reference r to its string (into text) and its feature-name record (into
    // name); unmet conditions leave the results untouched. The reference is released at the
    // end.
    static void ReadFeatureNameAt(tRefPtr<tQV7Library> library, tFileStream& stream, uint32_t r,
                                  tString* text, tFeatureName* name);
    // Word k of the word table (opens its own stream); empty when there is none.
    tString ReadWord(int32_t k) const;

    // Drops the raw bytes of a definition (GetFeatureDefinition then gives null for it).
    void DropDefinitionBytes(int16_t index);

    // The map scan's changes to a library it has opened.
    // Leaves the map with no definitions (a dated map older than the newest one).
    void DiscardDefinitions() { _ReleaseDefinitions(); }
    void ClearThirdText() { mMapHeader.mThirdText = tString(); }
    void ClearTextRecords() {
        mTextRecordCount = 0;
        mTextRecordOffsets = 0;
    }
    // Once every map is open: drops the share table (only later maps' opens read it), the map
    // name and the second identity text.
    void ReleaseOpenTables();
    // Empties the system's one-entry definition cache (a rescan hands map indexes to other maps).
    static void ForgetCachedDefinitions();

    // The catalogue sets the map index before it opens the library.
    void SetMapIndex(int16_t mapIndex) { mMapIndex = mapIndex; }
    int16_t MapIndex() const { return mMapIndex; }
    int16_t PatternMapIndex() const { return mPatternMapIndex; }

    int32_t FileId() const { return mFileId; }
    const tString& FileName() const { return mFileName; }
    // The file's format version as the readers' streams carry it.
    int16_t Version() const;
    const tQV7FileHeader& FileHeader() const { return mFileHeader; }
    const tQV7MapHeader& MapHeader() const { return mMapHeader; }
    int32_t DataBase() const { return mDataBase; }
    // May lie beyond the file when its header field does.
    int64_t IndexBase() const { return mIndexBase; }
    int32_t FileSize() const { return mFileSize; }

    int16_t DisplayVariant() const { return mDisplayVariant; }
    int16_t DefinitionCount() const { return mDefinitionCount; }
    bool IsUsable() const { return mDefinitionCount > 0; }
    const tDefinitionSlot* DefinitionSlot(int16_t index) const;
    // The map's symbol number -> map symbol store index (-1: none).
    const tRefArray<int16_t>& SymbolTable() const { return mSymbolTable; }

    int32_t MapIndexCount() const { return mMapIndexCount; }
    const tRefArray<tMapIndexEntry>& MapIndexEntries() const { return mMapIndexEntries; }

    int32_t CategoryCount() const { return mCategoryCount; }
    const tRefArray<tMapCategoryEntry>& Categories() const { return mCategories; }
    int32_t CategoryItemBase() const { return mCategoryItemBase; }
    int16_t CategoryItemSize() const { return mCategoryItemSize; }

    int32_t NameCount() const { return mNameCount; }
    int32_t NameOffsets() const { return mNameOffsets; }
    int32_t NameRecords() const { return mNameRecords; }
    int32_t TextRecordCount() const { return mTextRecordCount; }
    int32_t TextRecordOffsets() const { return mTextRecordOffsets; }
    int32_t FirstIndexOffsets() const { return mFirstIndexOffsets; }
    int32_t FirstIndexEnd() const { return mFirstIndexEnd; }
    int32_t WordOffsets() const { return mWordOffsets; }
    int32_t WordEnd() const { return mWordEnd; }

    // Some line definition has segment records in its geometry.
    bool HasSegmentLines() const { return mFeatureFlag != 0; }
    // A map region is dated (flag bit 3).
    bool HasDatedRegions() const { return mRegionFlag != 0; }
    bool IsBackground() const { return mBackgroundFlag != 0; }
    bool IsBuiltIn() const { return mBuiltInFlag != 0; }
    bool IsAlwaysShown() const { return mMapHeader.Field(tQV7MapHeader::kAlwaysShown) != 0; }

private:
    struct tShareRow {
        uint32_t mHash = 0;
        int16_t mIndex = 0;
    };

    // The first definition of this library stored under a name hash, or -1 (binary search of
    // the share table).
    int16_t FindSharedDefinition(uint32_t hash) const;
    bool _CheckHeaders(tFileStream& stream);
    void _ApplyAlwaysShown();
    bool _LoadTables(tFileStream& stream, bool reopen, bool keepRelative);
    bool _ReadCategories(tFileStream& stream);
    void _ReadTextRecords(tFileStream& stream);
    void _BuildNameTable(tFileStream& stream);
    void _ReadIndexTables(tFileStream& stream);
    bool _ReadNameRecord(tFileStream& stream, int64_t offsetPosition, tFeatureName* out) const;
    bool _LoadDefinition(tFileStream& stream, int32_t start, const tResourceEntry& entry,
                         tDefinitionSlot* slot, const tRefPtr<tQV7Library>* earlier,
                         int16_t earlierCount);
    void _BuildShareTable();
    void _ReleaseDefinitions();
    // Clears the definition cache when it holds a definition of this library (of any index
    // for -1), so that released or dropped bytes are never served from it.
    void _ForgetCachedDefinition(int16_t index);
    bool _ReadMapIndexEntry(tFileStream& stream, int32_t start, bool keepRelative,
                            tMapIndexEntry* entry, bool* layerOffsetTooLarge);
    // The absolute position of a map-header section, or -1 when it lies outside the file.
    int64_t _Section(int32_t field) const;
    const tRefArray<int16_t>& _SymbolTableOf(int16_t definition) const;

    int32_t mFileId = -1;
    tString mFileName;
    int32_t mFileSize = 0;
    tQV7FileHeader mFileHeader;
    tQV7MapHeader mMapHeader;
    int32_t mHeaderEnd = 0;
    int32_t mDataBase = 0;
    int64_t mIndexBase = 0;
    uint16_t mByteSum = 0;

    int16_t mDisplayVariant = -1;
    int16_t mDefinitionCount = 0;
    tRefArray<tDefinitionSlot> mDefinitions;
    tRefArray<tShareRow> mShareTable;
    tRefArray<int16_t> mSymbolTable;

    int32_t mMapIndexCount = 0;
    tRefArray<tMapIndexEntry> mMapIndexEntries;
    // Set by LoadMapIndex when the table cannot be read (the open then fails).
    bool mMapIndexBroken = false;

    int32_t mCategoryCount = 0;
    tRefArray<tMapCategoryEntry> mCategories;
    int32_t mCategoryItemBase = 0;
    int16_t mCategoryItemSize = 6;

    int32_t mNameCount = 0;
    int32_t mNameOffsets = 0;
    int32_t mNameRecords = 0;
    int32_t mTextRecordCount = 0;
    int32_t mTextRecordOffsets = 0;
    int32_t mFirstIndexOffsets = 0;
    int32_t mFirstIndexEnd = 0;
    int32_t mWordOffsets = 0;
    int32_t mWordEnd = 0;

    int16_t mMapIndex = -1;
    int16_t mPatternMapIndex = -1;
    // Tells libraries apart in the definition cache when map indexes are reused.
    uint32_t mSerial = 0;

    uint8_t mFeatureFlag = 0;
    uint8_t mRegionFlag = 0;
    uint8_t mBackgroundFlag = 0;
    uint8_t mBuiltInFlag = 0;
};
