/*
 * Fans each key press or release out to the subscribers' mailboxes and raises an activity flag.
 * KeyPress and KeyRelease both go through _Notify, which walks the subscriber list under the
 * kernel lock, the same lock that guards subscribing and unsubscribing. The flag is atomic and
 * lies outside that lock, so it can be polled without waiting.
 */
#include "base/servers/KeyServer.h"

#include <atomic>

#include "base/servers/KeyMessages.h"
#include "kernel/messages/Mailbox.h"
#include "kernel/servers/ServerRegistry.h"
#include "kernel/tasks/KernelLock.h"

namespace {

// Set on the window thread, read by a task: atomic.
std::atomic<bool> gKeyActivity{false};
tRefPtr<tMailbox> gMailbox;

// KeyServer serves no requests of its own: the shared mailbox's dispatcher releases them.
void _HandleMessage(tRefPtr<tMessage>*) {}

}  // namespace

tKeyServer& KeyServer() {
    static tKeyServer server;
    return server;
}

bool KeyActivity() { return gKeyActivity.load(std::memory_order_acquire); }

// Reading and clearing are one exchange, so a key arriving between the two steps cannot be lost.
bool TakeKeyActivity() { return gKeyActivity.exchange(false, std::memory_order_acq_rel); }

void tKeyServer::KeyPress(int32_t keyCode) { _Notify(true, keyCode); }

void tKeyServer::KeyRelease(int32_t keyCode) { _Notify(false, keyCode); }

void tKeyServer::_Notify(bool press, int32_t keyCode) {
    // Raised before the loop, so a key counts as activity even with no subscribers.
    gKeyActivity.store(true, std::memory_order_release);
    tKernelLock lock;
    for (int16_t i = 0; i < mSubscribers.Count(); ++i) {
        const tSubscriber* entry = mSubscribers.At(i);
        const tMailboxAddress mailbox = entry->mMailbox;
        const auto key = static_cast<int16_t>(entry->mKey);
        // Each subscriber needs a message of its own, since the message carries the key value that
        // subscriber registered with.
        tRefPtr<tMessage> message =
            press ? tRefPtr<tMessage>(MakeRef<tKeyPressMessage>(key, keyCode))
                  : tRefPtr<tMessage>(MakeRef<tKeyReleaseMessage>(key, keyCode));
        // A message that could not be made is skipped, and the remaining subscribers are still
        // served.
        if (message) tMailbox::Post(&mailbox, &message, kPostTimeout);
    }
}

void tKeyServer::Subscribe(uint16_t subscriberKey, const tMailboxAddress* mailbox) {
    tKernelLock lock;
    mSubscribers.Add(subscriberKey, mailbox);
}

void tKeyServer::Unsubscribe(uint16_t subscriberKey, const tMailboxAddress* mailbox) {
    tKernelLock lock;
    mSubscribers.Remove(subscriberKey, mailbox);
}

tMailboxAddress tKeyServer::Address() const {
    tKernelLock lock;
    return mAddress;
}

int16_t tKeyServer::SubscriberCount() const {
    tKernelLock lock;
    return mSubscribers.Count();
}

void KeyServerEntry(tStacklessServerRecord* record) {
    OpenStacklessServer(record, kKeyServerId, &_HandleMessage, &gMailbox, &KeyServer().mAddress);
}
