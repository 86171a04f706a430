#include <gtest/gtest.h>

#include <vector>

#include "NavigationFake.h"
#include "events/navigation/TrailRecorder.h"
#include "graphics/engine/DrawingSurface.h"
#include "graphics/engine/Graphics.h"
#include "graphics/engine/SurfaceHandle.h"
#include "storage/store/DataStore.h"
#include "storage/userdata/TrailPoints.h"

using namespace navtest;

namespace {

class TrailRecorderTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        RunInTask([] { tStore::Start(); });
    }
    void SetUp() override {
        RunInTask([] { tStore::Clear(); });
    }

    // Starts recording into a fresh trail with the options.
    static void Start(tTrailRecorder& recorder, int32_t mode, double distance = 0.1,
                      int32_t interval = 3) {
        tTrailRecorder::tOptions options;
        options.mMode = mode;
        options.mDistance = distance;
        options.mInterval = interval;
        recorder.SetOptions(options);
        recorder.LoadSettings();
    }
    static tNavigationValues Fix(double latDeg, double lonDeg, double courseDeg,
                                 uint8_t valid = 1) {
        tNavigationValues v;
        v.mValid = valid;
        v.mPosition = At(latDeg, lonDeg);
        v.mCourse = courseDeg * kDeg;
        return v;
    }
    // The stored points of the active trail: flags as "0" (new segment) and "1" (joined).
    static std::string Flags(tTrailRecorder& recorder) {
        tDataStorageClient store;
        const auto trail = static_cast<int16_t>(recorder.GetActiveTrail());
        uint16_t count = 0;
        store.GetTrailPointCount(trail, &count);
        if (count == 0) return "";
        tTrailPoints points;
        store.ReadTrailPoints(trail, 0, static_cast<int16_t>(count), &points);
        std::string flags;
        for (int16_t i = 0; i < points.Count(); ++i) flags += points.GetPointFlag(i) ? '1' : '0';
        return flags;
    }

    tFakeLinks mLinks;
};

TEST(TrailCourses, DifferenceIsTakenTheShortWayRound) {
    struct {
        double a, b, expected;  // degrees
    } const cases[] = {{359, 1, 2},  {1, 359, 2},   {0, 180, 180},
                       {10, 20, 10}, {350, 10, 20}, {0, 360, 0}};
    for (const auto& c : cases)
        EXPECT_NEAR(CourseDifference(c.a * kDeg, c.b * kDeg) / kDeg, c.expected, 1e-9)
            << c.a << " " << c.b;
}

TEST_F(TrailRecorderTest, LoadSettingsCreatesTheTrailAndKeepsItInRecord33) {
    RunInTask([&] {
        tTrailRecorder recorder;
        recorder.LoadSettings();
        const uint16_t trail = recorder.GetActiveTrail();
        ASSERT_NE(trail, tTrailRecorder::kNoTrail);
        tTrailRecorder again;
        again.LoadSettings();
        EXPECT_EQ(again.GetActiveTrail(), trail);
        tDataStorageClient store;
        uint16_t max = 0;
        store.GetTrailMaxPoints(static_cast<int16_t>(trail), &max);
        EXPECT_EQ(max, 2000);
    });
}

// A log too full for a trail header still takes settings: the trail the store could not save
// is not taken for created, so the recorder has no active trail instead of one that is gone.
TEST_F(TrailRecorderTest, ATrailTheStoreCannotSaveIsNotTakenForCreated) {
    RunInTask([&] {
        constexpr int32_t kFirstFiller = 150;
        const std::vector<uint8_t> filler(4000, 0x5A);
        tDataStore& store = TheDataStore();
        bool full = false;
        for (int32_t id = kFirstFiller; id < tDataStore::kSettingsIds && !full; ++id)
            for (int16_t sub = 0; sub < tDataStore::kSubEntries && !full; ++sub)
                full = store.WriteSettingsRecord(id, sub, filler.data(), 4000) != 0 ||
                       store.CommitSettingsRecord(id, sub) != 0;
        ASSERT_TRUE(full);
        tTrailRecorder recorder;
        recorder.LoadSettings();
        EXPECT_EQ(recorder.GetActiveTrail(), tTrailRecorder::kNoTrail);
        uint16_t trails = 0;
        tDataStorageClient().GetTrailCount(&trails);
        EXPECT_EQ(trails, 0);
        for (int32_t id = kFirstFiller; id < tDataStore::kSettingsIds; ++id)
            store.DeleteSettingsRecord(id);
        store.CompactNow();
    });
}

TEST_F(TrailRecorderTest, ByDistanceAddsAPointOnlyBeyondTheInterval) {
    RunInTask([&] {
        tTrailRecorder recorder;
        Start(recorder, tTrailRecorder::kByDistance, 0.1);
        // Steps of 0.0005 degrees of latitude: about 0.03 nm.
        for (int i = 0; i <= 12; ++i) recorder.OnPosition(i > 0, Fix(40.0 + 0.0005 * i, -105, 0));
        // 0.1 nm is passed at the fourth step after each point: points at 0, 4, 8, 12.
        EXPECT_EQ(Flags(recorder), "0111");
    });
}

TEST_F(TrailRecorderTest, ByTimeAddsAPointEveryInterval) {
    RunInTask([&] {
        tTrailRecorder recorder;
        Start(recorder, tTrailRecorder::kByTime, 0.1, 3);
        for (int i = 0; i <= 9; ++i) {
            mLinks.mNow = 1000 + 1000 * i;
            recorder.OnPosition(i > 0, Fix(40.0 + 0.0005 * i, -105, 0));
        }
        // Due 500 ms early: at 2.5 s, so every third second.
        EXPECT_EQ(Flags(recorder), "0111");
    });
}

TEST_F(TrailRecorderTest, AutomaticModeAddsTurnsAndLongStraightsWithTheWrapAtNorth) {
    struct {
        const char* name;
        double firstCourse;
        double laterCourse;
        const char* flags;  // after ten steps of 0.001 degrees (about 0.06 nm)
    } const cases[] = {
        {"straight", 0, 0, "0"},     {"across north", 359, 1, "0"}, {"turn right", 359, 10, "01"},
        {"small turn", 90, 94, "0"}, {"turn left", 90, 80, "01"},
    };
    for (const auto& c : cases) {
        RunInTask([&] {
            tStore::Clear();
            tTrailRecorder recorder;
            Start(recorder, tTrailRecorder::kAutomatic);
            recorder.OnPosition(false, Fix(40.0, -105, c.firstCourse));
            for (int i = 1; i <= 10; ++i)
                recorder.OnPosition(true, Fix(40.0 + 0.001 * i, -105, c.laterCourse));
            EXPECT_EQ(Flags(recorder), c.flags) << c.name;
        });
    }
}

TEST_F(TrailRecorderTest, AutomaticModeAddsAPointAfterTwentyMilesStraight) {
    RunInTask([&] {
        tTrailRecorder recorder;
        Start(recorder, tTrailRecorder::kAutomatic);
        // Steps of 0.1 degrees of latitude: about 6 nm; the point comes when the previous
        // position is more than 17.38 nm from the last point.
        for (int i = 0; i <= 3; ++i) recorder.OnPosition(i > 0, Fix(40.0 + 0.1 * i, -105, 0));
        EXPECT_EQ(Flags(recorder), "0");
        recorder.OnPosition(true, Fix(40.4, -105, 0));
        EXPECT_EQ(Flags(recorder), "01");
    });
}

TEST_F(TrailRecorderTest, LostFixEndsTheSegmentAndTheNextFixStartsANewOne) {
    RunInTask([&] {
        tTrailRecorder recorder;
        Start(recorder, tTrailRecorder::kByDistance, 5.0);
        recorder.OnPosition(false, Fix(40.0, -105, 0));
        recorder.OnPosition(true, Fix(40.01, -105, 0));
        recorder.OnPosition(false, Fix(40.02, -105, 0, 0));  // fix lost
        EXPECT_EQ(Flags(recorder), "01");
        recorder.OnPosition(false, Fix(40.05, -105, 0, 0));
        EXPECT_EQ(Flags(recorder), "01");
        recorder.OnPosition(false, Fix(40.06, -105, 0));
        EXPECT_EQ(Flags(recorder), "010");
    });
}

TEST_F(TrailRecorderTest, PointsWaitForTheMapDrawFiftyAtMost) {
    RunInTask([&] {
        tTrailRecorder recorder;
        Start(recorder, tTrailRecorder::kByDistance, 0.0);
        tDataStorageClient store;
        store.SetTrailVisible(static_cast<int16_t>(recorder.GetActiveTrail()), 0);
        recorder.BeginMapDraw();
        for (int i = 0; i < 49; ++i) recorder.OnPosition(i > 0, Fix(40.0 + 0.001 * i, -105, 0));
        EXPECT_EQ(Flags(recorder).size(), 0u);
        EXPECT_EQ(recorder.BufferedCount(), 49);
        recorder.OnPosition(true, Fix(40.5, -105, 0));
        EXPECT_EQ(Flags(recorder).size(), 50u);
        for (int i = 0; i < 3; ++i) recorder.OnPosition(true, Fix(40.6 + 0.001 * i, -105, 0));
        EXPECT_EQ(recorder.BufferedCount(), 3);
        struct : tTrailMapView {
            bool SegmentToScreen(const tMercatorPoint&, const tMercatorPoint&, tScreenPoint*,
                                 tScreenPoint*) const override {
                return false;
            }
            bool WorldToScreenIfVisible(const tMercatorPoint&, tScreenPoint*) const override {
                return false;
            }
        } view;
        tSurfaceHandle surface;
        recorder.DrawPendingOnSurface(view, surface);
        EXPECT_EQ(Flags(recorder).size(), 53u);
        tMercatorPoint last;
        uint8_t continues = 0, known = 0;
        recorder.GetState(&last, &continues, &known);
        EXPECT_EQ(known, 1);
        EXPECT_EQ(continues, 1);
        EXPECT_EQ(last, tMercatorPoint(At(40.602, -105)));
    });
}

TEST_F(TrailRecorderTest, LoadSettingsRemovesOnlyEmptyExtraDefaultNamedTrails) {
    RunInTask([&] {
        tDataStorageClient store;
        struct {
            const char* name;
            bool withPoint;
            bool kept;
        } const trails[] = {
            {"Trail 005", false, false},
            {"Trail", false, true},
            {"Trail 006", true, true},
            {"Harbour", false, true},
        };
        uint16_t slots[4] = {};
        for (int i = 0; i < 4; ++i) {
            store.CreateTrail(&slots[i]);
            store.RenameTrail(static_cast<int16_t>(slots[i]), tString(trails[i].name));
            if (trails[i].withPoint) {
                store.SetTrailMaxPoints(static_cast<int16_t>(slots[i]), 100);
                tTrailPoints point;
                point.SetCount(1);
                point.Points()[0] = tMercatorPoint(At(40, -105));
                point.SetPointFlag(0, false);
                store.AppendTrailPoint(static_cast<int16_t>(slots[i]), point);
            }
        }
        tTrailRecorder recorder;
        recorder.LoadSettings();
        for (int i = 0; i < 4; ++i) {
            uint16_t position = 0;
            const bool exists =
                store.GetTrailListPosition(static_cast<int16_t>(slots[i]), &position) == 0;
            tString name;
            store.ReadTrailName(static_cast<int16_t>(slots[i]), &name);
            EXPECT_EQ(exists && name == tString(trails[i].name), trails[i].kept) << trails[i].name;
        }
    });
}

// A trail whose header a cut delete or a damaged page took loads without a name: the start-up
// gives it the next default name, so that the trail pages list it.
TEST_F(TrailRecorderTest, LoadSettingsNamesATrailLoadedWithoutItsName) {
    RunInTask([&] {
        tDataStorageClient store;
        uint16_t slots[2] = {};
        for (int i = 0; i < 2; ++i) {
            store.CreateTrail(&slots[i]);
            const auto slot = static_cast<int16_t>(slots[i]);
            if (i == 0) store.RenameTrail(slot, tString("Trail 1"));
            store.SetTrailMaxPoints(slot, 100);
            tTrailPoints point;
            point.SetCount(1);
            point.Points()[0] = tMercatorPoint(At(40, -105));
            store.AppendTrailPoint(slot, point);
        }
        tTrailRecorder recorder;
        recorder.LoadSettings();
        tString name;
        store.ReadTrailName(static_cast<int16_t>(slots[1]), &name);
        EXPECT_TRUE(name == tString("Trail 2"));
        uint16_t points = 0;
        store.GetTrailPointCount(static_cast<int16_t>(slots[1]), &points);
        EXPECT_EQ(points, 1);
        store.ReadTrailName(static_cast<int16_t>(recorder.GetActiveTrail()), &name);
        EXPECT_TRUE(name == tString("Trail 3"));
    });
}

TEST_F(TrailRecorderTest, NothingIsRecordedWhileRecordingIsOff) {
    RunInTask([&] {
        tTrailRecorder recorder;
        Start(recorder, tTrailRecorder::kByDistance, 0.0);
        tTrailRecorder::tOptions off;
        off.mRecording = 0;
        recorder.SetOptions(off);
        for (int i = 0; i < 5; ++i) recorder.OnPosition(i > 0, Fix(40.0 + 0.01 * i, -105, 0));
        EXPECT_EQ(Flags(recorder), "");
    });
}

}  // namespace

namespace {

// Draws through a map view that puts Mercator units a quarter pixel apart around a base point.
class tQuarterView : public tTrailMapView {
public:
    explicit tQuarterView(const tMercatorPoint& base) : mBase(base) {}
    bool SegmentToScreen(const tMercatorPoint& a, const tMercatorPoint& b, tScreenPoint* sa,
                         tScreenPoint* sb) const override {
        return WorldToScreenIfVisible(a, sa) && WorldToScreenIfVisible(b, sb);
    }
    bool WorldToScreenIfVisible(const tMercatorPoint& p, tScreenPoint* s) const override {
        s->x = static_cast<int16_t>(90 + (p.mX - mBase.mX) / 4);
        s->y = static_cast<int16_t>(200 - (p.mY - mBase.mY) / 4);
        return s->x >= 0 && s->x < 180 && s->y >= 0 && s->y < 240;
    }

private:
    tMercatorPoint mBase;
};

TEST_F(TrailRecorderTest, PointsHeldDuringADrawAreDrawnOntoTheNewSurface) {
    RunInTask([&] {
        tGraphics graphics;
        tSurfaceHandle surface;
        ASSERT_EQ(graphics.CreateSurface({180, 240}, false, kSurfaceWindow, &surface), kSurfaceOk);
        tDrawingSurface* s = surface.Get();
        for (int x = 0; x < 180; ++x)
            for (int y = 0; y < 240; ++y) s->PutPixel(s->ToU(y), x, 15);
        tTrailRecorder recorder;
        Start(recorder, tTrailRecorder::kByDistance, 0.0);
        recorder.BeginMapDraw();
        recorder.OnPosition(false, Fix(40.0, -105, 0));
        recorder.OnPosition(true, Fix(40.002, -105, 0));
        const tQuarterView view{tMercatorPoint(At(40.0, -105))};
        tScreenPoint a, b;
        view.WorldToScreenIfVisible(tMercatorPoint(At(40.0, -105)), &a);
        view.WorldToScreenIfVisible(tMercatorPoint(At(40.002, -105)), &b);
        ASSERT_GT(a.y - b.y, 20);
        recorder.DrawPendingOnSurface(view, surface);
        const int middle = (a.y + b.y) / 2;
        EXPECT_EQ(s->GetPixel(s->ToU(middle), a.x), 0) << "line at " << a.x << "," << middle;
        EXPECT_EQ(s->GetPixel(s->ToU(middle), a.x + 20), 15);
        EXPECT_EQ(Flags(recorder), "01");
    });
}

}  // namespace
