/*
 * Writes sample maps with hand-built station records and reads them back through the station
 * section, checking which lookups succeed and which fields come out. Locate has to run before the
 * reads: it opens the map, leaves the stream open on it and points the section at its tables. A
 * tide or current station takes two lookups, its header and then the constants record the header
 * names, so either number out of range fails the read. Other tests pin the limit on pair counts
 * taken from the file.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "map/file/QV7Header.h"
#include "map/stations/CurrentConstantsRecord.h"
#include "map/stations/CurrentHeaderRecord.h"
#include "map/stations/StationSection.h"
#include "map/stations/TideConstantsRecord.h"
#include "map/stations/TideHeaderRecord.h"
#include "map/stations/YearFactorsRecord.h"
#include "storage/flash/FileStream.h"
#include "support/MapBytes.h"
#include "support/MapFileWriter.h"
#include "support/map/MapFileRig.h"

namespace {

// Holds the rig, stream and section that Locate fills and the reads then use. gtest builds a new
// fixture for each test, but one test calls Locate twice, so it also has to work on members
// already in use.
class StationSectionTest : public testing::Test {
protected:
    // Opens a version-7 map with the section and locates it.
    bool Locate(const tStationSectionSpec& stations) {
        tMapFileSpec spec = SampleMapSpec(7);
        spec.stations = stations;
        tRefPtr<tQV7Library> library = mRig.Open(WriteMapFile(spec));
        if (!library || !library->IsUsable()) return false;
        if (!mStream.OpenById(library->FileId(), true)) return false;
        // The header field kStations tells the section where to start; the stream has to be open
        // on the same file by then.
        return mSection.Locate(mStream, library->MapHeader().Field(tQV7MapHeader::kStations));
    }

    tMapFileRig mRig;
    tFileStream mStream;
    tStationSection mSection;
};

// Makes one row per year from first to first + count - 1. The first factor grows by a hundredth a
// year, so _Years(2000, 20) gives 1.00 for 2000 and 1.19 for 2019, and reading a wrong row shows
// in the value as well as in the year.
tStationSectionSpec _Years(uint16_t first, int32_t count) {
    tStationSectionSpec stations;
    for (int32_t i = 0; i < count; ++i) {
        tYearFactorsSpec row;
        row.year = static_cast<uint16_t>(first + i);
        row.pairs = {{1.0 + i / 100.0, 0.5}, {0.98, 6.25}};
        stations.yearFactors.push_back(row.Encode());
    }
    return stations;
}

}  // namespace

TEST_F(StationSectionTest, EmptySectionHasNoStationsAndNoYears) {
    // A section with empty tables can still be located; it is the single lookups that fail.
    ASSERT_TRUE(Locate(tStationSectionSpec{}));
    for (int32_t t = 0; t < tStationSection::kTables; ++t)
        EXPECT_EQ(mSection.Count(static_cast<tStationSection::tTable>(t)), 0);
    tTideHeaderRecord header;
    tTideConstantsRecord constants;
    tYearFactorsRecord row;
    EXPECT_FALSE(mSection.ReadTideStation(mStream, 0, &header, &constants));
    EXPECT_FALSE(mSection.ReadYearFactors(mStream, 2000, &row));
}

TEST_F(StationSectionTest, YearRowIsReadOnlyInsideTheTable) {
    ASSERT_TRUE(Locate(_Years(2000, 20)));
    struct tCase {
        int32_t year;
        bool found;
    };
    // Twenty rows from 2000 end at 2019, so the cases sit on both sides of each end of the table.
    for (const tCase& c :
         {tCase{2000, true}, tCase{2019, true}, tCase{2020, false}, tCase{1999, false}}) {
        tYearFactorsRecord row;
        EXPECT_EQ(mSection.ReadYearFactors(mStream, c.year, &row), c.found) << c.year;
        if (!c.found) continue;
        EXPECT_EQ(row.mYear, c.year);
        EXPECT_EQ(row.mValid, 1);
        ASSERT_EQ(row.mPairs.Count(), 2);
        // Hundredths have no exact binary form, hence the wider tolerance; 6.25 is exact and gets
        // a much tighter one.
        EXPECT_NEAR(row.mPairs[0].mFirst, 1.0 + (c.year - 2000) / 100.0, 1e-4);
        EXPECT_NEAR(row.mPairs[1].mSecond, 6.25, 1e-9);
    }
}

TEST_F(StationSectionTest, TideStationReadsItsHeaderAndTheConstantsItNames) {
    tStationSectionSpec stations;
    tTideHeaderSpec reference;
    reference.constants = 1;
    reference.heights[0] = 1.0;
    reference.heights[2] = 1.0;
    tTideHeaderSpec subordinate;
    subordinate.valid = 0;
    subordinate.firstHours = -1;
    subordinate.firstMinutes = -30;
    subordinate.secondHours = 2;
    // 0.8984375 is 230/256, exact in binary, so rounding to float cannot blur the comparison.
    subordinate.heights[0] = 0.8984375;
    subordinate.heights[1] = -0.25;
    subordinate.constants = 1;
    tTideHeaderSpec dangling;
    dangling.constants = 7;
    stations.tideHeaders = {reference.Encode(), subordinate.Encode(), dangling.Encode()};
    // The filler takes number 0, so a reader that ignored the header's constants number would
    // return the wrong datum.
    tTideConstantsSpec unused, constants;
    constants.datum = 3.5;
    constants.pairs = {{2.25, 1.5}, {0.0, 0.0}, {0.125, 6.0}};
    stations.tideConstants = {unused.Encode(), constants.Encode()};
    ASSERT_TRUE(Locate(stations));

    tTideHeaderRecord header;
    tTideConstantsRecord record;
    ASSERT_TRUE(mSection.ReadTideStation(mStream, 1, &header, &record));
    EXPECT_EQ(header.mFlag, 0);
    EXPECT_EQ(header.mHighHours, -1);
    EXPECT_EQ(header.mHighMinutes, -30);
    EXPECT_EQ(header.mLowHours, 2);
    EXPECT_FLOAT_EQ(header.mValues[0], 0.8984375f);
    EXPECT_FLOAT_EQ(header.mValues[1], -0.25f);
    EXPECT_EQ(header.mConstants, 1);
    EXPECT_DOUBLE_EQ(record.mDatum, 3.5);
    ASSERT_EQ(record.mCount, 3);
    EXPECT_DOUBLE_EQ(record.mPairs[0].mFirst, 2.25);
    EXPECT_DOUBLE_EQ(record.mPairs[2].mSecond, 6.0);

    EXPECT_FALSE(mSection.ReadTideStation(mStream, 2, &header, &record));  // constants 7
    // With three headers the valid numbers are 0 to 2, so 3 is the first one beyond the table.
    EXPECT_FALSE(mSection.ReadTideStation(mStream, 3, &header, &record));
    EXPECT_FALSE(mSection.ReadTideStation(mStream, -1, &header, &record));
}

// The pair count comes from the file: a count beyond what the record's bytes hold reads only
// the pairs inside the record, never the next record.
TEST_F(StationSectionTest, PairCountBeyondTheRecordReadsOnlyItsOwnBytes) {
    tMapBytes bytes;
    // The fields before the count take 2 + 4 + 2 = 8 bytes, and the count 5000 takes two more.
    bytes.U16(0).Fixed16_16(1.0).U16(0).VarUInt(5000);
    for (int32_t i = 0; i < 200; ++i) bytes.Fixed16_16(0.5).Fixed16_16(0.25);
    std::vector<uint8_t> oversized = bytes.mBytes;
    // Brings the record to exactly its fixed size, so that it fills one slot of the table.
    oversized.resize(tTideConstantsRecord::kBytes);
    tStationSectionSpec stations;
    tTideHeaderSpec header;
    stations.tideHeaders = {header.Encode()};
    stations.tideConstants = {oversized};
    ASSERT_TRUE(Locate(stations));
    tTideHeaderRecord h;
    tTideConstantsRecord record;
    ASSERT_TRUE(mSection.ReadTideStation(mStream, 0, &h, &record));
    // What is left after the 8 bytes and the count, at 8 bytes a pair; the division drops an
    // incomplete pair at the end.
    const int32_t held = (tTideConstantsRecord::kBytes - 8 - 2) / 8;
    // The count is lowered along with the array, so a loop up to mCount stays inside mPairs.
    EXPECT_EQ(record.mCount, held);
    EXPECT_EQ(record.mPairs.Count(), held);
}

TEST_F(StationSectionTest, CurrentStationReadsItsHeaderAndTheConstantsItNames) {
    tStationSectionSpec stations;
    tCurrentHeaderSpec spec;
    spec.valid = 1;
    // Mixed signs show that the bytes are read as signed: -45 would come back as 211 if widened
    // unsigned.
    const int8_t corrections[8] = {1, 15, -2, -45, 0, 30, 3, 0};
    std::copy(std::begin(corrections), std::end(corrections), spec.corrections);
    spec.values[0] = 0.75;
    spec.values[1] = -1.5;
    spec.first = 300;
    spec.second = 120;
    spec.constants = 1;
    tCurrentHeaderSpec dangling;
    dangling.constants = 2;
    stations.currentHeaders = {spec.Encode(), dangling.Encode()};
    tCurrentConstantsSpec unused, constants;
    constants.first = 9;
    // The two flags come back as mValid and mComponentKind; their different values show that they
    // are not swapped.
    constants.flags[0] = 1;
    constants.flags[1] = 0;
    constants.directions[0] = 85;
    constants.directions[1] = 265;
    constants.values[0] = 1.25;
    constants.values[1] = -0.5;
    constants.pairs = {{1.5, 0.25}, {0.75, 3.0}};
    stations.currentConstants = {unused.Encode(), constants.Encode()};
    ASSERT_TRUE(Locate(stations));

    tCurrentHeaderRecord header;
    tCurrentConstantsRecord record;
    ASSERT_TRUE(mSection.ReadCurrentStation(mStream, 0, &header, &record));
    EXPECT_EQ(header.mType, 1);
    for (int32_t i = 0; i < 8; ++i) EXPECT_EQ(header.mDifferences[i], corrections[i]) << i;
    EXPECT_FLOAT_EQ(header.mFloodRatio, 0.75f);
    EXPECT_FLOAT_EQ(header.mEbbRatio, -1.5f);
    EXPECT_EQ(header.mFloodDirection, 300);
    EXPECT_EQ(header.mEbbDirection, 120);
    EXPECT_EQ(header.mConstants, 1);
    EXPECT_EQ(record.mFirst, 9);
    EXPECT_EQ(record.mValid, 1);
    EXPECT_EQ(record.mComponentKind, 0);
    EXPECT_EQ(record.mFloodDirection, 85);
    EXPECT_EQ(record.mEbbDirection, 265);
    EXPECT_DOUBLE_EQ(record.mMeanMajor, 1.25);
    EXPECT_DOUBLE_EQ(record.mMeanMinor, -0.5);
    ASSERT_EQ(record.mCount, 2);
    EXPECT_DOUBLE_EQ(record.mPairs[1].mFirst, 0.75);
    EXPECT_DOUBLE_EQ(record.mPairs[1].mSecond, 3.0);

    // A constants number beyond its table gives no constants; a station beyond its table none.
    EXPECT_FALSE(mSection.ReadCurrentStation(mStream, 1, &header, &record));
    EXPECT_FALSE(mSection.ReadCurrentStation(mStream, 2, &header, &record));
}

TEST_F(StationSectionTest, PairCountsAreBoundedByEachRecordSize) {
    const struct {
        int32_t bytes;
        int32_t headerBytes;
    } cases[] = {
        {tCurrentConstantsRecord::kBytes, 2 + 1 + 1 + 2 + 2 + 4 + 4 + 2},
        {tYearFactorsRecord::kBytes, 2 + 1 + 2},
    };
    for (const auto& c : cases) {
        tMapBytes bytes;
        // Zeros up to the count, which itself takes the last two header bytes: 16 zeros for
        // current constants, 3 for a year row.
        for (int32_t i = 0; i < c.headerBytes - 2; ++i) bytes.U8(0);
        bytes.VarUInt(5000);
        for (int32_t i = 0; i < 200; ++i) bytes.Fixed16_16(0.5).Fixed16_16(0.25);
        std::vector<uint8_t> oversized = bytes.mBytes;
        oversized.resize(static_cast<size_t>(c.bytes));
        tStationSectionSpec stations;
        const int32_t held = (c.bytes - c.headerBytes) / 8;
        // The record size alone tells the two cases apart, so this relies on the two kBytes being
        // different.
        if (c.bytes == tYearFactorsRecord::kBytes) {
            stations.yearFactors = {oversized};
            ASSERT_TRUE(Locate(stations));
            tYearFactorsRecord row;
            // The year field was written as zero, so the only row is found under year 0.
            ASSERT_TRUE(mSection.ReadYearFactors(mStream, 0, &row));
            EXPECT_EQ(row.mPairs.Count(), held);
        } else {
            tCurrentHeaderSpec header;
            stations.currentHeaders = {header.Encode()};
            stations.currentConstants = {oversized};
            ASSERT_TRUE(Locate(stations));
            tCurrentHeaderRecord h;
            tCurrentConstantsRecord record;
            ASSERT_TRUE(mSection.ReadCurrentStation(mStream, 0, &h, &record));
            EXPECT_EQ(record.mPairs.Count(), held);
        }
    }
}
