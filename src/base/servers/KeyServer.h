// KeyServer (server 12, stackless): turns the unit's key presses and releases, which the
// emulator window hands over inside an interrupt entry, into messages for at most two
// subscribers, and raises the key-activity flag that the event generator reads and clears.
#pragma once

#include <cstdint>

#include "kernel/messages/MailboxAddress.h"
#include "kernel/messages/SubscriberList.h"
#include "kernel/servers/StacklessServerRecord.h"

enum tKeyCode : int32_t {
    kKeyUp = 0,
    kKeyDown = 1,
    kKeyLeft = 2,
    kKeyRight = 3,
    kKeyMenu = 4,
    kKeyExit = 5,
    kKeyEnter = 6,
    kKeyWaypoint = 7,
    kKeyPages = 8,
    kKeyZoomOut = 9,
    kKeyZoomIn = 10,
    kKeyPower = 11,
};

class tKeyServer {
public:
    static constexpr int16_t kMaxSubscribers = 2;

    tKeyServer() = default;

    // Each sets the key-activity flag and posts every subscriber its own message.
    void KeyPress(int32_t keyCode);
    void KeyRelease(int32_t keyCode);

    // A full list ignores the subscription.
    void Subscribe(uint16_t subscriberKey, const tMailboxAddress* mailbox);
    void Unsubscribe(uint16_t subscriberKey, const tMailboxAddress* mailbox);

    tMailboxAddress Address() const;
    int16_t SubscriberCount() const;

private:
    friend void KeyServerEntry(tStacklessServerRecord* record);

    void _Notify(bool press, int32_t keyCode);

    tMailboxAddress mAddress;
    tSubscriberList mSubscribers{kMaxSubscribers};
};

tKeyServer& KeyServer();

// The stackless server's entry: creates the mailbox, forwards it into the shared mailbox,
// registers it as server 12 and fills in the record's slot and handler.
void KeyServerEntry(tStacklessServerRecord* record);

// The key-activity flag: set by every press and release; TakeKeyActivity reads and clears it.
bool KeyActivity();
bool TakeKeyActivity();
