/*
 * Writes object lists record by record and checks which objects NextChartObject returns from them,
 * with which fields, and which status ends the walk. Tests append records to mBytes, call End to
 * close the list and set its bounds in mLayer, and then call Walk, which builds the source, starts
 * the walk state and collects the objects. Positions start at 16 and coordinates at 1000, so a
 * point's pixel is its coordinate minus 1000. The later tests patch jumps, counts and lengths so
 * that they disagree with the data, and expect the walk to stop with a status of its own or at the
 * chart's end.
 */
#include <gtest/gtest.h>

#include <memory>
#include <tuple>
#include <vector>

#include "charts/engine/layers/ChartLayerWalk.h"
#include "charts/engine/objects/ChartObjectWalk.h"
#include "support/charts/ChartBytesSource.h"
#include "support/charts/ChartObjectWriter.h"

namespace {

// One layer's object list from position 16; the view is 0 .. 99 both ways at shift 0, origin
// 1000, level 5.
class ObjectWalk : public ::testing::Test {
protected:
    ObjectWalk() : mLayer(std::make_unique<tLayerObject>()) {
        // End sets the list's start to this same 16, so the two have to change together.
        mBytes.PadTo(16);
        mCell.mResolution = {5, 0, 1000, 1000, 100, 100};
    }

    // A record with one line: box, class, level byte, then an empty attribute block and no
    // segments. The corners are chart coordinates of 16 bits, not offsets from the view.
    tObjectRecordBuilder Line(uint16_t x0, uint16_t y0, uint16_t x1, uint16_t y1, uint8_t cls,
                              uint8_t level) {
        tObjectRecordBuilder r(1);
        r.Box(x0, y0, x1, y1).U8(cls).U8(level).Attributes({}).Segments({});
        return r;
    }

    // Points carry 32-bit coordinates and no box. The default level byte 0x0F passes the filter at
    // the fixture's level 5.
    tObjectRecordBuilder Point(uint32_t x, uint32_t y, uint8_t cls, uint8_t level = 0x0F) {
        tObjectRecordBuilder r(1);
        r.U8(cls).U8(level).Attributes({}).U32(x).U32(y);
        return r;
    }

    // Call this after the last record, since the list's end is taken from the size of the bytes.
    // With withListEnd false the end is left at 0, so the walk has only the end record and the
    // chart's own end to stop it.
    void End(bool withListEnd = true) {
        AppendObjectListEnd(mBytes);
        mLayer->mListStart = 16;
        mLayer->mListEnd = withListEnd ? static_cast<uint32_t>(mBytes.Size()) : 0;
        mBytes.PadTo(mBytes.Size() + 32);
    }

    // (record type, class) of every object the walk returns, and the status that ended it.
    std::vector<std::pair<int32_t, int32_t>> Walk(uint32_t flags, tChartStatus* end,
                                                  std::vector<tChartObjectRecord>* objects =
                                                      nullptr) {
        tChartBytesSource source(mBytes.mBytes);
        tChartObjectWalk walk;
        // Each call starts a walk of its own, so one test can walk the same bytes several times
        // with different flags.
        ChartObjectWalkStart(walk, *mLayer);
        std::vector<std::pair<int32_t, int32_t>> seen;
        tChartObjectRecord object;
        tChartStatus status = kChartSuccess;
        // The cap ends a walk that would loop. The status is then still kChartSuccess, which the
        // callers' checks of the end status reject.
        for (int32_t n = 0; n < 100; ++n) {
            status = NextChartObject(mCell, walk, &object, flags);
            if (status != kChartSuccess) break;
            seen.emplace_back(object.recordType, object.classCode);
            if (objects) objects->push_back(object);
        }
        *end = status;
        // A finished walk stays finished: whatever status ended it, a bad jump included, the next
        // call reports the plain end of the list and does not read on.
        EXPECT_EQ(NextChartObject(mCell, walk, &object, flags), kObjectListEnd);
        return seen;
    }

    tChartBytes mBytes;
    std::unique_ptr<tLayerObject> mLayer;
    tChartIndexedViewRecord mCell;
};

TEST_F(ObjectWalk, EveryListedRecordTypeYieldsItsObjects) {
    const auto attrs = AttributeScalar('E', 3);
    AppendObjectRecord(mBytes, 24, Line(1010, 1010, 1020, 1020, 29, 0x0F));
    AppendObjectRecord(mBytes, 20, tObjectRecordBuilder(1).U32(7));  // another type: passed over
    // The flag 0x4000 is bit 14 of the record's tag; it comes back as tagBit14 on the second
    // object.
    AppendObjectRecord(mBytes, 32, Line(1010, 1010, 1020, 1020, 41, 0x0F), 0x4000);
    // The 2 is the width of the record's length and counts, seen again below as lengthWidth 2. Box
    // and class are shared by the list, while level, attributes, segments and the second count are
    // repeated for each object.
    tObjectRecordBuilder list25(2);
    list25.Box(1000, 1000, 1050, 1050).U8(74);
    for (int i = 0; i < 2; ++i) list25.U8(0x0F).Attributes(attrs).Segments({1, 2}).Count(1).U32(9);
    AppendObjectRecord(mBytes, 25, list25);
    tObjectRecordBuilder list26(1);
    list26.Box(1000, 1000, 1050, 1050).U8(75).U8(0x0F);
    list26.Attributes({}).Segments({}).Count(0);
    AppendObjectRecord(mBytes, 26, list26);
    tObjectRecordBuilder list33(1);
    list33.Box(1000, 1000, 1050, 1050).U8(76).U8(0x0F).Attributes({}).Segments({5});
    AppendObjectRecord(mBytes, 33, list33);
    // Here the level is shared as well, so the second object starts directly with its attributes.
    tObjectRecordBuilder list34(1);
    list34.Box(1000, 1000, 1050, 1050).U8(77).U8(0x0F).Attributes({}).Segments({});
    list34.Attributes({}).Segments({});
    AppendObjectRecord(mBytes, 34, list34);
    AppendObjectRecord(mBytes, 40, Point(1050, 1060, 71));
    tObjectRecordBuilder list41(1);
    // The list gives an origin, an extent and a level once; each point then has its own class and
    // its offset from the origin. The second point, offset 3 and 4, comes back as 1003, 1004.
    list41.U32(1000).U32(1000).U16(50).U16(50).U8(0x0F);
    list41.U8(5).Attributes({}).U16(1).U16(2).U8(6).Attributes(attrs).U16(3).U16(4);
    AppendObjectRecord(mBytes, 41, list41);
    tObjectRecordBuilder list42(1);
    // Unlike type 41, the class is shared too, so a point is only its attributes and its offset:
    // 1000 + 7 and 1000 + 8.
    list42.U32(1000).U32(1000).U16(50).U16(50).U8(14).U8(0x0F).Attributes({}).U16(7).U16(8);
    AppendObjectRecord(mBytes, 42, list42);
    tObjectRecordBuilder sounding(1);
    // A single sounding has a depth code ahead of its full 32-bit coordinates.
    sounding.U8(136).U8(0x0F).Attributes({}).U16(0x4123).U32(1001).U32(1002);
    AppendObjectRecord(mBytes, 44, sounding);
    tObjectRecordBuilder soundings(1);
    // The attributes are written once, ahead of the points, so both soundings must report the same
    // attributePosition.
    soundings.U32(1000).U32(1000).U16(50).U16(50).U8(136).U8(0x0F).Attributes(attrs);
    soundings.U16(0x2000).U16(1).U16(1).U16(0x8005).U16(2).U16(2);
    AppendObjectRecord(mBytes, 45, soundings);
    // This type holds neither box nor level, and is returned even with both flags set.
    AppendObjectRecord(mBytes, 54, tObjectRecordBuilder(1).U8(20).Attributes(attrs));
    AppendChartRecord(mBytes, {40, Point(0, 0, 99).Data(), false});  // no key flag
    End();
    // The layer's masks are indexed by class. The entry for class 71 and the layer's unit kind
    // must be copied to the point of that class, which is object 8.
    mLayer->mMasks[71][0] = 0x80000000u;
    mLayer->mUnitKind = 3;

    tChartStatus end = 0;
    std::vector<tChartObjectRecord> objects;
    const auto seen = Walk(kObjectClipToView | kObjectFilterLevel, &end, &objects);
    const std::vector<std::pair<int32_t, int32_t>> expected = {
        {24, 29}, {32, 41}, {25, 74}, {25, 74}, {26, 75}, {33, 76}, {34, 77}, {34, 77}, {40, 71},
        {41, 5},  {41, 6},  {42, 14}, {44, 136}, {45, 136}, {45, 136}, {54, 20},
    };
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(end, kObjectListEnd);
    ASSERT_EQ(objects.size(), expected.size());
    EXPECT_EQ(objects[1].tagBit14, 1);
    EXPECT_EQ(objects[3].lengthWidth, 2);
    EXPECT_EQ(objects[3].attributeLength, 1);
    EXPECT_EQ(objects[8].presenceMask[0], 0x80000000u);
    EXPECT_EQ(objects[8].unitKind, 3);
    EXPECT_EQ(std::make_tuple(objects[8].x, objects[8].y, objects[8].pixelX, objects[8].pixelY),
              std::make_tuple(1050, 1060, 50, 60));
    EXPECT_EQ(std::make_tuple(objects[10].x, objects[10].y), std::make_tuple(1003, 1004));
    EXPECT_EQ(std::make_tuple(objects[11].x, objects[11].y), std::make_tuple(1007, 1008));
    // 0x4123 gives 0x123 = 291 in whole units; the DepthCode test in CoordDecoderTest.cpp covers
    // the scales and the sign.
    EXPECT_DOUBLE_EQ(objects[12].depth, 291);
    EXPECT_DOUBLE_EQ(objects[13].depth, -409.6);
    EXPECT_DOUBLE_EQ(objects[14].depth, 50);
    EXPECT_EQ(objects[13].attributePosition, objects[14].attributePosition);

    // The attributes of a list's second object sit where its block begins.
    tChartBytesSource source(mBytes.mBytes);
    // Walk's own source is gone once it returns, which is why a new one stands over the bytes
    // before the cursor reads them.
    tChartCursor cursor;
    ChartCursorInit(cursor, 0, objects[3].attributePosition);
    EXPECT_EQ(ChartReadU8(cursor), 3);
}

// Each object has its own class, so the classes show which ones passed. Without flags nothing is
// dropped; clipping drops 3 and 6, the level filter drops 4, and both together drop all three.
TEST_F(ObjectWalk, BoxLevelAndPointTestsFollowTheFlags) {
    AppendObjectRecord(mBytes, 24, Line(1010, 1010, 1020, 1020, 1, 0x0F));  // inside
    AppendObjectRecord(mBytes, 24, Line(900, 1010, 1020, 1020, 2, 0x0F));   // partly
    AppendObjectRecord(mBytes, 24, Line(1200, 1010, 1300, 1020, 3, 0x0F));  // right of the view
    AppendObjectRecord(mBytes, 24, Line(1010, 1010, 1020, 1020, 4, 0x68));  // levels 6 to 8
    AppendObjectRecord(mBytes, 40, Point(1050, 1050, 5));
    AppendObjectRecord(mBytes, 40, Point(1050, 999, 6));  // below the view
    AppendObjectRecord(mBytes, 40, Point(1050, 1050, 7, 0x05));  // level 5 only
    End();
    struct {
        uint32_t flags;
        std::vector<int32_t> classes;
    } const cases[] = {
        {0, {1, 2, 3, 4, 5, 6, 7}},
        {kObjectClipToView, {1, 2, 4, 5, 7}},
        {kObjectFilterLevel, {1, 2, 3, 5, 6, 7}},
        {kObjectClipToView | kObjectFilterLevel, {1, 2, 5, 7}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flags);
        tChartStatus end = 0;
        std::vector<tChartObjectRecord> objects;
        std::vector<int32_t> classes;
        for (const auto& [type, cls] : Walk(c.flags, &end, &objects)) classes.push_back(cls);
        EXPECT_EQ(classes, c.classes);
        EXPECT_EQ(end, kObjectListEnd);
        // Inside and partly are checked only with clipping on. In both of those cases the first
        // two objects are classes 1 and 2; the second box runs from 900 across the view's left
        // edge at 1000.
        if (c.flags & kObjectClipToView) {
            EXPECT_EQ(objects[0].visibility, kObjectInside);
            EXPECT_EQ(objects[1].visibility, kObjectPartly);
        }
    }
}

TEST_F(ObjectWalk, SortedPointListsStopPastTheRightEdge) {
    tObjectRecordBuilder list(1);
    // The list starts at x 990, so the offsets give 995, 1010, 1030, 1190 and 1050, and the view
    // ends at 1099.
    list.U32(990).U32(1000).U16(500).U16(50).U8(14).U8(0x0F);
    // The last offset breaks the ascending order on purpose: read on past 1190, the list would
    // return a 1050 of its own beside the one from the next record.
    for (uint16_t dx : {5, 20, 40, 200, 60}) list.Attributes({}).U16(dx).U16(10);
    AppendObjectRecord(mBytes, 42, list);
    // Stopping early ends only that list; this separate record must still be returned.
    AppendObjectRecord(mBytes, 40, Point(1050, 1050, 5));
    End();
    tChartStatus end = 0;
    std::vector<tChartObjectRecord> objects;
    Walk(kObjectClipToView, &end, &objects);
    std::vector<int32_t> xs;
    for (const auto& o : objects) xs.push_back(o.x);
    // 995 lies left of the view (passed over), 1190 right of it: 1050 in the list is not read.
    EXPECT_EQ(xs, (std::vector<int32_t>{1010, 1030, 1050}));
}

TEST_F(ObjectWalk, GroupsOutsideTheViewAreJumpedOver) {
    // This group lies wholly in the view, so it is entered and its jump of 0 is not followed.
    AppendObjectRecord(mBytes, 19, tObjectRecordBuilder(1).Box(1010, 1010, 1020, 1020).U32(0));
    AppendObjectRecord(mBytes, 40, Point(1050, 1050, 1));
    const size_t group = AppendObjectRecord(
        mBytes, 19, tObjectRecordBuilder(1).Box(1500, 1500, 1600, 1600).U32(0));
    AppendObjectRecord(mBytes, 40, Point(1050, 1050, 2));
    AppendObjectRecord(mBytes, 40, Point(1050, 1050, 3));
    // The jump follows the 3-byte head (tag and one length byte) and the box of four 16-bit
    // values, at offset 11. It leads past points 2 and 3.
    mBytes.PatchU32(group + 3 + 8, static_cast<uint32_t>(mBytes.Size()));
    // A long box across the 180th meridian (right x left of its left x) is kept.
    AppendObjectRecord(mBytes, 19, tObjectRecordBuilder(1).U32(500).U32(10).U32(400).U32(20).U32(0),
                       0x0100);
    AppendObjectRecord(mBytes, 40, Point(1050, 1050, 4));
    End();
    tChartStatus end = 0;
    std::vector<tChartObjectRecord> objects;
    EXPECT_EQ(Walk(kObjectClipToView, &end, &objects),
              (std::vector<std::pair<int32_t, int32_t>>{{40, 1}, {40, 4}}));
    EXPECT_EQ(end, kObjectListEnd);
    // An object carries the group it was found in: the first group is wholly inside, the long box
    // is not and gives its left x as groupBox[0].
    EXPECT_EQ(objects[0].groupInside, 1);
    EXPECT_EQ(objects[1].groupInside, 0);
    EXPECT_EQ(objects[1].groupBox[0], 500);
    // Without clipping every group is entered.
    EXPECT_EQ(Walk(0, &end).size(), 4u);
}

// Each case has one group outside the view, so the walk must deal with its jump. The valid one is
// 29: 15 bytes of group (head 3, box 8, jump 4) and 14 of point, which lands on the list's end
// record.
TEST_F(ObjectWalk, AGroupJumpBackwardsOrOutOfTheListEndsTheWalk) {
    struct {
        int64_t jump;  // relative to the group's head
        bool withListEnd;
        tChartStatus end;
    } const cases[] = {
        {0, true, kObjectBadJump},      // to itself: would loop
        {-16, true, kObjectBadJump},    // before the list
        {4000, true, kObjectBadJump},   // past the list's end
        {4000, false, kObjectBadJump},  // past the chart's end
        {29, true, kObjectListEnd},     // over the point that follows
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.jump);
        // Starts each case from fresh bytes, so the group's head is at 16 again.
        mBytes = tChartBytes{};
        mBytes.PadTo(16);
        const size_t group = AppendObjectRecord(
            mBytes, 19, tObjectRecordBuilder(1).Box(1500, 1500, 1600, 1600).U32(0));
        AppendObjectRecord(mBytes, 40, Point(1050, 1050, 1));
        // Jumps are stored as chart positions, not as distances, hence the head is added: with -16
        // the target is position 0.
        mBytes.PatchU32(group + 11, static_cast<uint32_t>(static_cast<int64_t>(group) + c.jump));
        End(c.withListEnd);
        tChartStatus end = 0;
        EXPECT_TRUE(Walk(kObjectClipToView, &end).empty());
        EXPECT_EQ(end, c.end);
    }
}

// The lists begin with the box 1000 to 1008 (E8 03 is 1000), class 1, level 0x0F and an empty or
// oversized attribute block.
TEST_F(ObjectWalk, CountsThatDoNotFitTheirRecordEndTheWalk) {
    struct {
        int32_t type;
        std::vector<uint8_t> data;
    } const cases[] = {
        // Segment count 60 in a list of lines whose record holds 2 bytes after it.
        {33, {0xE8, 3, 0xE8, 3, 0xF0, 3, 0xF0, 3, 1, 0x0F, 0, 60, 0, 0}},
        // Count B of 9 in a list of lines with a second table.
        {25, {0xE8, 3, 0xE8, 3, 0xF0, 3, 0xF0, 3, 1, 0x0F, 0, 0, 9, 0, 0}},
        // An attribute block longer than its record.
        {24, {0xE8, 3, 0xE8, 3, 0xF0, 3, 0xF0, 3, 1, 0x0F, 200, 1}},
        // A point cut short.
        {40, {1, 0x0F, 0, 0x10, 0x04}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        mBytes = tChartBytes{};
        mBytes.PadTo(16);
        // The record's own length is right and only a count or size inside it is too large, so the
        // walk has to compare these with the record's end.
        AppendChartRecord(mBytes, {c.type, c.data, true, tLengthWidth::kOne});
        // A sound point after the bad record: the walk must end there and not go on to it.
        AppendObjectRecord(mBytes, 40, Point(1050, 1050, 1));
        End();
        tChartStatus end = 0;
        EXPECT_TRUE(Walk(0, &end).empty());
        EXPECT_EQ(end, kObjectCountTooLarge);
    }
}

// A point list whose length claims the int32 range yields the points the chart holds, not
// hundreds of millions of zero points past its end.
TEST_F(ObjectWalk, AListLongerThanTheChartEndsAtItsEnd) {
    tObjectRecordBuilder list(4);
    list.U32(1000).U32(1000).U16(100).U16(100).U8(14).U8(0x0F);
    for (uint16_t dx : {5, 20}) list.Attributes({}).U16(dx).U16(10);
    // The width of 4 leaves room for the large length, which sits after the 2-byte tag, hence head
    // + 2 below.
    const size_t head = AppendObjectRecord(mBytes, 42, list);
    mBytes.PatchU32(head + 2, 0x7FFFFFF0);
    // The bounds are set by hand instead of through End, whose end record would lie within the
    // claimed length and be taken for point data.
    mLayer->mListStart = 16;
    mLayer->mListEnd = 0;
    tChartStatus end = 0;
    EXPECT_EQ(Walk(0, &end), (std::vector<std::pair<int32_t, int32_t>>{{42, 14}, {42, 14}}));
    EXPECT_EQ(end, kObjectListEnd);
}

TEST_F(ObjectWalk, TheListEndsAtItsKeyedEndRecord) {
    AppendObjectRecord(mBytes, 40, Point(1050, 1050, 1));
    // A plain end record closes a level of another kind; only the keyed one closes the object
    // list.
    AppendSiblingEnd(mBytes);  // no key flag: passed over
    AppendObjectRecord(mBytes, 40, Point(1050, 1050, 2));
    AppendObjectListEnd(mBytes);
    AppendObjectRecord(mBytes, 40, Point(1050, 1050, 3));
    // The list's end stays 0, so it is the end record ahead of point 3 that stops the walk. The
    // one written here comes after it and is not reached.
    End(false);
    tChartStatus end = 0;
    EXPECT_EQ(Walk(0, &end), (std::vector<std::pair<int32_t, int32_t>>{{40, 1}, {40, 2}}));
    EXPECT_EQ(end, kObjectListEnd);
}

TEST(ObjectWalkState, AWalkNeverStartedReadsNothing) {
    tChartIndexedViewRecord cell;
    tChartObjectWalk walk;
    tChartObjectRecord object;
    // No source is set up and ChartObjectWalkStart is not called: the state has to be refused
    // before a byte is read.
    EXPECT_EQ(NextChartObject(cell, walk, &object, 0), kObjectWalkNotStarted);
}

}  // namespace
