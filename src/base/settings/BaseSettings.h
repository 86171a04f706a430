// The settings records that govern how the whole unit shows measurements, dates and times:
// record 4 (units of measure), record 18 (date and time formats) and record 88 (time zone and
// daylight saving). Pages and tasks load them before formatting; the set-up pages save them
// and then commit the record themselves.
#pragma once

#include <cstdint>

#include "base/time/DstRule.h"
#include "kernel/messages/MailboxAddress.h"

inline constexpr int32_t kUnitsRecord = 4;
inline constexpr int32_t kDateTimeFormatsRecord = 18;
inline constexpr int32_t kTimeZoneRecord = 88;
inline constexpr int32_t kUnitChoices = 6;

struct tDateTimeFormats {
    int32_t timeFormat;  // 0 24-hour, 1 12-hour with AM/PM
    int32_t dateFormat;  // 0 month/day/year, 1 day/month/year, 2 year/month/day
};

// Record 88: the daylight-saving mode and the rule it uses.
inline constexpr int32_t kDaylightSavingOff = -2;
inline constexpr int32_t kDaylightSavingCustom = -1;  // 0..24: the preset of that index
struct tTimeZoneSettings {
    int32_t mode;
    tDstRule rule;
};

// The product facts that choose the defaults: the model's metric-default flag and whether it
// is of kind 4. They come from the product model; tests may give their own.
struct tSettingsProduct {
    bool metric;
    bool kind4;
};
using tSettingsProductSource = tSettingsProduct (*)();
void SetSettingsProductSource(tSettingsProductSource source);  // null: the product model

// Each loader reads its record; when the record is missing or short it returns the defaults
// for what it lacks and writes the record back complete. The client names the caller's reply
// address (the access needs no mailbox of its own).
void LoadUnitsSettings(const tMailboxAddress* client, int32_t units[kUnitChoices]);
void SaveUnitsSettings(const tMailboxAddress* client, const int32_t units[kUnitChoices]);
void LoadDateTimeFormats(const tMailboxAddress* client, tDateTimeFormats* formats);
void SaveDateTimeFormats(const tMailboxAddress* client, const tDateTimeFormats& formats);
// False with daylight saving off and the first preset's rule when the record is missing (it is
// not written back); true when it was read.
bool LoadTimeZone(const tMailboxAddress* client, int32_t* mode, tDstRule* rule);
// Writes the record and makes the GPS clock apply it at once.
void SaveTimeZone(const tMailboxAddress* client, const tTimeZoneSettings& settings);
