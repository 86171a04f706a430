/*
 * Draws a followed route through the real context canvas into a small raster surface and compares
 * the whole surface, as text, with an expected picture. The store supplies the points, while the
 * saved navigation state says which leg is being followed.
 */
#include <gtest/gtest.h>

#include "LayerFixture.h"
#include "events/navigation/NavigationState.h"
#include "graphics/raster/RasterFixture.h"
#include "plotter/layers/ContextCanvas.h"
#include "plotter/layers/RouteLayer.h"
#include "plotter/view/MapViewState.h"

using namespace layertest;

// A followed route of three points on a cleared 48 x 32 surface: the legs in the route's
// dashes, the leg being followed left to the destination line's dashes.
class RouteGoldenTest : public tRasterTest {};

TEST_F(RouteGoldenTest, ASmallRouteWithItsDestinationLine) {
    Attach({48, 32});
    OnStore([&](tDataStorageClient& store) {
        const int16_t a = Waypoint(store, At(45.03, 1.02), 1, "A");
        const int16_t b = Waypoint(store, At(45.15, 1.10), 1, "B");
        const int16_t c = Waypoint(store, At(45.04, 1.26), 1, "C");
        const int16_t d = Waypoint(store, At(45.16, 1.27), 1, "D");
        const int16_t route = Route(store, {a, b, c, d});
        tMapViewState viewState;
        // Replaces any view mode that an earlier test saved for window 0.
        SaveMapViewState(nullptr, 0, viewState, false);
        tNavigationState state;
        state.mActive = 1;
        state.mRoute = 1;
        state.mRouteIndex = route;
        // Points count from 0, so position 2 is C and the followed leg is B to C; the leg start
        // and destination below repeat those two places.
        state.mRoutePosition = 2;
        state.mLegStart = tPosition(At(45.15, 1.10));
        state.mDestination = tPosition(At(45.04, 1.26));
        SaveNavigationState(state);

        // 48 pixels for 0.3 degrees make 160 per degree, so the leg from 1.10 to 1.26 runs about
        // 26 pixels across.
        const tMapView view = View(45.0, 1.0, 45.2, 1.3, 48, 32);
        tContextCanvas canvas(mContext);
        tLayerJob job(view, canvas);
        job.options = Options();
        // Names and symbols would cover much of so small a surface; without them the dashes can be
        // compared.
        job.options.options[kShowWaypointNames] = false;
        job.options.options[kShowWaypointSymbols] = false;
        DrawRouteLayer(job);
        SaveNavigationState(tNavigationState());
    });
    EXPECT_EQ(Grid(), R"(
)");
}
