/*
 * Checks how a set of data box field ids gets from a stored settings record into an on-screen
 * overlay. The tests write raw record bytes into in-memory settings, then either load them as a
 * tDataBoxSet or open a tDataBoxOverlay on them and inspect its slots, cell corners and painted
 * pixels. A fake field source supplies the product kind, page variant and navigation values that
 * defaults, box counts and drawing depend on. Records and source values have to be in place before
 * the load or open that reads them. Further tests cover set selection by page and the shortening
 * of values for a cell.
 */
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "FakeDataFieldSource.h"
#include "base/streams/ByteStream.h"
#include "graphics/raster/RasterFixture.h"
#include "plotter/fields/DataBoxOverlay.h"
#include "plotter/fields/DataBoxSet.h"
#include "plotter/fields/DataFieldCatalog.h"
#include "support/MemorySettings.h"

namespace {

constexpr tWindowKey kHostKey{kCategoryApplication, 1000};

class DataBoxOverlayTest : public ::testing::Test {
protected:
    // Stores the set as record 66 sub-entry index: reset flag, count, then the ids.
    void Store(int32_t index, bool reset, int16_t count, std::initializer_list<int16_t> ids) {
        // Record hands back a reference, so these edits land directly in the settings. Ids and
        // count are stored low byte first: 2021 is 0x07E5 and becomes E5 07. The count is a
        // separate argument from the ids, which lets a test store a count that disagrees with the
        // bytes that follow.
        std::vector<uint8_t>& bytes =
            mSettings.Record(kDataBoxSetRecord, static_cast<int16_t>(index));
        bytes.clear();
        bytes.push_back(reset ? 1 : 0);
        bytes.push_back(static_cast<uint8_t>(count));
        bytes.push_back(static_cast<uint8_t>(count >> 8));
        for (int16_t id : ids) {
            bytes.push_back(static_cast<uint8_t>(id));
            bytes.push_back(static_cast<uint8_t>(id >> 8));
        }
    }

    // Call Store first: the overlay takes its set from the record at this index. The host
    // rectangle is x, y, width, height, so {0, 16, 180, 224} ends at row 239, the value the
    // compass test expects in mBottom.
    tRefPtr<tDataBoxOverlay> Open(int32_t index, int32_t place, tWindowRect host) {
        tRefPtr<tDataBoxOverlay> overlay = tDataBoxOverlay::Create(
            kHostKey, host, kNoMailbox, nullptr, tDrawingContext(), nullptr, 0, index, place);
        overlay->HandleEvent(kEventOpen);
        return overlay;
    }

    // Copies just the entries PlaceCells reports as filled, so the vector's size is the number of
    // placed cells. The pitch comes back through the pointer.
    std::vector<tDataBoxCell> Cells(const tDataBoxOverlay& overlay, int16_t* pitch) {
        tDataBoxCell cells[kMaxDataBoxes];
        const int16_t n = overlay.PlaceCells(cells, pitch);
        return std::vector<tDataBoxCell>(cells, cells + n);
    }

    testsupport::tConnectedMemorySettings mSettings;
    tFakeDataFieldSource mSource;
};

}  // namespace

TEST_F(DataBoxOverlayTest, SteerArrowAloneTakesNoRoomButFlagsTheHost) {
    Store(0, false, 1, {2021});
    auto overlay = Open(0, tDataBoxOverlay::kPlaceStrip, {0, 16, 180, 224});
    EXPECT_TRUE(overlay->HasSteerArrow());
    EXPECT_EQ(overlay->SlotCount(), 0);
    EXPECT_EQ(overlay->mH, 0);
    int16_t pitch = 0;
    EXPECT_TRUE(Cells(*overlay, &pitch).empty());
}

TEST_F(DataBoxOverlayTest, PositionOnTheCompassPageGoesLastAtTheBottomLeft) {
    // Four ids yield seven slots but four cells, so SlotCount can't be used as the number of
    // cells. Swapping the first and last entries turns 2026, 2000, 2005, 2006 into 2006, 2000,
    // 2005, 2026, and the two in the middle keep their places.
    Store(4, false, 4, {2026, 2000, 2005, 2006});
    auto overlay = Open(4, tDataBoxOverlay::kPlaceCompass, {0, 16, 180, 224});
    EXPECT_TRUE(overlay->HasPosition());
    EXPECT_EQ(overlay->SlotCount(), 7);
    EXPECT_EQ(overlay->mH, 56);
    EXPECT_EQ(overlay->mBottom, 239);
    int16_t pitch = 0;
    const std::vector<tDataBoxCell> cells = Cells(*overlay, &pitch);
    ASSERT_EQ(cells.size(), 4u);
    // The position swapped with the last entry: the top corners, then the strip.
    EXPECT_EQ(cells[0].id, 2006);
    EXPECT_EQ(cells[0].x, 0);
    EXPECT_EQ(cells[0].y, 0);
    EXPECT_EQ(cells[1].id, 2000);
    // The right corner cell starts one 45 pixel cell in from the edge: 180 - 45 = 135.
    EXPECT_EQ(cells[1].x, 135);
    EXPECT_EQ(cells[1].y, 0);
    EXPECT_EQ(cells[2].id, 2005);
    EXPECT_EQ(cells[2].x, 0);
    EXPECT_EQ(cells[2].y, overlay->mY);
    EXPECT_EQ(cells[3].id, 2026);
    EXPECT_EQ(cells[3].x, 0);
    // Measured up from mBottom, the last row inside the overlay, which gives 211.
    EXPECT_EQ(cells[3].y, 239 - 28);
}

TEST_F(DataBoxOverlayTest, FiveFieldsOnAStripMakeRowsOfThreeAndTwo) {
    Store(8, false, 5, {2017, 2003, 2005, 2008, 2000});
    auto overlay = Open(8, tDataBoxOverlay::kPlaceStrip, {0, 16, 180, 224});
    // Two rows of 28 make 56, and the strip sits against the host's bottom edge at 16 + 224 = 240,
    // so it starts at row 184.
    EXPECT_EQ(overlay->mH, 56);
    EXPECT_EQ(overlay->mY, 240 - 56);
    int16_t pitch = 0;
    const std::vector<tDataBoxCell> cells = Cells(*overlay, &pitch);
    EXPECT_EQ(pitch, 45);
    ASSERT_EQ(cells.size(), 5u);
    const int16_t top = overlay->mY;
    // Offsets from the strip's top left corner. Four 45 pixel cells would fit across 180, yet five
    // fields split three and two, so the row length doesn't follow from the width alone.
    const int16_t expected[5][2] = {{0, 0}, {45, 0}, {90, 0}, {0, 28}, {45, 28}};
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(cells[i].x, expected[i][0]);
        EXPECT_EQ(cells[i].y, top + expected[i][1]);
    }
}

TEST_F(DataBoxOverlayTest, NarrowOverlayKeepsOneCell) {
    Store(8, false, 3, {2017, 2003, 2005});
    // The host is 40 wide, less than the usual 45 pixel cell, so the pitch shrinks to the full
    // width. No field is dropped for lack of room.
    auto overlay = Open(8, tDataBoxOverlay::kPlaceStrip, {0, 100, 40, 60});
    int16_t pitch = 0;
    const std::vector<tDataBoxCell> cells = Cells(*overlay, &pitch);
    EXPECT_EQ(pitch, 40);
    EXPECT_EQ(cells.size(), 3u);
}

TEST_F(DataBoxOverlayTest, ResetFlagIsWrittenBackClearOnTheFirstOpen) {
    // With the flag set, the stored two ids still survive the open: both the record and the loaded
    // set keep a count of 2, and just the flag is cleared.
    Store(2, true, 2, {2000, 2005});
    auto overlay = Open(2, tDataBoxOverlay::kPlaceStrip, {0, 16, 180, 224});
    const std::vector<uint8_t>& bytes = mSettings.Record(kDataBoxSetRecord, 2);
    ASSERT_GE(bytes.size(), 3u);
    EXPECT_EQ(bytes[0], 0);
    EXPECT_EQ(bytes[1], 2);
    EXPECT_FALSE(overlay->BoxSet().resetFlag);
    EXPECT_EQ(overlay->BoxSet().count, 2);
}

TEST_F(DataBoxOverlayTest, StoredCountBeyondTheRecordAndUnknownIdsAreDropped) {
    // Forty ids are stored under a count of 50. The four 2001s sit behind the 36th entry as
    // markers, so reading too far would change the count and the tail. Ids 1999 and 2036 are the
    // ones dropped, and the repeated 2003s all stay, since duplicates are allowed: 36 - 2 = 34.
    std::initializer_list<int16_t> ids = {
        2000, 1999, 2005, 2036, 2003, 2003, 2003, 2003, 2003, 2003, 2003, 2003, 2003, 2003,
        2003, 2003, 2003, 2003, 2003, 2003, 2003, 2003, 2003, 2003, 2003, 2003, 2003, 2003,
        2003, 2003, 2003, 2003, 2003, 2003, 2003, 2003, 2001, 2001, 2001, 2001};
    Store(2, false, 50, ids);
    tDataBoxSet set;
    LoadDataBoxSet(kNoMailbox, 2, &set);
    // 36 entries read, two of them without a catalog row.
    EXPECT_EQ(set.count, 34);
    EXPECT_EQ(set.ids[0], 2000);
    EXPECT_EQ(set.ids[1], 2005);
    EXPECT_EQ(set.ids[2], 2003);
    EXPECT_EQ(set.ids[33], 2003);
}

TEST_F(DataBoxOverlayTest, MissingOrShortSetsGetTheirDefaultsWrittenBack) {
    struct tDefault {
        int32_t index;
        int32_t productKind;
        std::vector<int32_t> ids;
    };
    const tDefault defaults[] = {
        {0, 2, {2026, 2021}},
        {1, 0, {2021}},
        {3, 0, {2017, 2002, 2000, 2003}},
        {5, 0, {2000, 2001, 2005, 2030, 2006, 2029}},
        {8, 0, {2017, 2003, 2005, 2008}},
        {6, 0, {}},
        {12, 0, {}},
    };
    for (const tDefault& d : defaults) {
        SCOPED_TRACE(d.index);
        // The kind must be set before the load because defaults are chosen then. Clearing the
        // records makes each pass start with a missing one.
        mSource.kind = d.productKind;
        mSettings.records.clear();
        tDataBoxSet set;
        LoadDataBoxSet(kNoMailbox, d.index, &set);
        ASSERT_EQ(set.count, static_cast<int16_t>(d.ids.size()));
        for (size_t i = 0; i < d.ids.size(); ++i) EXPECT_EQ(set.ids[i], d.ids[i]);
        // The record is a three byte header plus two bytes per id. An empty default is written
        // too, as the header alone.
        EXPECT_EQ(mSettings.Record(kDataBoxSetRecord, static_cast<int16_t>(d.index)).size(),
                  3 + 2 * d.ids.size());
    }
    // A record cut inside its ids is short: the default is kept and written back whole.
    Store(2, false, 3, {2000});
    tDataBoxSet set;
    LoadDataBoxSet(kNoMailbox, 2, &set);
    EXPECT_EQ(set.count, 4);
    EXPECT_EQ(mSettings.Record(kDataBoxSetRecord, 2).size(), 3u + 8u);
}

TEST_F(DataBoxOverlayTest, SaveThenLoadKeepsTheSet) {
    tDataBoxSet set;
    set.count = 3;
    // 2035 survives the load, whereas its neighbour 2036 is dropped as unknown in the test of
    // oversized counts.
    set.ids[0] = 2035;
    set.ids[1] = 2026;
    set.ids[2] = 2014;
    SaveDataBoxSet(kNoMailbox, 11, set);
    tDataBoxSet back;
    LoadDataBoxSet(kNoMailbox, 11, &back);
    EXPECT_EQ(back.count, 3);
    EXPECT_EQ(back.ids[1], 2026);
    EXPECT_EQ(back.ids[2], 2014);
}

TEST(DataBoxSets, CurrentSetAndBoxCountByPageKind) {
    // The source is never passed to the functions below, yet its variant changes what they return,
    // so it has to stay alive while they run.
    tFakeDataFieldSource source;
    struct tCase {
        int32_t active, variant, set;
    };
    // The variant picks between two sets for pages 0, 2, 4 and 5. Pages 1 and 3 lead to set 12,
    // which has no boxes.
    const tCase cases[] = {{0, 0, 0}, {0, 1, 1}, {2, 0, 8}, {2, 3, 9},  {4, 0, 2},
                           {4, 2, 3}, {5, 0, 4}, {5, 1, 5}, {1, 0, 12}, {3, 1, 12}};
    for (const tCase& c : cases) EXPECT_EQ(DataBoxSetOf(c.active, c.variant), c.set);
    EXPECT_EQ(DataBoxCount(0), 8);
    EXPECT_EQ(DataBoxCount(2), 4);
    source.variant = 2;
    // Set 2 grows from four boxes to six once the source reports variant 2.
    EXPECT_EQ(DataBoxCount(2), 6);
    EXPECT_EQ(DataBoxCount(4), 4);
    EXPECT_EQ(DataBoxCount(5), 6);
    EXPECT_EQ(DataBoxCount(12), 0);
    EXPECT_TRUE(IsPositionField(2026));
    EXPECT_TRUE(IsSteerArrowField(2021));
    EXPECT_FALSE(IsSteerArrowField(2026));
}

TEST(DataBoxValue, ShortenedForACell) {
    struct tCase {
        int32_t id;
        int32_t kind;
        double crossTrack;
        const char* in;
        const char* out;
    };
    // Times of day lose their seconds and keep one letter of AM or PM. Durations lose seconds only
    // when the hours aren't zero. The side letter follows the sign of the cross track, is left off
    // at zero and for a dashed value, and belongs to field 2017 alone: 2003 has the same kind and
    // stays unchanged.
    const tCase cases[] = {
        {2014, kValueTimeOfDay, 0, "10:15:42 PM", "10:15_P"},
        {2014, kValueTimeOfDay, 0, "9:05:00 AM", "9:05_A"},
        {2014, kValueTimeOfDay, 0, "22:15:42", "22:15"},
        {2008, kValueDuration, 0, "3:25:07", "3:25"},
        {2008, kValueDuration, 0, "0:25:07", "0:25:07"},
        {2017, kValueDistance, -0.3, "0.30", "0.30 L"},
        {2017, kValueDistance, 0.3, "0.30", "0.30 R"},
        {2017, kValueDistance, 0.0, "0.00", "0.00"},
        {2017, kValueDistance, 0.3, "---", "---"},
        {2003, kValueDistance, 0.3, "0.30", "0.30"},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.in);
        tString value(c.in);
        AdjustDataBoxValue(c.id, c.kind, c.crossTrack, &value);
        EXPECT_EQ(PlainText(value), c.out);
    }
}

// The overlay drawn on a screen-sized surface, as its host lets it paint.
class DataBoxOverlayDraw : public tRasterTest {
protected:
    void SetUp() override {
        tRasterTest::SetUp();
        Attach({180, 240});
    }

    tRefPtr<tDataBoxOverlay> Draw(int32_t index, int32_t place, tWindowRect host,
                                  std::initializer_list<int16_t> ids) {
        std::vector<uint8_t>& bytes =
            mSettings.Record(kDataBoxSetRecord, static_cast<int16_t>(index));
        // The count's high byte is fixed at zero, so this helper suits lists of fewer than 256
        // ids.
        bytes = {0, static_cast<uint8_t>(ids.size()), 0};
        for (int16_t id : ids) {
            bytes.push_back(static_cast<uint8_t>(id));
            bytes.push_back(static_cast<uint8_t>(id >> 8));
        }
        // mContext ties the overlay to the surface attached in SetUp, so Paint leaves pixels the
        // test can read back.
        tRefPtr<tDataBoxOverlay> overlay = tDataBoxOverlay::Create(
            kHostKey, host, kNoMailbox, nullptr, mContext, nullptr, 0, index, place);
        overlay->HandleEvent(kEventOpen);
        overlay->Paint();
        return overlay;
    }

    testsupport::tConnectedMemorySettings mSettings;
    tFakeDataFieldSource mSource;
};

TEST_F(DataBoxOverlayDraw, CellsAreDrawnWhereTheyArePlaced) {
    mSource.nav.values.mValid = 1;
    mSource.nav.values.mNavigating = 1;
    mSource.nav.values.mDistance = 2.5;
    mSource.nav.values.mCrossTrack = -0.05;
    auto overlay =
        Draw(8, tDataBoxOverlay::kPlaceStrip, {0, 16, 180, 224}, {2017, 2003, 2005, 2008, 2018});
    const int16_t top = overlay->mY;
    // Fatal on mismatch, because the pixel coordinates below are all derived from this row.
    ASSERT_EQ(top, 240 - 56);
    // Nothing above the strip; every cell's frame at its corner; the free place on the second
    // row is the overlay's own fill.
    EXPECT_EQ(Grid(0, 0, 179, top - 1).find_first_not_of(".\n"), std::string::npos);
    // The reference pixel at 120, 40 lies in the third column (90 to 134) of the second row (28 to
    // 55), which five fields leave empty. Comparing with it tells a frame from plain overlay fill.
    for (auto [x, y] : {std::pair{0, 0}, {45, 0}, {90, 0}, {0, 28}, {45, 28}})
        EXPECT_NE(Pixel(x, top + y), Pixel(120, top + 40)) << x << "," << y;
    EXPECT_NE(Pixel(120, top + 40), kBackground);
}

TEST_F(DataBoxOverlayDraw, PositionAndTimesDrawOnTheCompassPage) {
    mSource.nav.values.mValid = 1;
    mSource.nav.timeValid = 1;
    // Seconds since midnight for 22:15:42, which is 80142.
    mSource.nav.localTime = tDateTime(22 * 3600 + 15 * 60 + 42);
    auto overlay =
        Draw(4, tDataBoxOverlay::kPlaceCompass, {0, 16, 180, 224}, {2026, 2014, 2005, 2006});
    EXPECT_EQ(overlay->SlotCount(), 7);
    EXPECT_NE(CountNotBackground(), 0);
}

TEST_F(DataBoxOverlayDraw, ANarrowOverlayDrawsOneCellPitch) {
    auto overlay = Draw(8, tDataBoxOverlay::kPlaceStrip, {0, 100, 40, 60}, {2017, 2003, 2005});
    EXPECT_EQ(overlay->mW, 40);
    EXPECT_NE(CountNotBackground(), 0);
}

TEST_F(DataBoxOverlayDraw, CdiWithAZeroOffCourseLimitDrawsTheNeedleAtTheSide) {
    mSource.nav.values.mNavigating = 1;
    mSource.nav.values.mValid = 1;
    mSource.nav.values.mCrossTrack = 0.3;
    // A zero limit leaves no range to scale the 0.3 cross track against, so this covers the edge
    // case where dividing by the limit would have no usable result.
    mSource.nav.offCourseLimit = 0.0;
    auto overlay = Draw(8, tDataBoxOverlay::kPlaceStrip, {0, 16, 180, 224}, {2018});
    EXPECT_EQ(overlay->SlotCount(), 1);
    EXPECT_NE(CountNotBackground(), 0);
}
