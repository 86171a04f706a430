// The Map Data page: the Map Choice list built from the card's chart files and their titles,
// the selection rules, and what each change stores in the map windows' records.
#include <string>
#include <vector>

#include "MapSetupFixture.h"
#include "graphics/controls/CheckBoxControl.h"
#include "graphics/controls/DropDownControl.h"
#include "pages/mapsetup/ChartTitle.h"
#include "pages/mapsetup/MapDataPage.h"
#include "storage/flash/FileStream.h"
#include "support/charts/ChartTitleWriter.h"
#include "support/map/MapFileRig.h"

namespace {

using namespace mapsetuptest;

// Tests the map data page against chart files built in memory and placed on a fake card. A test
// first adds files and stores choice records, then opens the page, changes a control through the
// page's change handler and reads the records of both map windows back. Files added after the page
// is open show up once the storage event is delivered. Some tests skip the page and call the title
// reader and the file name check directly.
std::vector<uint8_t> PlainChart(const std::string& title, uint16_t header = 58) {
    return PlainChartWithTitle(title, header);
}
// listAt is the offset at which the title list begins. The default gives a readable title; tests
// move it to put the list past the end of the file or into zeros.
std::vector<uint8_t> CellIndexedChart(const std::string& title, uint16_t listAt = 93) {
    return CellIndexedChartWithTitle(title, listAt);
}

class MapDataPageTest : public tMapSetupTest {
protected:
    void OpenPage() { Open(&tMapDataPage::Make, tMapDataPage::kKey); }
    tMapDataPage& Page() { return static_cast<tMapDataPage&>(*mPage); }
    tDropDownControl* Choice() {
        return dynamic_cast<tDropDownControl*>(mPage->ControlAt(tMapDataPage::kMapChoice));
    }
    std::vector<std::string> Entries() {
        std::vector<std::string> entries;
        for (const tListEntry& entry : Choice()->mPopup.mEntries) entries.push_back(Text(entry.text));
        return entries;
    }
    // Writes a whole new record, so fields not passed here go back to the defaults of
    // tMapDataChoice instead of keeping what was stored.
    void StoreChoice(int16_t window, int32_t kind, const char* name, int32_t detail = 2) {
        tMapDataChoice choice;
        choice.mapKind = kind;
        choice.chartName = tString(name);
        choice.earthMapDetail = detail;
        SaveMapDataChoice(nullptr, window, choice);
    }
    tMapDataChoice Stored(int16_t window) {
        tMapDataChoice choice;
        LoadMapDataChoice(nullptr, window, &choice);
        return choice;
    }
    void Choose(int16_t entry) {
        // The selection is set before the handler is called, because the handler stores what the
        // control holds at that moment.
        Choice()->SetSelection(entry);
        mPage->OnControlChanged(tMapDataPage::kMapChoice);
    }
    void Check(int16_t slot, bool on) {
        // The slot must hold a check box: the cast result is used at once, and another kind of
        // control would give null.
        dynamic_cast<tCheckBoxControl*>(mPage->ControlAt(slot))->mChecked = on;
        mPage->OnControlChanged(slot);
    }

    tMapFileRig mRig;
};

TEST_F(MapDataPageTest, FirstEntryNamesTheUnitsOwnMapsByBrand) {
    const std::pair<int32_t, const char*> cases[] = {{0, "Tessaril"}, {1, "Vexor"}, {3, "None"}};
    for (const auto& [kind, name] : cases) {
        mSetup.productKind = kind;
        OpenPage();
        // Stops the test before Entries()[0] would read from an empty list.
        ASSERT_FALSE(Entries().empty());
        EXPECT_EQ(Entries()[0], name) << kind;
    }
}

TEST_F(MapDataPageTest, SelectionRules) {
    struct tCase {
        const char* what;
        std::vector<std::string> charts;
        int32_t kind;
        const char* stored;
        int16_t selected;
    };
    // Entry 0 is the unit's own maps and the charts follow from 1. With kind 3 a stored name that
    // is gone falls back to the first chart, 1, while "c.001" is found as the second, 2. With kind
    // 0 the stored name has no effect and entry 0 stays selected.
    const tCase cases[] = {
        {"no chart, kind 3", {}, 3, "a.nv2", 0},
        {"stored name gone", {"b.001", "c.001"}, 3, "gone.001", 1},
        {"stored name found", {"b.001", "c.001"}, 3, "c.001", 2},
        {"kind 0 keeps the brand", {"b.001", "c.001"}, 0, "c.001", 0},
    };
    // Counts the charts already on the card, which are not removed between cases: case one adds
    // none, case two adds two and the rest reuse them. A new case must therefore list at least the
    // charts of the case before it, in the same order, or the entry count will not match.
    size_t added = 0;
    for (const tCase& c : cases) {
        // Each case's charts join the card; earlier ones are named apart and never stored.
        for (; added < c.charts.size(); ++added) mRig.AddFile(tMapFileRig::kCardSlot, c.charts[added], PlainChart("X"));
        StoreChoice(0, c.kind, c.stored);
        OpenPage();
        EXPECT_EQ(Entries().size(), c.charts.size() + 1) << c.what;
        EXPECT_EQ(Choice()->GetSelection(), c.selected) << c.what;
    }
}

TEST_F(MapDataPageTest, UnusableTitlesShowTheFileName) {
    mRig.AddFile(tMapFileRig::kCardSlot, "good.001", PlainChart("HARBOUR APPROACH"));
    mRig.AddFile(tMapFileRig::kCardSlot, "one.001", PlainChart("A"));
    mRig.AddFile(tMapFileRig::kCardSlot, "ctrl.001", PlainChart("A\x01xyz"));
    // A header value of 57 instead of the default 58 is enough to make the title unusable,
    // although its text is fine.
    mRig.AddFile(tMapFileRig::kCardSlot, "none.001", PlainChart("SOUND", 57));
    // Not taken for a chart, so it gets no entry at all, not even under its file name.
    mRig.AddFile(tMapFileRig::kCardSlot, "map.img", PlainChart("NOT A CHART"));
    OpenPage();
    const std::vector<std::string> expected = {"Tessaril", "Harbour Approach", "one.001",
                                               "ctrl.001", "none.001"};
    EXPECT_EQ(Entries(), expected);
    // The chart names run in step with the entries, so index 1 is the file behind entry 1 and
    // keeps the real file name where the entry shows a title.
    EXPECT_EQ(Text(Page().ChartNames()[1]), "good.001");
}

TEST_F(MapDataPageTest, ChartTitlesOfBothFormats) {
    struct tCase {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* title;
    };
    std::vector<uint8_t> shortCellIndexed = CellIndexedChart("NORTH COAST");
    // Forcing the file to 512 bytes is enough to lose the title that the same chart gives at its
    // full size.
    shortCellIndexed.resize(512);
    // Titles are recased word by word whatever their case in the file, and the double space in
    // "SOUTH  BAY" is kept.
    const tCase cases[] = {
        {"plain.001", PlainChart("SOUTH  BAY"), "South  Bay"},
        {"coast.nv2", CellIndexedChart("NORTH COAST"), "North Coast"},
        {"COAST.NV2", CellIndexedChart("north coast"), "North Coast"},
        {"small.nv2", shortCellIndexed, ""},
        // The list begins past the end of the file.
        {"past.nv2", CellIndexedChart("NORTH COAST", 2000), ""},
        // The list runs into zeros up to the end of the file.
        {"zeros.nv2", CellIndexedChart("NORTH COAST", 300), ""},
    };
    for (const tCase& c : cases) {
        const int32_t id = mRig.AddFile(tMapFileRig::kCardSlot, c.name, c.bytes);
        tString title;
        // True with an empty title means that the file was read but holds no usable title; the
        // caller can then show the file name.
        EXPECT_TRUE(ReadChartTitle(id, IsCellIndexedChartName(tString(c.name)), &title)) << c.name;
        EXPECT_EQ(Text(title), c.title) << c.name;
    }
    // Starts non-empty to show that a failed read clears the title instead of leaving the old text
    // in place.
    tString title("x");
    EXPECT_FALSE(ReadChartTitle(987654, false, &title));
    EXPECT_TRUE(title.IsEmpty());
}

TEST_F(MapDataPageTest, CellIndexedNameNeedsNv2AfterTheFirstCharacter) {
    // The match ignores case and may stand anywhere but at the start: "aNv2.001" has it at index 1
    // and counts, "NV2COAST.001" has it at index 0 and does not.
    const std::pair<const char*, bool> cases[] = {
        {"coast.nv2", true}, {"NV2COAST.001", false}, {"aNv2.001", true}, {"coast.001", false}};
    for (const auto& [name, nv2] : cases) EXPECT_EQ(IsCellIndexedChartName(tString(name)), nv2) << name;
}

TEST_F(MapDataPageTest, TruncatedCellIndexedChartIsListedByItsFileName) {
    std::vector<uint8_t> bytes = CellIndexedChart("NORTH COAST");
    bytes.resize(520);
    // The list begins at 93, so zeros from byte 100 onwards leave seven bytes of it, 93 to 99.
    std::fill(bytes.begin() + 100, bytes.end(), 0);
    mRig.AddFile(tMapFileRig::kCardSlot, "cut.nv2", bytes);
    OpenPage();
    const std::vector<std::string> expected = {"Tessaril", "cut.nv2"};
    EXPECT_EQ(Entries(), expected);
}

TEST_F(MapDataPageTest, BrandEntryAfterAChartKeepsTheNameAndRescans) {
    mRig.AddFile(tMapFileRig::kCardSlot, "b.001", PlainChart("BAY"));
    StoreChoice(0, 3, "b.001");
    OpenPage();
    // Going back to the unit's own maps changes the kind but leaves "b.001" stored, and the
    // changed map data asks for one rescan.
    Choose(0);
    EXPECT_EQ(Stored(0).mapKind, 0);
    EXPECT_EQ(Text(Stored(0).chartName), "b.001");
    EXPECT_EQ(mSetup.rescans, 1);
}

TEST_F(MapDataPageTest, UnlinkedChartChoiceSetsOnlyTheChartOnTheOtherWindow) {
    mRig.AddFile(tMapFileRig::kCardSlot, "b.001", PlainChart("BAY"));
    // The windows get different detail values, 3 and 1, so copying the whole record would show as
    // a 3 in window 1. Only the kind and the chart name may cross over.
    StoreChoice(0, 0, "", 3);
    StoreChoice(1, 0, "", 1);
    tMapWindowSettings other;
    LoadMapWindowSettings(nullptr, 1, &other);
    OpenPage();
    // Changed before the chart so that the comparison with "other" can show that window settings
    // stay in their own window while the windows are not linked.
    Check(tMapDataPage::kRangeRings, true);
    Choose(1);
    EXPECT_EQ(Stored(0).mapKind, 3);
    EXPECT_EQ(Stored(1).mapKind, 3);
    EXPECT_EQ(Text(Stored(1).chartName), "b.001");
    EXPECT_EQ(Stored(1).earthMapDetail, 1);
    tMapWindowSettings after;
    LoadMapWindowSettings(nullptr, 1, &after);
    EXPECT_EQ(after, other);
    tMapWindowSettings own;
    LoadMapWindowSettings(nullptr, 0, &own);
    EXPECT_TRUE(own.rangeRings);
    // The chart choice accounts for the one rescan; the range rings ask for none.
    EXPECT_EQ(mSetup.rescans, 1);
}

TEST_F(MapDataPageTest, LinkedEveryFieldGoesToBothWindows) {
    SaveMapsLinked(nullptr, true);
    // Detail 1 is stored for window 1 alone, which is also the page's window. Finding it in both
    // windows afterwards shows that linking carries over fields the test never touched.
    StoreChoice(1, 0, "", 1);
    mSetup.mapWindow = 1;
    OpenPage();
    // The four boxes end up in four different records: land fill in the map data choice, range
    // rings in the window settings, the grid in the object options and the popup in the view
    // state.
    Check(tMapDataPage::kLandFill, true);
    Check(tMapDataPage::kRangeRings, true);
    Check(tMapDataPage::kGrid, true);
    Check(tMapDataPage::kPopup, false);
    for (int16_t window = 0; window < 2; ++window) {
        EXPECT_TRUE(Stored(window).landGray) << window;
        EXPECT_EQ(Stored(window).earthMapDetail, 1) << window;
        tMapWindowSettings settings;
        LoadMapWindowSettings(nullptr, window, &settings);
        EXPECT_TRUE(settings.rangeRings) << window;
        tMapObjectOptions options;
        LoadMapObjectOptions(nullptr, window, &options);
        EXPECT_TRUE(options.options[kShowGrid]) << window;
        tMapViewState view;
        LoadMapViewState(nullptr, window, &view);
        EXPECT_FALSE(view.showItemLabels) << window;
    }
    // None of it changed the map data the Database draws.
    EXPECT_EQ(mSetup.rescans, 0);
}

TEST_F(MapDataPageTest, StorageEventRebuildsTheChartList) {
    OpenPage();
    EXPECT_EQ(Entries().size(), 1u);
    mRig.AddFile(tMapFileRig::kCardSlot, "new.nv2", CellIndexedChart("NEW CHART"));
    // The open page learns of the new file through this event; adding the file does not notify it.
    mPage->DeliverEvent(tMapDataPage::kStorageEvent);
    const std::vector<std::string> expected = {"Tessaril", "New Chart"};
    EXPECT_EQ(Entries(), expected);
}

}  // namespace
