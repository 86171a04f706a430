/*
 * Checks how a leg between two positions is cut into pieces that follow the great circle, and how
 * those pieces are drawn. LegPieces is tested first for its counts and then for its points against
 * a table, and DrawLeg last, through the lines it leaves on a recording canvas.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "LayerFixture.h"
#include "LegPointsFixture.h"
#include "plotter/layers/LegDrawing.h"

using namespace layertest;

namespace {

constexpr double kDegree = M_PI / 180.0;

tPosition Degrees(double latitude, double longitude) {
    return tPosition(latitude * kDegree, longitude * kDegree);
}

// Shifting by 540 before the remainder brings the difference into -180 to 180, so values on both
// sides of the date line compare as close: 179.9 and -179.9 give 899.8, then 179.8, then -0.2, so
// 0.2 and not 359.8.
double LongitudeDifference(double a, double b) {
    double d = std::fmod(a - b + 540.0, 360.0) - 180.0;
    return std::fabs(d);
}

}  // namespace

TEST(LegDrawing, ShortLegsAreStraightAndLongOnesAreCutIntoOddPieces) {
    struct tCase {
        double nm;
        int32_t pieces;
    };
    // The longer legs come to about one piece per 50 nm: 250 / 50 = 5, 399 / 50 = 7.98 gives 7 and
    // 1270 / 50 = 25.4 gives 25. Just past 25 nm a leg already takes three.
    for (const tCase& c :
         {tCase{24.9, 1}, tCase{25.5, 3}, tCase{250.0, 5}, tCase{399.0, 7}, tCase{1270.0, 25}}) {
        tPosition to = Degrees(40, 20);
        to.Project(c.nm, 1.0);
        const tLegPieces pieces = LegPieces(Degrees(40, 20), to);
        EXPECT_NEAR(pieces.distanceNm, c.nm, 1e-6);
        EXPECT_EQ(pieces.pieces, c.pieces) << c.nm;
        // Each side holds half the count rounded down: 5 pieces need 4 inner points, 2 from each
        // end, and the odd piece joins the two sides in the middle.
        EXPECT_EQ(pieces.fromSide.size(), static_cast<size_t>(c.pieces / 2));
        EXPECT_EQ(pieces.toSide.size(), static_cast<size_t>(c.pieces / 2));
    }
}

TEST(LegDrawing, ThePiecesOfALongLegLieOnTheGreatCircle) {
    size_t row = 0;
    for (int leg = 0; leg < 2; ++leg) {
        const tLegPointRow& first = kLegPointRows[row];
        const tLegPieces pieces =
            LegPieces(Degrees(first.fromLat, first.fromLon), Degrees(first.toLat, first.toLon));
        ASSERT_EQ(pieces.pieces, kLegPieces[leg]);
        // The row index runs on across both legs, so the next leg starts at its own first row. The
        // table counts j from 1, the vectors from 0.
        for (int j = 1; j <= kLegPieces[leg] / 2; ++j, ++row) {
            const tLegPointRow& r = kLegPointRows[row];
            ASSERT_EQ(r.j, j);
            const tPosition& p = pieces.fromSide[j - 1];
            const tPosition& q = pieces.toSide[j - 1];
            EXPECT_NEAR(p.mLatitude / kDegree, r.pLat, 1e-7) << "leg " << leg << " p" << j;
            EXPECT_LT(LongitudeDifference(p.mLongitude / kDegree, r.pLon), 1e-7);
            EXPECT_NEAR(q.mLatitude / kDegree, r.qLat, 1e-7) << "leg " << leg << " q" << j;
            EXPECT_LT(LongitudeDifference(q.mLongitude / kDegree, r.qLon), 1e-7);
        }
    }
    // Fails if the table holds rows that neither leg has used.
    EXPECT_EQ(row, std::size(kLegPointRows));
}

TEST(LegDrawing, AShortLegIsOneSegmentAndALongOneItsPiecesJoinedInTheMiddle) {
    struct tCase {
        double nm;
        int lines;
    };
    for (const tCase& c : {tCase{24.9, 1}, tCase{250.0, 5}}) {
        tPosition to = Degrees(45, 0);
        // Due east, so the 250 nm leg spans about 5.9 degrees of longitude at this latitude and
        // stays inside the view's eastern edge at 8.
        to.Project(c.nm, M_PI / 2);
        const tMapView view = View(40, -2, 50, 8, 240, 240);
        tRecordingCanvas canvas;
        tLayerJob job(view, canvas);
        DrawLeg(job, At(45, 0), tMercatorPoint(to), 5);
        const auto lines = canvas.Calls("line");
        ASSERT_EQ(static_cast<int>(lines.size()), c.lines) << c.nm;
        for (const std::string& line : lines) EXPECT_EQ(line.substr(line.size() - 3), " s5");
        if (c.lines == 1) {
            // Drawn from the end back to the start.
            tPoint16 end = view.WorldToScreen(tMercatorPoint(to));
            EXPECT_EQ(lines[0].rfind(
                          "line " + std::to_string(end.mX) + "," + std::to_string(end.mY) + " ", 0),
                      0u)
                << lines[0];
        }
    }
}
