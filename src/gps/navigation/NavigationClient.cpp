/*
 * Passes each operation straight to the single server object and keeps no state of its own.
 * Because the calls take Navigation's lock, they must not be made while holding the GPS server's.
 */
#include "gps/navigation/NavigationClient.h"

#include "gps/navigation/NavigationServer.h"
#include "kernel/servers/ServerIds.h"

tNavigationClient::tNavigationClient(const tMailboxAddress* /*reply*/)
    : tServerProxy(kNavigationId) {}

void tNavigationClient::SetLeg(const tPosition& start, const tPosition& destination,
                               bool immediate) {
    NavigationServer().SetLeg(start, destination, immediate);
}

void tNavigationClient::Stop() { NavigationServer().Stop(); }

void tNavigationClient::SetSimulatorSteering(bool on) {
    NavigationServer().SetSimulatorSteering(on);
}

void tNavigationClient::Subscribe(uint16_t key, const tMailboxAddress* mailbox) {
    // The address is dereferenced here, so mailbox must not be null, despite being a pointer.
    NavigationServer().Subscribe(key, *mailbox);
}

void tNavigationClient::Unsubscribe(uint16_t key, const tMailboxAddress* mailbox) {
    NavigationServer().Unsubscribe(key, *mailbox);
}

void tNavigationClient::MarkFixLost() { NavigationServer().MarkFixLost(); }
