// Plotter message 10: the layer job in flight is no longer wanted; the drawer stops early and
// still answers it with message 11.
#pragma once

#include <cstdint>

#include "kernel/messages/Message.h"
#include "kernel/servers/ServerIds.h"
#include "map/plot/PlotLayerKeys.h"

class tCancelLayerMessage : public tMessage {
public:
    tCancelLayerMessage(int16_t jobId, int16_t layerKey)
        : tMessage(kPlotterId, kCancelLayerMessage), mJobId(jobId), mLayerKey(layerKey) {}

    int16_t mJobId;
    int16_t mLayerKey;
};
