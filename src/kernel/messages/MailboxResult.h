// Result codes of the mailbox operations and of tServerProxy::Call.
#pragma once

#include <cstdint>

enum tMailboxResult : int32_t {
    kMailboxOk = 0,
    kMailboxBadDestination = 10000,   // the address names no registered mailbox
    kMailboxFull = 10001,             // the destination already holds kMaxQueuedMessages
    kMailboxTimeout = 10002,          // nothing arrived within the time given
    kMailboxEmpty = 10100,            // tMailbox::Get found no message
    kMailboxBadReplyAddress = 10201,  // a synchronous request names no reply mailbox
    kMailboxReplyMismatch = 10300,    // the reply is not the one the request expects
};
