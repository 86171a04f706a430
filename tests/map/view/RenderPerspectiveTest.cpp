#include <gtest/gtest.h>

#include "graphics/engine/DrawingContext.h"
#include "graphics/engine/Graphics.h"
#include "graphics/engine/GraphicsFixture.h"
#include "map/view/MapView.h"
#include "map/view/PerspectiveRows.h"

// The perspective picture drawn between drawing surfaces of grey levels. The sky (222) and
// beyond (69) values are colour values; the colour map sends them to greys 14 and 5 here.
class RenderPerspectiveTest : public tGraphicsTest {
protected:
    static constexpr tGreyLevel kSky = 14;
    static constexpr tGreyLevel kBeyond = 5;

    void SetUp() override {
        tGraphicsTest::SetUp();
        GraphicsSetColorMapEntry(kPerspectiveSkyValue, kSky << 4, 0, 0);
        GraphicsSetColorMapEntry(kPerspectiveBeyondValue, kBeyond << 4, 0, 0);
    }
    void TearDown() override {
        mContext = tDrawingContext();
        GraphicsSetColorMapEntry(kPerspectiveSkyValue, 0, 0, 0);
        GraphicsSetColorMapEntry(kPerspectiveBeyondValue, 0, 0, 0);
        tGraphicsTest::TearDown();
    }

    static tMapView View(int16_t w, int16_t h) {
        return tMapView(tMercatorPoint(0, 0), tMercatorPoint(24000, 18000), tPoint16{w, h}, 0,
                        tMercatorPoint(12000, 9000), 1.0f, true, tPoint16{w, h});
    }
    static void Fill(const tSurfaceHandle& handle, tGreyLevel grey) {
        tDrawingSurface* s = handle.Get();
        s->FillStored(0, 0, s->Image().Width() - 1, s->Image().Height() - 1, grey);
    }

    tDrawingContext mContext;
};

TEST_F(RenderPerspectiveTest, DrawsSkyAboveTheFlatPictureAndKeepsItsGreys) {
    tSurfaceHandle source = Make({200, 240});
    tSurfaceHandle dest = Make({180, 240});
    ASSERT_FALSE(source.Empty() || dest.Empty());
    Fill(source, 9);
    Put(source.Get(), 100, 169, 3);  // the flat picture's middle column, in its base row
    for (bool smooth : {false, true}) {
        Fill(dest, 0);
        mContext.AttachSurface(dest);
        View(180, 240).RenderPerspective(mContext, tPoint16{0, 0}, tPoint16{10, 0}, source, smooth);
        EXPECT_EQ(Get(dest.Get(), 5, 0), kSky);
        EXPECT_EQ(Get(dest.Get(), 179, 200), 9);
        EXPECT_EQ(Get(dest.Get(), 0, 239), 9);
        // Flat row 170 - 1 sits just above the base row, some rows up from the bottom.
        int marked = 0;
        for (int y = 200; y < 240; ++y) marked += Get(dest.Get(), 90, y) != 9;
        EXPECT_GT(marked, 0) << smooth;
    }
}

TEST_F(RenderPerspectiveTest, RowsBelowTheSourceAreBeyond) {
    tSurfaceHandle source = Make({80, 40});
    tSurfaceHandle dest = Make({80, 100});
    Fill(source, 9);
    Fill(dest, 0);
    mContext.AttachSurface(dest);
    // H = 100 puts the base row at flat row 30; 20 rows down it is past the 40-row source.
    View(80, 100).RenderPerspective(mContext, tPoint16{0, 0}, tPoint16{0, 20}, source, true);
    EXPECT_EQ(Get(dest.Get(), 40, 99), kBeyond);
    EXPECT_EQ(Get(dest.Get(), 40, 0), kSky);
}

TEST_F(RenderPerspectiveTest, PartlyOffTheSurfaceAndOntoItself) {
    tSurfaceHandle surface = Make({60, 80});
    Fill(surface, 9);
    mContext.AttachSurface(surface);
    const tMapView view = View(90, 120);
    view.RenderPerspective(mContext, tPoint16{-20, -30}, tPoint16{0, 0}, surface, true);
    view.RenderPerspective(mContext, tPoint16{50, 70}, tPoint16{0, 0}, surface, false);
    view.RenderPerspective(mContext, tPoint16{-30000, 30000}, tPoint16{0, 0}, surface, false);
    // An empty source or an unattached context draws nothing.
    view.RenderPerspective(mContext, tPoint16{0, 0}, tPoint16{0, 0}, tSurfaceHandle(), true);
    tDrawingContext none;
    view.RenderPerspective(none, tPoint16{0, 0}, tPoint16{0, 0}, surface, true);
    EXPECT_TRUE(surface.Get()->BuffersIntact());
}
