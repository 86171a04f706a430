/*
 * Turns chart points and a wanted scale into a view: one cell from a list, a zoom level and the
 * rectangle of the cell's raster to show. The public selectors check their input and call _Select,
 * where ChartEngineFindCell ranks the cells, ChartCellZoom fixes the zoom, _SetUpRaster sizes the
 * raster and _PlaceView positions it; the order matters, as each step uses results of the one
 * before. A larger scale covers more ground, so _Select doubles it and starts over when the points
 * do not fit. The chosen view is stored in the context, and the next selection is compared with
 * it.
 */
#include "charts/engine/view/ChartViewSelect.h"

#include <algorithm>
#include <cmath>

namespace {

// Times kWorld in _ToRaster this gives 360 degrees, so the two constants must change together.
constexpr double kDegreesPerMetre = 8.982799339438e-6;
constexpr double kPi = 3.14159265358979323846;
constexpr int32_t kAreaStep = 256;
constexpr int32_t kDefaultArea = 512;
constexpr double kMaxIndexedScale = 300;
constexpr double kMinScale = 0.125;

// clang-format off
constexpr double kGridSteps[20] = {
    0.1, 0.1, 0.2, 0.5, 1, 2, 2, 5, 10, 20, 60, 60, 120, 300, 600, 1200, 1200, 2400, 2400, 2400,
};
// clang-format on

// A cell without a usable extent cannot serve a view: zoom() would divide by zero.
bool _Usable(const tChartCell& cell) {
    // The finite tests are needed because an infinite extent passes the comparison with 0.
    return cell.mHasLevel != 0 && cell.mLevelExtent > 0 && std::isfinite(cell.mLevelExtent) &&
           cell.mExtent > 0 && std::isfinite(cell.mExtent);
}

// Scale of the cell at zoom 0; zoom z stands for 2^z times this value.
double _Finest(const tChartCell& cell) { return cell.mLevelExtent * kChartScalePerMetre; }
double _Coarsest(const tChartCell& cell) { return cell.mExtent * kChartScalePerMetre; }
// Scale at zoom mResolutionShift, the lowest zoom that ChartEngineFindCell accepts as exact: a
// shift of 3 and a finest scale of 0.5 give 4.
double _ShiftScale(const tChartCell& cell) {
    return std::ldexp(1.0, cell.mResolutionShift) * _Finest(cell);
}

// Edges count as inside. An east edge less than the west edge means that the cell crosses the
// 180th meridian, so x has to lie beyond one of the edges instead of between them.
bool _Contains(const tChartCell& cell, const tChartPoint& p) {
    if (p.y < cell.mYMin || p.y > cell.mYMax) return false;
    if (cell.mXMax < cell.mXMin) return p.x >= cell.mXMin || p.x <= cell.mXMax;
    return p.x >= cell.mXMin && p.x <= cell.mXMax;
}

// The smallest distance in minutes of latitude from the points to the cell's edges.
bool _Margin(const tChartCell& cell, const tChartPoint* points, int32_t count, double* margin) {
    tGeoPosition low, high;
    if (MercatorToDegrees({cell.mXMin, cell.mYMin}, &low) != kChartSuccess ||
        MercatorToDegrees({cell.mXMax, cell.mYMax}, &high) != kChartSuccess) {
        return false;
    }
    double best = HUGE_VAL;
    for (int32_t i = 0; i < count; ++i) {
        tGeoPosition p;
        if (MercatorToDegrees(points[i], &p) != kChartSuccess) return false;
        // A minute of longitude shrinks with the cosine of the latitude: at 60 degrees, one degree
        // across counts as 30 minutes.
        const double across = std::cos(p.latitude * kPi / 180) * 60;
        double west = p.longitude - low.longitude;
        double east = high.longitude - p.longitude;
        // For a cell from 170 to -170 degrees, a point at -175 gives west = -345, which becomes
        // 15, and east = 5. This expects points inside the cell.
        if (west < 0) west += 360;
        if (east < 0) east += 360;
        best = std::min({best, (p.latitude - low.latitude) * 60, (high.latitude - p.latitude) * 60,
                         west * across, east * across});
    }
    *margin = best;
    return true;
}

// Rounds to the nearest multiple of 256, halves upwards: 600 gives 512 and 640 gives 768. A side
// of 0 gives 512 instead.
int32_t _RoundedArea(int32_t side) {
    if (side == 0) return kDefaultArea;
    return kAreaStep * static_cast<int32_t>(std::lround(static_cast<double>(side) / kAreaStep));
}

// Saturates instead of wrapping: the 2^31 units of a level 22 cell are stored as 2^31 - 1.
int32_t _Clamp(int64_t v) {
    return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

// The whole cell in raster units: 512 << level across and up. A view pixel at zoom z is 2^z
// raster units.
int64_t _CellUnits(const tChartCell& cell) {
    // The clamp keeps the shift count valid for a negative or oversized level; 512 << 30 is 2^39,
    // hence the 64-bit type.
    return int64_t{kDefaultArea} << std::clamp(cell.mLevel, 0, 30);
}

// The raster the view covers at the zoom (the whole cell from the cell's level on), its units
// and degree edges.
void _SetUpRaster(const tChartEngineContext& context, tChartViewRecord& view) {
    const tChartCell& cell = view.mCell;
    // With an area 512 pixels wide, zoom 1 in a level 3 cell covers 1024 of the cell's 4096 units.
    if (view.mZoom < cell.mLevel) {
        view.mRasterWidth = _Clamp(int64_t{_RoundedArea(context.mAreaWidth)} << view.mZoom);
        view.mRasterHeight = _Clamp(int64_t{_RoundedArea(context.mAreaHeight)} << view.mZoom);
    } else {
        // ChartCellZoom can hand back a zoom above its limit, so it is brought down to the level
        // here. _PlaceView relies on this equality to recognise a view of the whole cell.
        view.mZoom = cell.mLevel;
        view.mRasterWidth = view.mRasterHeight = _Clamp(_CellUnits(cell));
    }
    view.mZoomFactor = std::ldexp(1.0, view.mZoom);
    view.mGridSize = _Clamp(int64_t{kAreaStep} << cell.mResolutionShift);
    const double scale = cell.mScale > 0 ? cell.mScale : 1;
    view.mUnitsPerPixelX = (static_cast<double>(cell.mXMax) - cell.mXMin) / scale;
    view.mUnitsPerPixelY = (static_cast<double>(cell.mYMax) - cell.mYMin) / scale;
    view.mWestDegrees = cell.mXMin * kDegreesPerMetre;
    view.mWidthDegrees = (static_cast<double>(cell.mXMax) - cell.mXMin) * kDegreesPerMetre;
    view.mEastDegrees = cell.mXMax * kDegreesPerMetre;
}

// A chart point in the cell's raster units (y upwards from the cell's south edge).
void _ToRaster(const tChartViewRecord& view, const tChartPoint& p, int64_t* x, int64_t* y) {
    const tChartCell& cell = view.mCell;
    // In a cell from x = 1000 to 3000 at level 0, a point at 1500 lands on 500 * 512 / 2000 = 128,
    // and one at 3500 on 640, past the cell's 512 units.
    int64_t dx = int64_t{p.x} - cell.mXMin;
    int64_t width = int64_t{cell.mXMax} - cell.mXMin;
    if (width < 0) {  // across the 180th meridian
        // With edges at 20,000,000 and -20,000,000 the width of -40,000,000 becomes 76,600. A
        // point beyond the meridian has an x below the west edge, so its distance needs the same
        // correction.
        constexpr int64_t kWorld = 40076600;
        width += kWorld;
        if (dx < 0) dx += kWorld;
    }
    const int64_t height = int64_t{cell.mYMax} - cell.mYMin;
    const int64_t units = _CellUnits(cell);
    *x = width > 0 ? dx * units / width : 0;
    *y = height > 0 ? (int64_t{p.y} - cell.mYMin) * units / height : 0;
}

tChartPoint _FromRaster(const tChartViewRecord& view, int64_t x, int64_t y) {
    const tChartCell& cell = view.mCell;
    const int64_t width = int64_t{cell.mXMax} - cell.mXMin;
    const int64_t height = int64_t{cell.mYMax} - cell.mYMin;
    // At least 512, so the divisions below need no test for zero. They cut off fractions, so a
    // point taken to raster units and back can end slightly off.
    const int64_t units = _CellUnits(cell);
    return {_Clamp(cell.mXMin + x * width / units), _Clamp(cell.mYMin + y * height / units)};
}

// Places the view centre in the cell's raster: origin, corners, view scale and grid.
tChartStatus _PlaceView(const tChartEngineContext& context, tChartViewRecord& view,
                        const tChartPoint& centre) {
    int64_t cx = 0, cy = 0;
    _ToRaster(view, centre, &cx, &cy);
    if (view.mZoom == view.mCell.mLevel) {
        view.mOriginX = view.mOriginY = 0;
    } else {
        const int64_t units = _CellUnits(view.mCell);
        const int64_t maxX = std::max<int64_t>(0, units - view.mRasterWidth);
        const int64_t maxY = std::max<int64_t>(0, units - view.mRasterHeight);
        // Centres the raster on the point but keeps it within the cell. With 4096 units and a
        // raster of 1024, cx = 100 would start at -412 and is held at 0; cx = 3900 would start at
        // 3388 and is held at 3072.
        view.mOriginX = _Clamp(std::clamp<int64_t>(cx - view.mRasterWidth / 2, 0, maxX));
        view.mOriginY = _Clamp(std::clamp<int64_t>(cy - view.mRasterHeight / 2, 0, maxY));
    }
    view.mLowerX = view.mOriginX;
    view.mLowerY = view.mOriginY;
    view.mUpperX = _Clamp(int64_t{view.mOriginX} + view.mRasterWidth);
    view.mUpperY = _Clamp(int64_t{view.mOriginY} + view.mRasterHeight);
    view.mCentreX = _Clamp(cx);
    view.mCentreY = _Clamp(cy);
    // The scale really shown; it can differ from the wanted one because the zoom is a whole
    // number.
    view.mViewScale = view.mZoomFactor * _Finest(view.mCell);
    view.mGridStep = ChartGridStep(view.mViewScale);
    // The grid starts at a multiple of the step at or below the middle of the view: latitude 43.51
    // is 2610.6 minutes, which with a step of 2 gives 2610. If a conversion fails, the grid origin
    // keeps the value the record came with.
    tChartPoint middle;
    tGeoPosition at;
    double minute = 1;
    if (MercatorMidpoint(_FromRaster(view, view.mLowerX, view.mLowerY),
                         _FromRaster(view, view.mUpperX, view.mUpperY), &middle) == kChartSuccess &&
        MercatorToDegrees(middle, &at) == kChartSuccess &&
        LonMinuteLength(at.latitude, &minute) == kChartSuccess) {
        view.mGridOriginY = std::floor(at.latitude * 60 / view.mGridStep) * view.mGridStep;
        view.mGridOriginX =
            std::floor(at.longitude * 60 * minute / view.mGridStep) * view.mGridStep;
    }
    // The view is complete either way; the status merely reports that the cell's side is less than
    // one of the area's sides.
    const int64_t side = view.mCell.mScale;
    return side < context.mAreaWidth || side < context.mAreaHeight ? kChartCellSmallerThanArea
                                                                    : kChartSuccess;
}

bool _Outside(const tChartViewRecord& view, const tChartPoint& p) {
    int64_t x = 0, y = 0;
    _ToRaster(view, p, &x, &y);
    return x < view.mLowerX || x > view.mUpperX || y < view.mLowerY || y > view.mUpperY;
}

// The requested centre is left out, so a centre that moves while the raster is held at the cell's
// edge still counts as the same view.
bool _SameView(const tChartViewRecord& a, const tChartViewRecord& b) {
    return a.mCell.mNumber == b.mCell.mNumber && a.mCell.mHandle == b.mCell.mHandle &&
           a.mZoom == b.mZoom && a.mOriginX == b.mOriginX && a.mOriginY == b.mOriginY;
}

struct tSelection {
    tChartStatus status = kChartNoCell;
    tChartViewRecord view;
};

// The selection common to both formats, in the plain statuses.
tSelection _Select(const tChartEngineContext& context, const tChartCell* cells, int32_t cellCount,
                   const tChartViewRecord& previous, const tChartPoint* points, int32_t count,
                   double scale, int32_t mode, int32_t kind) {
    // Reads points[0] at once, so count must be at least 1, which both callers check. The searches
    // below see just the corners of the points' bounding box.
    tChartPoint low = points[0], high = points[0];
    for (int32_t i = 1; i < count; ++i) {
        low = {std::min(low.x, points[i].x), std::min(low.y, points[i].y)};
        high = {std::max(high.x, points[i].x), std::max(high.y, points[i].y)};
    }
    const tChartPoint corners[2] = {low, high};
    const bool coincide = low.x == high.x && low.y == high.y;
    const tChartPoint centre = {
        static_cast<int32_t>((int64_t{low.x} + high.x) / 2),
        static_cast<int32_t>((int64_t{low.y} + high.y) / 2)};
    tSelection result;
    // Up to 33 attempts: the first one and 32 restarts, with the changed scale and mode carried
    // over.
    for (int32_t restart = 0; restart <= kChartMaxRestarts; ++restart) {
        int32_t chosen = -1;
        double chosenScale = 0;
        tChartStatus status = ChartEngineFindCell(cells, cellCount, corners, coincide ? 1 : 2,
                                                  scale, mode, &chosen, &chosenScale);
        if (status == kChartNoCell) return result;
        if (!coincide) {
            int32_t first = -1, second = -1;
            double ignored = 0;
            if (ChartEngineFindCell(cells, cellCount, &low, 1, scale, mode, &first, &ignored) ==
                    kChartNoCell ||
                ChartEngineFindCell(cells, cellCount, &high, 1, scale, mode, &second, &ignored) ==
                    kChartNoCell) {
                return result;
            }
            // The cell found for both corners must also be the choice of at least one corner
            // alone; otherwise the search is repeated at twice the scale.
            if (chosen != first && chosen != second) {
                scale *= 2;
                mode = kPreferFiner;
                continue;
            }
        }
        const tChartCell& cell = cells[chosen];
        // The fallback answers with the scale of zoom mResolutionShift. Kind 1 keeps the wanted
        // scale instead, kind 2 decides by the area's width, and other kinds take the fallback's
        // scale and report it as the nearest.
        if (status == kChartFallbackScale) {
            if (kind == 1) {
                chosenScale = scale;
            } else if (kind == 2) {
                // With a fallback scale of 8 and a wanted 2 the ratio is 4, so a width of 1024 or
                // more keeps 2. A width of 512 gives 8 / (512 / 256) = 4, and a width of 0 leaves
                // 8.
                const double ratio = std::round(chosenScale / scale);
                if (context.mAreaWidth >= kAreaStep * ratio) {
                    chosenScale = scale;
                } else if (context.mAreaWidth > 0) {
                    chosenScale /= static_cast<double>(context.mAreaWidth) / kAreaStep;
                }
            } else {
                status = kChartNearestScale;
            }
        }
        tChartViewRecord view;
        view.mChartHandle = previous.mChartHandle;
        view.mCell = cell;
        int32_t zoom = 0;
        const tChartStatus zoomStatus = ChartCellZoom(cell, chosenScale, &zoom);
        // A zoom below the range can be negative, which is no valid shift count for _SetUpRaster.
        // One above the range is left for _SetUpRaster to lower.
        if (zoomStatus == kChartZoomBelow) zoom = 0;
        view.mZoom = zoom;
        _SetUpRaster(context, view);
        const tChartStatus placed = _PlaceView(context, view, centre);
        // Tested after placement, because rounding and clamping decide what the raster really
        // covers.
        if (_Outside(view, low) || _Outside(view, high)) {
            scale *= 2;
            mode = kPreferFiner;
            continue;
        }
        result.view = view;
        // An unchanged view takes precedence over the small-cell status, and that one over the
        // status of the search.
        if (_SameView(view, previous)) {
            result.status = kChartViewUnchanged;
        } else if (placed != kChartSuccess) {
            result.status = placed;
        } else {
            result.status = status;
        }
        return result;
    }
    return result;
}

}  // namespace

void ChartRasterUnits(const tChartViewRecord& view, const tChartPoint& point, int64_t* x,
                      int64_t* y) {
    _ToRaster(view, point, x, y);
}

tChartPoint ChartRasterPoint(const tChartViewRecord& view, int64_t x, int64_t y) {
    return _FromRaster(view, x, y);
}

// A view scale of 10 gives level 3, index 6 and a step of 2 minutes. Zero, negative and NaN scales
// use the first entry, and scales from 2^16 on use the last.
double ChartGridStep(double viewScale) {
    const double level = viewScale > 0 ? std::floor(std::log2(viewScale)) : -3;
    // Clamped while still a double, because converting an infinite level to an integer is
    // undefined.
    const int32_t index = static_cast<int32_t>(std::clamp(level, -3.0, 16.0)) + 3;
    return kGridSteps[index];
}

// Rounds to the nearest level: with a finest scale of 1, a wanted 2.8 gives zoom 1 and 3 gives
// zoom 2. The zoom is written for the out-of-range statuses too, since ChartEngineFindCell ranks
// its fallbacks by it.
tChartStatus ChartCellZoom(const tChartCell& cell, double scale, int32_t* zoom) {
    *zoom = 0;
    if (!_Usable(cell) || !(scale > 0)) return kChartZoomBelow;
    const double z = std::floor(std::log2(scale / _Finest(cell)) + 0.5);
    const int32_t limit = std::min(cell.mLevel, cell.mCoordinateUnitShift + cell.mResolutionShift);
    // NaN would pass both range tests below and reach the integer conversion.
    if (std::isnan(z)) return kChartZoomBelow;
    if (z < 0) {
        *zoom = static_cast<int32_t>(std::max(z, -1e6));
        return kChartZoomBelow;
    }
    if (z > limit) {
        *zoom = static_cast<int32_t>(std::min(z, 1e6));
        return kChartZoomAbove;
    }
    *zoom = static_cast<int32_t>(z);
    return kChartSuccess;
}

// Makes one pass over the cells, keeping the best of three ranks, and answers with the first rank
// that was filled. Where the other criteria tie, the larger margin wins, which favours a cell
// whose edges are farther from the points; if that ties too, the earlier cell stays.
tChartStatus ChartEngineFindCell(const tChartCell* cells, int32_t count,
                                 const tChartPoint* points, int32_t pointCount, double scale,
                                 int32_t mode, int32_t* chosen, double* chosenScale) {
    *chosen = -1;
    *chosenScale = 0;
    // Exact cells, then the candidates of the mode, then the fallback.
    int32_t exact = -1, exactZoom = 0, near = -1, nearZoom = 0, fallback = -1, fallbackZoom = 0;
    double exactMargin = 0, nearMargin = 0, nearScale = 0, fallbackMargin = 0;
    for (int32_t i = 0; i < count; ++i) {
        const tChartCell& cell = cells[i];
        if (!_Usable(cell)) continue;
        bool inside = true;
        for (int32_t p = 0; p < pointCount && inside; ++p) inside = _Contains(cell, points[p]);
        if (!inside) continue;
        double margin = 0;
        // A failed conversion ends the whole search, even if an exact cell was already found.
        if (!_Margin(cell, points, pointCount, &margin)) return kChartNoCell;
        int32_t zoom = 0;
        const tChartStatus zoomStatus = ChartCellZoom(cell, scale, &zoom);
        if (zoomStatus == kChartSuccess && zoom >= cell.mResolutionShift) {
            // The lowest zoom wins, which goes to the cell with the larger finest scale: at scale
            // 8, a finest scale of 4 (zoom 1) beats one of 1 (zoom 3).
            if (exact < 0 || zoom < exactZoom || (zoom == exactZoom && margin > exactMargin)) {
                exact = i, exactZoom = zoom, exactMargin = margin;
            }
            continue;
        }
        const double coarsest = _Coarsest(cell), shifted = _ShiftScale(cell);
        int32_t candidateZoom = 0;
        // Looks for the largest coarsest scale that is still below the wanted one: for a wanted
        // 20, cells with 6 and 12 lead to 12.
        if (mode == kPreferCoarser && coarsest < scale &&
            ChartCellZoom(cell, coarsest, &candidateZoom) == kChartSuccess) {
            if (near < 0 || coarsest > nearScale ||
                (coarsest == nearScale &&
                 (candidateZoom > nearZoom || (candidateZoom == nearZoom && margin > nearMargin)))) {
                near = i, nearScale = coarsest, nearZoom = candidateZoom, nearMargin = margin;
            }
        } else if (mode == kPreferFiner && shifted > scale &&
                   cell.mResolutionShift - 1 <= kChartLevelLimit &&
                   ChartCellZoom(cell, shifted, &candidateZoom) == kChartSuccess) {
            // Here the smallest shifted scale above the wanted one wins. Zooms are not compared,
            // as a cell's zoom at this scale is simply its resolution shift.
            if (near < 0 || shifted < nearScale || (shifted == nearScale && margin > nearMargin)) {
                near = i, nearScale = shifted, nearMargin = margin;
            }
        }
        if (zoomStatus != kChartSuccess || zoom < cell.mResolutionShift) {
            // A cell noted as near above can be noted here as well; the order of the tests after
            // the loop settles which one counts.
            if (zoom < cell.mResolutionShift &&
                (fallback < 0 || zoom > fallbackZoom ||
                 (zoom == fallbackZoom && margin > fallbackMargin))) {
                fallback = i, fallbackZoom = zoom, fallbackMargin = margin;
            }
        }
    }
    // The answer is the scale of the rounded zoom: a wanted 3 with a finest scale of 1 answers 4.
    if (exact >= 0) {
        *chosen = exact;
        *chosenScale = std::ldexp(1.0, exactZoom) * _Finest(cells[exact]);
        return kChartSuccess;
    }
    if (near >= 0) {
        *chosen = near;
        *chosenScale = nearScale;
        return kChartNearestScale;
    }
    if (fallback >= 0) {
        *chosen = fallback;
        *chosenScale = _ShiftScale(cells[fallback]);
        return kChartFallbackScale;
    }
    return kChartNoCell;
}

// Hands out the context's own record even when it holds no view, which a cell number of -1 marks,
// so callers must go by the status.
tChartStatus ChartEngineViewRecord(tChartEngineContext& context, tChartViewRecord** out) {
    *out = &context.mView;
    return context.mView.mCell.mNumber == -1 ? kChartNoView : kChartSuccess;
}

tChartStatus ChartEngineIndexedViewRecord(tChartEngineContext& context,
                                          tChartIndexedViewRecord** out) {
    *out = &context.mIndexedView;
    return context.mIndexedView.mView.mCell.mNumber == -1 ? kChartIndexedNoView : kChartSuccess;
}

tChartStatus ChartEngineCellIndex(tChartEngineContext& context, tChartCell** out, int32_t* count) {
    *out = context.mIndex;
    *count = context.mIndexCount;
    return context.mIndexCount == 0 ? kChartIndexEmpty : kChartSuccess;
}

tChartStatus ChartEngineSelectedChart(tChartEngineContext& context, tChartSelection** out) {
    *out = &context.mSelection;
    return context.mSelection.mHandle == -1 ? kChartIndexedNoView : kChartSuccess;
}

tChartStatus ChartEngineSelectCell(tChartEngineContext& context, const tChartPoint* points,
                                   int32_t count, double scale, int32_t mode, int32_t kind,
                                   tChartViewRecord** out) {
    *out = nullptr;
    if (count < 1) return kChartNoPoints;
    // The negated comparison turns away a NaN scale as well.
    if (!(scale >= kMinScale)) return kChartScaleTooSmall;
    const tSelection selection = _Select(context, context.mCells, context.mCellCount,
                                         context.mView, points, count, scale, mode, kind);
    // The context keeps its previous view when no cell serves.
    if (selection.status == kChartNoCell) return kChartNoCell;
    context.mView = selection.view;
    *out = &context.mView;
    // A status other than success can still come with a stored view, such as the nearest scale or
    // the small cell; out tells whether there is one.
    return selection.status;
}

tChartStatus ChartEngineSelectIndexedCell(tChartEngineContext& context, const tChartPoint* points,
                                          int32_t count, double scale, int32_t mode, int32_t kind,
                                          tChartIndexedViewRecord** out) {
    *out = nullptr;
    if (count < 1) return kChartIndexedNoPoints;
    if (!(scale >= kMinScale)) return kChartIndexedScaleTooSmall;
    if (scale > kMaxIndexedScale) {
        // This exit clears mPrepared, which the no-cell exit after the search does not do.
        context.mPrepared = 0;
        return kChartIndexedNoCell;
    }
    const tSelection selection =
        _Select(context, context.mIndex, context.mIndexCount, context.mIndexedView.mView, points,
                count, scale, mode, kind);
    switch (selection.status) {
        case kChartNoCell:
            return kChartIndexedNoCell;
        default:
            break;
    }
    tChartIndexedViewRecord& record = context.mIndexedView;
    // Replaced after _Select has compared the new view with the old record.
    record.mView = selection.view;
    const tChartViewRecord& view = record.mView;
    const int32_t shift = view.mCell.mResolutionShift;
    tCellResolution& resolution = record.mResolution;
    // Rounds the view scale to a power of two and counts from 1/8: a scale of 6 has log2 2.58,
    // which rounds to 3 and gives level 6.
    resolution.mLevel =
        view.mViewScale > 0 ? static_cast<int32_t>(std::floor(std::log2(view.mViewScale) + 0.5)) + 3
                            : 3;
    // Negative when the zoom is below the resolution shift, as a fallback with kind 1 can make it.
    resolution.mShift = view.mZoom - shift;
    resolution.mOriginX = view.mOriginX >> shift;
    resolution.mOriginY = view.mOriginY >> shift;
    // The size rounded up: a view narrower than one stored unit still covers that unit.
    const int32_t up = shift > 0 && shift < 31 ? (1 << shift) - 1 : 0;
    // With a shift of 3, a raster of 1025 units gives (1025 + 7) >> 3 = 129, and one of 4 units
    // gives 1.
    resolution.mWidth = _Clamp((int64_t{view.mRasterWidth} + up) >> shift);
    resolution.mHeight = _Clamp((int64_t{view.mRasterHeight} + up) >> shift);
    *out = &record;
    // Success, the unchanged view and the small cell pass through with their plain values.
    switch (selection.status) {
        case kChartNearestScale:
            return kChartIndexedNearestScale;
        case kChartFallbackScale:
            return kChartIndexedFallbackScale;
        default:
            return selection.status;
    }
}
