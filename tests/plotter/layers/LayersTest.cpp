/*
 * Drives the plotter's layer functions against a canvas that writes each call down as text, so
 * that what a layer drew can be counted and compared without looking at pixels. Apart from the
 * option test, each test takes the same path: waypoints, icons, trails or routes go into the store
 * that OnStore hands over, a tLayerJob ties a view to the canvas, a draw function runs, and the
 * recorded lines are picked out by prefix. View modes, the navigation state and the plotter's
 * shown waypoints live outside the job, so they are set before drawing; the last two are put back
 * afterwards for the tests that follow.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "LayerFixture.h"
#include "events/navigation/NavigationState.h"
#include "map/plot/PlotLayerKeys.h"
#include "plotter/layers/IconLayer.h"
#include "plotter/layers/PlotterLayers.h"
#include "plotter/layers/RouteLayer.h"
#include "plotter/layers/ShownWaypointLayer.h"
#include "plotter/layers/TrailLayer.h"
#include "plotter/layers/WaypointLayer.h"
#include "plotter/server/Plotter.h"
#include "plotter/view/MapViewState.h"

using namespace layertest;

namespace {

// 2 degrees square around 45 N 1 E on 200 pixels.
tMapView TestView() { return View(44.0, 0.0, 46.0, 2.0, 200, 200); }

// Takes the third word of each text call, which is the name, in drawing order. Searching from 5
// skips "text " and lands on the place, so the first space found ends the place: in "text 10,20
// CAMP ..." that is index 10 and the name starts at 11. A name with a space in it would be cut
// there, so the tests use single words.
std::vector<std::string> Texts(const tRecordingCanvas& canvas) {
    std::vector<std::string> names;
    for (const std::string& call : canvas.Calls("text")) {
        const size_t first = call.find(' ', 5);
        names.push_back(call.substr(first + 1, call.find(' ', first + 1) - first - 1));
    }
    return names;
}

// A mode that needs no route leaves the index and the insert position at 0; they are saved all the
// same.
void SetViewMode(int16_t mapIndex, int32_t mode, uint16_t route = 0, uint16_t insert = 0) {
    tMapViewState state;
    state.mode = mode;
    state.routeIndex = route;
    state.routeInsertPosition = insert;
    SaveMapViewState(nullptr, mapIndex, state, false);
}

// Navigating to a position from leg start to destination, or along a route.
tNavigationState Navigating(const tMercatorPoint& start, const tMercatorPoint& destination) {
    // No route is set here, so the state stands for a plain target position. A caller that follows
    // a route adds mRoute, mRouteIndex and mRoutePosition itself.
    tNavigationState state;
    state.mActive = 1;
    state.mTargetKind = tNavigationState::kTargetPosition;
    state.mLegStart = tPosition(start);
    state.mDestination = tPosition(destination);
    state.mDestinationSymbol = tNavigationState::kCursorSymbol;
    return state;
}

}  // namespace

TEST(PlotterLayers, EachLayerFollowsItsObjectOption) {
    struct tCase {
        int16_t key;
        tMapObjectOption option;
    };
    const tMapView view = TestView();
    // With all options on and then just the layer's own cleared, the layer is pinned to that one
    // option: if it looked at a different one, the second check would still find it on.
    for (const tCase& c :
         {tCase{kIconLayerKey, kShowIcons}, tCase{kWaypointLayerKey, kShowWaypoints},
          tCase{kRouteLayerKey, kShowRoutes}, tCase{kTrailLayerKey, kShowTrails},
          tCase{kGridLayerKey, kShowGrid}}) {
        tRecordingCanvas canvas;
        tLayerJob job(view, canvas);
        for (bool& option : job.options.options) option = true;
        EXPECT_TRUE(PlotterLayerOn(job, c.key)) << c.key;
        job.options.options[c.option] = false;
        EXPECT_FALSE(PlotterLayerOn(job, c.key)) << c.key;
    }
    tRecordingCanvas canvas;
    tLayerJob job(view, canvas);
    // The shown waypoints depend on none of the options, so their layer stays on with all of them
    // off.
    for (bool& option : job.options.options) option = false;
    EXPECT_TRUE(PlotterLayerOn(job, kShownWaypointLayerKey));
}

TEST(PlotterLayers, EasyModeShowsOnlyTheHomeWaypointAndTheActiveTrail) {
    struct tCase {
        bool easy;
        int16_t mapIndex;
        std::vector<std::string> names;
        int trailLines;
    };
    // A trail of n points makes n - 1 lines: 2 for the first trail, 3 for the active one. Window 0
    // outside easy mode draws both, 2 + 3 = 5, and easy mode leaves the active trail's 3. Window 2
    // still shows both user waypoints but again only the active trail, so there the limit comes
    // from the window and not from easy mode.
    const std::vector<tCase> cases = {{false, 0, {"CAMP", "Home"}, 2 + 3},
                                      {true, 0, {"Home"}, 3},
                                      {false, 2, {"CAMP", "Home"}, 3}};
    for (const tCase& c : cases) {
        OnStore([&](tDataStorageClient& store) {
            Waypoint(store, At(45.0, 1.0), 0, "Home");
            Waypoint(store, At(45.2, 1.2), 0, "CAMP");
            Waypoint(store, At(45.4, 1.4), 1, "MADE");  // made by the program: not drawn
            Trail(store, {At(44.5, 0.5), At(44.6, 0.5), At(44.7, 0.5)});
            const int16_t active =
                Trail(store, {At(45.5, 1.5), At(45.6, 1.5), At(45.7, 1.5), At(45.8, 1.5)});
            const tMapView view = TestView();
            tRecordingCanvas canvas;
            tLayerJob job(view, canvas);
            job.options = Options();
            job.easyMode = c.easy;
            job.mapIndex = c.mapIndex;
            DrawWaypoints(job);
            std::vector<std::string> names = Texts(canvas);
            // The drawing order of the waypoints is not under test. Sorting by character puts
            // "CAMP" before "Home", as the cases list them.
            std::sort(names.begin(), names.end());
            EXPECT_EQ(names, c.names) << c.easy << c.mapIndex;
            // A second canvas and job keep the trail lines apart from anything the waypoint layer
            // recorded.
            tRecordingCanvas trails;
            tLayerJob trailJob(view, trails);
            trailJob.options = Options();
            trailJob.easyMode = c.easy;
            trailJob.mapIndex = c.mapIndex;
            DrawTrails(trailJob, active);
            EXPECT_EQ(trails.Count("line"), c.trailLines) << c.easy << c.mapIndex;
        });
    }
}

TEST(PlotterLayers, ACancelledJobStopsTheIconAndWaypointLoops) {
    for (int16_t key : {kIconLayerKey, kWaypointLayerKey}) {
        OnStore([&](tDataStorageClient& store) {
            for (int i = 0; i < 3; ++i) {
                Waypoint(store, At(45.0 + 0.1 * i, 1.0), 0, "W");
                tIcon icon;
                icon.mPosition = At(45.0 + 0.1 * i, 1.2);
                icon.mSymbol = 20 + i;
                uint16_t position = 0;
                // A failed assertion returns from this lambda only, not from the test, so OnStore
                // still gets to empty the store.
                ASSERT_EQ(store.CreateIcon(icon, &position), 0);
            }
            const tMapView view = TestView();
            // Declared before the canvas and the job because both refer to it and must not outlive
            // it.
            std::atomic<bool> cancelled{false};
            tRecordingCanvas canvas;
            // The flag goes up from inside the drawing, right after the first symbol, so the loop
            // is stopped midway and not before it starts. Three items of each sort are in view; a
            // loop that did not look at the flag between items would record 3 symbols instead of
            // 1.
            canvas.onSymbol = [&] { cancelled = true; };
            tLayerJob job(view, canvas);
            job.options = Options();
            job.cancelled = &cancelled;
            DrawPlotterLayerOf(job, key, Plotter());
            EXPECT_EQ(canvas.Count("symbol "), 1) << key;
        });
    }
}

TEST(PlotterLayers, IconsAreDrawnAtTheirHotSpotsWhenVisible) {
    OnStore([&](tDataStorageClient& store) {
        // Latitude 60 is outside the view's 44 to 46, so the exact comparison below also fails if
        // the second icon is drawn.
        for (double latitude : {45.0, 60.0}) {
            tIcon icon;
            icon.mPosition = At(latitude, 1.0);
            icon.mSymbol = 33;
            uint16_t position = 0;
            ASSERT_EQ(store.CreateIcon(icon, &position), 0);
        }
        const tMapView view = TestView();
        tRecordingCanvas canvas;
        tLayerJob job(view, canvas);
        DrawIcons(job);
        // The view's own projection gives the expected place: the symbol call must carry the
        // icon's exact screen point, with no offset for the size of the symbol.
        const tPoint16 at = view.WorldToScreen(At(45.0, 1.0));
        EXPECT_EQ(canvas.Calls("symbol "),
                  (std::vector<std::string>{"symbol " + std::to_string(at.mX) + "," +
                                            std::to_string(at.mY) + " 33"}));
    });
}

TEST(PlotterLayers, ATrailIsJoinedAcrossTheBlockBoundaryUnlessBothEndsMeet) {
    struct tCase {
        bool boundaryPointsEqual;
        bool active;
        int lines;
        int circles;
    };
    // 1500 points make 1499 segments. Points 999 and 1000 lie on either side of the block
    // boundary, and when they are equal the join between them is left out, which gives 1498. The
    // equal pair 10 and 11 is inside a block and still counts as a line, although both its ends
    // fall on one pixel. A trail that is not active is marked with two circles, the active one
    // with a single circle.
    for (const tCase& c :
         {tCase{false, false, 1499, 2}, tCase{true, false, 1498, 2}, tCase{false, true, 1499, 1}}) {
        OnStore([&](tDataStorageClient& store) {
            // A zigzag between two places, so that every segment has two screen ends; one
            // repeated point inside the first block is still joined.
            std::vector<tMercatorPoint> points;
            // The latitude alternates with the index, so neighbours differ unless a line below
            // makes them equal: 999 is odd and 1000 even, which puts them at different places by
            // default.
            for (int i = 0; i < 1500; ++i) points.push_back(At(i % 2 ? 45.5 : 44.5, 1.0));
            points[11] = points[10];
            if (c.boundaryPointsEqual) points[1000] = points[999];
            const int16_t trail = Trail(store, points);
            const tMapView view = TestView();
            tRecordingCanvas canvas;
            tLayerJob job(view, canvas);
            DrawTrail(job, trail, c.active);
            EXPECT_EQ(canvas.Count("line"), c.lines) << c.boundaryPointsEqual << c.active;
            EXPECT_EQ(canvas.Count("circle"), c.circles);
        });
    }
}

TEST(PlotterLayers, ATrailPatternOfAllOnesIsDrawnSolid) {
    struct tCase {
        uint16_t pattern;
        const char* patternCall;
        const char* style;
    };
    // Sixteen ones leave no gap, so no pattern is set and the line has style 2. 0x00FF is passed
    // on as a 32-bit value with a period of 16, and its line has style 6.
    for (const tCase& c :
         {tCase{0xFFFF, nullptr, " s2"}, tCase{0x00FF, "pattern 000000FF/16", " s6"}}) {
        OnStore([&](tDataStorageClient& store) {
            const int16_t trail = Trail(store, {At(44.5, 1.0), At(45.5, 1.0)}, {}, c.pattern);
            const tMapView view = TestView();
            tRecordingCanvas canvas;
            tLayerJob job(view, canvas);
            DrawTrail(job, trail, false);
            const auto patterns = canvas.Calls("pattern");
            if (c.patternCall) {
                EXPECT_EQ(patterns, std::vector<std::string>{c.patternCall});
            } else {
                EXPECT_TRUE(patterns.empty());
            }
            const auto lines = canvas.Calls("line");
            ASSERT_EQ(lines.size(), 1u);
            EXPECT_EQ(lines[0].substr(lines[0].size() - 3), c.style);
            // Colour 0 is set exactly once, to the same value for solid and patterned trails.
            EXPECT_EQ(canvas.Calls("colour 0"), std::vector<std::string>{"colour 0:=7"});
        });
    }
}

TEST(PlotterLayers, TrailBreaksAreMarkedAndTheSecondPictureTakesTrailsWhenAsked) {
    OnStore([&](tDataStorageClient& store) {
        // The break at index 2 means that point 2 is not joined to point 1, which leaves the
        // pieces 0-1 and 2-3.
        const int16_t trail =
            Trail(store, {At(44.5, 0.5), At(44.6, 0.5), At(44.7, 0.5), At(44.8, 0.5)}, {2});
        Trail(store, {At(45.5, 1.5), At(45.6, 1.5)}, {}, 0xFFFF, false);  // invisible
        const tMapView view = TestView();
        tRecordingCanvas canvas;
        tLayerJob job(view, canvas);
        job.options = Options();
        job.options.options[kTrailsOnSecondPicture] = true;
        DrawTrails(job, -1);
        // The surface must be chosen before anything is drawn, or the first calls would go to the
        // other picture; hence the check on the very first call.
        EXPECT_EQ(canvas.calls.front(), "second");
        // Two pieces: first point, both ends of the break, last point.
        EXPECT_EQ(canvas.Count("line"), 2);
        EXPECT_EQ(canvas.Count("circle"), 4);
        (void)trail;
    });
}

TEST(PlotterLayers, TheRouteLayerFollowsTheViewModeOfItsMapWindow) {
    struct tCase {
        int32_t mode;
        uint16_t insert;
        std::vector<std::string> lineStyles;  // the last three characters of each line
        bool destinationLine;
    };
    // Navigation is active in all four cases, yet only the plain mode draws its line. Viewing the
    // route A, B, C gives its two legs in style 1, planning with insert position 1 leaves one of
    // the two out, and finding a waypoint draws nothing at all.
    const std::vector<tCase> cases = {
        {kMapModeFindingWaypoint, 0, {}, false},
        {kMapModeViewingRoute, 0, {" s1", " s1"}, false},
        {kMapModePlanningRoute, 1, {" s1"}, false},
        {kMapModePlain, 0, {" s5"}, true},
    };
    for (const tCase& c : cases) {
        OnStore([&](tDataStorageClient& store) {
            // Points under 25 nm apart: each leg is one segment.
            const int16_t a = Waypoint(store, At(45.0, 1.0), 1, "A");
            const int16_t b = Waypoint(store, At(45.1, 1.1), 1, "B");
            // C gets no name on the picture but still takes part in the legs: the two lines of the
            // viewing case need it as an end.
            const int16_t hidden = Waypoint(store, At(45.2, 1.2), 2, "C");
            const int16_t route = Route(store, {a, b, hidden});
            // The window index here has to match job.mapIndex below, or the layer would follow the
            // mode of a different window.
            SetViewMode(1, c.mode, static_cast<uint16_t>(route), c.insert);
            SaveNavigationState(Navigating(At(45.0, 0.8), At(45.1, 0.9)));
            const tMapView view = TestView();
            tRecordingCanvas canvas;
            tLayerJob job(view, canvas);
            job.options = Options();
            job.mapIndex = 1;
            DrawRouteLayer(job);
            std::vector<std::string> styles;
            for (const std::string& line : canvas.Calls("line"))
                styles.push_back(line.substr(line.size() - 3));
            EXPECT_EQ(styles, c.lineStyles) << "mode " << c.mode;
            if (c.mode == kMapModeFindingWaypoint) {
                EXPECT_TRUE(canvas.calls.empty());
            }
            // True for viewing and planning, the cases with lines but without the destination
            // line.
            const bool routeMode = !c.lineStyles.empty() && !c.destinationLine;
            if (routeMode) {
                // The route's points but the one made from a map item.
                EXPECT_EQ(Texts(canvas), (std::vector<std::string>{"A", "B"}));
                EXPECT_EQ(canvas.Calls("palette 0"), std::vector<std::string>{"palette 0=44"});
            }
            if (c.destinationLine) {
                // The destination line brings its own dashes and sets palette register 0 to 43,
                // where the route modes set it to 44.
                EXPECT_EQ(canvas.Calls("pattern"), std::vector<std::string>{"pattern 33333333/32"});
                EXPECT_EQ(canvas.Calls("palette 0"), std::vector<std::string>{"palette 0=43"});
                // Symbol 120 at the leg start, the target's symbol at the destination.
                const auto symbols = canvas.Calls("symbol ");
                ASSERT_EQ(symbols.size(), 2u);
                EXPECT_EQ(symbols[0].substr(symbols[0].size() - 4), " 120");
                EXPECT_EQ(symbols[1].substr(symbols[1].size() - 4), " 121");
            }
        });
    }
    // A default state ends the navigation, so that later tests do not find a destination line to
    // draw.
    SaveNavigationState(tNavigationState());
}

TEST(PlotterLayers, AFollowedRouteIsDrawnWithItsLegAndTheLineToTheNextPoint) {
    OnStore([&](tDataStorageClient& store) {
        const int16_t a = Waypoint(store, At(45.0, 1.0), 1, "A");
        const int16_t b = Waypoint(store, At(45.1, 1.1), 1, "B");
        const int16_t c = Waypoint(store, At(45.2, 1.2), 1, "C");
        const int16_t route = Route(store, {a, b, c});
        SetViewMode(0, kMapModePlain);
        tNavigationState state = Navigating(At(45.0, 1.0), At(45.1, 1.1));
        // Position 1 makes B the point steered for, which agrees with the leg from A to B passed
        // to Navigating above.
        state.mRoute = 1;
        state.mRouteIndex = route;
        state.mRoutePosition = 1;
        SaveNavigationState(state);
        const tMapView view = TestView();
        tRecordingCanvas canvas;
        tLayerJob job(view, canvas);
        job.options = Options();
        DrawRouteLayer(job);
        // The leg to point 1 is left to the destination line.
        EXPECT_EQ(canvas.Count("line"), 2);
        // B to C has the route's dashes, A to B the destination line's. The order of the two
        // patterns also shows that the route is drawn first and the destination line after it.
        EXPECT_EQ(canvas.Calls("pattern"),
                  (std::vector<std::string>{"pattern 1F1F1F1F/32", "pattern 33333333/32"}));
        // A, B, C by the route; A (the point before the leg) and B (its end) again.
        EXPECT_EQ(Texts(canvas), (std::vector<std::string>{"A", "B", "C", "A", "B"}));
    });
    SaveNavigationState(tNavigationState());
}

TEST(PlotterLayers, ShownWaypointsInTheWideViewAreDrawnWhateverTheirKind) {
    OnStore([&](tDataStorageClient& store) {
        // The three kinds differ on purpose. The waypoint layer skips kind 1, as MADE shows in the
        // easy mode test, but here being on the list is what counts.
        const int16_t near = Waypoint(store, At(45.0, 1.0), 2, "NEAR");
        const int16_t far = Waypoint(store, At(10.0, 50.0), 0, "FAR");
        const int16_t edge =
            Waypoint(store, At(46.5, 1.0), 1, "EDGE");  // off screen, in the wide view
        tRefArray<int16_t> list = tRefArray<int16_t>::Make(3);
        list[0] = near;
        list[1] = far;
        list[2] = edge;
        Plotter().SetShownWaypoints(3, list);
        const tMapView view = TestView();
        const std::vector<int16_t> kept = SelectShownWaypoints(Plotter(), view);
        // FAR is dropped for its place, 34 degrees south and 48 degrees east of the view, and not
        // for its kind. The others keep the order of the list.
        EXPECT_EQ(kept, (std::vector<int16_t>{near, edge}));
        tRecordingCanvas canvas;
        tLayerJob job(view, canvas);
        job.options = Options();
        // Switching the ordinary waypoints off must not hide the shown ones.
        job.options.options[kShowWaypoints] = false;
        DrawShownWaypoints(job, kept);
        EXPECT_EQ(Texts(canvas), (std::vector<std::string>{"NEAR", "EDGE"}));
        // The list is kept by the plotter and not by the store, so it is cleared here; otherwise
        // later tests would meet indices of waypoints that are gone.
        Plotter().SetShownWaypoints(0, tRefArray<int16_t>());
    });
}
