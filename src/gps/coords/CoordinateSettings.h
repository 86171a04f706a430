// Settings record 17: the coordinate formats, datum, map-fix reference and Loran-C chain in which
// the unit shows and takes positions. Pages load it to fill their coordinate formats; the
// coordinate set-up page saves it (and commits the record itself).
#pragma once

#include <cstdint>

#include "base/geo/MercatorPoint.h"
#include "kernel/messages/MailboxAddress.h"

class tStream;

inline constexpr int32_t kCoordinateSettingsRecord = 17;

struct tCoordinateSettings {
    int32_t mPrimaryFormat = 1;    // format 0..17 of every position display
    int32_t mSecondaryFormat = 3;  // shown where a page has room for a second one
    int32_t mDatum = 0;            // datum row; 0 is WGS 84
    tMercatorPoint mMapFixOrigin;  // reference point of the "Map Fix" format
    int32_t mMapFixScale = 0;      // the paper map's scale denominator; 0: not set
    int16_t mLoranChain = 9610;    // GRI
    char mLoranSecondary1 = 'X';
    char mLoranSecondary2 = 'Y';
};

// Stream form (22 bytes, little-endian): int16 primary format, int16 secondary format, int16
// datum, int32 map-fix origin y, int32 x, int32 map-fix scale, int16 Loran chain, int8 secondary
// 1, int8 secondary 2. Reading starts from the values given, so fields missing at the end keep
// them; a datum row outside the table reads as 0.
void SerializeCoordinateSettings(tStream& stream, const tCoordinateSettings& settings);
void DeserializeCoordinateSettings(tStream& stream, tCoordinateSettings* settings);

// Reads the record; when it is missing, writes the defaults and returns them. The client names
// the caller's reply address (the access needs no mailbox of its own).
void LoadCoordinateFormat(const tMailboxAddress* client, tCoordinateSettings* settings);
void SaveCoordinateFormat(const tMailboxAddress* client, const tCoordinateSettings& settings);
