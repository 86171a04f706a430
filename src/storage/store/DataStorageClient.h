// The client of DataStorage (server 6): a stateless proxy whose operations run in the
// caller's task on the one record store, under the store mutex. Every operation returns the
// store's result unchanged; when it is not 0 the outputs are cleared (numbers 0, texts empty).
#pragma once

#include <cstdint>

#include "base/streams/ByteStream.h"
#include "base/text/String.h"
#include "kernel/messages/MailboxAddress.h"
#include "kernel/servers/ServerProxy.h"
#include "storage/userdata/GroupStore.h"
#include "storage/userdata/Icon.h"
#include "storage/userdata/TrailPoints.h"
#include "storage/userdata/Waypoint.h"

class tDataStorageClient : public tServerProxy {
public:
    explicit tDataStorageClient(const tMailboxAddress* reply = nullptr);

    // Capacities: no store access, no lock.
    static void GetMaxWaypoints(uint16_t* count) { *count = 1000; }
    static void GetMaxIcons(uint16_t* count) { *count = 1000; }
    static void GetMaxRoutes(uint16_t* count) { *count = 100; }
    static void GetMaxRoutePoints(uint16_t* count) { *count = 100; }
    static void GetMaxTrails(uint16_t* count) { *count = 100; }
    static void GetMaxTrailPoints(uint16_t* count) { *count = 10000; }
    static void GetMaxGroups(uint16_t* count) { *count = 15; }
    static void GetMaxGroupSlots(uint16_t* count) { *count = 20; }
    static void GetMaxSlotItems(uint16_t* count) { *count = 30; }
    static void GetMaxSettingsRecords(uint16_t* count) { *count = 200; }
    static void GetMaxSettingsSubEntries(uint16_t* count) { *count = 17; }
    static void GetMaxCategories(uint16_t* count) { *count = 32767; }
    static void GetMaxSubcategories(uint16_t* count) { *count = 32767; }

    // Waypoints: slots 0..999, list positions in ascending slot order.
    int32_t GetWaypointCount(uint16_t* count);
    int32_t GetWaypointIndexAt(int16_t position, uint16_t* slot);
    int32_t GetWaypointListPosition(int16_t slot, uint16_t* position);
    int32_t ReadWaypoint(int16_t slot, tWaypoint* out);
    int32_t CreateWaypoint(const tWaypoint& waypoint, uint16_t* slot);
    int32_t StoreWaypoint(int16_t slot, const tWaypoint& waypoint);
    void DeleteWaypoint(int16_t slot);
    void DeleteAllWaypoints();
    int32_t FindHomeWaypoint(int32_t language, tWaypoint* out, uint16_t* slot);
    int32_t StoreHomeWaypoint(int32_t language, const tWaypoint& waypoint, uint16_t* slot);
    int32_t MakeNewWaypointName(tString* out);

    // Icons: positions in creation order.
    int32_t GetIconCount(uint16_t* count);
    int32_t ReadIcon(int16_t position, tIcon* out);
    int32_t CreateIcon(const tIcon& icon, uint16_t* position);
    void DeleteIcon(int16_t position);
    void DeleteAllIcons();

    // Routes: slots 0..99; edits stay in memory until SaveRoute (or SaveAll).
    int32_t GetRouteCount(uint16_t* count);
    int32_t GetRouteIndexAt(int16_t position, uint16_t* slot);
    int32_t GetRouteListPosition(int16_t slot, uint16_t* position);
    // The name is not used: callers name the route with RenameRoute.
    int32_t CreateRoute(const tString& name, uint16_t* slot);
    int32_t RenameRoute(int16_t slot, const tString& name);
    int32_t ReadRouteName(int16_t slot, tString* out);
    int32_t GetRouteFlag(int16_t slot, bool* flag);
    int32_t SetRouteFlag(int16_t slot, bool flag);
    int32_t GetRouteReversed(int16_t slot, uint8_t* reversed);
    int32_t SetRouteReversed(int16_t slot, uint8_t reversed);
    int32_t GetRouteAux(int16_t slot, uint8_t* aux);
    void DeleteRoute(int16_t slot);
    void DeleteAllRoutes();
    int32_t GetRouteWaypointCount(int16_t slot, uint16_t* count);
    // 0xFFFF when the result is not 0.
    int32_t GetRouteWaypoint(int16_t slot, int16_t position, uint16_t* waypoint);
    int32_t InsertRouteWaypoint(int16_t slot, int16_t position, int16_t waypoint);
    void RemoveRouteWaypoint(int16_t slot, int16_t position);
    int32_t SaveRoute(int16_t slot);
    int32_t MakeNewRouteName(int32_t language, tString* out);

    // Trails: slots 0..99; points reach the log as their blocks fill and at SaveTrail.
    int32_t GetTrailCount(uint16_t* count);
    int32_t GetTrailIndexAt(int16_t position, uint16_t* slot);
    int32_t GetTrailListPosition(int16_t slot, uint16_t* position);
    int32_t CreateTrail(uint16_t* slot);
    int32_t RenameTrail(int16_t slot, const tString& name);
    int32_t ReadTrailName(int16_t slot, tString* out);
    void DeleteTrail(int16_t slot);
    void DeleteAllTrails();
    int32_t GetTrailPointCount(int16_t slot, uint16_t* count);
    // At most 9999 points a request: a longer range gives 2 and an empty list.
    int32_t ReadTrailPoints(int16_t slot, int16_t first, int16_t count, tTrailPoints* out);
    int32_t AppendTrailPoint(int16_t slot, const tTrailPoints& points);
    int32_t GetTrailVisible(int16_t slot, uint8_t* visible);
    int32_t SetTrailVisible(int16_t slot, uint8_t visible);
    int32_t GetTrailMaxPoints(int16_t slot, uint16_t* maximum);
    int32_t SetTrailMaxPoints(int16_t slot, uint16_t maximum);
    // Colour 0xFFFF and style 0 when the result is not 0.
    int32_t GetTrailStyle(int16_t slot, uint16_t* colour, uint8_t* style);
    int32_t SetTrailStyle(int16_t slot, uint16_t colour, uint8_t style);
    int32_t SaveTrail(int16_t slot);
    int32_t MakeNewTrailName(int32_t language, tString* out);

    // Settings records: ids 0..199, sub-entries 0..16. A read that fails leaves out empty.
    int32_t ReadSettingsRecord(const int32_t& id, int16_t sub, tByteStream& out);
    // Stores the first WritePosition() bytes of data in memory; CommitSettingsRecord puts
    // them into the flash log.
    int32_t WriteSettingsRecord(const int32_t& id, int16_t sub, tByteStream& data);
    int32_t CommitSettingsRecord(const int32_t& id, int16_t sub);
    void DeleteSettingsRecord(const int32_t& id);
    void DeleteAllSettingsRecords();
    int32_t GetSettingsRecordCount(uint16_t* count);
    int32_t GetSettingsRecordIdAt(int16_t position, int32_t* id);
    int32_t GetSettingsRecordPosition(const int32_t& id, uint16_t* position);
    int32_t GetSettingsSubEntryCount(const int32_t& id, uint16_t* count);

    // Window groups: groups 0..14, slots 0..19, 30 items a slot.
    int32_t GetCurrentGroup(int32_t* group);
    int32_t SetCurrentGroup(int32_t group);
    int32_t GetGroupOrderCount(uint16_t* count);
    int32_t GetGroupAtOrder(int16_t position, int32_t* group);
    int32_t GetGroupOrderPosition(int32_t group, uint16_t* position);
    int32_t SetGroup(int32_t group, const tString& name, uint16_t value, uint8_t persist);
    int32_t GetGroupName(int32_t group, tString* name, uint16_t* value);
    void DeleteGroup(int32_t group);
    void DeleteAllGroups();
    int32_t GetGroupActiveWindow(int32_t group, int32_t* slot);
    int32_t SetGroupActiveWindow(int32_t group, int32_t slot);
    int32_t CountGroupSlots(int32_t group, uint16_t* count);
    int32_t GetGroupSlotAt(int32_t group, int16_t position, int32_t* slot);
    int32_t GetGroupSlotPosition(int32_t group, int32_t slot, uint16_t* position);
    int32_t AddGroupSlot(int32_t group, int32_t slot, const tString& name, uint16_t value);
    int32_t GetGroupSlotName(int32_t group, int32_t slot, tString* name, uint16_t* value);
    void RemoveGroupSlot(int32_t group, int32_t slot);
    int32_t GetGroupSlotWindow(int32_t group, int32_t slot, uint16_t* item);
    int32_t SetGroupSlotWindow(int32_t group, int32_t slot, uint16_t item);
    int32_t GetGroupSlotItemCount(int32_t group, int32_t slot, uint16_t* count);
    int32_t ReadGroupSlotItem(int32_t group, int32_t slot, int16_t item, tWindowKey* key,
                              int16_t* left, int16_t* top, int16_t* width, int16_t* height,
                              int16_t* option);
    void RemoveGroupSlotItem(int32_t group, int32_t slot, int16_t item);
    int32_t AddGroupSlotItem(int32_t group, int32_t slot, const tWindowKey& key, int16_t left,
                             int16_t top, int16_t width, int16_t height, int16_t option,
                             uint16_t* item);
    int32_t SaveGroupSlot(int32_t group, int32_t slot);

    // Map categories, by name; the absent flag becomes 1 when the result is not 0.
    int32_t GetCategoryCount(uint16_t* count);
    int32_t GetCategoryAt(int16_t position, tString* name, uint8_t* flag1, uint8_t* flag2,
                          uint8_t* flag3);
    int32_t GetCategoryFlags(const tString& name, uint8_t* flag1, uint8_t* flag2, uint8_t* flag3,
                             uint8_t* absent);
    int32_t SetCategoryFlag1(const tString& name, uint8_t flag);
    int32_t EnableCategory(const tString& name, uint8_t second, uint8_t third);
    void DeleteCategory(const tString& name);
    int32_t GetCategorySubCount(const tString& name, uint16_t* count);
    int32_t GetSubcategoryAt(const tString& category, int16_t position, tString* name,
                             uint8_t* flag1, uint8_t* flag2, uint8_t* flag3);
    int32_t GetSubcategoryFlags(const tString& category, const tString& name, uint8_t* flag1,
                                uint8_t* flag2, uint8_t* flag3, uint8_t* absent);
    int32_t SetSubcategoryFlag1(const tString& category, const tString& name, uint8_t flag);
    int32_t SetSubcategoryFlags23(const tString& category, const tString& name, uint8_t second,
                                  uint8_t third);
    void DeleteSubcategory(const tString& category, const tString& name);
    void DeleteAllCategories();
    void ResetCategoryFlags();
    int32_t SaveCategories();

    // Store state.
    int32_t IsStoreFull(bool* full);
    int32_t GetStoreUsedFraction(float* fraction);
    void SaveAll();
    void CompactNow();

    // The block request (message 143): posted to the server, which accepts it and does nothing.
    int32_t PostDataBlock(const uint8_t* block, int16_t value);
};

// The settings records the options reset of the window system keeps (of ids 1 to 106, which
// it otherwise deletes).
bool IsKeptByOptionsReset(int32_t id);
