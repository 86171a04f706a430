// The map scan and the layer scan on writer-made maps in the test devices: which files open,
// the dated-map rule, the order, the notices, and the layers registered with the Plotter.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/text/Char16.h"
#include "base/time/DateTime.h"
#include "kernel/memory/CountedHandle.h"
#include "map/catalogue/MapDatabase.h"
#include "map/catalogue/MapExclusiveSection.h"
#include "map/catalogue/TakeNumberField.h"
#include "map/file/MapLibraryLookup.h"
#include "map/plot/PlotterLayerLinks.h"
#include "support/KernelHarness.h"
#include "support/MapFileWriter.h"
#include "support/MemorySettings.h"
#include "support/map/MapFileRig.h"

namespace {

constexpr int32_t kDemoModeRecord = 85;

// Keeps the low byte of each character code, which is enough for the plain names and notices used
// here.
std::string _Text(const tString& text) {
    std::string s;
    for (int32_t i = 0; i < text.Length(); ++i) s += static_cast<char>(tChar16::Code(text.At(i)));
    return s;
}

// Set by the live tScanRig and read by the lookup function, which has no other way to reach a
// rig's catalogue.
tMapDatabase* gScanned = nullptr;
tRefPtr<tQV7Library> _ScannedMapAt(int16_t mapIndex) {
    return gScanned ? gScanned->MapAt(mapIndex) : tRefPtr<tQV7Library>();
}

// Keeps the keys in the order of the calls, since the tests check the order of registration and
// not just the set. The mailbox addresses are dropped.
class tRecordingPlotter : public tPlotterLayerLinks {
public:
    void AddLayer(int16_t key, const tMailboxAddress&) override { added.push_back(key); }
    void RemoveLayer(int16_t key, const tMailboxAddress&) override { removed.push_back(key); }
    std::vector<int16_t> added;
    std::vector<int16_t> removed;
};

using tLayers = std::vector<std::pair<uint16_t, uint8_t>>;

// A map whose regions all carry the same layers, each a pair of layer number and pass count. The
// sample's notices are removed, so only tests that add their own see any.
tMapFileSpec _Spec(const std::string& name, const tLayers& layers = {{10, 1}},
                   uint32_t priority = 1000) {
    tMapFileSpec spec = SampleMapSpec(6);
    spec.name = name;
    spec.priority = priority;
    spec.notices.clear();
    for (tMapIndexEntrySpec& region : spec.regions) region.layerTables[0].rows = layers;
    return spec;
}

// A dated map needs both parts: the flag on a region, and the text with sequence, month, day and
// year, as in "1003~7~15~2004".
tMapFileSpec _Dated(const std::string& name, const std::string& text) {
    tMapFileSpec spec = _Spec(name);
    spec.regions[0].flags |= tMapIndexEntry::kDated;
    spec.thirdText = text;
    return spec;
}

// Bytes of exactly that size whose header sizes add up (the index area takes the rest).
std::vector<uint8_t> _OfSize(tMapFileSpec spec, size_t size) {
    // The size asked for must not be below this one: the difference is unsigned and would wrap
    // round to a huge resize.
    const size_t natural = WriteMapFile(spec).size();
    spec.indexArea.resize(spec.indexArea.size() + (size - natural), 0);
    return WriteMapFile(spec);
}

// A scan set-up: the test devices, settings in memory, a recording Plotter and a catalogue
// of its own whose maps the library lookup serves.
class tScanRig {
public:
    // Which notices have been shown is static state that outlives a catalogue, so it is forgotten
    // here; otherwise an earlier test would keep this one's notices from showing.
    tScanRig() {
        gScanned = &database;
        SetMapLibraryLookup(&_ScannedMapAt);
        RegisterPlotterLayerLinks(&plotter);
        tMapDatabase::ForgetNoticesShownForTests();
    }
    // The plotter and the catalogue are members about to be destroyed, so each pointer to them
    // kept elsewhere is withdrawn here. The maps are released while the test files still exist.
    ~tScanRig() {
        RegisterPlotterLayerLinks(nullptr);
        {
            tMapExclusiveSection section(database.ViewMutexes());
            database.ReplaceMaps(0, tRefArray<tRefPtr<tQV7Library>>());
        }
        gScanned = nullptr;
        SetMapLibraryLookup(nullptr);
    }
    void SetDemoMode(bool on) { settings.Record(kDemoModeRecord) = {static_cast<uint8_t>(on)}; }
    // The order matters: ScanMaps may give an index to another map, so definitions cached under
    // the old indexes are dropped before anything reads the new set, and the layers are then
    // gathered from the new maps.
    void Scan() {
        tMapExclusiveSection section(database.ViewMutexes());
        database.ScanMaps();
        tQV7Library::ForgetCachedDefinitions();
        database.ScanLayers();
    }
    // Walks up from index 0 to the first empty one. On the way it checks that a map's own index
    // agrees with its place, which must hold again after maps have been replaced or reordered.
    std::vector<std::string> Names() {
        std::vector<std::string> names;
        for (int16_t m = 0;; ++m) {
            tRefPtr<tQV7Library> map = database.MapAt(m);
            if (!map) return names;
            EXPECT_EQ(map->MapIndex(), m);
            names.push_back(_Text(map->FileName()));
        }
    }

    tMapFileRig files;
    testsupport::tConnectedMemorySettings settings;
    tRecordingPlotter plotter;
    tMapDatabase database;
};

}  // namespace

// Each call takes the leading number off the text, which is changed in place: 1003, 7, 15, then
// 2004. The text is then empty, and one more call gives 0 instead of failing.
TEST(TakeNumberField, ReadsTheFieldsOneByOne) {
    tString text("1003~7~15~2004");
    EXPECT_EQ(TakeNumberField(&text), 1003);
    EXPECT_EQ(TakeNumberField(&text), 7);
    EXPECT_EQ(TakeNumberField(&text), 15);
    EXPECT_EQ(TakeNumberField(&text), 2004);
    EXPECT_EQ(text.Length(), 0);
    EXPECT_EQ(TakeNumberField(&text), 0);
}

// The demo background is told from others by its exact size: with demo mode off, 765630 bytes stay
// closed and 765631 open. Backgrounds open from the ROM and the flash but not from a card or
// folder. A file whose sizes don't add up is refused on a card only.
TEST(MapScan, WhichFilesOpenByKindSizeDeviceAndDemoMode) {
    struct tCase {
        const char* what;
        int16_t slot;
        const char* name;
        size_t size;  // 0: the natural size
        bool demo;
        bool sizesMismatch;
        bool opened;
    };
    const tCase cases[] = {
        {"demo background, demo off", tMapFileRig::kBuiltInSlot, "bg.bt5", 765630, false, false,
         false},
        {"demo background, demo on", tMapFileRig::kBuiltInSlot, "bg.bt5", 765630, true, false,
         true},
        {"other background, ROM", tMapFileRig::kBuiltInSlot, "bg.bt5", 765631, false, false, true},
        {"other background, flash", tMapFileRig::kFlashSlot, "bg.bt5", 765631, false, false, true},
        {"background on a card", tMapFileRig::kCardSlot, "bg.bt5", 765631, true, false, false},
        {"background in a folder", tMapFileRig::kHostFolderSlot, "bg.bt5", 0, true, false, false},
        {"map on a card", tMapFileRig::kCardSlot, "m.qv7", 0, false, false, true},
        {"tcm on a card", tMapFileRig::kCardSlot, "m.tcm", 0, false, false, true},
        {"size mismatch on a card", tMapFileRig::kCardSlot, "m.qv7", 0, false, true, false},
        {"size mismatch in a folder", tMapFileRig::kHostFolderSlot, "m.qv7", 0, false, true, true},
        {"size mismatch on the ROM", tMapFileRig::kBuiltInSlot, "m.qv7", 0, false, true, true},
        {"size mismatch in flash", tMapFileRig::kFlashSlot, "m.qv7", 0, false, true, true},
        {"not a map", tMapFileRig::kCardSlot, "m.txt", 0, false, false, false},
    };
    for (const tCase& c : cases) {
        RunInTask([&] {
            // A new rig for each case, so the number of names is either 0 or 1 and speaks for this
            // file alone.
            tScanRig rig;
            rig.SetDemoMode(c.demo);
            std::vector<uint8_t> bytes =
                c.size ? _OfSize(_Spec("Map"), c.size) : WriteMapFile(_Spec("Map"));
            // One byte more than the header sizes add up to.
            if (c.sizesMismatch) bytes.push_back(0);
            rig.files.AddFile(c.slot, c.name, bytes);
            rig.Scan();
            EXPECT_EQ(rig.Names().size(), c.opened ? 1u : 0u) << c.what;
        });
    }
}

// The sequences arrive as 1001, 1003, 1002, so the newest has to push out an earlier map and also
// hold its place against a later one. Of the dated maps only new.qv7 stays; the undated map isn't
// replaced, but it loses its text records.
TEST(MapScan, TheNewestDatedMapReplacesTheOlderAndStripsTheUndatedTextRecords) {
    RunInTask([] {
        tScanRig rig;
        rig.files.AddFile(tMapFileRig::kCardSlot, "plain.qv7", WriteMapFile(_Spec("Plain")));
        rig.files.AddFile(tMapFileRig::kCardSlot, "old.qv7",
                          WriteMapFile(_Dated("Old", "1001~1~1~2003")));
        rig.files.AddFile(tMapFileRig::kCardSlot, "new.qv7",
                          WriteMapFile(_Dated("New", "1003~7~15~2004")));
        rig.files.AddFile(tMapFileRig::kCardSlot, "older.qv7",
                          WriteMapFile(_Dated("Older", "1002~1~1~2003")));
        rig.Scan();
        EXPECT_EQ(rig.Names(), (std::vector<std::string>{"plain.qv7", "new.qv7"}));
        EXPECT_EQ(rig.database.HighestDatedSequence(), 1003);
        tDateTime date;
        // The fields after the sequence are month, day and year, so 7~15~2004 is 15 July.
        date.mYear = 2004;
        date.mMonth = 7;
        date.mDay = 15;
        EXPECT_EQ(rig.database.NewestDatedMapDate(), date.ToSeconds());
        // Index 0 is the undated map and index 1 the dated one, as the names above show. Count and
        // offset are both cleared, so nothing can still read the records by their old place.
        EXPECT_EQ(rig.database.MapAt(0)->TextRecordCount(), 0);
        EXPECT_EQ(rig.database.MapAt(0)->TextRecordOffsets(), 0);
        EXPECT_GT(rig.database.MapAt(1)->TextRecordCount(), 0);
        // The scan leaves the dated text empty in the open map's header, so the date has to be
        // asked of the catalogue.
        EXPECT_EQ(rig.database.MapAt(1)->MapHeader().mThirdText.Length(), 0);
    });
}

// Month 13, day 40 and year 1999 are out of range and give a date of 0. The second map has a valid
// date but the same sequence 5: it neither pushes the first out nor replaces its date, which would
// make the result non-zero.
TEST(MapScan, DatedTextOutOfRangeGivesTheFirstDayOf2000AndEqualSequencesStay) {
    RunInTask([] {
        tScanRig rig;
        rig.files.AddFile(tMapFileRig::kCardSlot, "a.qv7", WriteMapFile(_Dated("A", "5~13~40~1999")));
        rig.files.AddFile(tMapFileRig::kCardSlot, "b.qv7", WriteMapFile(_Dated("B", "5~1~2~2001")));
        rig.Scan();
        EXPECT_EQ(rig.Names().size(), 2u);
        EXPECT_EQ(rig.database.NewestDatedMapDate(), 0);
        // Below 1002 the undated maps keep their text records: there are none here to check,
        // but the dated ones keep theirs too.
        EXPECT_GT(rig.database.MapAt(0)->TextRecordCount(), 0);
    });
}

// The files are added as low, high, mid, and by name they would be high, low, mid, so only sorting
// by priority gives the expected order.
TEST(MapScan, MapsAreOrderedByPriorityHighestFirst) {
    RunInTask([] {
        tScanRig rig;
        rig.files.AddFile(tMapFileRig::kCardSlot, "low.qv7", WriteMapFile(_Spec("L", {}, 50)));
        rig.files.AddFile(tMapFileRig::kCardSlot, "high.qv7", WriteMapFile(_Spec("H", {}, 3000)));
        rig.files.AddFile(tMapFileRig::kCardSlot, "mid.qv7", WriteMapFile(_Spec("M", {}, 1000)));
        rig.Scan();
        EXPECT_EQ(rig.Names(), (std::vector<std::string>{"high.qv7", "mid.qv7", "low.qv7"}));
    });
}

// Software Info's map lines: the open maps on a card or in a folder, not those of the built-in
// ROM or the internal flash; the points-of-interest line counts those with a point index.
TEST(MapScan, CardMapsAreCountedByDeviceAndPointIndex) {
    RunInTask([] {
        tScanRig rig;
        // Starts at -1 so that the 0 for an empty catalogue has to be written by the call.
        int32_t count = -1;
        EXPECT_EQ(rig.database.CountCardMaps(false, &count), 0);
        EXPECT_EQ(count, 0);
        tMapFileSpec noPoints = _Spec("N");
        // Leaves this map without a point index, which takes it out of the second count.
        noPoints.firstIndexForm = 1;
        rig.files.AddFile(tMapFileRig::kBuiltInSlot, "rom.qv7", WriteMapFile(_Spec("R")));
        rig.files.AddFile(tMapFileRig::kFlashSlot, "flash.qv7", WriteMapFile(_Spec("F")));
        rig.files.AddFile(tMapFileRig::kCardSlot, "card.qv7", WriteMapFile(_Spec("C")));
        rig.files.AddFile(tMapFileRig::kCardSlot, "plain.qv7", WriteMapFile(noPoints));
        rig.files.AddFile(tMapFileRig::kHostFolderSlot, "folder.qv7", WriteMapFile(_Spec("H")));
        rig.Scan();
        ASSERT_EQ(rig.Names().size(), 5u);
        EXPECT_EQ(rig.database.CountCardMaps(false, &count), 0);
        // The two card maps and the folder map; the ROM and flash maps are open but not counted.
        EXPECT_EQ(count, 3);
        EXPECT_EQ(rig.database.CountCardMaps(true, &count), 0);
        // plain.qv7 drops out here, which leaves card.qv7 and folder.qv7.
        EXPECT_EQ(count, 2);
    });
}

TEST(MapScan, NoticesAreJoinedByCodeShownOnceAndNeverAtARescan) {
    RunInTask([] {
        tScanRig rig;
        tMapFileSpec first = _Spec("First");
        // The codes are out of order within this map and spread over two maps, and "A" occurs
        // under two codes. A merge by text would lose one of them.
        first.notices = {{2, "B"}, {5, "A"}};
        tMapFileSpec second = _Spec("Second");
        second.notices = {{1, "A"}};
        rig.files.AddFile(tMapFileRig::kCardSlot, "first.qv7", WriteMapFile(first));
        rig.files.AddFile(tMapFileRig::kCardSlot, "second.qv7", WriteMapFile(second));
        rig.Scan();
        EXPECT_TRUE(tMapDatabase::NoticesShown());
        // Highest code first: 5 is "A", 2 is "B", 1 is "A".
        EXPECT_EQ(_Text(tMapDatabase::ShownNotices()), "A\nB\nA");
        // Without this the next scan would leave the shown text alone, and the new notice with
        // code 9 would not come out on top.
        tMapDatabase::ForgetNoticesShownForTests();
        tMapFileSpec third = _Spec("Third");
        third.notices = {{9, "C"}};
        rig.files.AddFile(tMapFileRig::kCardSlot, "third.qv7", WriteMapFile(third));
        rig.Scan();
        EXPECT_EQ(_Text(tMapDatabase::ShownNotices()), "C\nA\nB\nA");
        // Once shown, a rescan leaves them.
        rig.files.AddFile(tMapFileRig::kCardSlot, "fourth.qv7", WriteMapFile(first));
        rig.Scan();
        EXPECT_EQ(_Text(tMapDatabase::ShownNotices()), "C\nA\nB\nA");
    });
}

// Layer 500 occurs in both maps with 2 and 3 passes and is kept once with the larger count, 3, not
// the sum. The map layers are sorted by number, 7, 20, 500, whatever their order in the files.
TEST(LayerScan, PassCountsMergeAndTheFixedLayersRegisterFirst) {
    RunInTask([] {
        tScanRig rig;
        rig.files.AddFile(tMapFileRig::kCardSlot, "a.qv7",
                          WriteMapFile(_Spec("A", {{500, 2}, {20, 1}})));
        rig.files.AddFile(tMapFileRig::kCardSlot, "b.qv7",
                          WriteMapFile(_Spec("B", {{500, 3}, {7, 1}})));
        rig.Scan();
        ASSERT_EQ(rig.database.LayerCount(), 3);
        EXPECT_EQ(rig.database.LayerAt(0).mLayer, 7);
        EXPECT_EQ(rig.database.LayerAt(1).mLayer, 20);
        EXPECT_EQ(rig.database.LayerAt(2).mLayer, 500);
        EXPECT_EQ(rig.database.LayerAt(2).mPassCount, 3);
        // The ten keys from 0 to 902 are the fixed layers, registered ahead of those from the
        // maps.
        EXPECT_EQ(rig.plotter.added, (std::vector<int16_t>{0, 279, 399, 1400, 400, 278, 398, 900,
                                                           901, 902, 7, 20, 500}));
        rig.plotter.added.clear();
        rig.Scan();
        // Only the map layers are withdrawn at a rescan; the fixed ones stay registered.
        EXPECT_EQ(rig.plotter.removed, (std::vector<int16_t>{7, 20, 500}));
    });
}

TEST(LayerScan, SixtyOneMapLayersRegisterTheFirstSixty) {
    RunInTask([] {
        tScanRig rig;
        tLayers layers;
        // Layers 3, 6, 9 and so on up to 183, one more than the catalogue takes.
        for (uint16_t n = 1; n <= 61; ++n) layers.push_back({static_cast<uint16_t>(n * 3), 1});
        rig.files.AddFile(tMapFileRig::kCardSlot, "many.qv7", WriteMapFile(_Spec("Many", layers)));
        rig.Scan();
        EXPECT_EQ(rig.database.LayerCount(), 60);
        // Ten fixed layers and sixty from the map. The last key is 60 * 3 = 180, so it is 183, the
        // highest, that is left out.
        EXPECT_EQ(rig.plotter.added.size(), 70u);
        EXPECT_EQ(rig.plotter.added.back(), 180);
    });
}

// 32768 and 40000 don't fit the Plotter's signed 16-bit key and would turn negative. Of the other
// numbers only 1001 is kept, so it is particular values that are barred, not the whole range from
// 1000 up.
TEST(LayerScan, LayersThatWouldBreakThePlotterKeysAreLeftOut) {
    RunInTask([] {
        tScanRig rig;
        rig.files.AddFile(tMapFileRig::kCardSlot, "keys.qv7",
                          WriteMapFile(_Spec("Keys", {{1000, 1},
                                                      {1100, 1},
                                                      {1200, 1},
                                                      {1300, 1},
                                                      {1500, 1},
                                                      {2100, 1},
                                                      {40000, 1},
                                                      {32768, 1},
                                                      {1001, 1}})));
        rig.Scan();
        ASSERT_EQ(rig.database.LayerCount(), 1);
        EXPECT_EQ(rig.database.LayerAt(0).mLayer, 1001);
        EXPECT_EQ(rig.plotter.added.back(), 1001);
        // The ten fixed layers and the one that was kept.
        EXPECT_EQ(rig.plotter.added.size(), 11u);
    });
}

TEST(MapScan, ABuiltInMapWithFewDefinitionsBesideANewDatedMapLosesOnlyItsOwn) {
    RunInTask([] {
        tScanRig rig;
        tMapFileSpec builtIn = _Spec("Built in");
        // The sample brings definitions 0 to 3, so counting from 4 makes the number in each name
        // equal to its index.
        for (int i = 4; i < 20; ++i)
            builtIn.definitions.push_back(
                DefinitionResource(NamedDefinition(4, "Def" + std::to_string(i)), 6));
        rig.files.AddFile(tMapFileRig::kBuiltInSlot, "rom.qv7", WriteMapFile(builtIn));
        rig.files.AddFile(tMapFileRig::kCardSlot, "dated.qv7",
                          WriteMapFile(_Dated("Dated", "1002~1~1~2005")));
        rig.Scan();
        tRefPtr<tQV7Library> rom;
        // Both maps have the same priority, so the test looks for the built-in one instead of
        // relying on its index.
        for (int16_t m = 0; m < 2; ++m)
            if (rig.database.MapAt(m) && rig.database.MapAt(m)->IsBuiltIn())
                rom = rig.database.MapAt(m);
        ASSERT_TRUE(rom);
        // Dropping definitions doesn't shorten the table: the count stays 20 and the others keep
        // their indexes.
        EXPECT_EQ(rom->DefinitionCount(), 20);
        for (int16_t i = 0; i < 20; ++i) {
            // Only 16 and 19 give an empty reference, so callers must be ready for one even at an
            // index below the count.
            const bool dropped = i == 16 || i == 19;
            EXPECT_EQ(rom->GetFeatureDefinition(i).Get() == nullptr, dropped) << i;
        }
    });
}

// Map index 0 means another map after the second scan, because priority 3000 comes before 2000. A
// definition cached under map 0, definition 0 must not survive that.
TEST(MapScan, AfterARescanThatReordersMapIndexZeroGivesTheNewMapsDefinition) {
    RunInTask([] {
        tScanRig rig;
        tMapFileSpec first = _Spec("First", {{10, 1}}, 2000);
        first.definitions[0] = DefinitionResource(NamedDefinition(4, "FirstDef"), 6);
        rig.files.AddFile(tMapFileRig::kCardSlot, "first.qv7", WriteMapFile(first));
        rig.Scan();
        ASSERT_TRUE(rig.database.MapAt(0));
        // This read matters beyond its check: it fetches the definition once before the rescan, so
        // a stale copy could show up afterwards.
        EXPECT_EQ(_Text(rig.database.MapAt(0)->GetFeatureDefinition(0)->mName),
                  "FirstDef");
        tMapFileSpec second = _Spec("Second", {{10, 1}}, 3000);
        second.definitions[0] = DefinitionResource(NamedDefinition(4, "SecondDef"), 6);
        rig.files.AddFile(tMapFileRig::kCardSlot, "second.qv7", WriteMapFile(second));
        rig.Scan();
        ASSERT_TRUE(rig.database.MapAt(0));
        EXPECT_EQ(_Text(rig.database.MapAt(0)->GetFeatureDefinition(0)->mName),
                  "SecondDef");
    });
}
