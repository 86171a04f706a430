// Plotter message 9: asks a drawer to draw one layer of a request into the work surfaces and
// to answer with message 11 (tLayerDoneMessage) at replyTo, also when the job is cancelled.
#pragma once

#include <cstdint>

#include "graphics/engine/SurfaceHandle.h"
#include "kernel/messages/MailboxAddress.h"
#include "kernel/messages/Message.h"
#include "kernel/servers/ServerIds.h"
#include "map/plot/PlotLayerKeys.h"
#include "map/view/MapView.h"

class tDrawLayerMessage : public tMessage {
public:
    tDrawLayerMessage() : tMessage(kPlotterId, kDrawLayerMessage) {}

    int16_t mJobId = 0;
    int16_t mLayerKey = 0;
    tMailboxAddress mOwner = kNoMailbox;
    int16_t mMapIndex = 0;
    tSurfaceHandle mWorkA;  // with a mask; every layer draws here
    tSurfaceHandle mWorkB;  // empty unless the request has a second target
    tMapView mView;
    tMailboxAddress mReplyTo = kNoMailbox;
    bool mFirstDraw = false;
    int32_t mBackgroundColour = 0;  // the request's colour in its first layer's message, else 0
};
