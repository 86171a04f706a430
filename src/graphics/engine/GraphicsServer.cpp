// The Graphics server's registration: a stackless server whose mailbox only announces it.
#include "graphics/engine/Graphics.h"
#include "kernel/servers/ServerIds.h"
#include "kernel/servers/StacklessServerRecord.h"

namespace {

tRefPtr<tMailbox> gMailbox;

// Graphics takes no messages; anything sent to it is released unread.
void _HandleMessage(tRefPtr<tMessage>* /*message*/) {}

}  // namespace

void GraphicsServerEntry(tStacklessServerRecord* record) {
    OpenStacklessServer(record, kGraphicsId, &_HandleMessage, &gMailbox);
}
