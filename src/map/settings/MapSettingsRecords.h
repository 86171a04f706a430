// The map windows' settings records: 28 (whether the two map windows share settings), 31 (the
// nine map object options of a map index) and 32 (the map data choice of a map index). Map
// index 0 and 1 are the map windows, 2 the navigation page. Loaders start from the defaults,
// read what the record holds, and write a missing or short record back (committed); savers
// write and commit. The reply address is the caller's and may be null.
#pragma once

#include <cstdint>

#include "kernel/messages/MailboxAddress.h"
#include "map/settings/MapDataChoice.h"

inline constexpr int32_t kMapsLinkedRecord = 28;
inline constexpr int32_t kMapObjectOptionsRecord = 31;
inline constexpr int32_t kMapDataChoiceRecord = 32;

// The options of record 31, in their stored order.
enum tMapObjectOption : int32_t {
    kShowWaypoints = 0,
    kShowIcons = 1,
    kShowRoutes = 2,
    kShowGrid = 3,
    kShowTrails = 4,
    kTrailsOnSecondPicture = 5,
    kShowWaypointNames = 6,
    kShowWaypointSymbols = 7,
    kMapObjectOptionSpare = 8,
    kMapObjectOptionCount = 9
};

struct tMapObjectOptions {
    bool options[kMapObjectOptionCount] = {true, true, true, false, true, true, true, true, false};
};

void LoadMapsLinked(const tMailboxAddress* reply, bool* linked);
void SaveMapsLinked(const tMailboxAddress* reply, bool linked);
void LoadMapObjectOptions(const tMailboxAddress* reply, int32_t mapIndex,
                          tMapObjectOptions* options);
void SaveMapObjectOptions(const tMailboxAddress* reply, int32_t mapIndex,
                          const tMapObjectOptions& options);
void LoadMapDataChoice(const tMailboxAddress* reply, int32_t mapIndex, tMapDataChoice* choice);
void SaveMapDataChoice(const tMailboxAddress* reply, int32_t mapIndex,
                       const tMapDataChoice& choice);
