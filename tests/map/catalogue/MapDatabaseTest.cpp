/*
 * Checks the answers of the map catalogue: region and item queries, the library lookup, detail
 * scaling, change notices and marked items. Where a test needs a map, the file rig opens a sample
 * file and tCatalogueMaps puts it into the catalogue for the length of a scope, taking the
 * exclusive section around each replacement. Item tests build their objects in memory and pass
 * them as counted handles. Failing calls are checked for their result code and in places for their
 * outputs too, which are given a wrong value beforehand so that a call that writes nothing is
 * noticed.
 */
#include <gtest/gtest.h>

#include "kernel/memory/HandlePool.h"
#include "kernel/messages/Mailbox.h"
#include "map/catalogue/MapChangeNotice.h"
#include "map/catalogue/MapDatabase.h"
#include "map/catalogue/MapExclusiveSection.h"
#include "map/file/MapLibraryLookup.h"
#include "map/search/MapDetailItem.h"
#include "support/KernelHarness.h"
#include "support/MapFileWriter.h"
#include "support/map/MapFileRig.h"

namespace {

// The item queries take handles and not references, so a test object has to enter the handle pool
// first.
tCountedHandle _Handle(const tRefPtr<tObject>& object) {
    tCountedHandle handle;
    HandlePool().CreateHandle(object, &handle);
    return handle;
}

// Puts the rig's maps into a catalogue the way a rebuild does, and empties it again at the end.
class tCatalogueMaps {
public:
    // The array is filled before the section is entered, so the view mutexes and the list lock are
    // held only for the swap. The count passed must match the array's size.
    tCatalogueMaps(tMapDatabase& database, const std::vector<tRefPtr<tQV7Library>>& maps)
        : mDatabase(database) {
        auto array = tRefArray<tRefPtr<tQV7Library>>::Make(static_cast<int32_t>(maps.size()));
        for (size_t i = 0; i < maps.size(); ++i) array[static_cast<int32_t>(i)] = maps[i];
        tMapExclusiveSection section(mDatabase.ViewMutexes());
        mDatabase.ReplaceMaps(static_cast<int16_t>(maps.size()), array);
    }
    // Needed above all for the shared catalogue of MapDatabase(), which outlives the test and
    // would otherwise keep serving this test's maps to the next one.
    ~tCatalogueMaps() {
        tMapExclusiveSection section(mDatabase.ViewMutexes());
        mDatabase.ReplaceMaps(0, tRefArray<tRefPtr<tQV7Library>>());
    }

private:
    // Held by reference, so the catalogue must be declared before this object and outlive it.
    tMapDatabase& mDatabase;
};

}  // namespace

TEST(MapDatabase, RegionCountOfABadMapIndexIsZeroWithResultOne) {
    tMapDatabase database;
    int32_t count = 7;
    // Index 0 is bad as well, because the catalogue is empty: valid indexes run from 0 to the map
    // count minus one.
    for (int16_t index : {int16_t{-1}, int16_t{0}, int16_t{5}, int16_t{-32768}}) {
        // Set back on each pass, otherwise the 0 written for the previous index would satisfy the
        // check.
        count = 7;
        EXPECT_EQ(database.GetRegionCount(index, &count), 1) << index;
        EXPECT_EQ(count, 0) << index;
    }
}

TEST(MapDatabase, RegionQueriesReadTheOpenMapsEntries) {
    tMapFileRig rig;
    tRefPtr<tQV7Library> map = rig.Open(WriteMapFile(SampleMapSpec(6)));
    ASSERT_TRUE(map->IsUsable());
    tMapDatabase database;
    tCatalogueMaps maps(database, {map});

    int16_t mapCount = 0;
    EXPECT_EQ(database.GetMapCount(&mapCount), 0);
    EXPECT_EQ(mapCount, 1);
    int32_t count = 0;
    EXPECT_EQ(database.GetRegionCount(0, &count), 0);
    EXPECT_EQ(count, map->MapIndexCount());

    uint8_t flags = 0, level = 0;
    bool overlay = true;
    tMercatorPoint first, second;
    int16_t resolution = 0;
    // Result 1 stands for a bad map index and 2 for a bad entry. Entry count is the first one past
    // the end, so it pins the upper bound exactly.
    struct tCase {
        int16_t map;
        int32_t entry;
        int32_t result;
    };
    for (const tCase& c :
         {tCase{0, 0, 0}, tCase{1, 0, 1}, tCase{-1, 0, 1}, tCase{0, -1, 2}, tCase{0, count, 2}}) {
        EXPECT_EQ(database.GetRegionInfo(c.map, c.entry, &flags, &level, &overlay, &first, &second,
                                         &resolution),
                  c.result)
            << c.map << " " << c.entry;
    }
    // The loop ended on a failing case, so the outputs are read afresh for entry 0 before they are
    // compared.
    database.GetRegionInfo(0, 0, &flags, &level, &overlay, &first, &second, &resolution);
    const tMapIndexEntry& entry = map->MapIndexEntries()[0];
    EXPECT_EQ(flags, entry.mFlags);
    EXPECT_EQ(level, entry.mLevel);
    EXPECT_EQ(second, entry.mSecondCorner);
    EXPECT_EQ(resolution, static_cast<int16_t>(entry.mResolution));
}

TEST(MapDatabase, TheCatalogueServesTheMapLibraryLookup) {
    tMapFileRig rig;
    tRefPtr<tQV7Library> map = rig.Open(WriteMapFile(SampleMapSpec(6)));
    SetMapLibraryLookup(&CatalogueMapAt);
    {
        // CatalogueMapAt has no parameter for a catalogue and reads the shared one, so a local
        // tMapDatabase wouldn't do here. After the block the test still holds the map, yet index 0
        // is empty: the catalogue's contents decide, not the map's lifetime.
        tCatalogueMaps maps(MapDatabase(), {map});
        EXPECT_EQ(MapLibraryAt(0).Get(), map.Get());
        EXPECT_FALSE(MapLibraryAt(1));
    }
    EXPECT_FALSE(MapLibraryAt(0));
}

// Level 1 doubles the scale and level 3 halves it; levels 0, 2 and -1 leave it alone. keep blocks
// the halving only: at level 3, 100 becomes 50 without it and stays 100 with it, while at level 1
// it is 200 either way.
TEST(MapDatabase, ScaleForDetailFollowsTheViewsDetailLevel) {
    tMapDatabase database;
    struct tCase {
        int32_t level;
        uint8_t keep;
        float expected;
    };
    for (const tCase& c :
         {tCase{0, 0, 100.0f}, tCase{1, 0, 200.0f}, tCase{1, 1, 200.0f}, tCase{2, 0, 100.0f},
          tCase{3, 0, 50.0f}, tCase{3, 1, 100.0f}, tCase{-1, 0, 100.0f}}) {
        tMapDataChoice choice;
        choice.earthMapDetail = c.level;
        database.SetDataChoice(2, choice);
        // Exact comparison is sound here, since 50, 100 and 200 are represented exactly as floats.
        EXPECT_EQ(database.ScaleForDetail(100.0f, 0, 2, c.keep), c.expected)
            << "level " << c.level << " keep " << int(c.keep);
    }
    EXPECT_EQ(database.ScaleForDetail(100.0f, 0, 0, 0), 100.0f);  // view 0 keeps level 2
}

TEST(MapDatabase, ASixthSubscriberIsDropped) {
    tMapDatabase database;
    // Keys 0 to 5 make six subscriptions for five places.
    for (uint16_t key = 0; key < 6; ++key)
        database.Subscribe(key, tMailboxAddress{static_cast<int16_t>(key), 1});
    EXPECT_EQ(database.SubscriberCount(), 5);
}

TEST(MapDatabase, TheChangeNoticeCarriesOneGenerationInBothPhases) {
    tKernelHarness h;
    tMapDatabase database;
    // The generation is static and goes on counting across catalogues, so the test works with the
    // difference from this starting value.
    const int32_t generation = tMapDatabase::MapChangeGeneration();
    h.Start(100, "Subscriber", [&] {
        tMailbox mailbox;
        database.Subscribe(42, mailbox.Address());
        database.NotifyMapChange(tMapChangeNotice::kAboutToChange);
        database.NotifyMapChange(tMapChangeNotice::kChanged);
        tRefPtr<tMessage> message;
        // Messages of another type are passed over; the loop ends at the first Get that fails or
        // brings no message.
        while (mailbox.Get(&message) == 0 && message) {
            const auto* notice = dynamic_cast<const tMapChangeNotice*>(message.Get());
            if (!notice) continue;
            h.Note(std::to_string(notice->mKey) + ":" +
                   std::to_string(notice->mGeneration - generation) + ":" +
                   std::to_string(notice->mPhase));
        }
    });
    // Each note is key, generation offset and phase. Both notices carry offset 0, so a subscriber
    // can pair them, and the counter has moved on by just one when the pair is complete.
    EXPECT_EQ(h.Trace(), "42:0:1 42:0:0");
    EXPECT_EQ(tMapDatabase::MapChangeGeneration(), generation + 1);
}

TEST(MapDatabase, ItemQueriesAnswerByTheItemsKind) {
    tMapDatabase database;
    // The fields get values that differ from each other, so two of them swapped on the way into
    // tMapObjectInfo would show.
    auto point = MakeRef<tMapDetailItem>(tMapItem::kPoint);
    point->mName = tString("Summit");
    point->mPosition = tMercatorPoint(1234, -5678);
    point->mSymbolSet = 7;
    point->mSymbol = 21;
    point->mNameParts[0] = tString("Town");
    point->mNameParts[2] = tString("WA");
    point->mDefinitionName1 = tString("Cities");
    point->mDefinitionName2 = tString("Small");
    point->mSecondIsLabel = 1;
    point->mSecondText = tString("Second");
    point->mRecordTexts[1] = tString("1 Main St");
    point->mPointValue = 350.0f;
    point->mValue = 99;
    auto line = MakeRef<tMapItem>(tMapItem::kLine);
    line->mName = tString("Route 9");
    line->mDefinitionName2 = tString("Highway");
    line->mValue = 5;
    const tCountedHandle pointHandle = _Handle(point), lineHandle = _Handle(line);

    int32_t kind = -1;
    EXPECT_EQ(database.GetItemKind(pointHandle, &kind), 0);
    EXPECT_EQ(kind, 1);
    // An empty handle gives result 1 and also overwrites the kind, which still held 1 from the
    // call before.
    EXPECT_EQ(database.GetItemKind(tCountedHandle(), &kind), 1);
    EXPECT_EQ(kind, 0);

    tMapObjectInfo info;
    ASSERT_EQ(database.GetItemDetails(pointHandle, &info), 0);
    EXPECT_TRUE(info.name == tString("Summit"));
    EXPECT_EQ(info.northing, 1234);
    EXPECT_EQ(info.easting, -5678);
    EXPECT_EQ(info.kindCode, 7);
    EXPECT_EQ(info.definitionIndex, 21);
    EXPECT_TRUE(info.city == tString("Town"));
    EXPECT_TRUE(info.state == tString("WA"));
    EXPECT_TRUE(info.category == tString("Cities"));
    EXPECT_TRUE(info.subcategory == tString("Small"));
    EXPECT_EQ(info.flags, 1);
    EXPECT_TRUE(info.secondLabel == tString("Second"));
    EXPECT_TRUE(info.street == tString("1 Main St"));
    EXPECT_EQ(info.elevation, 350.0f);
    EXPECT_EQ(info.value, 99);

    tMapObjectInfo lineInfo;
    // A stale value on purpose: a line has no position to report, and the 0 expected below proves
    // that the query clears the field.
    lineInfo.northing = 5;
    ASSERT_EQ(database.GetItemDetails(lineHandle, &lineInfo), 0);
    EXPECT_TRUE(lineInfo.name == tString("Route 9"));
    EXPECT_EQ(lineInfo.northing, 0);
    EXPECT_TRUE(lineInfo.subcategory == tString("Highway"));
    EXPECT_EQ(lineInfo.elevation, tMapObjectInfo::kNoElevation);
    EXPECT_EQ(lineInfo.value, 5);
    EXPECT_EQ(database.GetItemDetails(tCountedHandle(), &lineInfo), 1);

    tString text;
    EXPECT_EQ(database.GetItemText1(lineHandle, &text), 0);
    EXPECT_TRUE(text == tString("Route 9"));
    // Result 2 means that the item exists but its kind has no such text: the second text for this
    // line, the first text for a point.
    EXPECT_EQ(database.GetItemText2(lineHandle, &text), 2);
    EXPECT_EQ(database.GetItemText1(pointHandle, &text), 2);
    EXPECT_EQ(database.GetItemText1(tCountedHandle(), &text), 1);
    // A live object that is no map item is answered like an empty handle, with 1 and not 2.
    EXPECT_EQ(database.GetItemText1(_Handle(MakeRef<tObject>()), &text), 1);
}

TEST(MapDatabase, MarkedItemsAreReplacedAsAWhole) {
    tMapDatabase database;
    auto items = tRefArray<tCountedHandle>::Make(2);
    // Only the first of the two handles is filled. The count reported later is the one passed in,
    // not the number of filled entries.
    items[0] = _Handle(MakeRef<tMapItem>(tMapItem::kPoint));
    database.SetMarkedItems(2, items);
    tRefArray<tCountedHandle> marked;
    EXPECT_EQ(database.MarkedItems(&marked), 2);
    // Same pointer: the catalogue hands back the very array it was given, so later changes to its
    // elements are seen by both sides.
    EXPECT_EQ(marked.Get(), items.Get());
    database.SetMarkedItems(0, tRefArray<tCountedHandle>());
    EXPECT_EQ(database.MarkedItems(&marked), 0);
    EXPECT_FALSE(marked);
}
