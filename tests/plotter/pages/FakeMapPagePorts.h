// Map page ports for tests: plots are recorded and answered by the test, the clock and the
// navigation values are set by the test, and surfaces come from the test's graphics engine.
#pragma once

#include <functional>
#include <set>
#include <vector>

#include "plotter/pages/MapPagePorts.h"

class tFakeMapPagePorts : public tMapPagePorts {
public:
    struct tSubmit {
        uint16_t number;
        tMapView view;
        bool firstImage;
    };

    tFakeMapPagePorts() { RegisterMapPagePorts(this); }
    ~tFakeMapPagePorts() override { RegisterMapPagePorts(nullptr); }

    uint16_t SubmitPlot(int32_t, tScreenSize, const tSurfaceHandle&, const tSurfaceHandle&,
                        const tMapView& view, bool firstImage, bool) override {
        const uint16_t number = next++;
        submits.push_back({number, view, firstImage});
        pending.insert(number);
        return number;
    }
    void CancelPlot(int32_t, const tSurfaceHandle&) override { ++cancels; }
    bool IsPlotPending(uint16_t number) override { return pending.count(number) != 0; }
    bool IsPlotDone(uint16_t number) override { return done.count(number) != 0; }
    bool PlotterIdle() override { return idle; }
    void BeginFrame() override { ++frames; }
    void EndFrame() override { --frames; }
    void CancelMapQueries(int32_t) override { ++queryCancels; }
    void ClearMapResults(int32_t) override {}
    uint32_t NowMs() override { return now; }
    void ReadNavigation(tMapNavigationSnapshot* out) override { *out = navigation; }
    bool CreateSurface(tScreenSize size, tSurfaceHandle* out) override {
        if (!makeSurface) return false;
        *out = makeSurface(size);
        return !out->Empty();
    }
    bool QueryChartAt(const tMercatorPoint&, double, double, int32_t, double*) override {
        return false;
    }
    void TakeLabels(bool empty, std::vector<tPlacedLabel>* out) override {
        *out = labels;
        if (empty) labels.clear();
    }
    bool OverZoomed(int32_t) override { return false; }

    // The plot in flight finishes: the tracker forgets it as pending and keeps its result.
    void Finish(uint16_t number) {
        pending.erase(number);
        done.insert(number);
    }

    std::vector<tSubmit> submits;
    std::set<uint16_t> pending, done;
    uint16_t next = 1;
    int cancels = 0;
    int queryCancels = 0;
    int frames = 0;
    bool idle = true;
    uint32_t now = 1000;
    tMapNavigationSnapshot navigation;
    std::vector<tPlacedLabel> labels;
    std::function<tSurfaceHandle(tScreenSize)> makeSurface;
};
