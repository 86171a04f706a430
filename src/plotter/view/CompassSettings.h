// Settings record 101: the orientation of the compass screen (0 Heading Up, 1 North Up,
// 2 Bearing Up), one int16. The orientation page writes it; the compass screen reads it.
#pragma once

#include <cstdint>

#include "kernel/messages/MailboxAddress.h"

inline constexpr int32_t kCompassSettingsRecord = 101;

enum tCompassOrientation : int32_t {
    kCompassHeadingUp = 0,
    kCompassNorthUp = 1,
    kCompassBearingUp = 2,
};

// Reads the record; a missing or short one is written back with Heading Up and committed.
void LoadCompassSettings(const tMailboxAddress* reply, int32_t* orientation);
// Writes the record and commits it.
void SaveCompassSettings(const tMailboxAddress* reply, int32_t orientation);
