// The driver of the cell-indexed drawing.
#include "charts/engine/draw/IndexedDrawing.h"

#include <cmath>
#include <new>

#include "charts/engine/ChartEngineMemory.h"
#include "charts/engine/ChartGeodesy.h"
#include "charts/engine/ChartHeaderRecord.h"
#include "charts/engine/draw/AreaMask.h"
#include "charts/engine/draw/LayerDrawing.h"
#include "charts/engine/draw/PointDrawing.h"
#include "charts/engine/layers/ChartLayerWalk.h"
#include "charts/engine/raster/ChartRaster.h"
#include "charts/engine/raster/StyledLines.h"
#include "charts/engine/view/ChartRotation.h"

namespace {

// Engine drawing globals, used by the draw passes one at a time.
tIndexedDrawState gState;
// Used when the draw options name no raster. The pointer is borrowed and nothing here frees it.
tChartRaster* gRaster = nullptr;
tEngineFontInitialiser gFontInitialiser = nullptr;
// RegisterFont is handed the addresses of these records, so they must outlive
// DrawIndexedChartFirst.
tChartFont gFonts[3];

// Bounds a sweep: a chart's layers are finite, but a broken walk must still end.
constexpr int32_t kMaxLayerCalls = 1 << 20;

// Calls the layer step until it reports the end of the layers or a failure, and returns that
// status. Only the first call is marked first, which restarts the walk.
tChartStatus _Sweep(tChartEngineContext& context, tChartDrawOptions& options, bool dredged) {
    tChartStatus status = kChartSuccess;
    bool changed = false;
    for (int32_t n = 0; n < kMaxLayerCalls; ++n) {
        status = dredged ? DrawDredgedAreaOutlines(context, options, n == 0, &changed)
                         : DrawNextLayer(context, options, n == 0, &changed);
        if (status == kChartLayersEnd || ChartFailed(status)) break;
    }
    return status;
}

}  // namespace

void SetIndexedFontInitialiser(tEngineFontInitialiser initialiser) { gFontInitialiser = initialiser; }
const tIndexedDrawState& IndexedDrawState() { return gState; }
void SetEngineDrawRaster(tChartRaster* raster) { gRaster = raster; }
tChartRaster* EngineDrawRaster() { return gRaster; }

tChartStatus ChartGetDrawingArea(const tChartEngineContext& context, int32_t* width,
                                 int32_t* height) {
    *width = context.mAreaWidth;
    *height = context.mAreaHeight;
    return kChartSuccess;
}

void ChartExtentCentre(double lat1, double lon1, double lat2, double lon2, double* lat,
                       double* lon) {
    *lat = (lat1 + lat2) / 2;
    // An eastern edge smaller than the western one means the extent crosses the 180th meridian.
    // Example: 160 to -170 is 30 degrees wide, so the centre is -170 - 15 = -185, brought back to
    // 175.
    if (lon2 < lon1) {
        *lon = lon2 - (lon2 - lon1 + 360) / 2;
        if (*lon < -180) *lon += 360;
    } else {
        *lon = (lon1 + lon2) / 2;
    }
}

// Builds the state for a view and must succeed before the layers can be filled. An early return
// leaves the steps after it undone, the mask pointer included, because the whole state is reset
// first.
tChartStatus DrawIndexedChartFirst(tChartEngineContext& context) {
    gState = tIndexedDrawState{};
    gState.areaWidth = kIndexedDrawingSide;
    gState.areaHeight = kIndexedDrawingSide;
    ChartEngineRotationReset(gState.rotation);
    ChartEngineRotationSetCentre(gState.rotation, kIndexedDrawingSide / 2, kIndexedDrawingSide / 2);
    if (gFontInitialiser != nullptr) {
        for (int32_t i = 0; i < 3; ++i) {
            // A result of 0 means the record was filled; otherwise the slot is not registered
            // here. The last round asks for host font 3 and puts it in slot 11.
            if (gFontInitialiser(kIndexedFontIndexes[i], &gFonts[i]) == 0)
                RegisterFont(&gFonts[i], kIndexedFontSlots[i]);
        }
    }
    tChartHeaderRecord header;
    if (const tChartStatus s = ReadChartHeaderRecord(context.mIndexedView.mView.mCell.mHandle, &header);
        s != kChartSuccess)
        return s;
    tGeoPosition first, second;
    if (const tChartStatus s = MercatorToDegrees(header.mSouthWest, &first); ChartFailed(s)) return s;
    if (const tChartStatus s = MercatorToDegrees(header.mNorthEast, &second); ChartFailed(s)) return s;
    // The corners in units of 0.001 degree, as the header's degrees, minutes and seconds give.
    auto thousandths = [](double degrees) { return std::round(degrees * 1000) / 1000; };
    double lat = 0, lon = 0;
    ChartExtentCentre(thousandths(first.latitude), thousandths(first.longitude),
                      thousandths(second.latitude), thousandths(second.longitude), &lat, &lon);
    // The casts cut toward zero, so the minutes carry the sign too: -33.75 becomes -33 degrees and
    // -45 minutes.
    gState.centreLatDegrees = static_cast<int32_t>(lat);
    gState.centreLatMinutes = static_cast<int32_t>((lat - gState.centreLatDegrees) * 60);
    gState.centreLonDegrees = static_cast<int32_t>(lon);
    gState.centreLonMinutes = static_cast<int32_t>((lon - gState.centreLonDegrees) * 60);
    const double spanMinutes =
        std::fabs(thousandths(second.latitude) - thousandths(first.latitude)) * 60;
    // The 0.05 absorbs the rounding of the corners: a span of 1.999 degrees is 119.94 minutes,
    // half of it 59.97, and the result is still 60.
    gState.referenceScale = static_cast<int32_t>(std::floor(spanMinutes / 2 + 0.05));
    if (const tChartStatus s = ChartGetViewScale(context, &gState.viewScale); s != kChartSuccess)
        return s;
    // The area mask fills the second work buffer, its words the first.
    tChartEngineMemory& memory = ChartEngineMemory();
    if (memory.mWorkBuffer1 == nullptr || memory.mWorkBuffer2 == nullptr) return kNoWorkBuffers;
    static_assert(sizeof(tAreaMask) <= kChartWorkBuffer2Bytes);
    static_assert(alignof(tAreaMask) <= alignof(std::max_align_t));
    // Built in place in a buffer the engine memory owns, so it must not be deleted. The edge
    // arrays start uninitialised; edgeCount tells how much of them is valid.
    gState.mask = new (memory.mWorkBuffer2) tAreaMask;
    int32_t width = 0, height = 0;
    ChartGetDrawingArea(context, &width, &height);
    // If the area does not fit, the mask stays empty: areas then get no fill, but their outlines
    // are still drawn.
    MaskInit(*gState.mask, width, height, reinterpret_cast<uint32_t*>(memory.mWorkBuffer1));
    return kChartSuccess;
}

tChartStatus DrawIndexedChartLayers(tChartEngineContext& context, tChartDrawOptions& options) {
    if (context.mIndexedView.mView.mCell.mNumber == -1) return kNoIndexedViewRecord;
    const tChartEngineMemory& memory = ChartEngineMemory();
    // The mask is taken only while it still lies in the current second work buffer; a pointer into
    // a replaced buffer is ignored.
    if (gState.mask != nullptr && reinterpret_cast<uint8_t*>(gState.mask) == memory.mWorkBuffer2)
        options.areaMask = gState.mask;
    if (options.raster == nullptr) options.raster = gRaster;
    // Pattern 0 is the dash table of the styled lines.
    RegisterPattern(kDashTable, 0, 8, 1, 1);
    // Clears what an earlier pass left, so that the dredged-area test after the first sweep speaks
    // for this pass alone.
    ResetLayerDrawing();
    ResetPointDrawing();
    tChartStatus status = _Sweep(context, options, false);
    if (ChartFailed(status)) return status;
    // The outlines get a sweep of their own so that they lie on top of everything the first sweep
    // drew. The flag is read beforehand, since the first call of the second sweep clears it.
    if (DredgedAreaMet()) {
        status = _Sweep(context, options, true);
        if (ChartFailed(status)) return status;
    }
    return kChartSuccess;
}

// Repeats the drawing on the state already set up. The raster is first put back to copy with a
// plain one-pixel pen, because ResetLineStyle leaves it in XOR.
tChartStatus DrawIndexedChartAgain(tChartEngineContext& context, int32_t again,
                                   tChartDrawOptions& options) {
    tChartRaster* raster = options.raster != nullptr ? options.raster : gRaster;
    if (raster != nullptr) {
        RasterSetRop(*raster, kRasterOpCopy);
        RasterSetPenMode(*raster, 0);
        RasterSetPenWidth(*raster, 1);
        RasterSetTransparent(*raster, 0, raster->keyColor);
    }
    // Only the value 1 reads the view scale again; other values keep the stored one.
    if (again == 1) {
        if (const tChartStatus s = ChartGetViewScale(context, &gState.viewScale); s != kChartSuccess)
            return s;
    }
    return DrawIndexedChartLayers(context, options);
}
