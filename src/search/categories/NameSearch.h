// Request 64 and the page scroll of the Find By Name page: the distinct names of a category
// over the category lists of every map file, in collation order. Each list is read through a
// cursor; the cursors are merged into rows (tNameMatch), one per name, each saying how many
// entries carry the name and whether they all lie at one place. Long runs of one name are
// measured by doubling probes and a binary search. One map-list read section covers a whole
// call, from the cursors' set-up to the last row.
#pragma once

#include <cstdint>

#include "base/text/String.h"
#include "kernel/messages/MailboxAddress.h"
#include "search/records/ResultLists.h"

// Posts reply 63: the page of pageSize rows round text (rowsAbove of them before it), the row
// count and the selected row; status 1 without rows when cancelled.
void SearchNames(int32_t requestNumber, int32_t subList, const tString& category,
                 const tString& subcategory, bool subcategoryGiven, const tString& text,
                 uint16_t pageSize, uint16_t rowsAbove, const tMailboxAddress& replyTo);

// Slides the current page by step names (negative: backward), at most its row count; moved
// tells how many names it moved (fewer past either end). Returns 0.
int32_t ScrollNameList(int32_t subList, const tString& category, const tString& subcategory,
                       bool subcategoryGiven, const tNameSearchResult& current, int16_t step,
                       tNameSearchResult* page, int16_t* moved);

// The number of list entries the name searches have read (for the benchmark).
int64_t NameSearchEntryReads();

class tNameSearchReply;
// For tests: replaces the mailbox post of reply 63 (null restores it).
using tNameSearchPost = void (*)(const tMailboxAddress& replyTo,
                                 const tRefPtr<tNameSearchReply>& reply);
void SetNameSearchPost(tNameSearchPost post);
