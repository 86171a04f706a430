/*
 * Draws region backgrounds, reads street names and scans raw feature bytes against a small map
 * written for each test, then checks the pixels or the text that come out. SetUp writes the map,
 * opens it through the rig and puts it into the global catalogue; the tests work on that library,
 * two of them through a draw job with a 180 × 240 surface. The catalogue outlives a test, so its
 * maps are exchanged inside an exclusive section, and TearDown empties it before the library is
 * let go.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/text/Char16.h"
#include "graphics/engine/DrawingContext.h"
#include "graphics/engine/GraphicsFixture.h"
#include "map/catalogue/MapDatabase.h"
#include "map/catalogue/MapDrawJob.h"
#include "map/catalogue/MapExclusiveSection.h"
#include "map/draw/StreetNameParts.h"
#include "map/style/AreaStyle.h"
#include "map/style/FeatureDefinition.h"
#include "map/style/LineStyle.h"
#include "storage/flash/FileStream.h"
#include "support/MapFileWriter.h"
#include "support/map/MapFileRig.h"

namespace {

constexpr int16_t kView = 1;

std::string _Text(const tString& text) {
    std::string s;
    for (int32_t i = 0; i < text.Length(); ++i) s += static_cast<char>(tChar16::Code(text.At(i)));
    return s;
}

// A map of four regions in the catalogue: the west half of the test view; the same with a
// resolution of 0; with no northing extent; and an overlay. Its text records name streets.
class MapRegionDrawingTest : public tGraphicsTest {
protected:
    void SetUp() override {
        tGraphicsTest::SetUp();
        tMapFileSpec spec = SampleMapSpec(6);
        // The sample's own regions go, so that entry indexes 0 to 3 in the tests mean the four
        // regions added below, in call order.
        spec.regions.clear();
        auto region = [&](uint16_t resolution, int32_t northY, uint8_t overlay) {
            tMapIndexEntrySpec entry;
            // Spec points are (easting, northing). At 100 units per pixel, 9000 east is 90 of the
            // view's 180 columns.
            entry.firstCorner = tSpecPoint{0, 0};
            entry.secondCorner = tSpecPoint{9000, northY};
            entry.resolution = resolution;
            entry.overlay = overlay;
            spec.regions.push_back(entry);
        };
        region(4, 24000, 0);
        region(0, 24000, 0);
        region(4, 0, 0);
        region(4, 24000, 1);
        spec.textRecords = {{"Main", "", 0x11}, {"Elm", "Park", 0x35}};
        mLibrary = mRig.Open(WriteMapFile(spec));
        ASSERT_TRUE(mLibrary && mLibrary->IsUsable());
        auto maps = tRefArray<tRefPtr<tQV7Library>>::Make(1);
        maps[0] = mLibrary;
        tMapExclusiveSection section(MapDatabase().ViewMutexes());
        MapDatabase().ReplaceMaps(1, maps);
    }
    void TearDown() override {
        {
            tMapExclusiveSection section(MapDatabase().ViewMutexes());
            MapDatabase().ReplaceMaps(0, tRefArray<tRefPtr<tQV7Library>>());
        }
        mJob = nullptr;
        mLibrary = nullptr;
        tGraphicsTest::TearDown();
    }

    // Fills the view's regions (entry indexes) with the background and counts the pixels that
    // changed in the west and east halves.
    void Fill(const std::vector<int32_t>& entries, int* west, int* east) {
        tSurfaceHandle surface = Make({180, 240});
        ASSERT_FALSE(surface.Empty());
        tDrawingSurface* s = surface.Get();
        // The whole surface starts as 9, so a pixel with another value was painted by the job.
        s->FillStored(0, 0, s->Image().Width() - 1, s->Image().Height() - 1, 9);
        auto regions = tRefArray<tMapRegion>::Make(static_cast<int32_t>(entries.size()));
        for (size_t i = 0; i < entries.size(); ++i) regions[static_cast<int32_t>(i)].entryIndex = entries[i];
        MapDatabase().SetRegions(kView, static_cast<int16_t>(entries.size()), regions);
        mJob = MakeRef<tMapDrawJob>();
        mJob->mViewIndex = kView;
        mJob->mView = tMapView(tMercatorPoint(0, 0), tMercatorPoint(24000, 18000), tPoint16{180, 240},
                               0, tMercatorPoint(12000, 9000), 1.0f, false, tPoint16{});
        mJob->mContext.AttachSurface(surface);
        mJob->DrawRegionBackground();
        MapDatabase().SetRegions(kView, 0, tRefArray<tMapRegion>());
        *west = *east = 0;
        // Five pixels are left out at the view's edges and on each side of the region's border at
        // x = 90, so that rounding there cannot change the counts.
        for (int y = 5; y < 235; ++y) {
            for (int x = 5; x < 85; ++x) *west += Get(s, x, y) != 9;
            for (int x = 95; x < 175; ++x) *east += Get(s, x, y) != 9;
        }
        // The job is a member and would otherwise outlive this call with the local surface still
        // attached.
        mJob = nullptr;
    }

    tMapFileRig mRig;
    tRefPtr<tQV7Library> mLibrary;
    tRefPtr<tMapDrawJob> mJob;
};

}  // namespace

TEST_F(MapRegionDrawingTest, TheBackgroundFillsTheSelectedRegionsOnly) {
    int west = 0;
    int east = 0;
    Fill({0}, &west, &east);
    // Columns 5 to 84 by rows 5 to 234 make 18400 pixels, so the full count means that the fill
    // has no gaps.
    EXPECT_EQ(west, 80 * 230);
    EXPECT_EQ(east, 0);
    // Regions whose resolution or extent the transform would divide by, and overlays, are
    // skipped.
    for (int32_t entry : {1, 2, 3}) {
        Fill({entry}, &west, &east);
        EXPECT_EQ(west + east, 0) << "entry " << entry;
    }
}

TEST_F(MapRegionDrawingTest, TextRecordsReadWithTheirStreetParts) {
    tFileStream stream;
    ASSERT_TRUE(stream.OpenById(mLibrary->FileId(), true));
    // Numbers count from 1: with two records, 3 is past the end. The code 0x11 reads as N on both
    // sides, 0x35 as E before and S after.
    const struct {
        int32_t number;
        bool found;
        const char* text;
    } cases[] = {{1, true, "N Main N"}, {2, true, "E Elm Park S"}, {3, false, ""}, {-1, false, ""}};
    for (const auto& c : cases) {
        // Starts non-empty so that a failed read has to clear the text to pass.
        tString text("x");
        EXPECT_EQ(ReadTextRecordName(*mLibrary, stream, c.number, 0, &text), c.found) << c.number;
        EXPECT_EQ(_Text(text), c.text) << c.number;
    }
}

TEST_F(MapRegionDrawingTest, FeatureScansStopAtTheEndOfTheFile) {
    // A data end beyond the file, over bytes that decode as records of every kind: the scans
    // end at the file's end instead of reading zeros for ever.
    std::vector<uint8_t> bytes(64, 0);
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 37);
    const int32_t id = mRig.AddFile(tMapFileRig::kCardSlot, "block.dat", bytes);
    tFileStream stream;
    ASSERT_TRUE(stream.OpenById(id, false));
    const tLineStyle* line = nullptr;
    const tAreaStyle* area = nullptr;
    // The line and area styles are bare pointers into definitions, so the definitions are held
    // here until the scans are done.
    std::vector<tRefPtr<tFeatureDefinition>> kept;
    for (int16_t i = 0; i < mLibrary->DefinitionCount(); ++i) {
        tRefPtr<tFeatureDefinition> definition = mLibrary->GetFeatureDefinition(i);
        if (!definition) continue;
        kept.push_back(definition);
        if (!line) line = definition->LineStyle();
        if (!area) area = definition->AreaStyle();
    }
    ASSERT_TRUE(line);
    tSurfaceHandle surface = Make({180, 240});
    mJob = MakeRef<tMapDrawJob>();
    mJob->mView = tMapView(tMercatorPoint(0, 0), tMercatorPoint(24000, 18000), tPoint16{180, 240},
                           0, tMercatorPoint(12000, 9000), 1.0f, false, tPoint16{});
    mJob->mContext.AttachSurface(surface);
    ASSERT_TRUE(mJob->SetBlockTransform(24000, 3));
    // Start 63 leaves a single byte of the 64. There is no check inside the loop: returning at all
    // is the result.
    for (int32_t start : {0, 5, 63}) {
        stream.Seek(start);
        mJob->PickLine(*mLibrary, *line, stream, 0x7FFFFFFF);
        if (area && area->mBands.Count() > 0) {
            stream.Seek(start);
            mJob->DrawAreaBorders(*area, area->mBands[0], stream, 0x7FFFFFFF);
        }
        tString text;
        mJob->GetLinePosition(&text, start, stream, *line, 2, 1, tMercatorPoint(5, 5));
    }
    tString text;
    // A start past the end of the file gives no position text.
    mJob->GetLinePosition(&text, 1000, stream, *line, 2, 1, tMercatorPoint(5, 5));
    EXPECT_TRUE(text.IsEmpty());
}
