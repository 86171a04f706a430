// The committed demo ROM file with the built-in background map: it mounts as the ROM device
// with its one background map, the map opens as the background map, and its water areas lie
// where the GSHHG shorelines put the sea and the lakes (probe points well away from the coasts,
// at every level of detail, and across a 200 km square of the Strait of Dover); every water
// ring ends on its first point and runs along a bin side only where the neighbouring bin has
// water there, without drawing the shore along it or leaving out the shore after it; drawn by the
// map database's layer passes, the square shows the water grey at sea and the land grey on land.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <numbers>
#include <vector>

#include "WaterRings.h"
#include "base/geo/MercatorPoint.h"
#include "base/geo/Position.h"
#include "graphics/engine/GraphicsFixture.h"
#include "host/HostFileNames.h"
#include "map/catalogue/MapDatabase.h"
#include "map/catalogue/MapDrawJob.h"
#include "map/catalogue/MapExclusiveSection.h"
#include "map/file/QV7Library.h"
#include "storage/devices/CardFileKind.h"
#include "storage/devices/DemoRomDevice.h"
#include "storage/flash/StorageManager.h"

namespace {

constexpr int32_t kMapSize = 765631;
// The greys of the map's fills on the unit's palette: the water (colour 7) and the land (the
// regions' background).
constexpr int kWaterGrey = 11;
constexpr int kLandGrey = 15;

std::vector<uint8_t> _Rom() {
    std::ifstream in(BACKGROUND_ROM, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

tMercatorPoint _At(double lat, double lon) {
    constexpr double kRadians = std::numbers::pi / 180.0;
    return tMercatorPoint(tPosition(lat * kRadians, lon * kRadians));
}

// Places of a 200 km square about (51.0 N, 1.5 E): Kent and the Pas-de-Calais, the Channel and
// the southern North Sea.
struct tDoverProbe {
    double lat;
    double lon;
    bool water;
};
constexpr tDoverProbe kDoverProbes[] = {
    {51.28, 1.08, false},  // Canterbury
    {50.29, 2.40, false},  // Artois
    {50.75, 2.25, false},  // Saint-Omer
    {51.60, 0.70, false},  // Essex
    {50.55, 0.90, true},   // the Channel off Hastings
    {51.60, 2.20, true},   // the North Sea off Ostend
    {50.90, 1.45, true},   // the Strait
};

// The ROM file beside a scratch "executable", under a storage manager with the ROM device in
// slot 0 (the unit's own device table).
class BackgroundMapRomTest : public ::testing::Test {
protected:
    BackgroundMapRomTest() {
        char pattern[] = "/tmp/background-rom-XXXXXX";
        mRoot = mkdtemp(pattern);
        mOldNames = HostFileNames();
        SetHostFileNames(DeriveHostFileNames(mRoot + "/emulator"));
        std::filesystem::copy_file(BACKGROUND_ROM, mRoot + "/BackGroundMap16.sp0");
        mManager = std::make_unique<tStorageManager>([](int16_t slot) -> tRefPtr<tStorageDevice> {
            if (slot > 0) return nullptr;
            return MakeRef<tDemoRomDevice>(0, 0);
        });
        InstallStorageManager(mManager.get());
        mManager->Poll();
    }
    ~BackgroundMapRomTest() override {
        mLibrary = nullptr;
        InstallStorageManager(nullptr);
        mManager.reset();
        SetHostFileNames(mOldNames);
        std::filesystem::remove_all(mRoot);
    }

    tFileInfo Info(int16_t n) {
        tFileInfo info;
        EXPECT_EQ(mManager->GetFileInfo(n, info), 0);
        return info;
    }

    void OpenMap() {
        mLibrary = MakeRef<tQV7Library>();
        mLibrary->SetMapIndex(0);
        mLibrary->Open(Info(0).fileId, tString("Background Map.bt5"), false, false);
        ASSERT_TRUE(mLibrary->IsUsable());
    }

    std::string mRoot;
    tHostFileNames mOldNames;
    std::unique_ptr<tStorageManager> mManager;
    tRefPtr<tQV7Library> mLibrary;
};

constexpr uint8_t kLevels = 3;  // world, region, detail

TEST_F(BackgroundMapRomTest, TheRomHoldsOneBackgroundMapOfTheSizeOpenedInAnyMode) {
    const std::vector<uint8_t> rom = _Rom();
    ASSERT_EQ(rom.size(), 512u + kMapSize);
    int16_t count = 0;
    mManager->GetFileCount(count);
    ASSERT_EQ(count, 1);
    const tFileInfo map = Info(0);
    EXPECT_TRUE(map.name == tString("Background Map.bt5"));
    EXPECT_EQ(map.kind, kCardFileBackgroundMap);
    EXPECT_EQ(map.size, kMapSize);
}

TEST_F(BackgroundMapRomTest, TheMapOpensAsTheBuiltInBackgroundMap) {
    ASSERT_NO_FATAL_FAILURE(OpenMap());
    EXPECT_TRUE(mLibrary->IsBuiltIn());
    EXPECT_TRUE(mLibrary->IsBackground());
    EXPECT_EQ(mLibrary->Version(), 6);
    EXPECT_GT(mLibrary->MapIndexCount(), 0);
}

TEST_F(BackgroundMapRomTest, WaterLiesWhereTheShorelinesPutTheSeaAndTheLakes) {
    ASSERT_NO_FATAL_FAILURE(OpenMap());
    struct tProbe {
        const char* place;
        double lat;
        double lon;
        bool water;
    };
    const tProbe probes[] = {
        {"Madrid", 40.4, -3.7, false},
        {"Kansas", 38.5, -98.0, false},
        {"central Australia", -25.0, 134.0, false},
        {"Moscow", 55.75, 37.6, false},
        {"Brasilia", -15.8, -47.9, false},
        {"Sahara", 23.0, 10.0, false},
        {"Greenland", 72.0, -40.0, false},
        {"Siberia by the date line", 66.0, 179.5, false},
        {"mid-Atlantic", 31.0, -41.0, true},
        {"equatorial Pacific", 3.0, -137.0, true},
        {"Indian Ocean", -23.0, 77.0, true},
        {"Mediterranean", 35.0, 18.0, true},
        {"Southern Ocean", -58.0, 5.0, true},
        {"Pacific by the date line", 10.0, -179.5, true},
        {"Caspian Sea", 42.0, 51.0, true},
        {"Lake Victoria", -1.0, 33.0, true},
        {"Lake Superior", 47.7, -87.5, true},
    };
    const std::vector<tWaterCell> cells = ReadWaterCells(*mLibrary);
    for (const tProbe& probe : probes) {
        const tMercatorPoint point = _At(probe.lat, probe.lon);
        for (uint8_t level = 0; level < kLevels; ++level)
            EXPECT_EQ(WaterAt(cells, level, point.mX, point.mY), probe.water ? 1 : 0)
                << probe.place << " at level " << int{level};
    }
}

TEST_F(BackgroundMapRomTest, RingsEndOnTheirFirstPointAndMeetWaterAcrossTheBinSides) {
    ASSERT_NO_FATAL_FAILURE(OpenMap());
    const std::vector<tWaterCell> cells = ReadWaterCells(*mLibrary);
    const tRingFaults faults = FindRingFaults(cells);
    EXPECT_EQ(faults.openRings, 0);
    EXPECT_EQ(faults.intoLand, 0);
    EXPECT_EQ(faults.drawnSides, 0);
    EXPECT_GT(faults.sideEdges, 1000);  // the sea's bin sides were looked at
    // At each level's coarsest scale of the map page (ground metres per pixel), the shore after
    // a short side edge is drawn but for a pixel or two.
    const double coarsest[kLevels] = {8000000.0 / 180.0, 2000000.0 / 180.0, 500000.0 / 180.0};
    for (uint8_t level = 0; level < kLevels; ++level)
        EXPECT_EQ(ShoresLeftOut(cells, level, coarsest[level]), 0) << "level " << int{level};
}

TEST_F(BackgroundMapRomTest, AStraitOfDoverSquareHasLandAndSeaOnTheirSides) {
    ASSERT_NO_FATAL_FAILURE(OpenMap());
    const std::vector<tWaterCell> cells = ReadWaterCells(*mLibrary);
    for (const tDoverProbe& probe : kDoverProbes) {
        const tMercatorPoint point = _At(probe.lat, probe.lon);
        EXPECT_EQ(WaterAt(cells, kLevels - 1, point.mX, point.mY), probe.water ? 1 : 0)
            << probe.lat << " " << probe.lon;
    }
}

TEST_F(BackgroundMapRomTest, TheDrawnStraitOfDoverShowsTheWaterAndLandGreysWhereTheyLie) {
    ASSERT_NO_FATAL_FAILURE(OpenMap());
    constexpr int16_t kView = 2;
    tFakeDisplayHost host;
    tGraphics graphics;
    graphics.SetDisplayHost(host.Hooks());
    tSurfaceHandle surface;
    ASSERT_EQ(graphics.CreateSurface({180, 240}, false, kSurfaceWindow, &surface), kSurfaceOk);
    {
        tMapExclusiveSection section(MapDatabase().ViewMutexes());
        auto maps = tRefArray<tRefPtr<tQV7Library>>::Make(1);
        maps[0] = mLibrary;
        auto shown = tRefArray<uint8_t>::Make(mLibrary->DefinitionCount());
        for (int16_t d = 0; d < mLibrary->DefinitionCount(); ++d) shown[d] = 3;
        auto outputs = tRefArray<tRefArray<uint8_t>>::Make(1);
        outputs[0] = shown;
        MapDatabase().ReplaceMaps(1, maps);
        MapDatabase().ScanLayers();
        MapDatabase().SetCategoryOutputsForTests(outputs);
        MapDatabase().SetDataChoice(kView, tMapDataChoice{});
    }
    // 200 km from south to north about (51.0 N, 1.5 E), three quarters of that across.
    const tMercatorPoint south = _At(50.1, 1.5);
    const tMercatorPoint north = _At(51.9, 1.5);
    const int32_t northSpan = north.mY - south.mY;
    const int32_t eastSpan = northSpan * 3 / 4;
    const tMercatorPoint origin(south.mY, south.mX - eastSpan / 2);
    const tMercatorPoint centre(south.mY + northSpan / 2, south.mX);
    {
        auto job = MakeRef<tMapDrawJob>();
        job->mViewIndex = kView;
        job->mView = tMapView(origin, tMercatorPoint(origin.mY + northSpan, origin.mX + eastSpan),
                              tPoint16{180, 240}, 0, centre, 1.0f, false, tPoint16{});
        job->mContext.AttachSurface(surface);
        job->ResetView();
        for (int16_t row = 0; row < MapDatabase().LayerCount(); ++row) {
            job->mLayer = static_cast<int16_t>(MapDatabase().LayerAt(row).mLayer);
            job->DrawLayer();
        }
    }
    const tDrawingSurface* drawn = surface.Get();
    for (const tDoverProbe& probe : kDoverProbes) {
        const tMercatorPoint at = _At(probe.lat, probe.lon);
        const int x = static_cast<int>(int64_t{at.mX - origin.mX} * 180 / eastSpan);
        const int y = 239 - static_cast<int>(int64_t{at.mY - origin.mY} * 240 / northSpan);
        ASSERT_TRUE(x >= 0 && x < 180 && y >= 0 && y < 240) << probe.lat << " " << probe.lon;
        EXPECT_EQ(drawn->GetPixel(drawn->ToU(y), x), probe.water ? kWaterGrey : kLandGrey)
            << probe.lat << " " << probe.lon;
    }
    {
        tMapExclusiveSection section(MapDatabase().ViewMutexes());
        MapDatabase().ReplaceMaps(0, tRefArray<tRefPtr<tQV7Library>>());
        MapDatabase().ScanLayers();
        MapDatabase().SetCategoryOutputsForTests(tRefArray<tRefArray<uint8_t>>());
        MapDatabase().SetDataChoice(kView, tMapDataChoice{});
    }
    surface = tSurfaceHandle();
    EXPECT_EQ(graphics.BytesInUse(), 0);
}

}  // namespace
