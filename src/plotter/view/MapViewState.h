// Settings record 29: a map window's view state (range, cursor, centre, page mode and the state
// a mode restores when it ends), one sub-entry per map window. The map page loads and saves it;
// the route layer reads the mode; pages and menu items of other subsystems write a mode into it
// to put a map window into that mode.
#pragma once

#include <cstdint>

#include "base/geo/MercatorPoint.h"
#include "base/text/Languages.h"
#include "host/ProductModel.h"
#include "kernel/messages/MailboxAddress.h"

inline constexpr int32_t kMapViewStateRecord = 29;

// The page modes of the map page.
enum tMapPageMode : int32_t {
    kMapModePlain = 0,
    kMapModeInitializingGps = 1,
    kMapModeDeletingIcons = 2,
    kMapModeFindingDistance = 3,
    kMapModePlanningRoute = 4,
    kMapModeViewingRoute = 5,
    kMapModeFindingWaypoint = 6,
    kMapModeViewingLookout = 7,
    kMapModePlanningLookout = 8,
    kMapModeCount = 9
};

struct tMapViewState {
    static constexpr double kDefaultRange = 6437376.0;       // metres
    static constexpr double kDefaultRangeKind3 = 3218688.0;  // product kind 3

    double range = kDefaultRange;
    bool cursorShown = false;
    tMercatorPoint cursorPosition;
    tMercatorPoint centre;
    int32_t mode = kMapModePlain;
    bool distanceOriginSet = false;
    tMercatorPoint distanceOrigin;
    uint16_t routeIndex = 0;
    uint16_t routeInsertPosition = 0;
    int32_t returnMode = 0;   // screen mode of the pages list to return to when a mode ends
    int32_t returnGroup = 0;  // window group of that mode
    double savedRange = kDefaultRange;
    bool savedCursorShown = false;
    tMercatorPoint savedCursorPosition;
    tMercatorPoint savedCentre;
    bool showItemLabels = true;
    uint16_t carried1 = 0;  // kept unchanged for the page
    uint16_t carried2 = 0;
    int32_t carried3 = 1;

    bool operator==(const tMapViewState& other) const = default;
};

class tStream;

// The defaults of a map window's entry (the range depends on the product kind).
tMapViewState DefaultMapViewState(int32_t productKind);

// Stream form: int16 0; cursorShown; cursorPosition; centre; int16 mode; distanceOriginSet;
// distanceOrigin; routeIndex; routeInsertPosition; int16 returnMode; int16 returnGroup; int16 0;
// savedCursorShown; savedCursorPosition; savedCentre; showItemLabels; range; savedRange; the two
// carried uint16; int16 of the carried int32. A point is two int32, northing first. The two
// zeros are skipped when read; int16 values are sign-extended. A mode outside 0..8 reads as 0:
// the mode indexes the page's title and menu-text tables and the record is written by pages
// of other subsystems too.
void SerializeMapViewState(tStream& stream, const tMapViewState& state);
void DeserializeMapViewState(tStream& stream, tMapViewState* state);

// Reads the window's entry; a missing or unreadable one is replaced by the defaults, which are
// written back (not committed).
void LoadMapViewState(const tMailboxAddress* reply, int32_t mapIndex, tMapViewState* state,
                      int32_t productKind = ProductKind());
// Writes the entry (not committed). With keepStoredRange set and the cursor down, the stored
// range is kept instead of the given one (ranges chosen by auto zoom are not stored).
void SaveMapViewState(const tMailboxAddress* reply, int32_t mapIndex, tMapViewState state,
                      bool keepStoredRange);
// Writes the entry's unsaved bytes to the flash log.
void CommitMapViewState(const tMailboxAddress* reply, int32_t mapIndex);

// The page's title in a mode (an empty text in mode 0 and outside 0..8), and the menu context
// text of the modes that set one (null otherwise).
const tTextArray& MapModeTitle(int32_t mode);
const tTextArray* MapModeMenuText(int32_t mode);
