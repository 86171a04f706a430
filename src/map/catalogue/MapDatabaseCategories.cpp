// The category scan of tMapDatabase: registers every category and subcategory that the open
// maps use in the category store, applies the defaults to those the user never set, and
// computes each definition's output byte (bit 0: drawn). Runs in the Database task inside the
// exclusive section, holding the category store's (recursive) mutex.
#include "events/generator/EventGeneratorClient.h"
#include "map/catalogue/MapDatabase.h"
#include "map/search/MapSearchHooks.h"
#include "storage/devices/CardFileKind.h"
#include "storage/flash/FlashClient.h"
#include "storage/store/DataStorageClient.h"
#include "storage/store/DataStore.h"
#include "windows/registry/WindowManagerClient.h"

namespace {

// An output byte combines these as bits: 0 is hidden, 2 (kKnown) is known but not drawn, and 3
// (kKnown with kShown) is known and drawn.
constexpr uint8_t kHidden = 0;
constexpr uint8_t kKnown = 2;
constexpr uint8_t kShown = 1;
constexpr uint16_t kNestedGridType = 4;
constexpr int32_t kAviationVariant = 2;

// Second flag byte of a definition.
constexpr uint8_t kDefinitionHidden = 0x01;
// This bit and the next only choose a default. They are read while the store reports the category
// or subcategory as absent, so they don't override a choice that the store holds.
constexpr uint8_t kCategoryHiddenByDefault = 0x02;
constexpr uint8_t kSubcategoryHiddenByDefault = 0x10;

// Hidden until the user shows them; "*" ends a prefix, "," separates category and subcategory.
constexpr const char* kHiddenCategories[] = {"Aviation", "Hunting", "Topo Boundaries"};
constexpr const char* kHiddenSubcategories[] = {"Chart Borders"};
// Categories of the built-in maps shown only in demo mode.
constexpr const char* kRomDemoCategories[] = {"POI", "Airports", "Public Lands", "Landmarks"};

constexpr const char* kChartCategory = "SeaChart";
constexpr const char* kChartSubcategories[] = {"Coastline",   "Text",
                                               "Depth Contours", "Nav Aids",
                                               "Ports",       "Tides & Currents",
                                               "Spot Soundings"};

// Both texts must hold at least length characters, which keeps At() inside them. A length of 0
// matches any text.
bool _StartsWith(const tString& text, const tString& prefix, int32_t length) {
    if (length > text.Length() || length > prefix.Length()) return false;
    for (int32_t i = 0; i < length; ++i)
        if (text.At(i) != prefix.At(i)) return false;
    return true;
}

// A name matches anywhere in the category, not only at its start, so "Public Lands" also catches a
// longer name that contains it.
bool _IsRomDemoFeature(const tString& category) {
    for (const char* name : kRomDemoCategories)
        if (category.Find(tString(name), 0) >= 0) return true;
    return false;
}

// The category has to begin with the entry up to its star, or with the whole entry when it has no
// star. "Hunting" therefore compares 7 characters and also matches "Hunting Units".
bool _CategoryHiddenByDefault(const tString& category) {
    for (const char* name : kHiddenCategories) {
        const tString entry(name);
        const int32_t star = entry.Find(tString("*"), 0);
        const int32_t length = star >= 0 ? star : entry.Length();
        if (length <= category.Length() && _StartsWith(category, entry, length)) return true;
    }
    return false;
}

// An entry without a comma, such as "Chart Borders", applies under every category. With a comma,
// the part before it must match the start of the category and the part after it must equal the
// whole subcategory.
bool _SubcategoryHiddenByDefault(const tString& category, const tString& subcategory) {
    for (const char* name : kHiddenSubcategories) {
        tString entry(name);
        const int32_t comma = entry.Find(tString(","), 0);
        if (comma > 0) {
            const int32_t star = entry.Find(tString("*"), 0);
            const int32_t length = star >= 0 && star < comma ? star : comma;
            if (category.Length() < length || !_StartsWith(category, entry, length)) continue;
            tString rest;
            entry.Mid(&rest, comma + 1, entry.Length() - 1);
            entry = rest;
        }
        if (entry == subcategory) return true;
    }
    return false;
}

// The chart categories, once, when the storage catalogue holds a vector chart.
void _EnableChartCategories(tDataStorageClient& store) {
    tFlashClient flash;
    int16_t count = 0;
    flash.GetFileCount(count);
    for (int16_t i = 0; i < count; ++i) {
        tFileInfo info;
        if (flash.GetFileInfo(i, info) != 0) continue;
        // A chart that is still being written does not count; the search goes on to the next file.
        if (info.kind != kCardFileVectorChart || info.beingWritten) continue;
        const tString category(kChartCategory);
        store.EnableCategory(category, 1, 0);
        for (const char* sub : kChartSubcategories)
            store.SetSubcategoryFlags23(category, tString(sub), 1, 0);
        return;
    }
}

}  // namespace

// The table's own lengths are checked besides the map count: a map without definitions or without
// memory for its bytes has no array here, and SetCategoryOutputsForTests can put in arrays of any
// length. Whatever falls outside reads as 0, hidden.
uint8_t tMapDatabase::CategoryOutput(int16_t mapIndex, int16_t definition) const {
    if (!_ValidMap(mapIndex) || !mCategoryOutputs || mapIndex >= mCategoryOutputs.Count())
        return 0;
    const tRefArray<uint8_t>& bytes = mCategoryOutputs[mapIndex];
    if (!bytes || definition < 0 || definition >= bytes.Count()) return 0;
    return bytes[definition];
}

// For each definition the stored choice is looked up, the names are registered, a default is
// written where the store has none, and the result is folded into one byte. The maps must already
// be in place, because their order in mMaps gives the first index of the table.
void tMapDatabase::ScanCategories() {
    bool demoMode = false;
    tEventGeneratorClient().LoadDemoMode(&demoMode);
    mDemoMode = demoMode ? 1 : 0;
    ClearMapLabelCache();

    // Held from the reset to the last registration, so that no other holder of this mutex meets
    // the store between the reset and the entry of the last map.
    tMutexLock storeLock(TheDataStore().Mutex());
    tDataStorageClient store;
    store.ResetCategoryFlags();
    tInterfaceModes modes;
    tWindowManagerClient::LoadInterfaceModes(&modes);

    mCategoryOutputs = mMapCount > 0 ? tRefArray<tRefArray<uint8_t>>::Make(mMapCount)
                                     : tRefArray<tRefArray<uint8_t>>();
    // Without memory for the outer table the loop does not run, and CategoryOutput then answers 0
    // for every definition.
    for (int16_t m = 0; m < mMapCount && mCategoryOutputs; ++m) {
        tQV7Library& map = *mMaps[m];
        const int16_t count = map.DefinitionCount();
        if (count <= 0) continue;
        // Every byte starts at 0 (hidden), so a definition whose bytes are missing is never
        // drawn.
        tRefArray<uint8_t> outputs = tRefArray<uint8_t>::Make(count);
        if (!outputs) continue;
        for (int16_t j = 0; j < count; ++j) outputs[j] = kHidden;
        mCategoryOutputs[m] = outputs;
        for (int16_t j = 0; j < count; ++j) {
            const tRefPtr<tFeatureDefinition> definition = map.GetFeatureDefinition(j);
            if (!definition) continue;
            const tString& category = definition->mName;
            const tString& subcategory = definition->mSecondName;
            // Both start as shown, so a nested grid or a definition without a category is drawn
            // unless its own hidden bit is set. Such a definition enters nothing in the store.
            uint8_t categoryShown = 1;
            uint8_t subcategoryShown = 1;
            if (definition->mType != kNestedGridType && category.Length() > 0) {
                // Outside demo mode these definitions of a built-in map get 2, known but not
                // drawn, and are not registered. The same category on another map still takes the
                // normal path below.
                if (!mDemoMode && map.IsBuiltIn() && _IsRomDemoFeature(category)) {
                    outputs[j] = kKnown;
                    continue;
                }
                // The absent flag starts at 1, so a lookup that leaves it unwritten counts as
                // "never set" and the default applies.
                uint8_t flag2 = 0, flag3 = 0, categoryAbsent = 1;
                store.GetCategoryFlags(category, &categoryShown, &flag2, &flag3,
                                       &categoryAbsent);
                // In the other variants a stored choice for this category is passed over. The
                // default is applied again at each scan, and as the name is in kHiddenCategories
                // that default is 0.
                if (category == tString("Aviation") && modes.variant != kAviationVariant)
                    categoryAbsent = 1;
                // A definition without a subcategory skips the lookup below and keeps the
                // category's answer.
                uint8_t subcategoryAbsent = categoryAbsent;
                subcategoryShown = 1;
                if (subcategory.Length() > 0)
                    store.GetSubcategoryFlags(category, subcategory, &subcategoryShown, &flag2,
                                              &flag3, &subcategoryAbsent);
                const uint8_t third = definition->mFlags & 0x01;
                // The absent flags have been read by now, so registering the names here cannot
                // hide that the user never set them.
                store.EnableCategory(category, 1, third);
                if (subcategory.Length() > 0)
                    store.SetSubcategoryFlags23(category, subcategory, 1, third);
                if (categoryAbsent) {
                    categoryShown =
                        (definition->mSecondFlags & kCategoryHiddenByDefault) ? 0 : 1;
                    // The list can only turn the default off. A "Hunting" definition with bit 0x02
                    // clear gets 1 from its flags and then 0 here, and 0 is what the store
                    // receives.
                    if (_CategoryHiddenByDefault(category)) categoryShown = 0;
                    store.SetCategoryFlag1(category, categoryShown);
                }
                if (subcategoryAbsent) {
                    subcategoryShown =
                        (definition->mSecondFlags & kSubcategoryHiddenByDefault) ? 0 : 1;
                    if (_SubcategoryHiddenByDefault(category, subcategory)) subcategoryShown = 0;
                    if (subcategory.Length() > 0)
                        store.SetSubcategoryFlag1(category, subcategory, subcategoryShown);
                }
            }
            // With both flags 1 the byte is 2 | 1 = 3; with the subcategory off it stays 2. The
            // definition's own hidden bit is tested last and overrides both, giving 0.
            uint8_t output = kKnown;
            if (categoryShown == 1 && subcategoryShown == 1) output |= kShown;
            if (definition->mSecondFlags & kDefinitionHidden) output = kHidden;
            outputs[j] = output;
        }
    }
    // Runs after the reset and under the same store lock, so the chart categories stay registered
    // beside those of the maps.
    _EnableChartCategories(store);
}
