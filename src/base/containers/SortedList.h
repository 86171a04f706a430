// Searches in sorted lists of texts fetched one at a time (map indexes, user-data lists):
// binary search for a prefix and letter-by-letter entry that keeps leading to a name.
#pragma once

#include <cstdint>

#include "base/text/String.h"

// Fetches the text of list entry index (0 <= index < count).
using tFetchText = void (*)(void* context, int32_t index, tString* out);

// Binary search for key in count texts sorted by tString::CompareN order, where a proper
// prefix of the key orders before it. When the entry just below the boundary, or else the
// one just above, equals the key over its whole length, both outputs are that entry;
// otherwise low is the last entry below the key (-1 when none) and high the first at or
// above it (count when none). With wrap, low -1 becomes count - 1 and high count becomes 0.
// An empty list gives low -1 and high 0 with empty texts.
void FindPrefixInSortedList(const tString& key, int32_t count, bool wrap, void* context,
                            tFetchText fetch, int32_t* lowIndex, tString* lowText,
                            int32_t* highIndex, tString* highText);

struct tEntryStep {
    bool up = true;
    int32_t count = 0;
    int32_t currentIndex = -1;
    const tString* entry = nullptr;
    int32_t position = 0;
    void* context = nullptr;
    tFetchText fetch = nullptr;
};

// Moves the character at the entry position up or down in collation order to the next one
// with which the entry still leads to a list name, and returns the index of that name; the
// current index when there is none, -1 for an empty list.
int32_t StepEntryCharacter(const tEntryStep& step);
