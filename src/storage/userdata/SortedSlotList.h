// The ascending lists of occupied slots that the waypoint, route, trail and group stores keep
// beside their tables. Each table entry holds its own place in the list (the member named by
// `position`); both operations keep it current for every entry they move. Callers hold the
// store mutex.
#pragma once

#include <type_traits>

#include "kernel/memory/RefPtr.h"

// Inserts slot after every smaller or equal slot of the list of *count entries; returns the
// place it took (the new entry's own position is the caller's to set).
template <class Slot, class Count, class Entry, class Position>
Count InsertSortedSlot(Slot* list, Count* count, std::type_identity_t<Slot> slot,
                       tRefPtr<Entry>* table, Position Entry::*position) {
    Count at = 0;
    while (at < *count && list[at] <= slot) ++at;
    for (Count i = *count; i > at; --i) {
        list[i] = list[i - 1];
        table[list[i]].Get()->*position = static_cast<Position>(i);
    }
    list[at] = slot;
    ++*count;
    return at;
}

// Removes the entry at place at, moving the later entries up one place.
template <class Slot, class Count, class Entry, class Position>
void RemoveSortedSlot(Slot* list, Count* count, std::type_identity_t<Count> at,
                      tRefPtr<Entry>* table, Position Entry::*position) {
    for (Count i = at; i + 1 < *count; ++i) {
        list[i] = list[i + 1];
        table[list[i]].Get()->*position = static_cast<Position>(i);
    }
    --*count;
}
