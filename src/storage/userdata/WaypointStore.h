// The waypoints, icons and routes of the record store: slot tables with ascending slot lists,
// mirrored into the flash log as records of kinds 0 (waypoint), 1 (icon) and 2 (route), and the
// default names of new waypoints, routes and trails. Waypoints and icons are written when they
// change; routes are edited in memory and written by SaveRoute. Every operation runs in the
// caller's task under the store mutex of the store it is attached to.
#pragma once

#include <cstdint>

#include "base/text/String.h"
#include "kernel/memory/RefPtr.h"
#include "storage/store/DataStore.h"
#include "storage/userdata/Icon.h"
#include "storage/userdata/Waypoint.h"

struct tStoredWaypoint {
    int16_t mListPosition = 0;
    tWaypoint mWaypoint;
    int32_t mHandle = -1;
};

struct tStoredIcon {
    tIcon mIcon;
    int32_t mHandle = -1;
};

struct tRoute {
    static constexpr int16_t kMaxPoints = 100;

    int16_t mListPosition = 0;
    tString mName;
    uint8_t mReversed = 0;
    int16_t mCount = 0;
    int16_t mPoints[kMaxPoints] = {};
    uint32_t mFlags = 0;  // bit 0: the route flag
    uint8_t mSaved = 0;
    int32_t mHandle = -1;
};

class tWaypointStore {
public:
    static constexpr int16_t kMaxWaypoints = 1000;
    static constexpr int16_t kMaxIcons = 1000;
    static constexpr int16_t kMaxRoutes = 100;
    static constexpr int32_t kWaypointCost = 68;  // plus the name's length
    static constexpr int32_t kIconCost = 24;
    static constexpr int32_t kRouteCost = 248;  // plus the name's length
    static constexpr int32_t kMaxShortText = 128;

    enum : int32_t { kWaypointKind = 0, kIconKind = 1, kRouteKind = 2 };
    // Log record writes.
    enum : int32_t { kWritten = 0, kRefused = 1 };

    // Attaches to the store: registers the load and relocate hooks of kinds 0 to 2 and the
    // clear-all hooks of waypoints, icons and routes.
    explicit tWaypointStore(tDataStore& store);
    ~tWaypointStore();
    tWaypointStore(const tWaypointStore&) = delete;
    tWaypointStore& operator=(const tWaypointStore&) = delete;

    // The waypoint store attached to a store, or null.
    static tWaypointStore* Of(tDataStore& store);

    // Waypoints: slots 0..999.
    int32_t GetWaypointCount(uint16_t* count);
    int32_t GetWaypointIndexAt(int16_t position, uint16_t* slot);
    int32_t GetWaypointListPosition(int16_t slot, uint16_t* position);
    int32_t ReadWaypoint(int16_t slot, tWaypoint* out);
    int32_t StoreWaypoint(int16_t slot, const tWaypoint& waypoint, bool write);
    int32_t CreateWaypoint(const tWaypoint& waypoint, uint16_t* slot);
    void DeleteWaypoint(int16_t slot);
    void DeleteAllWaypoints();
    int32_t FindHomeWaypoint(int32_t language, tWaypoint* out, uint16_t* slot);
    int32_t StoreHomeWaypoint(int32_t language, const tWaypoint& waypoint, uint16_t* slot);
    int32_t MakeNewWaypointName(tString* out);

    // Icons: positions 0..count-1 in creation order.
    int32_t GetIconCount(uint16_t* count);
    int32_t ReadIcon(int16_t position, tIcon* out);
    int32_t CreateIcon(const tIcon& icon, uint16_t* position, bool write);
    void DeleteIcon(int16_t position);
    void DeleteAllIcons();

    // Routes: slots 0..99.
    int32_t GetRouteCount(uint16_t* count);
    int32_t GetRouteIndexAt(int16_t position, uint16_t* slot);
    int32_t GetRouteListPosition(int16_t slot, uint16_t* position);
    int32_t CreateRoute(uint16_t* slot);
    int32_t RenameRoute(int16_t slot, const tString& name);
    int32_t ReadRouteName(int16_t slot, tString* out);
    int32_t GetRouteFlag(int16_t slot, bool* flag);
    int32_t SetRouteFlag(int16_t slot, bool flag);
    int32_t GetRouteReversed(int16_t slot, uint8_t* reversed);
    int32_t SetRouteReversed(int16_t slot, uint8_t reversed);
    int32_t GetRouteAux(int16_t slot, uint8_t* aux);
    int32_t GetRouteWaypointCount(int16_t slot, uint16_t* count);
    int32_t GetRouteWaypoint(int16_t slot, int16_t position, uint16_t* waypoint);
    int32_t InsertRouteWaypoint(int16_t slot, int16_t position, int16_t waypoint);
    void RemoveRouteWaypoint(int16_t slot, int16_t position);
    void DeleteRoute(int16_t slot);
    void DeleteAllRoutes();
    int32_t SaveRoute(int16_t slot);
    // Saves every unsaved route in slot-list order (SaveAll).
    void SaveAllRoutes();
    int32_t MakeNewRouteName(int32_t language, tString* out);

    // The default name of a numbered route or trail: base, a blank, the lowest number from 1
    // that no name of that form among names[0..count) uses.
    static void MakeNumberedName(const tString& base, const tString* names, int32_t count,
                                 tString* out);
    // The Route, Trail and Home texts of a language (0 to 10; others read as 0).
    static tString RouteText(int32_t language);
    static tString TrailText(int32_t language);
    static tString HomeText(int32_t language);

    // The one-byte-length name form of waypoint records.
    static void WriteShortText(tStream& stream, const tString& text);
    static void ReadShortText(tStream& stream, tString* out);

private:
public:
    // Hooks of the record kinds (called by the store under its mutex).
    void _LoadWaypoint(int32_t offset);
    void _LoadIcon(int32_t offset);
    void _LoadRoute(int32_t offset);
    bool _RelocateWaypoint(int32_t newOffset, int32_t oldOffset);
    bool _RelocateIcon(int32_t newOffset, int32_t oldOffset);
    bool _RelocateRoute(int32_t newOffset, int32_t oldOffset);

private:
    int32_t _StoreWaypoint(int16_t slot, const tWaypoint& waypoint, bool write);
    void _DeleteWaypoint(int16_t slot);
    int32_t _CreateIcon(const tIcon& icon, uint16_t* position, bool write);
    void _DeleteIcon(int16_t position);
    bool _AllocateRoute(int16_t slot, tRoute** out);
    void _DeleteRoute(int16_t slot);
    int32_t _SaveRoute(int16_t slot);
    tRoute* _Route(int16_t slot);

    int32_t _WriteWaypointLogRecord(int16_t slot, const tWaypoint& waypoint, int32_t* handle);
    int32_t _WriteIconLogRecord(const tIcon& icon, int32_t* handle);
    int32_t _WriteRouteLogRecord(int16_t slot, const tRoute& route, int32_t* handle);
    // Reads a route payload; false when it is short or out of range (nothing is changed).
    bool _ReadRouteLogRecord(int16_t* slot, tString* name, uint8_t* reversed, int16_t* count,
                             int16_t* points);

    tDataStore& mStore;
    tRefPtr<tStoredWaypoint> mWaypoints[kMaxWaypoints];
    int16_t mWaypointList[kMaxWaypoints] = {};
    int16_t mWaypointCount = 0;
    tRefPtr<tStoredIcon> mIcons[kMaxIcons];
    int16_t mIconCount = 0;
    tRefPtr<tRoute> mRoutes[kMaxRoutes];
    int16_t mRouteList[kMaxRoutes] = {};
    int16_t mRouteCount = 0;
};

// The waypoint store of the unit's one store.
tWaypointStore& TheWaypointStore();
