/*
 * Pairs a server's mailbox, read once at construction, with a private reply mailbox, and turns a
 * post and its reply into one call.
 */
#include "kernel/servers/ServerProxy.h"

#include "kernel/servers/ServerRegistry.h"

// mReplyAddress depends on mReplyMailbox being declared, and therefore built, before it.
tServerProxy::tServerProxy(int32_t serverId)
    : mServerId(serverId),
      mServerMailbox(ServerRegistry().FirstMailbox(serverId)),
      mReplyAddress(mReplyMailbox.Address()) {}

int32_t tServerProxy::Call(tRefPtr<tRequestMessage> request, int16_t expectedReplyId,
                           tRefPtr<tMessage>* reply, int32_t timeout) {
    *reply = nullptr;
    // A request the heap could not supply is refused by the post like a bad destination.
    if (request) request->mReplyTo = mReplyAddress;
    tRefPtr<tMessage> message(std::move(request));
    int32_t result = tMailbox::Post(&mServerMailbox, &message, timeout);
    // Get reports an empty mailbox instead of waiting, so the reply has to be there when Post
    // returns.
    if (result == kMailboxOk) result = mReplyMailbox.Get(reply);
    if (result == kMailboxOk &&
        ((*reply)->mFamily != mServerId || (*reply)->mId != expectedReplyId))
        result = kMailboxReplyMismatch;
    if (result != kMailboxOk) {
        *reply = nullptr;
        // Renewing changes the address, so the copy that goes into the next request must be read
        // again.
        mReplyMailbox.Renew();
        mReplyAddress = mReplyMailbox.Address();
    }
    return result;
}
