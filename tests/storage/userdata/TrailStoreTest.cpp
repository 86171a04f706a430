// Trails of the record store: blocks, trimming, encoding of points, save, revert and restarts.
#include <gtest/gtest.h>

#include <set>

#include "UserDataRig.h"

using namespace logtest;
using namespace userdatatest;

namespace {

tTrailPoints _Points(const std::vector<tMercatorPoint>& points,
                     const std::vector<bool>& joined = {}) {
    tTrailPoints list;
    list.SetCount(static_cast<int16_t>(points.size()));
    for (size_t i = 0; i < points.size(); ++i) {
        list.Points()[i] = points[i];
        list.SetPointFlag(static_cast<int16_t>(i), joined.empty() ? i > 0 : joined[i]);
    }
    return list;
}

std::vector<tMercatorPoint> _Line(int32_t n, int32_t from = 0) {
    std::vector<tMercatorPoint> points;
    for (int32_t i = from; i < from + n; ++i) points.push_back({i * 3, -i * 5});
    return points;
}

class TrailStoreTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(mRig.Restart(), tFlashLog::kCreated); }
    tTrailStore& T() { return mRig.Trails(); }

    int16_t MakeTrail(uint16_t maximum) {
        uint16_t slot = 0;
        EXPECT_EQ(T().CreateTrail(&slot), 0);
        EXPECT_EQ(T().SetTrailMaxPoints(static_cast<int16_t>(slot), maximum), 0);
        return static_cast<int16_t>(slot);
    }
    // Every point of the trail, read in parts of at most 9999.
    std::vector<std::pair<tMercatorPoint, bool>> All(int16_t slot) {
        uint16_t count = 0;
        T().GetTrailPointCount(slot, &count);
        std::vector<std::pair<tMercatorPoint, bool>> all;
        for (int32_t first = 0; first < count; first += 9999) {
            auto n = static_cast<int16_t>(std::min<int32_t>(9999, count - first));
            tTrailPoints part;
            EXPECT_EQ(T().ReadTrailPoints(slot, static_cast<int16_t>(first), n, &part), 0);
            for (int16_t i = 0; i < part.Count(); ++i)
                all.push_back({part.Points()[i], part.GetPointFlag(i)});
        }
        return all;
    }

    tScratch mScratch;
    tUserDataRig mRig{mScratch.Path()};
};

}  // namespace

TEST_F(TrailStoreTest, FullBlocksAreWrittenAtOnceTheRestAtSave) {
    int16_t t = MakeTrail(10000);
    int32_t head = mRig.Log().Head();
    ASSERT_EQ(T().AppendTrailPoint(t, _Points(_Line(250))), 0);
    int32_t afterAppend = mRig.Log().Head();
    EXPECT_GT(afterAppend, head);  // the first block of 200
    EXPECT_EQ(mRig.Store().AccountedBytes(), 260 + 2 * 1651);
    ASSERT_EQ(mRig.Restart(), tFlashLog::kLoaded);
    uint16_t count = 0;
    T().GetTrailPointCount(t, &count);
    EXPECT_EQ(count, 200);  // the unsaved block and header never reached the log
    uint16_t maximum = 0;
    T().GetTrailMaxPoints(t, &maximum);
    EXPECT_EQ(maximum, 200);  // no header: the maximum follows the blocks
}

TEST_F(TrailStoreTest, TenThousandPointsSurviveARestartAndReadInTwoParts) {
    int16_t t = MakeTrail(10000);
    ASSERT_EQ(T().RenameTrail(t, tString("Trail 1")), 0);
    ASSERT_EQ(T().SetTrailStyle(t, 0x1234, 3), 0);
    ASSERT_EQ(T().SetTrailVisible(t, 0), 0);
    std::vector<tMercatorPoint> points = _Line(10000);
    std::vector<bool> joined(10000, true);
    joined[0] = false;
    joined[4321] = false;
    for (int32_t from = 0; from < 10000; from += 1000) {
        std::vector<tMercatorPoint> part(points.begin() + from, points.begin() + from + 1000);
        std::vector<bool> partJoined(joined.begin() + from, joined.begin() + from + 1000);
        ASSERT_EQ(T().AppendTrailPoint(t, _Points(part, partJoined)), 0);
    }
    ASSERT_EQ(T().SaveTrail(t), 0);
    ASSERT_EQ(mRig.Restart(), tFlashLog::kLoaded);
    tTrailPoints whole;
    EXPECT_EQ(T().ReadTrailPoints(t, 0, 10000, &whole), 2);  // more than one list holds
    EXPECT_EQ(whole.Count(), 0);
    auto all = All(t);
    ASSERT_EQ(all.size(), 10000u);
    for (int32_t i = 0; i < 10000; ++i) {
        ASSERT_EQ(all[i].first, points[i]) << i;
        ASSERT_EQ(all[i].second, joined[i]) << i;
    }
    uint16_t colour = 0;
    uint8_t style = 0, visible = 1;
    T().GetTrailStyle(t, &colour, &style);
    T().GetTrailVisible(t, &visible);
    EXPECT_EQ(colour, 0x1234);
    EXPECT_EQ(style, 3);
    EXPECT_EQ(visible, 0);
    tString name;
    T().ReadTrailName(t, &name);
    EXPECT_EQ(name, tString("Trail 1"));
}

TEST_F(TrailStoreTest, LargeStepsAndTheDateLineAreEncodedExactly) {
    const int32_t maxX = tMercatorPoint::kMaxX;
    std::vector<tMercatorPoint> points = {
        {0, 0},
        {32767, -32767},
        {0, 0},  // steps at the limit
        {40000, 40000},
        {-40000, -100000},  // beyond a step
        {5, maxX - 10},
        {9, -maxX + 10},  // across the date line eastwards
        {2, maxX - 3},
        {1 << 30, -(1 << 30)},  // and back, then far away
        {-0x3FFFFFFF, maxX},
    };
    int16_t t = MakeTrail(100);
    ASSERT_EQ(T().AppendTrailPoint(t, _Points(points)), 0);
    ASSERT_EQ(T().SaveTrail(t), 0);
    ASSERT_EQ(mRig.Restart(), tFlashLog::kLoaded);
    auto all = All(t);
    ASSERT_EQ(all.size(), points.size());
    for (size_t i = 0; i < points.size(); ++i) {
        EXPECT_EQ(all[i].first, points[i]) << i;
        EXPECT_EQ(all[i].second, i > 0) << i;
    }
}

TEST_F(TrailStoreTest, TrimmingKeepsTheNewestPointsAndDropsWholeBlocks) {
    int16_t t = MakeTrail(300);
    ASSERT_EQ(T().AppendTrailPoint(t, _Points(_Line(400))), 0);
    uint16_t count = 0;
    T().GetTrailPointCount(t, &count);
    EXPECT_EQ(count, 300);
    auto all = All(t);
    EXPECT_EQ(all.front().first, _Line(1, 100)[0]);
    EXPECT_EQ(mRig.Store().AccountedBytes(), 260 + 2 * 1651);
    ASSERT_EQ(T().AppendTrailPoint(t, _Points(_Line(100, 400))), 0);
    EXPECT_EQ(mRig.Store().AccountedBytes(), 260 + 2 * 1651);  // first block gone
    all = All(t);
    ASSERT_EQ(all.size(), 300u);
    EXPECT_EQ(all.front().first, _Line(1, 200)[0]);
    EXPECT_EQ(all.back().first, _Line(1, 499)[0]);
    // A batch longer than the maximum keeps its last points.
    ASSERT_EQ(T().AppendTrailPoint(t, _Points(_Line(500, 1000))), 0);
    all = All(t);
    ASSERT_EQ(all.size(), 300u);
    EXPECT_EQ(all.front().first, _Line(1, 1200)[0]);
}

TEST_F(TrailStoreTest, ResultsAndLimits) {
    uint16_t slot = 0;
    ASSERT_EQ(T().CreateTrail(&slot), 0);
    auto t = static_cast<int16_t>(slot);
    ASSERT_EQ(T().AppendTrailPoint(t, _Points(_Line(5))), 0);
    uint16_t count = 9;
    T().GetTrailPointCount(t, &count);
    EXPECT_EQ(count, 0);  // a new trail's maximum is 0
    EXPECT_EQ(T().SetTrailMaxPoints(t, 10001), 3);
    EXPECT_EQ(T().SetTrailMaxPoints(t, 10000), 0);
    EXPECT_EQ(T().AppendTrailPoint(77, _Points(_Line(1))), 3);
    EXPECT_EQ(T().SaveTrail(77), 3);
    EXPECT_EQ(T().RenameTrail(-1, tString("x")), 3);
    uint16_t colour = 0;
    uint8_t style = 9;
    EXPECT_EQ(T().GetTrailStyle(77, &colour, &style), 1);
    EXPECT_EQ(colour, 0xFFFF);
    EXPECT_EQ(style, 0);
    tTrailPoints out = _Points(_Line(3));
    EXPECT_EQ(T().ReadTrailPoints(t, 0, 1, &out), 2);
    EXPECT_EQ(out.Count(), 0);
    EXPECT_EQ(T().ReadTrailPoints(t, 0, 0, &out), 0);
    for (int32_t i = 1; i < 100; ++i) ASSERT_EQ(T().CreateTrail(&slot), 0);
    EXPECT_EQ(T().CreateTrail(&slot), 3);
    tString name;
    T().RenameTrail(0, tString("Trail 1"));
    T().RenameTrail(1, tString("Trail 3"));
    T().MakeNewTrailName(0, &name);
    EXPECT_EQ(name, tString("Trail 2"));
    T().DeleteAllTrails();
    EXPECT_EQ(mRig.Store().AccountedBytes(), 0);
}

TEST_F(TrailStoreTest, RefusedSaveRevertsToTheLog) {
    int16_t t = MakeTrail(1000);
    ASSERT_EQ(T().RenameTrail(t, tString("Kept")), 0);
    ASSERT_EQ(T().AppendTrailPoint(t, _Points(_Line(50))), 0);
    ASSERT_EQ(T().SaveTrail(t), 0);
    ASSERT_EQ(T().RenameTrail(t, tString("Lost")), 0);
    ASSERT_EQ(T().AppendTrailPoint(t, _Points(_Line(20, 50))), 0);
    int16_t fresh = MakeTrail(10);
    mRig.FillLog();
    EXPECT_EQ(T().SaveTrail(fresh), 2);
    uint16_t count = 0;
    T().GetTrailCount(&count);
    EXPECT_EQ(count, 1);  // never saved: gone
    EXPECT_EQ(T().SaveTrail(t), 2);
    tString name;
    T().ReadTrailName(t, &name);
    EXPECT_EQ(name, tString("Kept"));
    EXPECT_EQ(All(t).size(), 50u);
}

TEST_F(TrailStoreTest, RefusedBlockWriteKeepsThePointsTheTrailHad) {
    int16_t t = MakeTrail(1000);
    ASSERT_EQ(T().AppendTrailPoint(t, _Points(_Line(150))), 0);
    const int32_t accounted = mRig.Store().AccountedBytes();
    mRig.FillLog();
    const int32_t settings = mRig.Store().AccountedBytes() - accounted;
    // Filling the first block needs a block record, which the log refuses.
    EXPECT_EQ(T().AppendTrailPoint(t, _Points(_Line(60, 150))), 2);
    EXPECT_EQ(All(t).size(), 150u);
    EXPECT_EQ(mRig.Store().AccountedBytes() - settings, accounted);
    // Points that still fit the unwritten block are taken as before.
    EXPECT_EQ(T().AppendTrailPoint(t, _Points(_Line(10, 150))), 0);
    EXPECT_EQ(All(t).size(), 160u);
}

TEST_F(TrailStoreTest, LoadOrdersBlocksAndBreaksTheLineAtAGap) {
    // Blocks 6 then 4 of trail 2, written by hand, no header.
    auto block = [](int32_t sequence, int32_t base) {
        tPayload p;
        p.I16(2).I32(sequence).I16(2);
        p.I16(-32768).I16(1).I32(base).I32(base);
        p.I16(1).I16(1);
        return Record(4, p.bytes);
    };
    std::vector<uint8_t> image = Erased();
    auto b6 = block(6, 600), b4 = block(4, 400);
    Put(image, 0, b6);
    Put(image, static_cast<int32_t>(b6.size()), b4);
    WriteFile(mScratch.Path(), image);
    ASSERT_EQ(mRig.Restart(), tFlashLog::kLoaded);
    auto all = All(2);
    ASSERT_EQ(all.size(), 4u);
    EXPECT_EQ(all[0].first, tMercatorPoint(400, 400));
    EXPECT_EQ(all[1].first, tMercatorPoint(401, 401));
    EXPECT_EQ(all[2].first, tMercatorPoint(600, 600));
    EXPECT_FALSE(all[2].second);  // sequence 4 then 6: the line breaks
    EXPECT_TRUE(all[3].second);
    uint16_t maximum = 0;
    T().GetTrailMaxPoints(2, &maximum);
    EXPECT_EQ(maximum, 400);
}

TEST_F(TrailStoreTest, HostileBlocksAreIgnored) {
    std::vector<uint8_t> image = Erased();
    int32_t at = 0;
    for (int32_t count : {201, -1, 30000}) {
        tPayload p;
        p.I16(1).I32(0).I16(count);
        for (int32_t i = 0; i < 201; ++i) p.I16(1).I16(1);
        auto r = Record(4, p.bytes);
        Put(image, at, r);
        at += static_cast<int32_t>(r.size());
    }
    tPayload header;
    header.I16(3).I32(0).I16(-7).I8(3).I16(0).I8(0);  // negative maximum
    Put(image, at, Record(3, header.bytes));
    WriteFile(mScratch.Path(), image);
    ASSERT_EQ(mRig.Restart(), tFlashLog::kLoaded);
    uint16_t count = 9;
    T().GetTrailCount(&count);
    EXPECT_EQ(count, 0);
}

namespace {

// Lets the first allowed host writes through whole and drops every later one, as a process
// killed after them would.
struct tWriteCut {
    int32_t allowed = 0;
    int32_t seen = 0;
};

int32_t _CutAfter(void* context, int32_t, int32_t size) {
    auto* cut = static_cast<tWriteCut*>(context);
    return cut->seen++ < cut->allowed ? size : 0;
}

}  // namespace

// A delete cut short by a kill leaves the trail named as it was (with fewer points, to be
// deleted again) or no trail: never blocks without the header that names them.
TEST_F(TrailStoreTest, ADeleteCutAtAnyWriteLeavesTheNamedTrailOrNothing) {
    int16_t t = MakeTrail(10000);
    ASSERT_EQ(T().RenameTrail(t, tString("WALK")), 0);
    ASSERT_EQ(T().AppendTrailPoint(t, _Points(_Line(1660))), 0);
    ASSERT_EQ(T().SaveTrail(t), 0);
    mRig.Stop();
    const std::vector<uint8_t> saved = ReadFile(mScratch.Path());

    // The whole delete, to count its writes.
    tWriteCut whole{INT32_MAX, 0};
    ASSERT_EQ(mRig.Restart(), tFlashLog::kLoaded);
    tLogFile::SetWriteHook(&_CutAfter, &whole);
    T().DeleteTrail(t);
    tLogFile::SetWriteHook(nullptr, nullptr);
    ASSERT_GE(whole.seen, 10);  // nine blocks and the header

    std::set<uint16_t> counts;
    for (int32_t allowed = 0; allowed <= whole.seen; ++allowed) {
        mRig.Stop();
        WriteFile(mScratch.Path(), saved);
        ASSERT_EQ(mRig.Restart(), tFlashLog::kLoaded);
        tWriteCut cut{allowed, 0};
        tLogFile::SetWriteHook(&_CutAfter, &cut);
        T().DeleteTrail(t);
        tLogFile::SetWriteHook(nullptr, nullptr);
        ASSERT_EQ(mRig.Restart(), tFlashLog::kLoaded);
        uint16_t trails = 0;
        T().GetTrailCount(&trails);
        if (trails == 0) {
            EXPECT_EQ(allowed, whole.seen) << "only the whole delete removes the trail";
            continue;
        }
        ASSERT_EQ(trails, 1) << allowed;
        tString name;
        T().ReadTrailName(t, &name);
        EXPECT_TRUE(name == tString("WALK")) << "after " << allowed << " writes";
        uint16_t maximum = 0, count = 0;
        T().GetTrailMaxPoints(t, &maximum);
        T().GetTrailPointCount(t, &count);
        EXPECT_EQ(maximum, 10000) << allowed;
        counts.insert(count);
        // What is left deletes whole.
        T().DeleteTrail(t);
        ASSERT_EQ(mRig.Restart(), tFlashLog::kLoaded);
        T().GetTrailCount(&trails);
        EXPECT_EQ(trails, 0) << allowed;
    }
    // Cut before the first write, the trail is whole; later cuts leave it shorter.
    EXPECT_EQ(*counts.rbegin(), 1660);
    EXPECT_LT(*counts.begin(), 1660);
}
