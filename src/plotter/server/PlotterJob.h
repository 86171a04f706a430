// One layer job of the Plotter's own drawer: made by the Plotter task from a draw-layer
// message for one of its six keys, drawn by the PlotterDrawing task, answered with message 11
// whether or not it was cancelled meanwhile.
#pragma once

#include <atomic>
#include <cstdint>

#include "graphics/engine/DrawingContext.h"
#include "graphics/engine/SurfaceHandle.h"
#include "kernel/messages/MailboxAddress.h"
#include "map/settings/MapSettingsRecords.h"
#include "map/view/MapView.h"

struct tPlotterJob {
    tMailboxAddress owner = kNoMailbox;
    tSurfaceHandle workA;
    tSurfaceHandle workB;
    int16_t mapIndex = 0;
    tMapView view;
    int16_t jobId = 0;
    int16_t layerKey = 0;
    tMailboxAddress replyTo = kNoMailbox;
    std::atomic<bool> cancelled{false};  // set by message 10; the renderers stop early on it

    // Filled by the PlotterDrawing task before the layer draws.
    tDrawingContext context;
    int32_t language = 0;
    uint8_t interfaceMode = 0;  // the first byte of the interface-modes record
    tMapObjectOptions options;
};
