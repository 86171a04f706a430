// Plotter message 11: a drawer has finished (or dropped) one layer job. The flag is the map
// drawer's status of the view; the Plotter's own drawer sends 0.
#pragma once

#include <cstdint>

#include "kernel/messages/Message.h"
#include "kernel/servers/ServerIds.h"
#include "map/plot/PlotLayerKeys.h"

class tLayerDoneMessage : public tMessage {
public:
    tLayerDoneMessage(int16_t jobId, int16_t layerKey, uint8_t flag)
        : tMessage(kPlotterId, kLayerDoneMessage),
          mJobId(jobId),
          mLayerKey(layerKey),
          mFlag(flag) {}

    int16_t mJobId;
    int16_t mLayerKey;
    uint8_t mFlag;
};
