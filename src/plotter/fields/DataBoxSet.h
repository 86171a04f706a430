// The box sets of the overlay data boxes, settings record 66 (one sub-entry per set): which
// data fields the strip of a compass, map or navigation page shows. The overlay and the
// settings pages load and save them here.
#pragma once

#include <cstdint>

#include "kernel/messages/MailboxAddress.h"

inline constexpr int32_t kDataBoxSetRecord = 66;
inline constexpr int16_t kMaxDataBoxes = 36;
inline constexpr int32_t kDataBoxSetCount = 17;  // sets 0 to 16

struct tDataBoxSet {
    bool resetFlag = false;  // cleared and written back by the first overlay that loads it
    int16_t count = 0;       // 0..36
    int32_t ids[kMaxDataBoxes] = {};
};

// Copies the set's default into set, then reads the record's sub-entry over it. A missing or
// short entry is written back with what set then holds. A stored count is taken up to 36 and
// ids outside the catalog are dropped.
void LoadDataBoxSet(const tMailboxAddress& owner, int32_t index, tDataBoxSet* set);
// Writes the sub-entry and commits it.
void SaveDataBoxSet(const tMailboxAddress& owner, int32_t index, const tDataBoxSet& set);

// The set of the current window group's active-window value.
int32_t CurrentDataBoxSet(const tMailboxAddress& owner);
// The set of an active-window value in interface variant v.
int32_t DataBoxSetOf(int32_t activeWindow, int32_t variant);
// How many boxes a settings page may offer for a page kind.
int32_t DataBoxCount(int32_t pageKind);

inline bool IsPositionField(int32_t id) { return id == 2026; }
inline bool IsSteerArrowField(int32_t id) { return id == 2021; }
