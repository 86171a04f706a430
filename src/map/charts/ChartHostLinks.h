// What the map database needs of the chart host, which lies above it: the chart host registers
// its implementation when the unit starts. The default one does nothing: charts stay off,
// no view is prepared for charts, the chart passes draw nothing, the position query finds
// nothing and the station and object requests fail.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/geo/MercatorPoint.h"
#include "base/text/String.h"
#include "map/charts/StationInfo.h"

class tCountedHandle;
class tMapDrawJob;

class tChartHostLinks {
public:
    // The chart passes of the map renderer's chart layers.
    enum tChartPass : int32_t {
        kFullChart = 0,  // layer 278 with the chart-format flag set
        kAreas = 1,      // layer 278
        kLines = 2,      // layer 398
        kSymbols = 3,    // layer 900
        kInfo = 4,       // layer 901
        kObjects = 5,    // layer 902
    };
    virtual ~tChartHostLinks() = default;

    // Called at the end of every map rescan, in the Database task, while the rescan holds the
    // map-list write lock and every view's mutex: starts the chart engine on the chart that
    // the map data choice of view 0 names, or frees the engine's memory when view 0 shows no
    // charts.
    virtual void Start() {}
    // Layer 0 of a view: true when charts are drawn for the job's view.
    virtual bool PrepareView(tMapDrawJob& /*job*/) { return false; }
    // The chart-format flag of a context (0 to 2): set, the engine draws the whole chart in
    // one pass.
    virtual uint32_t ChartFormatFlag(int16_t /*context*/) { return 0; }
    // Draws one chart pass of the job's view; stops early when the job is cancelled.
    virtual void DrawChartPass(tChartPass /*pass*/, tMapDrawJob& /*job*/) {}
    // The chart's display scale at a map point for a zoom step (0 the present scale, 1 one
    // step finer, 2 one step coarser), asked with the view's metres per pixel and, for a finer
    // step, the threshold below which the present step answers: true with the chart's metres
    // per pixel.
    virtual bool QueryAt(const tMercatorPoint& /*point*/, double /*metresPerPixel*/,
                         double /*threshold*/, int32_t /*step*/, double* answer) {
        *answer = 0.0;
        return false;
    }
    // Object information from the charts of a chart-prepared view, with the arguments and
    // results of tMapDrawJob::GetObjectInfoAt.
    virtual void GetObjectInfo(tMapDrawJob& /*job*/, const tMercatorPoint& /*world*/,
                               tPoint16 /*symbolOffset*/, int16_t /*radiusX*/,
                               int16_t /*radiusY*/, uint8_t* found, tCountedHandle* /*item*/,
                               tString* /*name*/, tString* /*second*/, tString* /*valueText*/,
                               int32_t* /*kind*/, int32_t* /*value*/) {
        *found = 0;
    }
    // The information list of a chart station or chart object item; true on success.
    virtual bool GetStationInfo(const tCountedHandle& /*item*/, tStationInfo* /*info*/) {
        return false;
    }
    virtual bool GetPointObjects(const tCountedHandle& /*item*/, tObjectInfo* /*info*/) {
        return false;
    }
};

tChartHostLinks& ChartHostLinks();
// Null restores the default. The object must outlive its registration.
void RegisterChartHostLinks(tChartHostLinks* links);
