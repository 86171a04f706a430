/*
 * Runs the Plotter's message loop. The task makes one mailbox, gives its address to the plotter,
 * the layers, the flash status listener and the server registry, then turns each message it gets
 * into a call on the plotter. Setup comes before the first wait, and the loop never ends, so the
 * endpoint on the task's stack outlives the addresses handed out.
 */
#include "plotter/server/PlotterTask.h"

#include "kernel/messages/MailboxEndpoint.h"
#include "kernel/servers/ServerIds.h"
#include "kernel/servers/ServerInfo.h"
#include "kernel/servers/ServerRegistry.h"
#include "map/plot/CancelLayerMessage.h"
#include "map/plot/DrawLayerMessage.h"
#include "map/plot/LayerDoneMessage.h"
#include "map/plot/PlotLayerKeys.h"
#include "plotter/server/Plotter.h"
#include "plotter/server/PlotterLinks.h"
#include "storage/flash/FlashClient.h"

namespace {

constexpr int16_t kOwnKeys[] = {kGridLayerKey,  kIconLayerKey,          kWaypointLayerKey,
                                kRouteLayerKey, kShownWaypointLayerKey, kTrailLayerKey};
// The key under which the Plotter hears the storage manager's status notices.
constexpr int16_t kStatusKey = 0;

}  // namespace

void DispatchPlotterMessage(tPlotter& plotter, const tMessage& message) {
    if (message.mFamily != kPlotterId) return;
    if (const auto* draw = dynamic_cast<const tDrawLayerMessage*>(&message)) {
        plotter.QueueJob(*draw);
    } else if (const auto* cancel = dynamic_cast<const tCancelLayerMessage*>(&message)) {
        plotter.CancelJob(cancel->mJobId, cancel->mLayerKey);
    } else if (const auto* done = dynamic_cast<const tLayerDoneMessage*>(&message)) {
        plotter.LayerDone(done->mJobId, done->mLayerKey, done->mFlag);
    }
}

void PlotterTask(int32_t /*argument*/) {
    tMailboxEndpoint endpoint;
    tPlotter& plotter = Plotter();
    {
        // One hold of the mutex covers the address and all the layers, so code that takes the same
        // mutex never sees a half-filled layer list.
        tMutexLock lock(plotter.Mutex());
        plotter.SetMailboxAddress(endpoint.mAddress);
        for (int16_t key : kOwnKeys) plotter.AddLayer(key, endpoint.mAddress);
    }
    RegisterPlotterLinks();
    tFlashClient().AddStatusListener(kStatusKey, endpoint.mAddress);
    const tServerInfo info{1, 0};
    // Announced after the layers and links are in place, so a client that finds the server by its
    // id can send at once.
    RegisterServer(kPlotterId, kServerPriority, &endpoint.mAddress, &info);
    tRefPtr<tMessage> message;
    for (;;) {
        endpoint.mMailbox.Wait(tMailbox::kNoTimeout);
        if (endpoint.mMailbox.Get(&message) != 0 || !message) continue;
        DispatchPlotterMessage(plotter, *message);
        // Drops the reference before the next wait, which has no timeout; otherwise the last
        // message would stay alive while the task idles.
        message = nullptr;
    }
}
