// The station database: its two sources, the container checks, the rectangle search with its
// paging and the 180th meridian, the lookups and the kind filter.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>

#include "StationFixture.h"
#include "charts/stations/ChartStationDb.h"
#include "support/charts/ChartRig.h"

namespace {

using stationtest::StationImage;

// Each station starts as a standard one with a tide record (flags 0, three data bytes) and no
// stream record, reference or corrections. A test that needs another shape changes the spec before
// it is written.
tStationSpec Station(const std::string& name, int32_t x, int32_t y, int32_t kind = 5) {
    tStationSpec s;
    s.name = name;
    s.x = x;
    s.y = y;
    s.kind = kind;
    s.tide = tStationRecordSpec{0, {1, 2, 3}};
    return s;
}

// Database calls count stations from 1, so spec.stations[1] here is station 2 in the tests.
// Station 2 differs in kind and carries a stream record in place of the tide record; station 3
// refers to station 1 and has position corrections.
tStationDbSpec ThreeStations() {
    tStationDbSpec spec;
    spec.stations = {Station("Harbour", 1000, 2000), Station("Bar", -5000, 100, 6),
                     Station("Point", 900000, -700)};
    spec.stations[1].tide.reset();
    spec.stations[1].stream = tStationRecordSpec{0x0C, {9, 9}};
    spec.stations[2].reference = 1;
    spec.stations[2].xCorrection = -30;
    spec.stations[2].yCorrection = 40;
    return spec;
}

using StationDb = StationImage;

TEST_F(StationDb, OwnBaseOpensAndReads) {
    tChartStationDb db;
    ASSERT_EQ(Open(ThreeStations(), db), kChartSuccess);
    EXPECT_EQ(db.mKindFilter, 1);
    EXPECT_EQ(StationDbReady(db), kChartSuccess);
    // The fixture mixes kinds 5 and 6, so a filter on either one would make the reads of the other
    // end in kStationKindMismatch.
    ASSERT_EQ(StationDbSetKind(db, kStationKindAny), kChartSuccess);
    int32_t kind = 0;
    EXPECT_EQ(StationKind(db, 2, &kind), kChartSuccess);
    EXPECT_EQ(kind, 6);
    char name[32];
    EXPECT_EQ(StationName(db, 3, name, sizeof name), kChartSuccess);
    EXPECT_STREQ(name, "Point");
    int32_t x = 0, y = 0;
    EXPECT_EQ(StationPosition(db, 2, &x, &y), kChartSuccess);
    EXPECT_EQ(x, -5000);
    EXPECT_EQ(y, 100);
    // The corrections are added to the stored position: x is 900000 - 30 = 899970 and y is -700 +
    // 40 = -660.
    EXPECT_EQ(StationPositionAdjusted(db, 3, &x, &y), kChartSuccess);
    EXPECT_EQ(x, 900000 - 30);
    EXPECT_EQ(y, -700 + 40);
    int32_t reference = 0;
    EXPECT_EQ(StationReference(db, 3, &reference), kChartSuccess);
    EXPECT_EQ(reference, 1);
    EXPECT_EQ(StationReference(db, 1, &reference), kStationNoReference);
    int32_t item = 0;
    ASSERT_EQ(StationDbMapKey(db, 13, &item), kChartSuccess);
    EXPECT_EQ(StationDbMapKey(db, 12, &item), kStationKeyNotMapped);
    // This overwrites the item found for key 13, so the reads below go through the item of the
    // stream record, which only station 2 has.
    ASSERT_EQ(StationDbMapKey(db, 14, &item), kChartSuccess);
    uint32_t value = 0;
    ASSERT_EQ(StationItemValue(db, 2, item, &value), kChartSuccess);
    tStationDataHeader header;
    ASSERT_EQ(StationDataRecord(db, item, value, &header), kChartSuccess);
    EXPECT_EQ(header.mFlags, 0x0Cu);
    EXPECT_EQ(header.mLength, 2u);
    // An item value is an offset that must lead to a record. Shifting it by 8, or passing the
    // small offset 4, is refused instead of being read as a header.
    EXPECT_EQ(StationDataRecord(db, item, value + 8, &header), kStationOffsetOutside);
    EXPECT_EQ(StationDataRecord(db, item, 4, &header), kStationOffsetOutside);
    // Station 1 has no stream record. Its item holds zero, which has its own status, so a caller
    // can tell an absent record from a bad offset.
    EXPECT_EQ(StationItemValue(db, 1, item, &value), kStationItemZero);
    int32_t start = 0;
    EXPECT_EQ(StationDbFindSection(db, 9, &start), kChartSuccess);
    EXPECT_EQ(StationDbFindSection(db, 12, &start), kStationNoSection);
    EXPECT_EQ(StationDbDataSection(db, 77, &start), kStationNoDataSection);
}

// A mismatch is reported in the status, yet the kind and the name are still written. Callers must
// therefore decide by the status and not by whether the output changed.
TEST_F(StationDb, KindFilterRefusesOtherKindsButDeliversTheValue) {
    tChartStationDb db;
    ASSERT_EQ(Open(ThreeStations(), db), kChartSuccess);
    ASSERT_EQ(StationDbSetKind(db, 5), kChartSuccess);
    int32_t kind = 0;
    EXPECT_EQ(StationKind(db, 2, &kind), kStationKindMismatch);
    EXPECT_EQ(kind, 6);
    char name[8];
    EXPECT_EQ(StationName(db, 2, name, sizeof name), kStationKindMismatch);
    EXPECT_STREQ(name, "Bar");
    EXPECT_EQ(StationKind(db, 1, &kind), kChartSuccess);
}

// Index entries and station numbers are different counts. Entries follow the names, so entry 1 is
// Bar (station 2), entry 2 is Harbour (station 1) and entry 3 is Point (station 3).
TEST_F(StationDb, IndexWalkFollowsNamesAndModes) {
    tChartStationDb db;
    ASSERT_EQ(Open(ThreeStations(), db), kChartSuccess);
    int32_t first = 0;
    // Name order: Bar, Harbour, Point.
    ASSERT_EQ(StationDbSetFilter(db, kStationKindAny, kStationIndexAll, &first), kChartSuccess);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(db.mLast, 3);
    // Only Point has a reference, which makes it the one subordinate station. The standard mode
    // then gives entry 2, because Bar at entry 1 is of kind 6 and the filter asks for 5.
    ASSERT_EQ(StationDbSetFilter(db, 5, kStationIndexSubordinate, &first), kChartSuccess);
    EXPECT_EQ(first, 3);
    ASSERT_EQ(StationDbSetFilter(db, 5, kStationIndexStandard, &first), kChartSuccess);
    EXPECT_EQ(first, 2);
    int32_t entry = 0, number = 0;
    // The only entry after 2 is Point, which is subordinate, so a forward step in standard mode
    // finds nothing.
    EXPECT_EQ(StationDbStep(db, 2, true, &entry, &number), kStationNoneFound);
    ASSERT_EQ(StationDbSetFilter(db, kStationKindAny, kStationIndexAll, &first), kChartSuccess);
    ASSERT_EQ(StationDbStep(db, 1, true, &entry, &number), kChartSuccess);
    EXPECT_EQ(entry, 2);
    EXPECT_EQ(number, 1);
    ASSERT_EQ(StationDbStep(db, 3, false, &entry, &number), kChartSuccess);
    EXPECT_EQ(number, 1);
}

TEST_F(StationDb, LongNamesAreCutWithTheirTerminator) {
    tStationDbSpec spec;
    spec.stations = {Station("A very long station name indeed", 0, 0)};
    tChartStationDb db;
    ASSERT_EQ(Open(spec, db), kChartSuccess);
    StationDbSetKind(db, 5);
    char name[8];
    // The fill makes a missing terminator visible. Eight bytes hold the seven characters of "A
    // very " and the terminator, and the cut still counts as a success.
    std::fill(std::begin(name), std::end(name), 'x');
    EXPECT_EQ(StationName(db, 1, name, sizeof name), kChartSuccess);
    EXPECT_STREQ(name, "A very ");
}

TEST_F(StationDb, ContainerChecks) {
    struct tCase {
        const char* what;
        void (*change)(tStationDbSpec&);
        tChartStatus expected;
    } cases[] = {
        {"eight sections", [](tStationDbSpec& s) { s.sectionCount = 8; }, kStationBadContainer},
        {"record size 0", [](tStationDbSpec& s) { s.zeroSizeType = 8; }, kStationBadContainer},
        {"record size 0 of an optional section", [](tStationDbSpec& s) { s.zeroSizeType = 13; },
         kStationBadContainer},
        {"sound", [](tStationDbSpec&) {}, kChartSuccess},
    };
    // Every case changes a fresh copy, so the faults do not add up. The unchanged "sound" case
    // shows that the refusals come from the changes and not from the base spec.
    for (const tCase& c : cases) {
        tStationDbSpec spec = ThreeStations();
        c.change(spec);
        tChartStationDb db;
        EXPECT_EQ(Open(spec, db), c.expected) << c.what;
    }
    // Records that run past the section's length.
    tChartStationDb db;
    mImage = WriteStationDb(ThreeStations());
    // The section offsets are four bytes each from byte 12, so entry 6 starts at byte 36. Only its
    // two low bytes are joined, which is enough while the section starts below 65536.
    const uint32_t positions = mImage[12 + 6 * 4] | mImage[12 + 6 * 4 + 1] << 8;
    mImage[positions + 10] = 200;  // record count
    // The pointer is to the member itself, so the later assignments to mImage reach the database
    // without setting it again.
    stationtest::gImage = &mImage;
    StationDbInit(db);
    StationDbSetSource(db, kStationSourceOwnBase, 0);
    EXPECT_EQ(StationDbOpen(db, 0), kStationBadContainer);
    // A wrong check word.
    mImage = WriteStationDb(ThreeStations());
    mImage[4] ^= 1;
    EXPECT_EQ(StationDbOpen(db, 0), kStationCheckWord);
    // A database opened and then changed under it.
    mImage = WriteStationDb(ThreeStations());
    ASSERT_EQ(StationDbOpen(db, 0), kChartSuccess);
    // The check word is compared again on reads, not only at opening. An image that changes
    // afterwards is refused before its old offsets are used.
    mImage[5] ^= 1;
    int32_t kind = 0;
    EXPECT_EQ(StationKind(db, 1, &kind), kStationCheckWord);
    tChartStationDb fresh;
    StationDbInit(fresh);
    EXPECT_EQ(StationKind(fresh, 1, &kind), kStationNotOpened);
    EXPECT_EQ(StationDbReady(fresh), kStationNotOpened);
}

TEST_F(StationDb, WithoutKeyMapNotReady) {
    tStationDbSpec spec = ThreeStations();
    spec.keyMap = false;
    tChartStationDb db;
    ASSERT_EQ(Open(spec, db), kChartSuccess);
    EXPECT_EQ(StationDbReady(db), kChartSuccess);  // the section is there, with no pairs
    int32_t item = 0;
    // Readiness does not promise that a key is mapped. With an empty map the absence shows only
    // here, so the status of each key lookup has to be checked as well.
    EXPECT_EQ(StationDbMapKey(db, 13, &item), kStationKeyNotMapped);
}

TEST_F(StationDb, ItemsRunningPastTheTableAreRefused) {
    tStationDbSpec spec = ThreeStations();
    // Opening does not look at the item count of each station. The excess is caught when an item
    // of that station is read.
    spec.stations[2].itemCount = 5000;
    tChartStationDb db;
    ASSERT_EQ(Open(spec, db), kChartSuccess);
    StationDbSetKind(db, kStationKindAny);
    uint32_t value = 0;
    EXPECT_EQ(StationItemValue(db, 3, 1, &value), kStationItemsPastEnd);
    int32_t kind = 0;
    // Station numbers run from 1 to 3 here, so both 4 and 0 are outside.
    EXPECT_EQ(StationKind(db, 4, &kind), kStationOffsetOutside);
    EXPECT_EQ(StationKind(db, 0, &kind), kStationOffsetOutside);
    // A bad kind word also passes the opening and is refused on reading, even with a filter that
    // admits any kind.
    spec.stations[0].kindWord = 3 << 5;
    ASSERT_EQ(Open(spec, db), kChartSuccess);
    StationDbSetKind(db, kStationKindAny);
    EXPECT_EQ(StationKind(db, 1, &kind), kStationBadKind);
}

// Lists every station of a rectangle, page by page.
std::vector<int32_t> AllInRect(tChartStationDb& db, const tStationRect& rect, int32_t max,
                               std::vector<tChartStatus>* statuses = nullptr) {
    std::vector<int32_t> all;
    // The range carries the search position from page to page, so the same object must go into
    // every call. Only the first call starts a new search.
    tStationRange range;
    std::vector<int32_t> page(max);
    bool first = true;
    // The limit of 100 pages ends the loop if a search keeps reporting a full list without getting
    // further.
    for (int32_t guard = 0; guard < 100; ++guard) {
        int32_t count = 0;
        const tChartStatus status =
            StationsInRect(db, rect, first, range, page.data(), max, &count);
        first = false;
        if (statuses) statuses->push_back(status);
        // The page is added before the status is tested, because the last, partly filled page
        // comes with a status other than kStationListFull. A call that leaves the count at 0 adds
        // nothing.
        all.insert(all.end(), page.begin(), page.begin() + count);
        if (status != kStationListFull) break;
    }
    return all;
}

TEST_F(StationDb, RectanglesAcrossThe180thMeridian) {
    // Stations near both edges of the chart Mercator circle and in the middle.
    tStationDbSpec spec;
    // A rectangle whose first x is greater than its second crosses the meridian. From 19600000 to
    // -20000000 it takes E1 and W1 but leaves out E2 at 19500000 and Far at -19500000. High lies
    // within the x range of such rectangles and is dropped by its y alone.
    spec.stations = {
        Station("E1", 20038000, 0),       Station("E2", 19500000, 10), Station("W1", -20038000, 0),
        Station("W2", 50000, 5),          Station("M", 0, 0),          Station("Far", -19500000, 0),
        Station("High", 20000000, 900000)};
    tChartStationDb db;
    ASSERT_EQ(Open(spec, db), kChartSuccess);
    StationDbSetKind(db, kStationKindAny);
    struct tCase {
        tStationRect rect;
        std::set<int32_t> expected;
    } cases[] = {
        // 40000000 is -76600: the rectangle -76600 to 100000 around the prime meridian.
        {{40000000, -100, 100000, 100}, {4, 5}},
        {{19000000, -100, -19000000, 100}, {1, 2, 3, 6}},
        {{19600000, -100, -20000000, 100}, {1, 3}},
        {{-100000, -100, 100000, 100}, {4, 5}},
    };
    for (const tCase& c : cases) {
        const std::vector<int32_t> found = AllInRect(db, c.rect, 512);
        EXPECT_EQ(std::set<int32_t>(found.begin(), found.end()), c.expected)
            << c.rect.mX1 << " " << c.rect.mX2;
    }
    tStationRange range;
    int32_t list[4];
    int32_t count = 0;
    // Two kinds of empty result are kept apart. No station has an x from 1000000 to 2000000, while
    // M at x 0 does lie between -100 and 100 but fails on y.
    EXPECT_EQ(StationsInRect(db, {1000000, 0, 2000000, 10}, true, range, list, 4, &count),
              kStationNoXInRange);
    EXPECT_EQ(StationsInRect(db, {-100, 50, 100, 60}, true, range, list, 4, &count),
              kStationNoneFound);
}

// The rectangle covers all three stations, so what is left out is left out by the filter: Bar by
// its kind in both searches, and Harbour or Point by the index mode.
TEST_F(StationDb, RectangleSearchKeepsToTheIndexMode) {
    tChartStationDb db;
    ASSERT_EQ(Open(ThreeStations(), db), kChartSuccess);
    int32_t first = 0;
    ASSERT_EQ(StationDbSetFilter(db, 5, kStationIndexSubordinate, &first), kChartSuccess);
    EXPECT_EQ(AllInRect(db, {-1000000, -1000, 1000000, 3000}, 8), std::vector<int32_t>{3});
    ASSERT_EQ(StationDbSetFilter(db, 5, kStationIndexStandard, &first), kChartSuccess);
    EXPECT_EQ(AllInRect(db, {-1000000, -1000, 1000000, 3000}, 8), std::vector<int32_t>{1});
}

TEST_F(StationDb, FullListsPageOn) {
    tStationDbSpec spec;
    // These stations have y from 0 to 6 and all lie in the rectangle. The one added after the loop
    // matches in x but not in y, so it must not be counted.
    for (int32_t i = 0; i < 600; ++i)
        spec.stations.push_back(Station("S" + std::to_string(i), -300000 + i * 1000, i % 7));
    spec.stations.push_back(Station("Outside", 0, 50));
    tChartStationDb db;
    ASSERT_EQ(Open(spec, db), kChartSuccess);
    StationDbSetKind(db, 5);
    std::vector<tChartStatus> statuses;
    const std::vector<int32_t> found = AllInRect(db, {-400000, 0, 400000, 10}, 512, &statuses);
    ASSERT_EQ(statuses.size(), 2u);
    EXPECT_EQ(statuses[0], kStationListFull);
    EXPECT_EQ(statuses[1], kChartSuccess);
    EXPECT_EQ(found.size(), 600u);
    // The list and the set both hold 600, so the page break after 512 neither loses a station nor
    // repeats one. The second page brings the other 88.
    EXPECT_EQ(std::set<int32_t>(found.begin(), found.end()).size(), 600u);
    // Carried across both ranges of a rectangle over the 180th meridian.
    tStationDbSpec wrapped;
    // Each side has 300 stations, so a page of 512 takes one side whole and 212 of the other. The
    // break thus falls inside the second range, and the search must remember which range it was
    // in.
    for (int32_t i = 0; i < 300; ++i) {
        wrapped.stations.push_back(Station("E" + std::to_string(i), 20000000 + i * 100, 0));
        wrapped.stations.push_back(Station("W" + std::to_string(i), -20000000 - i * 100, 0));
    }
    ASSERT_EQ(Open(wrapped, db), kChartSuccess);
    StationDbSetKind(db, 5);
    statuses.clear();
    const std::vector<int32_t> both = AllInRect(db, {19900000, -1, -19900000, 1}, 512, &statuses);
    ASSERT_EQ(statuses.size(), 2u);
    EXPECT_EQ(statuses[0], kStationListFull);
    EXPECT_EQ(both.size(), 600u);
    EXPECT_EQ(std::set<int32_t>(both.begin(), both.end()).size(), 600u);
}

TEST_F(StationDb, ConstituentEntries) {
    tStationDbSpec spec = ThreeStations();
    spec.years = 2;
    spec.constituents = {{28.984104f, {{10.f, 1.01f}, {20.f, 1.02f}}}};
    tChartStationDb db;
    ASSERT_EQ(Open(spec, db), kChartSuccess);
    uint8_t bytes[32];
    int32_t copied = 0;
    ASSERT_EQ(ConstituentBlobRead(db, 0, bytes, sizeof bytes, &copied), kChartSuccess);
    EXPECT_EQ(copied, 12);
    EXPECT_EQ(bytes[0] | bytes[1] << 8, 2020);
    // Offset 12 skips the four-byte leading value and the first year's pair of four-byte floats,
    // so the read starts at the second year's 20.
    ASSERT_EQ(ConstituentBlobReadAt(db, 1, 12, 8, bytes, &copied), kChartSuccess);
    EXPECT_EQ(copied, 8);
    EXPECT_EQ(std::memcmp(bytes, F32Bytes(20.f).data(), 4), 0);
    // Entry 0 is the header and entry 1 the single constituent, so entry 2 does not exist.
    EXPECT_EQ(ConstituentBlobRead(db, 2, bytes, 4, &copied), kStationNoDataSection);
}

// The two sources through the chart host's own read slots.
TEST(StationDbSources, CartridgeAndListedBase) {
    tChartRig rig;
    tChartStationDb db;
    rig.LoadChart("TIDES.001", WriteStationCartridge(ThreeStations()));
    // Initialising leaves the cartridge source selected, so this open needs no call to
    // StationDbSetSource.
    StationDbInit(db);
    ASSERT_EQ(StationDbOpen(db, ChartHandle(1, 0)), kChartSuccess);
    StationDbSetKind(db, kStationKindAny);
    char name[16];
    EXPECT_EQ(StationName(db, 1, name, sizeof name), kChartSuccess);
    EXPECT_STREQ(name, "Harbour");
    tStationDbList list;
    EXPECT_EQ(StationDbListOpen(list, ChartHandle(1, 0)), kStationNoList);

    uint32_t base = 0;
    rig.LoadChart("TIDES.nv2", WriteIndexedChartWithStations(ThreeStations(), &base));
    ASSERT_EQ(StationDbListOpen(list, ChartHandle(1, 0)), kChartSuccess);
    int32_t listed = 0;
    ASSERT_EQ(StationDbListNext(list, &listed), kChartSuccess);
    // The list gives the place where the station base starts in the chart. That value is what
    // StationDbSetSource takes further down, before the database is opened.
    EXPECT_EQ(listed, static_cast<int32_t>(base));
    EXPECT_EQ(StationDbListNext(list, &listed), kStationListEnd);
    // The cartridge source refuses a chart without the 58-byte header.
    StationDbInit(db);
    EXPECT_EQ(StationDbOpen(db, ChartHandle(1, 0)), kStationBadHeader);
    StationDbSetSource(db, kStationSourceOwnBase, listed);
    ASSERT_EQ(StationDbOpen(db, ChartHandle(1, 0)), kChartSuccess);
    StationDbSetKind(db, kStationKindAny);
    EXPECT_EQ(StationName(db, 2, name, sizeof name), kChartSuccess);
    EXPECT_STREQ(name, "Bar");
}

}  // namespace
