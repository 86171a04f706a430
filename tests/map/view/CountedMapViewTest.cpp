/*
 * Checks that a view held in a counted object gives the same point and segment answers through
 * tTrailMapView as the plain view, and releases its memory with the last reference.
 */
#include <gtest/gtest.h>

#include "kernel/memory/Heap.h"
#include "map/view/CountedMapView.h"

namespace {

// The centre is the rectangle's middle: 1000 + 24000 / 2 = 13000 north, 2000 + 18000 / 2 = 11000
// east.
tMapView _View() {
    return tMapView(tMercatorPoint(1000, 2000), tMercatorPoint(25000, 20000), tPoint16{180, 240},
                    20, tMercatorPoint(13000, 11000), 1.0f, false, tPoint16{});
}

}  // namespace

// The plot tracker carries the view as an opaque counted object; the trail recorder finds the
// tTrailMapView in it.
TEST(CountedMapView, ServesTheTrailRecorderWithTheViewsOwnAnswers) {
    const tMapView view = _View();
    // Counted before the inner block, whose end drops the reference.
    const int32_t before = MemBytesInUse();
    {
        tRefPtr<tObject> object(MakeRef<tCountedMapView>(view));
        ASSERT_TRUE(object);
        const auto* trailView = dynamic_cast<const tTrailMapView*>(object.Get());
        ASSERT_NE(trailView, nullptr);

        // b lies 28000 east of the origin in a view 18000 wide, so clipping is compared too.
        const tMercatorPoint a(9000, 6000), b(20000, 30000);
        tScreenPoint sa, sb;
        tPoint16 pa, pb;
        ASSERT_EQ(trailView->SegmentToScreen(a, b, &sa, &sb), view.SegmentToScreen(a, b, &pa, &pb));
        EXPECT_TRUE(sa.x == pa.mX && sa.y == pa.mY && sb.x == pb.mX && sb.y == pb.mY);

        tScreenPoint s{-7, -7};
        ASSERT_TRUE(trailView->WorldToScreenIfVisible(a, &s));
        EXPECT_EQ(view.WorldToScreen(a), (tPoint16{s.x, s.y}));
        EXPECT_FALSE(trailView->WorldToScreenIfVisible(tMercatorPoint(900000, 2000), &s));
        EXPECT_FALSE(trailView->SegmentToScreen(tMercatorPoint(900000, 2000),
                                                tMercatorPoint(900000, 9000), &sa, &sb));
    }
    EXPECT_EQ(MemBytesInUse(), before);
}
