// ModeServer: the modes (group records of the store) and, per mode, its groups (the record's
// screens) with the names and widths the pages popup draws, each list in ascending order
// value. GroupManager refills it whenever it restarts the interface, on its own task; the
// pages popup reads it on the same task, so it has no lock.
#pragma once

#include <cstdint>

#include "base/text/String.h"
#include "kernel/servers/StacklessServerRecord.h"

struct tModeGroupEntry {
    int32_t key = 0;  // the slot index
    tString name;
    int16_t rowWidth = 0;
    int16_t order = 0;
};

struct tModeEntry {
    static constexpr int16_t kMaxGroups = 20;

    int32_t key = 0;  // the group index of the store
    int16_t widestGroupRow = 0;
    int16_t listHeight = 0;  // one row pitch per group added
    tString name;
    int16_t tabWidth = 0;
    int16_t order = 0;
    int16_t groupCount = 0;
    tModeGroupEntry groups[kMaxGroups];
};

class tModeServer {
public:
    static constexpr int16_t kMaxModes = 15;

    int16_t ModeCount() const { return mModeCount; }
    tModeEntry& ModeAt(int16_t index) { return mModes[index]; }
    // The index of the mode with the key, or -1.
    int16_t FindMode(int32_t key) const;
    int16_t PopupWidth() const { return mPopupWidth; }
    int16_t WidestGroupRow() const { return mWidestGroupRow; }
    int16_t TabWidthSum() const { return mTabWidthSum; }

private:
    friend class tModeServerClient;

    int16_t mModeCount = 0;
    tModeEntry mModes[kMaxModes];
    int16_t mWidestGroupRow = 0;
    int16_t mTabWidthSum = 0;
    int16_t mPopupWidth = 0;
};

tModeServer& TheModeServer();

// Row pitch of the pages popup and the menu list: 17 pixels, 19 for product kind 4.
int16_t UiRowPitch();
// The extra of kind 4 in the popup's widths and heights: 2, else 0.
int16_t UiKindExtra();

// The task-table entry: creates the mailbox, forwards it into the shared mailbox and
// registers server id 13. The server handles no messages.
void ModeServerEntry(tStacklessServerRecord* record);
