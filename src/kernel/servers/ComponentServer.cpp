/*
 * Registers the task's own mailbox under the ComponentServer id, then waits on it and discards
 * what arrives, so that messages do not pile up there.
 */
#include "kernel/servers/ComponentServer.h"

#include "kernel/messages/MailboxEndpoint.h"
#include "kernel/servers/ServerRegistry.h"

void ComponentServerTask(int32_t) { RunComponentServer(-1); }

void RunComponentServer(int32_t messageCount) {
    tMailboxEndpoint endpoint;
    const tServerInfo info{1, 0};
    RegisterServer(kComponentServerId, kServerPriority, &endpoint.mAddress, &info);
    for (int32_t served = 0; messageCount < 0 || served < messageCount; ++served) {
        if (endpoint.mMailbox.Wait(tMailbox::kNoTimeout) != kMailboxOk) continue;
        tRefPtr<tMessage> message;
        // The reference ends with this pass of the loop, which releases the message before the
        // next wait.
        endpoint.mMailbox.Get(&message);
    }
}
