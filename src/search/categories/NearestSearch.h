// Requests 24 and 88: the map items of a category nearest to a position, in one bounded list
// sorted by distance (the search state of the search globals). Request 24 walks the category
// lists of the map files, or for large lists first searches spatially round the position and
// walks for what that left short; request 88 searches spatially only, keeping the items whose
// upper-cased name holds the text. The list goes to the requester as reply 25 while it grows
// (the first no sooner than 250 ms after the start, then at most one per 500 ms, always at an
// insertion) and once more at the end, with the final flag. A cancel (the nearest flag, read
// between steps) ends a search without a further reply.
#pragma once

#include <cstdint>

#include "base/geo/Position.h"
#include "base/text/String.h"
#include "kernel/memory/RefPtr.h"
#include "kernel/messages/MailboxAddress.h"

class tNearestReply;

void SearchNearest(int32_t requestNumber, uint16_t sequence, int32_t subList,
                   const tString& category, const tString& subcategory, bool subcategoryGiven,
                   const tString& name, bool exactName, const tPosition& centre, uint16_t limit,
                   const tMailboxAddress& replyTo);
void SearchNearestByText(int32_t requestNumber, uint16_t sequence, int32_t subList,
                         const tString& category, const tString& subcategory, bool subcategoryGiven,
                         const tString& text, const tPosition& centre, uint16_t limit,
                         int32_t radius, const tMailboxAddress& replyTo);

// The places at which a search reads the cancel flag (and a test's checkpoint runs).
enum class tNearestCheck {
    kBeforeSearch,   // after the lists are measured (request 24) or at the start (request 88)
    kBetweenRounds,  // before each round of the list walk
    kAfterSpatial,   // after the spatial search
    kCandidate,      // at each candidate of the spatial search, before the next widening
};

// Seams for tests: the millisecond clock, a call at each check, and the reply's post. Null
// members keep the host clock, no call and the mailbox post.
struct tNearestSearchHooks {
    uint32_t (*now)() = nullptr;
    void (*checkpoint)(tNearestCheck check) = nullptr;
    void (*post)(const tMailboxAddress& replyTo, const tRefPtr<tNearestReply>& reply) = nullptr;
};
// Null restores the defaults.
void SetNearestSearchHooks(const tNearestSearchHooks* hooks);
