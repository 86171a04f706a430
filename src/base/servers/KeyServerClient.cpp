/*
 * Passes both operations straight to the single KeyServer, which does the locking, so clients hold
 * no state.
 */
#include "base/servers/KeyServerClient.h"

#include "base/servers/KeyServer.h"

void tKeyServerClient::Subscribe(uint16_t subscriberKey, const tMailboxAddress* mailbox) {
    KeyServer().Subscribe(subscriberKey, mailbox);
}

void tKeyServerClient::Unsubscribe(uint16_t subscriberKey, const tMailboxAddress* mailbox) {
    KeyServer().Unsubscribe(subscriberKey, mailbox);
}
