// The address of a kernel mailbox: its table slot and the sequence number the slot carried
// when the mailbox registered, so that an address kept after its mailbox went away is
// recognised as stale.
#pragma once

#include <cstdint>

struct tMailboxAddress {
    int16_t mSlot = -1;  // -1: no mailbox
    int16_t mSequence = 0;

    bool operator==(const tMailboxAddress& other) const = default;
};
static_assert(sizeof(tMailboxAddress) == 4);

inline constexpr tMailboxAddress kNoMailbox{-1, 0};
