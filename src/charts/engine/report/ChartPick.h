// The pick searches of the object report: the point, line and area objects of the indexed
// view's cell at a pick point, nearest first, handed out in pages of ten. A page after the
// first skips the distances the earlier pages handed out; ties with the last distance of the
// previous page are passed over up to the tie allowance, so a run of equal distances longer
// than a page still comes out once each.
#pragma once

#include <cstdint>

#include "charts/engine/ChartEngineContext.h"
#include "charts/engine/ChartGeodesy.h"
#include "charts/engine/ChartStatus.h"
#include "charts/engine/objects/ChartObjectWalk.h"
#include "charts/engine/s57/S57Attributes.h"

inline constexpr tChartStatus kPickNotStarted = 0x8104;
inline constexpr int32_t kPickPageSize = 10;
// Distances closer than this count as equal.
inline constexpr double kPickTie = 0.0001;

// Geometry filters.
inline constexpr int16_t kPickNoSoundings = 0;  // leaves out record types 44 and 45
inline constexpr int16_t kPickNoPoints = 1;     // leaves out record types 40 to 42
inline constexpr int16_t kPickEveryGeometry = 2;

// One object found: its record, its attribute view and the nearest point on it (lines) or its
// place (points), at drawing resolution.
struct tPickHit {
    tChartObjectRecord record;
    tS57ObjectView view;
    int32_t nearX = 0;
    int32_t nearY = 0;
};

struct tChartPickList {
    char marker[8] = {};       // "VALID" once a search started
    uint8_t filterClass = 0;   // 0: any class
    int32_t filterUniqid = 0;  // 0: any
    int16_t geometryFilter = kPickNoSoundings;
    int32_t x = 0;  // the pick point at drawing resolution
    int32_t y = 0;
    tChartPoint chart;  // the pick point in chart Mercator
    tPickHit found[kPickPageSize];
    double distances[kPickPageSize] = {};
    int32_t count = 0;
    int32_t readIndex = 0;
    double lastDistance = 0;
    int32_t tieAllowance = 0;
    int32_t tiesPassed = 0;
    uint8_t laterPage = 0;
};

// The next object of a search, nearest first; first starts the search. kObjectListEnd when
// there is none, kPickNotStarted for a later call on a list never started; errors of the
// layer and object walks end the search with their status.
tChartStatus PickNextPoint(tChartEngineContext& context, tChartPickList& pick, bool first,
                           const tPickHit** out);
tChartStatus PickNextLine(tChartEngineContext& context, tChartPickList& pick, bool first,
                          const tPickHit** out);
tChartStatus PickNextArea(tChartEngineContext& context, tChartPickList& pick, bool first,
                          const tPickHit** out);

// Puts a hit into the page by its distance (see the file comment).
void PickListInsert(tChartPickList& pick, const tPickHit& hit, double distance);

// The distances. A point's: rhumb-line nautical miles between the two chart points, 0 for
// equal points, negative when a point lies outside the geodesy's range.
double PickPointDistance(const tChartPoint& pick, const tChartPoint& object);
// A line's: the smallest distance in drawing units from the pick point to the vertices and
// the perpendicular feet on the segments of the object's geometry, -1 when the object's box
// does not hold the pick point; near gets the nearest point. Zero-length segments (repeated
// points) count by their vertex alone.
tChartStatus PickLineDistance(const tChartIndexedViewRecord& cell, const tChartObjectRecord& object,
                              int32_t x, int32_t y, double* distance, int32_t* nearX,
                              int32_t* nearY);
// An area's: 0 when the point lies inside the first ring and inside none of the later ones
// (holes), else -1.
tChartStatus PointInObjectArea(const tChartIndexedViewRecord& cell,
                               const tChartObjectRecord& object, int32_t x, int32_t y,
                               double* distance);

// Drawing resolution of the view's cell from chart Mercator and back.
void PickChartToDrawing(const tChartIndexedViewRecord& cell, const tChartPoint& point, int32_t* x,
                        int32_t* y);
tChartPoint PickDrawingToChart(const tChartIndexedViewRecord& cell, int32_t x, int32_t y);
