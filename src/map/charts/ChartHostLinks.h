// What the map database needs of the chart host, which lies above it: the chart host registers
// its implementation when the unit starts. The default one does nothing, so a map rescan
// without the chart host leaves charts off.
#pragma once

class tChartHostLinks {
public:
    virtual ~tChartHostLinks() = default;

    // Called at the end of every map rescan, in the Database task, while the rescan holds the
    // map-list write lock and every view's mutex: starts the chart engine on the chart that
    // the map data choice of view 0 names, or frees the engine's memory when view 0 shows no
    // charts.
    virtual void Start() {}
};

tChartHostLinks& ChartHostLinks();
// Null restores the default. The object must outlive its registration.
void RegisterChartHostLinks(tChartHostLinks* links);
