// Settings record 30: a map window's display settings (orientation, range rings, auto zoom,
// view destination, heading line), one sub-entry per map window. The map page and the menu
// items of the map windows load and save it; every save is committed.
#pragma once

#include <cstdint>

#include "kernel/messages/MailboxAddress.h"

inline constexpr int32_t kMapWindowSettingsRecord = 30;

enum tMapOrientation : int32_t {
    kNorthUp = 0,
    kTrackUp = 1,
    kCourseUp = 2,
    kHeadingUp = 3,
    kPerspective = 4
};

struct tMapWindowSettings {
    int32_t orientation = kNorthUp;
    bool rangeRings = false;
    bool autoZoom = false;           // keep the destination in view
    bool viewDestination = false;    // centre on the destination (on by default for window 1)
    float headingLineLength = 0.0f;  // user distance units; 0 = no line
    bool headingLineTicks = true;
    bool headingLineTimes = true;
    bool carriedFlag = false;  // kept unchanged for the page
    bool rotateAtAllRanges = false;

    bool operator==(const tMapWindowSettings& other) const = default;
};

class tStream;

tMapWindowSettings DefaultMapWindowSettings(int32_t mapIndex);

// Stream form: int16 orientation (sign-extended when read); rangeRings; autoZoom;
// viewDestination; the carried flag; rotateAtAllRanges; headingLineTicks; headingLineTimes;
// float headingLineLength.
void SerializeMapWindowSettings(tStream& stream, const tMapWindowSettings& settings);
void DeserializeMapWindowSettings(tStream& stream, tMapWindowSettings* settings);

// Reads the window's entry; a missing or unreadable one is replaced by the defaults, written
// back and committed.
void LoadMapWindowSettings(const tMailboxAddress* reply, int32_t mapIndex,
                           tMapWindowSettings* settings);
// Writes the entry and commits it.
void SaveMapWindowSettings(const tMailboxAddress* reply, int32_t mapIndex,
                           const tMapWindowSettings& settings);
