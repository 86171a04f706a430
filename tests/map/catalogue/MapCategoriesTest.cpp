// The category scan against the real category store: the default-hidden lists and their
// prefix rules, the demo categories of the built-in maps, "Aviation" by interface variant,
// nested grids, the hidden bit of a definition, and the chart categories.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "base/settings/SettingsStore.h"
#include "base/streams/ByteStream.h"
#include "kernel/memory/CountedHandle.h"
#include "map/catalogue/MapDatabase.h"
#include "map/catalogue/MapExclusiveSection.h"
#include "map/file/MapLibraryLookup.h"
#include "storage/store/DataStorage.h"
#include "storage/store/DataStorageClient.h"
#include "storage/store/DataStore.h"
#include "storage/store/FlashLog.h"
#include "support/KernelHarness.h"
#include "support/MapFileWriter.h"
#include "support/MemorySettings.h"
#include "support/map/MapFileRig.h"
#include "windows/registry/WindowManagerClient.h"

namespace {

// SetMapLibraryLookup takes a plain function, which can carry no rig along, so the live rig
// publishes its catalogue here. It follows that two rigs must not be alive at once: the second
// would take the pointer over, and the first destructor would clear it.
tMapDatabase* gScanned = nullptr;
// Gives an empty reference while no rig is alive, so a lookup that arrives between tests finds no
// map rather than a dead catalogue.
tRefPtr<tQV7Library> _ScannedMapAt(int16_t mapIndex) {
    return gScanned ? gScanned->MapAt(mapIndex) : tRefPtr<tQV7Library>();
}

// The sample map's own four definitions come first.
constexpr int16_t kFirst = 4;

// One definition to append to the sample map. In the cases below, bit 0x02 of secondFlags hides
// the definition (output 2) and bit 0x01 gives output 0.
struct tDefinition {
    uint16_t type;
    const char* category;
    const char* subcategory;
    uint8_t secondFlags;
};

// Appends after the sample's own definitions, so entry n of the list ends up at definition index
// kFirst + n.
std::vector<uint8_t> _Map(const std::vector<tDefinition>& definitions) {
    tMapFileSpec spec = SampleMapSpec(6);
    spec.notices.clear();
    for (const tDefinition& d : definitions) {
        tDefinitionSpec definition = NamedDefinition(d.type, d.category);
        // Type 1 gets a point style here; the type 4 definitions of the Grid cases go without one.
        if (d.type == 1) definition.point = tPointStyleSpec{};
        definition.secondName = d.subcategory;
        definition.secondFlags = d.secondFlags;
        spec.definitions.push_back(DefinitionResource(definition, 6));
    }
    return WriteMapFile(spec);
}

// The record is positional: two flags, the variant, two more flags. The whole record is written
// each time, so the four flags around the variant take these fixed values.
void _SetVariant(int32_t variant) {
    tByteStream out;
    out.WriteBool(true);
    out.WriteBool(false);
    out.WriteInt32(variant);
    out.WriteBool(false);
    out.WriteBool(false);
    tDataStorageClient().WriteSettingsRecord(kInterfaceModesRecord, 0, out);
}

class tCategoryRig {
public:
    tCategoryRig() {
        // mkdtemp rewrites the X's in place, so the path must be a writable array and not a
        // pointer to a literal. The unique directory gives each rig a store file of its own.
        char path[] = "/tmp/mapcategoriesXXXXXX";
        mDirectory = mkdtemp(path);
        TheFlashLog().SetPath((mDirectory + "/unit.dat").c_str());
        AttachStoreParts();
        TheDataStore().StartUp();
        // Demo mode comes from the records in memory.
        ConnectSettingsStore(&settings);
        gScanned = &database;
        SetMapLibraryLookup(&_ScannedMapAt);
    }
    // The members outlive this body, so the catalogue lets go of its maps while the files they
    // came from still exist. The lookup is withdrawn after that, and the directory goes last.
    ~tCategoryRig() {
        {
            tMapExclusiveSection section(database.ViewMutexes());
            database.ReplaceMaps(0, tRefArray<tRefPtr<tQV7Library>>());
        }
        gScanned = nullptr;
        SetMapLibraryLookup(nullptr);
        std::system(("rm -rf " + mDirectory).c_str());
    }
    // The record holds a single byte, 1 for on and 0 for off. Set it before Scan, which is when it
    // takes effect.
    void SetDemoMode(bool on) { settings.Record(85) = {static_cast<uint8_t>(on)}; }
    // Both scans run inside one exclusive section, maps first, because the categories are gathered
    // from the maps just found.
    void Scan() {
        tMapExclusiveSection section(database.ViewMutexes());
        database.ScanMaps();
        database.ScanCategories();
    }
    // Gives 255 for a category the store doesn't know, otherwise its shown flag. The outputs start
    // at 9, a value no test expects, so one the client left unwritten stands out, and an unwritten
    // absent counts as missing.
    uint8_t CategoryShown(const char* name, uint8_t* present = nullptr) {
        uint8_t shown = 9, second = 9, third = 9, absent = 9;
        tDataStorageClient().GetCategoryFlags(tString(name), &shown, &second, &third, &absent);
        if (present) *present = absent ? 0 : second;
        return absent ? 255 : shown;
    }
    // The same reading for a subcategory, which is found by the pair of names: the same
    // subcategory name under two categories has two sets of flags.
    uint8_t SubcategoryShown(const char* category, const char* name) {
        uint8_t shown = 9, second = 9, third = 9, absent = 9;
        tDataStorageClient().GetSubcategoryFlags(tString(category), tString(name), &shown,
                                                 &second, &third, &absent);
        return absent ? 255 : shown;
    }

    std::string mDirectory;
    tMapFileRig files;
    testsupport::tConnectedMemorySettings settings;
    tMapDatabase database;
};

}  // namespace

// Each case runs in a fresh rig, so flags stored by one can't decide the next. "Hunt" is the
// counterpart to "Hunting Areas": it only begins like the hidden name and must stay shown, output
// 3.
TEST(MapCategories, DefaultsAndFlagsGiveEachDefinitionItsOutput) {
    struct tCase {
        tDefinition definition;
        // 3 where nothing hides the definition, 2 where it is hidden, 0 where bit 0x01 is set.
        // With 0x01 the category "Parks" is still stored as shown.
        uint8_t output;
        uint8_t categoryShown;  // 255: not in the store
    };
    const tCase cases[] = {
        {{1, "Hunting Areas", "", 0}, 2, 0},
        {{1, "Hunt", "", 0}, 3, 1},
        {{1, "Topo Boundaries", "", 0}, 2, 0},
        {{1, "Rivers", "", 0x02}, 2, 0},
        {{1, "Parks", "", 0x01}, 0, 1},
        {{4, "Grid", "", 0}, 3, 255},
        {{4, "Grid", "", 0x01}, 0, 255},
        {{1, "", "", 0}, 3, 255},
    };
    for (const tCase& c : cases) {
        RunInTask([&] {
            tCategoryRig rig;
            rig.files.AddFile(tMapFileRig::kCardSlot, "m.qv7", _Map({c.definition}));
            rig.Scan();
            EXPECT_EQ(rig.database.CategoryOutput(0, kFirst + 0), c.output) << c.definition.category;
            // Only named categories of definitions other than type 4 are looked up in the store;
            // the Grid rows and the unnamed one are judged by their output alone.
            if (c.definition.category[0] && c.definition.type != 4) {
                EXPECT_EQ(rig.CategoryShown(c.definition.category), c.categoryShown)
                    << c.definition.category;
            }
        });
    }
}

TEST(MapCategories, ChartBordersAreHiddenUnderAnyCategoryUntilTheUserShowsThem) {
    RunInTask([] {
        tCategoryRig rig;
        rig.files.AddFile(tMapFileRig::kCardSlot, "m.qv7",
                          _Map({{1, "Roads", "Chart Borders", 0}, {1, "Water", "Chart Borders", 0},
                                {1, "Roads", "Main", 0}}));
        rig.Scan();
        EXPECT_EQ(rig.database.CategoryOutput(0, kFirst + 0), 2);
        EXPECT_EQ(rig.database.CategoryOutput(0, kFirst + 1), 2);
        EXPECT_EQ(rig.database.CategoryOutput(0, kFirst + 2), 3);
        EXPECT_EQ(rig.SubcategoryShown("Roads", "Chart Borders"), 0);
        // Shows the subcategory under "Roads" only. After the rescan the first definition changes
        // from 2 to 3 while "Water" stays at 2, so the choice belongs to the pair of names and a
        // scan doesn't put the default back over it.
        tDataStorageClient().SetSubcategoryFlag1(tString("Roads"), tString("Chart Borders"), 1);
        rig.Scan();
        EXPECT_EQ(rig.database.CategoryOutput(0, kFirst + 0), 3);
        EXPECT_EQ(rig.database.CategoryOutput(0, kFirst + 1), 2);
    });
}

TEST(MapCategories, DemoCategoriesOfABuiltInMapShowOnlyInDemoMode) {
    for (bool demo : {false, true}) {
        RunInTask([&] {
            tCategoryRig rig;
            rig.SetDemoMode(demo);
            rig.files.AddFile(tMapFileRig::kBuiltInSlot, "rom.qv7",
                              _Map({{1, "Airports", "", 0}}));
            rig.Scan();
            // With demo mode off the definition is hidden and its category isn't even entered in
            // the store, hence 255 and not 0.
            EXPECT_EQ(rig.database.CategoryOutput(0, kFirst + 0), demo ? 3 : 2) << demo;
            EXPECT_EQ(rig.CategoryShown("Airports"), demo ? 1 : 255) << demo;
        });
    }
}

TEST(MapCategories, AviationShowsOnlyInVariantTwoAndWhenTheUserShowsIt) {
    RunInTask([] {
        tCategoryRig rig;
        rig.files.AddFile(tMapFileRig::kCardSlot, "m.qv7", _Map({{1, "Aviation", "", 0}}));
        rig.Scan();
        EXPECT_EQ(rig.database.CategoryOutput(0, kFirst + 0), 2);
        EXPECT_EQ(rig.CategoryShown("Aviation"), 0);
        // Without variant two the user's choice doesn't last: the next scan puts the stored flag
        // back to 0.
        tDataStorageClient().SetCategoryFlag1(tString("Aviation"), 1);
        rig.Scan();
        EXPECT_EQ(rig.database.CategoryOutput(0, kFirst + 0), 2);
        EXPECT_EQ(rig.CategoryShown("Aviation"), 0);
        _SetVariant(2);
        // Has to be set once more, since the scan above reset it. The variant and the flag are
        // both needed for output 3.
        tDataStorageClient().SetCategoryFlag1(tString("Aviation"), 1);
        rig.Scan();
        EXPECT_EQ(rig.database.CategoryOutput(0, kFirst + 0), 3);
    });
}

TEST(MapCategories, ChartFilesEnableTheChartCategoriesOnce) {
    RunInTask([] {
        tCategoryRig rig;
        rig.files.AddFile(tMapFileRig::kCardSlot, "a.nv2", {1, 2, 3});
        rig.files.AddFile(tMapFileRig::kCardSlot, "b.nv2", {1, 2, 3});
        rig.Scan();
        uint8_t present = 0;
        // Called for its second flag alone. An absent category also gives present 0, so the 1
        // expected below proves that the category was stored.
        rig.CategoryShown("SeaChart", &present);
        EXPECT_EQ(present, 1);
        uint16_t subs = 0;
        tDataStorageClient().GetCategorySubCount(tString("SeaChart"), &subs);
        // Two chart files give 7 subcategories together, an odd number that two equal sets could
        // not add up to.
        EXPECT_EQ(subs, 7);
    });
}
