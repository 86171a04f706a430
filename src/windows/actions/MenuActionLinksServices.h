// What the menu actions need of the GPS, map database, map page and DataSearch subsystems:
// their settings switches and a few synchronous queries. Each subsystem connects its part as
// it is built; until then the default reports every switch off, no map files and no search
// results, and stores nothing.
#pragma once

#include <cstdint>

#include "base/geo/MercatorPoint.h"
#include "base/text/String.h"
#include "kernel/memory/CountedHandle.h"

class tMenuActionLinksServices {
public:
    virtual ~tMenuActionLinksServices() = default;

    // GPS switches; setting one stores and commits its record.
    enum tGpsSwitch : int32_t {
        kPositionPinning,    // record 21
        kTrackSmoothing,     // record 80
        kUseIndoors,         //
        kExtPassiveAntenna,  // record 79
    };
    virtual bool GetGpsSwitch(tGpsSwitch /*which*/) { return false; }
    virtual void SetGpsSwitch(tGpsSwitch /*which*/, bool /*on*/) {}
    virtual void GpsAutoSearch() {}
    // The GPS power settings (record 81): mode and update period in ms.
    virtual bool GetGpsPowerMode(int32_t* /*mode*/, int32_t* /*periodMs*/) { return false; }
    virtual void SetGpsPowerMode(int32_t /*mode*/, int32_t /*periodMs*/) {}
    virtual bool SimulatorOn() { return false; }

    // Map database.
    virtual void PostRescanMaps() {}
    virtual bool HasFlaggedFeatureMap() { return false; }
    // The item's position; false when its details cannot be read.
    virtual bool GetItemPosition(const tCountedHandle& /*item*/, tMercatorPoint* /*out*/) {
        return false;
    }
    // The map files found on the card (points-of-interest files when poi is set).
    virtual int32_t CountCardMapFiles(bool /*poi*/) { return 0; }

    // Map page settings of a map window (0 or 1): window settings (record 30), object options
    // (record 31) and view state (record 29). Saves commit.
    enum tMapFlag : int32_t { kAutoZoom, kViewDestination, kRangeRings, kGridLines, kPopupInfo };
    virtual bool GetMapFlag(int16_t /*window*/, tMapFlag /*flag*/) { return false; }
    virtual void SetMapFlag(int16_t /*window*/, tMapFlag /*flag*/, bool /*on*/) {}
    virtual bool LoadMapsLinked() { return false; }
    virtual void SaveMapsLinked(bool /*on*/) {}
    // The view mode of the window's view state.
    virtual int32_t ViewMode(int16_t /*window*/) { return 0; }
    // Cursor tool 3 (measure distances) with its companion byte cleared.
    virtual void StartFindDistance(int16_t /*window*/) {}
    // Map window 0 takes the unit's position from the cursor (tool 1), then returns to the
    // screen {mode, group}; its range, flag and centre are kept as the saved view.
    virtual void StartPositionFromCursor(int32_t /*mode*/, int32_t /*group*/) {}

    // DataSearch: entries of name index A; the map item of that name at the position (0 when
    // found).
    virtual int32_t CountIndexA() { return 0; }
    virtual int32_t FindMapItemsAt(const tMercatorPoint& /*position*/, const tString& /*name*/,
                                   tCountedHandle* /*item*/) {
        return 1;
    }
};

tMenuActionLinksServices& MenuActionLinksServices();
// Null restores the default. The object must outlive its registration.
void RegisterMenuActionLinksServices(tMenuActionLinksServices* links);
