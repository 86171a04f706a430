// The mailbox a server task builds for itself, with a copy of its address.
#pragma once

#include "kernel/messages/Mailbox.h"

struct tMailboxEndpoint {
    tMailboxEndpoint() { mAddress = mMailbox.Address(); }

    tMailboxAddress mAddress;
    tMailbox mMailbox;
};
