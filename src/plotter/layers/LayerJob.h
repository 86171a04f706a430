// What one of the plotter's own layers is given of its job: the view, the map object options
// of the job's map index, the language, easy mode, the map index (2 = the navigation page), the
// job's cancel flag and the canvas it draws on.
#pragma once

#include <atomic>
#include <cstdint>

#include "map/settings/MapSettingsRecords.h"
#include "map/view/MapView.h"
#include "plotter/layers/LayerCanvas.h"

struct tLayerJob {
    static constexpr int16_t kNavigationPageMap = 2;

    tLayerJob(const tMapView& mapView, tLayerCanvas& layerCanvas)
        : view(mapView), canvas(layerCanvas) {}

    const tMapView& view;
    tLayerCanvas& canvas;
    tMapObjectOptions options;
    int32_t language = 0;
    bool easyMode = false;
    int16_t mapIndex = 0;
    const std::atomic<bool>* cancelled = nullptr;

    bool Option(tMapObjectOption option) const { return options.options[option]; }
    bool Cancelled() const { return cancelled && cancelled->load(); }
};
