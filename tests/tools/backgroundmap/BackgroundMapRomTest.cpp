// The committed demo ROM file with the built-in background map: it mounts as the ROM device
// with its one background map, the map opens as the background map, and its water areas lie
// where the GSHHG shorelines put the sea and the lakes (probe points well away from the coasts,
// at both levels of detail, and across a 200 km square of the Strait of Dover); drawn by the map
// database's layer passes, that square shows land and sea at the same places.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <numbers>
#include <optional>
#include <vector>

#include "base/MercatorPoint.h"
#include "graphics/engine/GraphicsFixture.h"
#include "base/Position.h"
#include "host/HostFileNames.h"
#include "map/catalogue/MapDatabase.h"
#include "map/catalogue/MapDrawJob.h"
#include "map/catalogue/MapExclusiveSection.h"
#include "map/file/QV7Library.h"
#include "map/style/AreaStyle.h"
#include "map/style/FeatureDefinition.h"
#include "map/style/SerialRecord.h"
#include "storage/devices/CardFileKind.h"
#include "storage/devices/DemoRomDevice.h"
#include "storage/flash/FileStream.h"
#include "storage/flash/StorageManager.h"

namespace {

constexpr int32_t kMapSize = 765631;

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
        ASSERT_TRUE(mStream.OpenById(mLibrary->FileId(), true));
        mStream.SetVersion(mLibrary->Version());
    }

    // Whether the water areas of the entries of `level` cover the point: the parity of the
    // point in all rings of the area records of its cell (the fills are even-odd). Empty when
    // no entry of the level holds the point.
    std::optional<bool> WaterAt(const tMercatorPoint& point, uint8_t level) {
        std::optional<bool> water;
        const tRefArray<tMapIndexEntry>& entries = mLibrary->MapIndexEntries();
        for (int32_t e = 0; e < mLibrary->MapIndexCount(); ++e) {
            const tMapIndexEntry& entry = entries[e];
            if (entry.mLevel != level || point.mY < entry.mFirstCorner.mY ||
                point.mY >= entry.mSecondCorner.mY)
                continue;
            mStream.Seek(entry.mBlockGrid);
            int32_t x0 = 0, y0 = 0, dx = 0, dy = 0;
            int16_t columns = 0, rows = 0;
            uint32_t cells = 0;
            mStream.ReadInt32(&x0).ReadInt32(&y0).ReadInt32(&dx).ReadInt32(&dy);
            mStream.ReadInt16(&columns).ReadInt16(&rows).ReadVarUInt32(&cells);
            const int32_t column = (point.mX - x0) / dx;
            const int32_t row = (point.mY - y0) / dy;
            EXPECT_TRUE(column >= 0 && column < columns && row >= 0 && row < rows);
            std::vector<std::pair<uint32_t, uint32_t>> table(cells);
            for (auto& [offset, length] : table)
                mStream.ReadVarUInt32(&offset).ReadVarUInt32(&length);
            const int32_t base = mStream.Position();
            const auto [offset, length] = table.at(static_cast<size_t>(row * columns + column));
            bool inside = false;
            if (length > 0) {
                const int32_t dataEnd = base + static_cast<int32_t>(offset + length);
                mStream.Seek(base + static_cast<int32_t>(offset));
                uint32_t count = 0;
                mStream.ReadVarUInt32(&count);
                std::vector<std::array<uint32_t, 3>> list(count);
                for (auto& item : list)
                    mStream.ReadVarUInt32(&item[0]).ReadVarUInt32(&item[1]).ReadVarUInt32(&item[2]);
                for (const auto& [index, at, size] : list) {
                    tRefPtr<tFeatureDefinition> definition =
                        mLibrary->GetFeatureDefinition(static_cast<int16_t>(index));
                    if (!definition || !definition->AreaStyle()) continue;
                    mStream.Seek(dataEnd + static_cast<int32_t>(at));
                    const int32_t end = dataEnd + static_cast<int32_t>(at + size);
                    while (mStream.Position() < end) {
                        const int32_t before = mStream.Position();
                        tAreaStyle area = *definition->AreaStyle();
                        ReadStyleObject(mStream, &area);
                        if (mStream.Position() == before) break;
                        for (int32_t r = 0; r < area.mRings.Count(); ++r)
                            inside ^= InRing(area.mRings[r], entry.mResolution, point);
                    }
                }
            }
            water = inside;
        }
        return water;
    }

    static bool InRing(const tGeometry& ring, int64_t resolution, const tMercatorPoint& p) {
        std::vector<std::pair<int64_t, int64_t>> points;
        int64_t x = 0, y = 0;
        for (int32_t i = 0; i < ring.mCount; ++i) {
            const tMercatorPoint& step = ring.mPoints[i];
            x = (i == 0 ? 0 : x) + step.mX * resolution;
            y = (i == 0 ? 0 : y) + step.mY * resolution;
            points.push_back({x, y});
        }
        bool inside = false;
        for (size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
            const auto [xi, yi] = points[i];
            const auto [xj, yj] = points[j];
            if ((yi > p.mY) != (yj > p.mY) && p.mX < xj + static_cast<double>(xi - xj) *
                                                              (p.mY - yj) /
                                                              static_cast<double>(yi - yj))
                inside = !inside;
        }
        return inside;
    }

    std::string mRoot;
    tHostFileNames mOldNames;
    std::unique_ptr<tStorageManager> mManager;
    tRefPtr<tQV7Library> mLibrary;
    tFileStream mStream;
};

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
        bool lake;  // only the detailed level has the lakes
    };
    const tProbe probes[] = {
        {"Madrid", 40.4, -3.7, false, false},
        {"Kansas", 38.5, -98.0, false, false},
        {"central Australia", -25.0, 134.0, false, false},
        {"Moscow", 55.75, 37.6, false, false},
        {"Brasilia", -15.8, -47.9, false, false},
        {"Sahara", 23.0, 10.0, false, false},
        {"Greenland", 72.0, -40.0, false, false},
        {"Siberia by the date line", 66.0, 179.5, false, false},
        {"mid-Atlantic", 31.0, -41.0, true, false},
        {"equatorial Pacific", 3.0, -137.0, true, false},
        {"Indian Ocean", -23.0, 77.0, true, false},
        {"Mediterranean", 35.0, 18.0, true, false},
        {"Southern Ocean", -58.0, 5.0, true, false},
        {"Pacific by the date line", 10.0, -179.5, true, false},
        {"Caspian Sea", 42.0, 51.0, true, true},
        {"Lake Victoria", -1.0, 33.0, true, true},
        {"Lake Superior", 47.7, -87.5, true, true},
    };
    for (const tProbe& probe : probes) {
        const tMercatorPoint point = _At(probe.lat, probe.lon);
        EXPECT_EQ(WaterAt(point, 1), probe.water) << probe.place << " in detail";
        EXPECT_EQ(WaterAt(point, 0), probe.water && !probe.lake) << probe.place << " in the world";
    }
}

TEST_F(BackgroundMapRomTest, AStraitOfDoverSquareHasLandAndSeaOnTheirSides) {
    ASSERT_NO_FATAL_FAILURE(OpenMap());
    for (const tDoverProbe& probe : kDoverProbes)
        EXPECT_EQ(WaterAt(_At(probe.lat, probe.lon), 1), probe.water)
            << probe.lat << " " << probe.lon;
}

TEST_F(BackgroundMapRomTest, TheDrawnStraitOfDoverShowsLandAndSeaWhereTheShorelinesPutThem) {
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
    std::optional<int> land;
    std::optional<int> water;
    for (const tDoverProbe& probe : kDoverProbes) {
        const tMercatorPoint at = _At(probe.lat, probe.lon);
        const int x = static_cast<int>(int64_t{at.mX - origin.mX} * 180 / eastSpan);
        const int y = 239 - static_cast<int>(int64_t{at.mY - origin.mY} * 240 / northSpan);
        ASSERT_TRUE(x >= 0 && x < 180 && y >= 0 && y < 240) << probe.lat << " " << probe.lon;
        const int grey = drawn->GetPixel(drawn->ToU(y), x);
        std::optional<int>& kind = probe.water ? water : land;
        if (!kind) kind = grey;
        EXPECT_EQ(grey, *kind) << probe.lat << " " << probe.lon;
    }
    EXPECT_NE(land, water);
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
