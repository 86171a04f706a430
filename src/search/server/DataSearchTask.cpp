#include "search/server/DataSearchTask.h"

#include "kernel/messages/MailboxEndpoint.h"
#include "kernel/servers/ServerIds.h"
#include "kernel/servers/ServerInfo.h"
#include "kernel/servers/ServerRegistry.h"
#include "search/server/DataSearchDispatch.h"

namespace {
constexpr tServerInfo kDataSearchInfo{3, 0};
}  // namespace

void ServeDataSearch(tMailbox& mailbox, int32_t count) {
    for (int32_t served = 0; count < 0 || served < count;) {
        if (mailbox.Wait(tMailbox::kNoTimeout) != kMailboxOk) continue;
        tRefPtr<tMessage> message;
        if (mailbox.Get(&message) != kMailboxOk) continue;
        ++served;
        if (message) DispatchDataSearchMessage(*message);
        // The release takes the kernel lock; the message is freed here unless the work kept a
        // reference.
    }
}

void DataSearchTask(int32_t /*argument*/) {
    tMailboxEndpoint endpoint;
    RegisterServer(kDataSearchId, kServerPriority, &endpoint.mAddress, &kDataSearchInfo);
    ServeDataSearch(endpoint.mMailbox, -1);
}
