/*
 * Keeps waypoints, icons and routes in memory and mirrors them as records in the data store's log.
 * Public methods that touch the tables take the store mutex; the underscored members do not, and
 * rely on the caller holding it. Storing a waypoint or icon can write its record at once, whereas
 * route edits clear mSaved and reach the log through SaveRoute. A new record is appended before
 * the one it replaces is deleted, and its offset is kept as the handle. The load hooks rebuild the
 * tables from records, and the relocate hooks follow a record to its new offset.
 */
#include "storage/userdata/WaypointStore.h"

#include <algorithm>

#include "base/text/Char16.h"
#include "storage/store/StorePartRegistry.h"
#include "storage/userdata/SortedSlotList.h"

namespace {

// The limit on accounted bytes that charges here are checked against. The one exception is the
// saved route name that _SaveRoute charges again.
constexpr int32_t kCeiling = tDataStore::kUserDataCeiling;

// Built on first use. The constructor of the shared waypoint store is what first needs it, so it
// is complete before that store is and outlives it at exit, when the destructor still calls
// Remove.
tStorePartRegistry<tWaypointStore>& _Registry() {
    static tStorePartRegistry<tWaypointStore> registry;
    return registry;
}

// clang-format off
// language           Route                            Trail                     Home
constexpr const char* kRouteTexts[11] = {
    "Route", "Route", "Route", "Ruta", "Rotta", "Rute", "Rutt",
    "|1|\xCC\xE0\xF0\xF8\xF0\xF3\xF2", "Trasa", "Route", "Reitti"};
// The three tables share one index, the language number. A new language needs an entry at the same
// place in each, and the bound of 11 in _Language has to grow with them.
constexpr const char* kTrailTexts[11] = {
    "Trail", "Trac\xE9", "Strecke", "Camino", "Traccia", "Spor", "Sp\xE5r",
    "|1|\xD2\xF0\xE5\xEA", "Stezka", "Spoor", "J\xE4lki"};
// An entry may equal that of another language, so a home waypoint stored under one language can
// also be found under another with the same text.
constexpr const char* kHomeTexts[11] = {
    "Home", "Base", "Home", "Home", "Casa", "Home", "Home",
    "|1|\xC4\xEE\xEC", "Home", "Home", "Koti"};
// clang-format on

int32_t _Language(int32_t language) { return language >= 0 && language < 11 ? language : 0; }

// Slots come from callers as well as from log records, so they are tested before they index a
// table. The signed type lets the test catch negative values.
bool _ValidWaypoint(int32_t slot) { return slot >= 0 && slot < tWaypointStore::kMaxWaypoints; }
bool _ValidRoute(int32_t slot) { return slot >= 0 && slot < tWaypointStore::kMaxRoutes; }

}  // namespace

// The store is built by the first call. Until then its constructor has not run and its hooks are
// not attached to the data store.
tWaypointStore& TheWaypointStore() {
    static tWaypointStore store(TheDataStore());
    return store;
}

// The hooks receive just the data store, so this lookup is how they get back to the part that
// belongs to it.
tWaypointStore* tWaypointStore::Of(tDataStore& store) { return _Registry().Find(&store); }

tWaypointStore::tWaypointStore(tDataStore& store) : mStore(store) {
    // Registered before the hooks are set, because each hook looks the part up by its store. The
    // null test in the hooks covers a store that has no part, where relocation answers false.
    _Registry().Add(&store, this);
    tDataStore::tKindHooks waypoints;
    waypoints.load = [](tDataStore& s, int32_t offset) {
        if (tWaypointStore* part = Of(s)) part->_LoadWaypoint(offset);
    };
    waypoints.relocate = [](tDataStore& s, int32_t newOffset, int32_t oldOffset) {
        tWaypointStore* part = Of(s);
        return part && part->_RelocateWaypoint(newOffset, oldOffset);
    };
    store.SetKindHooks(kWaypointKind, waypoints);
    tDataStore::tKindHooks icons;
    icons.load = [](tDataStore& s, int32_t offset) {
        if (tWaypointStore* part = Of(s)) part->_LoadIcon(offset);
    };
    icons.relocate = [](tDataStore& s, int32_t newOffset, int32_t oldOffset) {
        tWaypointStore* part = Of(s);
        return part && part->_RelocateIcon(newOffset, oldOffset);
    };
    store.SetKindHooks(kIconKind, icons);
    tDataStore::tKindHooks routes;
    routes.load = [](tDataStore& s, int32_t offset) {
        if (tWaypointStore* part = Of(s)) part->_LoadRoute(offset);
    };
    routes.relocate = [](tDataStore& s, int32_t newOffset, int32_t oldOffset) {
        tWaypointStore* part = Of(s);
        return part && part->_RelocateRoute(newOffset, oldOffset);
    };
    store.SetKindHooks(kRouteKind, routes);
    // The clear hooks call the public delete methods, which take the store mutex themselves.
    store.SetClearHook(2, [](tDataStore& s) {
        if (tWaypointStore* part = Of(s)) part->DeleteAllWaypoints();
    });
    store.SetClearHook(3, [](tDataStore& s) {
        if (tWaypointStore* part = Of(s)) part->DeleteAllIcons();
    });
    store.SetClearHook(4, [](tDataStore& s) {
        if (tWaypointStore* part = Of(s)) part->DeleteAllRoutes();
    });
}

tWaypointStore::~tWaypointStore() { _Registry().Remove(this); }

// ---------------------------------------------------------------------------------- waypoints

int32_t tWaypointStore::GetWaypointCount(uint16_t* count) {
    tMutexLock lock(mStore.Mutex());
    *count = static_cast<uint16_t>(mWaypointCount);
    return tDataStore::kOk;
}

int32_t tWaypointStore::GetWaypointIndexAt(int16_t position, uint16_t* slot) {
    tMutexLock lock(mStore.Mutex());
    *slot = 0;
    // On failure the slot is 0, which is also a valid slot number, so callers must look at the
    // result and not at the value.
    if (position < 0 || position >= mWaypointCount) return tDataStore::kAbsentOrFull;
    *slot = static_cast<uint16_t>(mWaypointList[position]);
    return tDataStore::kOk;
}

int32_t tWaypointStore::GetWaypointListPosition(int16_t slot, uint16_t* position) {
    tMutexLock lock(mStore.Mutex());
    *position = 0;
    // The range test has to come first, since the second test indexes the table with the slot.
    if (!_ValidWaypoint(slot) || !mWaypoints[slot]) return tDataStore::kAbsentOrFull;
    *position = static_cast<uint16_t>(mWaypoints[slot]->mListPosition);
    return tDataStore::kOk;
}

int32_t tWaypointStore::ReadWaypoint(int16_t slot, tWaypoint* out) {
    tMutexLock lock(mStore.Mutex());
    // A failed read still overwrites the output with a default waypoint, so nothing from an
    // earlier call is left in it.
    if (!_ValidWaypoint(slot) || !mWaypoints[slot]) {
        *out = tWaypoint();
        return tDataStore::kAbsentOrFull;
    }
    *out = mWaypoints[slot]->mWaypoint;
    return tDataStore::kOk;
}

int32_t tWaypointStore::StoreWaypoint(int16_t slot, const tWaypoint& waypoint, bool write) {
    tMutexLock lock(mStore.Mutex());
    return _StoreWaypoint(slot, waypoint, write);
}

// Replaces the waypoint in a slot or fills an empty one, in a fixed order: allocate, charge, write
// the log, then change memory. Each step that can fail comes before the first change to the
// tables, so failure needs no undoing beyond the refund. With write false no record is made and
// the old handle stays, which is what _LoadWaypoint relies on.
int32_t tWaypointStore::_StoreWaypoint(int16_t slot, const tWaypoint& waypoint, bool write) {
    if (!_ValidWaypoint(slot)) return tDataStore::kBadIndex;
    tStoredWaypoint* stored = mWaypoints[slot].Get();
    // Owns the new entry until it is put in the table; an early return frees it.
    tRefPtr<tStoredWaypoint> created;
    int32_t cost;
    if (stored) {
        // A replacement pays just the difference in name length. Going from "Camp" to "Old camp"
        // costs 8 - 4 = 4, and the way back costs -4.
        cost = waypoint.mName.Length() - stored->mWaypoint.mName.Length();
    } else {
        cost = kWaypointCost + waypoint.mName.Length();
        created = MakeRef<tStoredWaypoint>();
        if (!created) return tDataStore::kAbsentOrFull;
    }
    if (!mStore.Charge(cost, kCeiling)) return tDataStore::kAbsentOrFull;
    // Memory takes the new value only once the log holds it: a refused write leaves both as
    // they were.
    const int32_t oldHandle = stored ? stored->mHandle : -1;
    int32_t handle = oldHandle;
    if (write && _WriteWaypointLogRecord(slot, waypoint, &handle) != kWritten) {
        // The same signed amount is given back, so a negative cost is undone correctly too: taking
        // off -4 adds the 4 again.
        mStore.Discharge(cost);
        return tDataStore::kAbsentOrFull;
    }
    if (!stored) {
        // The slot is filled before the insert, because the list helper is handed the whole table
        // together with the position field.
        mWaypoints[slot] = created;
        stored = created.Get();
        stored->mListPosition = InsertSortedSlot(mWaypointList, &mWaypointCount, slot, mWaypoints,
                                                 &tStoredWaypoint::mListPosition);
    }
    stored->mWaypoint = waypoint;
    stored->mHandle = handle;
    // The old record goes last. Up to this point the log holds the old value, the new one or both,
    // so a stop in between does not lose the waypoint.
    if (write) mStore.DeleteLogRecord(oldHandle);
    return tDataStore::kOk;
}

int32_t tWaypointStore::CreateWaypoint(const tWaypoint& waypoint, uint16_t* slot) {
    tMutexLock lock(mStore.Mutex());
    *slot = 0;
    // Takes the lowest empty slot, so the number of a deleted waypoint is given out again.
    int16_t free = 0;
    while (free < kMaxWaypoints && mWaypoints[free]) ++free;
    // A full table gives kBadIndex, while a refused charge, allocation or log write gives
    // kAbsentOrFull, so callers can tell the two apart.
    if (free == kMaxWaypoints) return tDataStore::kBadIndex;
    int32_t result = _StoreWaypoint(free, waypoint, true);
    if (result == tDataStore::kOk) *slot = static_cast<uint16_t>(free);
    return result == tDataStore::kOk ? result : tDataStore::kAbsentOrFull;
}

void tWaypointStore::DeleteWaypoint(int16_t slot) {
    tMutexLock lock(mStore.Mutex());
    _DeleteWaypoint(slot);
}

void tWaypointStore::_DeleteWaypoint(int16_t slot) {
    // Deleting an empty or invalid slot does nothing, so a repeated delete does not refund the
    // cost twice.
    if (!_ValidWaypoint(slot) || !mWaypoints[slot]) return;
    tStoredWaypoint* stored = mWaypoints[slot].Get();
    // The refund has to match what _StoreWaypoint charged in total: the fixed cost plus the length
    // of the present name.
    mStore.Discharge(kWaypointCost + stored->mWaypoint.mName.Length());
    mStore.DeleteLogRecord(stored->mHandle);
    RemoveSortedSlot(mWaypointList, &mWaypointCount, stored->mListPosition, mWaypoints,
                     &tStoredWaypoint::mListPosition);
    // The slot owns the entry that stored points to, so it is cleared after the last use of that
    // pointer.
    mWaypoints[slot] = nullptr;
}

void tWaypointStore::DeleteAllWaypoints() {
    tMutexLock lock(mStore.Mutex());
    // The list is left alone while it is walked. Slots and count are reset together afterwards,
    // which spares the list removal for each entry.
    for (int16_t i = 0; i < mWaypointCount; ++i) {
        tStoredWaypoint* stored = mWaypoints[mWaypointList[i]].Get();
        mStore.Discharge(kWaypointCost + stored->mWaypoint.mName.Length());
        mStore.DeleteLogRecord(stored->mHandle);
    }
    for (auto& waypoint : mWaypoints) waypoint = nullptr;
    mWaypointCount = 0;
}

int32_t tWaypointStore::FindHomeWaypoint(int32_t language, tWaypoint* out, uint16_t* slot) {
    tMutexLock lock(mStore.Mutex());
    // Home is known by its name alone, in the text of the given language. The first match in list
    // order wins, and a home named in another language's differing text is not found.
    const tString home = HomeText(language);
    for (int16_t i = 0; i < mWaypointCount; ++i) {
        const tStoredWaypoint& stored = *mWaypoints[mWaypointList[i]];
        if (stored.mWaypoint.mName == home) {
            *out = stored.mWaypoint;
            *slot = static_cast<uint16_t>(mWaypointList[i]);
            return tDataStore::kOk;
        }
    }
    *out = tWaypoint();
    *slot = 0;
    return tDataStore::kAbsentOrFull;
}

// Overwrites the waypoint that carries the home name, or creates one when there is none. The name
// is stored as the caller gives it, so unless it equals HomeText(language) the next call will not
// find this waypoint.
int32_t tWaypointStore::StoreHomeWaypoint(int32_t language, const tWaypoint& waypoint,
                                          uint16_t* slot) {
    tMutexLock lock(mStore.Mutex());
    tWaypoint home;
    uint16_t found = 0;
    int32_t result;
    // FindHomeWaypoint and CreateWaypoint lock the store mutex again while it is held here, so the
    // mutex has to allow nested locking by one thread.
    if (FindHomeWaypoint(language, &home, &found) == tDataStore::kOk) {
        result = _StoreWaypoint(static_cast<int16_t>(found), waypoint, true);
        *slot = result == tDataStore::kOk ? found : 0;
    } else {
        result = CreateWaypoint(waypoint, slot);
    }
    return result;
}

// Proposes the lowest free number as a three-digit name. With waypoints "001", "003" and "Cafe", n
// is 3, the numbers 1 and 3 are marked, and the result is "002". Nothing is reserved: the name
// stays free until a waypoint is stored under it.
int32_t tWaypointStore::MakeNewWaypointName(tString* out) {
    tMutexLock lock(mStore.Mutex());
    const int32_t n = mWaypointCount;
    bool used[kMaxWaypoints] = {};
    for (int16_t i = 0; i < mWaypointCount; ++i) {
        const tString& name = mWaypoints[mWaypointList[i]]->mWaypoint.mName;
        if (name.Length() != 3) continue;
        int32_t k = name.ParseInt();
        // Numbers above n can be ignored: n names cannot use up all of 1 to n + 1, so the search
        // ends at n + 1 at the latest.
        if (k >= 1 && k <= n) used[k - 1] = true;
    }
    int32_t k = 0;
    while (k < n && used[k]) ++k;
    out->Clear();
    if (k + 1 >= 1000)
        out->AppendInt(k + 1);
    else
        out->AppendIntPadded(k + 1, 3, '0');
    return tDataStore::kOk;
}

// -------------------------------------------------------------------------------------- icons

int32_t tWaypointStore::GetIconCount(uint16_t* count) {
    tMutexLock lock(mStore.Mutex());
    *count = static_cast<uint16_t>(mIconCount);
    return tDataStore::kOk;
}

// Icons have no fixed slots. They lie without gaps in mIcons, and a position is valid until an
// icon before it is deleted.
int32_t tWaypointStore::ReadIcon(int16_t position, tIcon* out) {
    tMutexLock lock(mStore.Mutex());
    if (position < 0 || position >= mIconCount) {
        *out = tIcon();
        return tDataStore::kAbsentOrFull;
    }
    *out = mIcons[position]->mIcon;
    return tDataStore::kOk;
}

int32_t tWaypointStore::CreateIcon(const tIcon& icon, uint16_t* position, bool write) {
    tMutexLock lock(mStore.Mutex());
    return _CreateIcon(icon, position, write);
}

int32_t tWaypointStore::_CreateIcon(const tIcon& icon, uint16_t* position, bool write) {
    *position = 0;
    if (mIconCount >= kMaxIcons) return tDataStore::kBadIndex;
    // The limit is tested here but charged after the log write, so a refused write has nothing to
    // refund. The held mutex keeps other callers from using up the room in between.
    if (mStore.AccountedBytes() + kIconCost > kCeiling) return tDataStore::kAbsentOrFull;
    tRefPtr<tStoredIcon> stored = MakeRef<tStoredIcon>();
    if (!stored) return tDataStore::kAbsentOrFull;
    stored->mIcon = icon;
    if (write && _WriteIconLogRecord(icon, &stored->mHandle) != kWritten)
        return tDataStore::kAbsentOrFull;
    mStore.Charge(kIconCost, kCeiling);
    // The new icon goes to the end, which leaves the positions of the existing icons as they were.
    mIcons[mIconCount] = stored;
    *position = static_cast<uint16_t>(mIconCount++);
    return tDataStore::kOk;
}

void tWaypointStore::DeleteIcon(int16_t position) {
    tMutexLock lock(mStore.Mutex());
    _DeleteIcon(position);
}

void tWaypointStore::_DeleteIcon(int16_t position) {
    if (position < 0 || position >= mIconCount) return;
    mStore.Discharge(kIconCost);
    // The record must be deleted before the shift, which overwrites this entry and with it the
    // handle.
    mStore.DeleteLogRecord(mIcons[position]->mHandle);
    // Closes the gap. Deleting position 1 of 4 moves 2 to 1 and 3 to 2; then the last cell is
    // released and the count becomes 3.
    for (int16_t i = position; i + 1 < mIconCount; ++i) mIcons[i] = mIcons[i + 1];
    mIcons[--mIconCount] = nullptr;
}

void tWaypointStore::DeleteAllIcons() {
    tMutexLock lock(mStore.Mutex());
    for (int16_t i = 0; i < mIconCount; ++i) {
        mStore.Discharge(kIconCost);
        mStore.DeleteLogRecord(mIcons[i]->mHandle);
        mIcons[i] = nullptr;
    }
    mIconCount = 0;
}

// ------------------------------------------------------------------------------------- routes

tRoute* tWaypointStore::_Route(int16_t slot) {
    // Null stands for both an invalid slot and an empty one, so a single test in the callers
    // covers the two.
    return _ValidRoute(slot) ? mRoutes[slot].Get() : nullptr;
}

int32_t tWaypointStore::GetRouteCount(uint16_t* count) {
    tMutexLock lock(mStore.Mutex());
    *count = static_cast<uint16_t>(mRouteCount);
    return tDataStore::kOk;
}

int32_t tWaypointStore::GetRouteIndexAt(int16_t position, uint16_t* slot) {
    tMutexLock lock(mStore.Mutex());
    *slot = 0;
    if (position < 0 || position >= mRouteCount) return tDataStore::kAbsentOrFull;
    *slot = static_cast<uint16_t>(mRouteList[position]);
    return tDataStore::kOk;
}

int32_t tWaypointStore::GetRouteListPosition(int16_t slot, uint16_t* position) {
    tMutexLock lock(mStore.Mutex());
    *position = 0;
    tRoute* route = _Route(slot);
    if (!route) return tDataStore::kAbsentOrFull;
    *position = static_cast<uint16_t>(route->mListPosition);
    return tDataStore::kOk;
}

// Puts an empty route into a slot, which the caller must have found valid and empty. The log is
// not touched here; the route lives in memory until it is saved.
bool tWaypointStore::_AllocateRoute(int16_t slot, tRoute** out) {
    *out = nullptr;
    tRefPtr<tRoute> route = MakeRef<tRoute>();
    // The allocation is tested first, so a failed one is not charged.
    if (!route || !mStore.Charge(kRouteCost, kCeiling)) return false;
    mRoutes[slot] = route;
    route->mListPosition =
        InsertSortedSlot(mRouteList, &mRouteCount, slot, mRoutes, &tRoute::mListPosition);
    *out = route.Get();
    return true;
}

int32_t tWaypointStore::CreateRoute(uint16_t* slot) {
    tMutexLock lock(mStore.Mutex());
    *slot = 0;
    int16_t free = 0;
    while (free < kMaxRoutes && mRoutes[free]) ++free;
    if (free == kMaxRoutes) return tDataStore::kBadIndex;
    tRoute* route;
    if (!_AllocateRoute(free, &route)) return tDataStore::kAbsentOrFull;
    *slot = static_cast<uint16_t>(free);
    return tDataStore::kOk;
}

int32_t tWaypointStore::RenameRoute(int16_t slot, const tString& name) {
    tMutexLock lock(mStore.Mutex());
    tRoute* route = _Route(slot);
    if (!route) return tDataStore::kBadIndex;
    // Charges the difference in length before the name changes, so a refusal leaves the route as
    // it was. "Trip" to "Long trip" adds 9 - 4 = 5, and an equal name adds 0.
    if (!mStore.Charge(name.Length() - route->mName.Length(), kCeiling))
        return tDataStore::kAbsentOrFull;
    // An unchanged name leaves mSaved alone, which spares the log a rewrite on the next save.
    if (route->mName != name) {
        route->mName = name;
        route->mSaved = 0;
    }
    return tDataStore::kOk;
}

int32_t tWaypointStore::ReadRouteName(int16_t slot, tString* out) {
    tMutexLock lock(mStore.Mutex());
    tRoute* route = _Route(slot);
    if (!route) {
        out->Clear();
        return tDataStore::kAbsentOrFull;
    }
    *out = route->mName;
    return tDataStore::kOk;
}

int32_t tWaypointStore::GetRouteFlag(int16_t slot, bool* flag) {
    tMutexLock lock(mStore.Mutex());
    tRoute* route = _Route(slot);
    *flag = route && (route->mFlags & 1);
    return route ? tDataStore::kOk : tDataStore::kAbsentOrFull;
}

int32_t tWaypointStore::SetRouteFlag(int16_t slot, bool flag) {
    tMutexLock lock(mStore.Mutex());
    tRoute* route = _Route(slot);
    if (!route) return tDataStore::kAbsentOrFull;
    // Works on bit 0 and keeps the other bits of mFlags. The toggle is correct because it runs
    // just when the present bit differs from the wanted one.
    if (((route->mFlags & 1) != 0) != flag) {
        route->mFlags ^= 1;
        route->mSaved = 0;
    }
    return tDataStore::kOk;
}

int32_t tWaypointStore::GetRouteReversed(int16_t slot, uint8_t* reversed) {
    tMutexLock lock(mStore.Mutex());
    tRoute* route = _Route(slot);
    *reversed = route ? route->mReversed : 0;
    return route ? tDataStore::kOk : tDataStore::kAbsentOrFull;
}

int32_t tWaypointStore::SetRouteReversed(int16_t slot, uint8_t reversed) {
    tMutexLock lock(mStore.Mutex());
    tRoute* route = _Route(slot);
    if (!route) return tDataStore::kAbsentOrFull;
    if (route->mReversed != reversed) {
        route->mReversed = reversed;
        // The points themselves are turned round, so readers take them in order without looking at
        // the flag. Points 4, 7, 9 become 9, 7, 4, and a repeated call with the same value must
        // not turn them back.
        std::reverse(route->mPoints, route->mPoints + route->mCount);
        route->mSaved = 0;
    }
    return tDataStore::kOk;
}

// Reads no shared state and so takes no lock. The answer is 0 with kOk, even for a slot without a
// route.
int32_t tWaypointStore::GetRouteAux(int16_t, uint8_t* aux) {
    *aux = 0;
    return tDataStore::kOk;
}

int32_t tWaypointStore::GetRouteWaypointCount(int16_t slot, uint16_t* count) {
    tMutexLock lock(mStore.Mutex());
    tRoute* route = _Route(slot);
    *count = route ? static_cast<uint16_t>(route->mCount) : 0;
    return route ? tDataStore::kOk : tDataStore::kAbsentOrFull;
}

int32_t tWaypointStore::GetRouteWaypoint(int16_t slot, int16_t position, uint16_t* waypoint) {
    tMutexLock lock(mStore.Mutex());
    tRoute* route = _Route(slot);
    *waypoint = 0xFFFF;
    // On failure the output stays 0xFFFF, which cannot be mistaken for waypoint slot 0.
    if (!route || position < 0 || position >= route->mCount) return tDataStore::kAbsentOrFull;
    *waypoint = static_cast<uint16_t>(route->mPoints[position]);
    return tDataStore::kOk;
}

int32_t tWaypointStore::InsertRouteWaypoint(int16_t slot, int16_t position, int16_t waypoint) {
    tMutexLock lock(mStore.Mutex());
    tRoute* route = _Route(slot);
    if (!route) return tDataStore::kAbsentOrFull;
    // A position equal to the count is allowed and appends the waypoint.
    if (position < 0 || position > route->mCount) return tDataStore::kBadIndex;
    if (route->mCount >= tRoute::kMaxPoints) return tDataStore::kBadSubIndex;
    // Moves from the end so that no point is overwritten before it is copied. Inserting 7 at
    // position 2 of 5, 6, 8 first moves 8 to position 3 and then writes 7.
    for (int16_t i = route->mCount; i > position; --i) route->mPoints[i] = route->mPoints[i - 1];
    route->mPoints[position] = waypoint;
    ++route->mCount;
    route->mSaved = 0;
    return tDataStore::kOk;
}

void tWaypointStore::RemoveRouteWaypoint(int16_t slot, int16_t position) {
    tMutexLock lock(mStore.Mutex());
    tRoute* route = _Route(slot);
    if (!route || position < 0 || position >= route->mCount) return;
    // Runs upwards, the reverse of the insertion, since each point moves down into a cell that is
    // already free.
    for (int16_t i = position; i + 1 < route->mCount; ++i)
        route->mPoints[i] = route->mPoints[i + 1];
    --route->mCount;
    route->mSaved = 0;
}

void tWaypointStore::DeleteRoute(int16_t slot) {
    tMutexLock lock(mStore.Mutex());
    _DeleteRoute(slot);
}

void tWaypointStore::_DeleteRoute(int16_t slot) {
    tRoute* route = _Route(slot);
    if (!route) return;
    // The name length is the one last charged, as RenameRoute, _LoadRoute and _SaveRoute adjust
    // the account whenever they change the name.
    mStore.Discharge(kRouteCost + route->mName.Length());
    mStore.DeleteLogRecord(route->mHandle);
    RemoveSortedSlot(mRouteList, &mRouteCount, route->mListPosition, mRoutes,
                     &tRoute::mListPosition);
    mRoutes[slot] = nullptr;
}

void tWaypointStore::DeleteAllRoutes() {
    tMutexLock lock(mStore.Mutex());
    for (int16_t i = 0; i < mRouteCount; ++i) {
        tRoute* route = mRoutes[mRouteList[i]].Get();
        mStore.Discharge(kRouteCost + route->mName.Length());
        mStore.DeleteLogRecord(route->mHandle);
    }
    for (auto& route : mRoutes) route = nullptr;
    mRouteCount = 0;
}

int32_t tWaypointStore::SaveRoute(int16_t slot) {
    tMutexLock lock(mStore.Mutex());
    return _SaveRoute(slot);
}

// Writes a changed route to the log. If the log refuses, memory goes back to the last saved
// record, or the route is deleted when it has none. A route that is already saved costs no write.
int32_t tWaypointStore::_SaveRoute(int16_t slot) {
    tRoute* route = _Route(slot);
    if (!route) return tDataStore::kBadIndex;
    if (route->mSaved) return tDataStore::kOk;
    // Kept aside because a successful write replaces mHandle with the new offset, and the old
    // record still has to be deleted then.
    const int32_t oldHandle = route->mHandle;
    if (_WriteRouteLogRecord(slot, *route, &route->mHandle) == kWritten) {
        route->mSaved = 1;
        mStore.DeleteLogRecord(oldHandle);
        return tDataStore::kOk;
    }
    // With no record to return to, the route is dropped and its slot becomes free, so callers must
    // not use the slot or its list position afterwards.
    if (oldHandle == -1) {
        _DeleteRoute(slot);
        return tDataStore::kAbsentOrFull;
    }
    // Back to the last saved state, read under the log's own lock.
    tFlashLog& log = mStore.Log();
    int32_t kind = -1, length = 0;
    // The kind is checked as well as the validity, so that the payload is not read as a route when
    // the offset holds another kind of record.
    if (log.ReadLocked(oldHandle, &kind, &length) == tFlashLog::kValid && kind == kRouteKind) {
        int16_t storedSlot, count;
        tString name;
        uint8_t reversed;
        int16_t points[tRoute::kMaxPoints];
        // Everything is read into locals first, so a short record or one for another slot leaves
        // the route unchanged and still unsaved.
        if (_ReadRouteLogRecord(&storedSlot, &name, &reversed, &count, points) &&
            storedSlot == slot) {
            mStore.Discharge(route->mName.Length());
            // Always fits: the saved name was charged before.
            mStore.Charge(name.Length(), INT32_MAX);
            route->mName = name;
            route->mReversed = reversed;
            route->mCount = count;
            std::copy(points, points + count, route->mPoints);
            route->mSaved = 1;
        }
    }
    // Pairs with ReadLocked on the path where the record was rejected as well.
    log.Unlock();
    // Even a successful return to the saved state is reported as a failure, because the edits made
    // since then are lost.
    return tDataStore::kAbsentOrFull;
}

void tWaypointStore::SaveAllRoutes() {
    tMutexLock lock(mStore.Mutex());
    for (int16_t i = 0; i < mRouteCount; ++i) {
        int16_t count = mRouteCount;
        _SaveRoute(mRouteList[i]);
        // A deleted route moves the next one into its list position, so that position is visited
        // again. If the route at 2 goes, the old 3 is now at 2.
        if (mRouteCount < count) --i;  // a route that never reached the log is gone
    }
}

int32_t tWaypointStore::MakeNewRouteName(int32_t language, tString* out) {
    tMutexLock lock(mStore.Mutex());
    tString names[kMaxRoutes];
    // Copies the names in list order, because MakeNumberedName wants one array without gaps and
    // the route slots may have some.
    for (int16_t i = 0; i < mRouteCount; ++i) names[i] = mRoutes[mRouteList[i]]->mName;
    MakeNumberedName(RouteText(language), names, mRouteCount, out);
    return tDataStore::kOk;
}

// ------------------------------------------------------------------------------ default names

void tWaypointStore::MakeNumberedName(const tString& base, const tString* names, int32_t count,
                                      tString* out) {
    // Finds the lowest number not yet used after the base text. With base "Route" and names "Route
    // 1", "Route 3" and "Home", the numbers 1 and 3 are marked out of n = 3, and the result is
    // "Route 2".
    const int32_t length = base.Length();
    bool used[10000] = {};
    // The numbers 1 to n are enough to track, since count names leave one of 1 to count + 1 free.
    // The cap keeps the index inside the table.
    const int32_t n = count < 10000 ? count : 10000;
    for (int32_t i = 0; i < count; ++i) {
        const tString& name = names[i];
        // A name no longer than the base has no room for a space and a number. The test also keeps
        // At(length) below within the text.
        if (name.Length() <= length) continue;
        bool same = true;
        for (int32_t c = 0; c < length && same; ++c) same = name.At(c) == base.At(c);
        if (!same || name.At(length) != tChar16::Make(' ')) continue;
        tString rest;
        // Mid takes inclusive ends: for "Route 12" the base length is 5, so cells 6 to 7 give
        // "12".
        name.Mid(&rest, length + 1, name.Length() - 1);
        int32_t k = rest.ParseInt();
        if (k >= 1 && k <= n) used[k - 1] = true;
    }
    int32_t k = 0;
    while (k < n && used[k]) ++k;
    *out = base;
    out->AppendChar(' ');
    out->AppendInt(k + 1);
}

tString tWaypointStore::RouteText(int32_t language) {
    return tString(kRouteTexts[_Language(language)]);
}
tString tWaypointStore::TrailText(int32_t language) {
    return tString(kTrailTexts[_Language(language)]);
}
tString tWaypointStore::HomeText(int32_t language) {
    return tString(kHomeTexts[_Language(language)]);
}

// -------------------------------------------------------------------------------- log records

void tWaypointStore::WriteShortText(tStream& stream, const tString& text) {
    tRefPtr<char> markup;
    // The length byte counts the markup form, not the cells of the text, so it can exceed the
    // text's own length. A longer form is cut at kMaxShortText.
    int32_t n = text.ToMarkupText(&markup);
    if (n > kMaxShortText) n = kMaxShortText;
    // Without a markup buffer an empty text is written, which keeps the fields behind it at their
    // places.
    if (!markup) n = 0;
    stream.WriteUInt8(static_cast<uint8_t>(n));
    for (int32_t i = 0; i < n; ++i) stream.WriteUInt8(static_cast<uint8_t>(markup.Get()[i]));
}

void tWaypointStore::ReadShortText(tStream& stream, tString* out) {
    uint8_t n = 0;
    stream.ReadUInt8(&n);
    // The length byte is at most 255, so 256 bytes hold the longest text.
    char bytes[256] = {};
    stream.ReadBytes(bytes, n);
    *out = tString(bytes, n);
}

// Appends one waypoint record and reports its offset. The field order must match _LoadWaypoint,
// and the slot must stay first because _RelocateWaypoint reads nothing else. The comment is not
// part of the record. Symbol and kind keep their low 16 and 8 bits, so a symbol of -1 is loaded as
// 65535.
int32_t tWaypointStore::_WriteWaypointLogRecord(int16_t slot, const tWaypoint& waypoint,
                                                int32_t* handle) {
    tFlashLog& log = mStore.Log();
    log.Begin(kWaypointKind);
    log.WriteInt16(slot);
    WriteShortText(log, waypoint.mName);
    log.WriteInt32(waypoint.mPosition.mY)
        .WriteInt32(waypoint.mPosition.mX)
        .WriteInt32(waypoint.mAltitude)
        .WriteInt32(waypoint.mTime)
        .WriteUInt16(static_cast<uint16_t>(waypoint.mSymbol))
        .WriteUInt8(static_cast<uint8_t>(waypoint.mKind));
    int32_t offset;
    // The handle is set on success alone, so after a refusal the caller still has the offset of
    // the old record.
    if (log.Append(&offset) != tFlashLog::kAppended) return kRefused;
    *handle = offset;
    return kWritten;
}

// An icon record carries no slot, since positions shift on deletion. Its handle is what ties it to
// an entry in mIcons.
int32_t tWaypointStore::_WriteIconLogRecord(const tIcon& icon, int32_t* handle) {
    tFlashLog& log = mStore.Log();
    log.Begin(kIconKind);
    log.WriteInt32(icon.mPosition.mY).WriteInt32(icon.mPosition.mX).WriteInt32(icon.mSymbol);
    int32_t offset;
    if (log.Append(&offset) != tFlashLog::kAppended) return kRefused;
    *handle = offset;
    return kWritten;
}

int32_t tWaypointStore::_WriteRouteLogRecord(int16_t slot, const tRoute& route, int32_t* handle) {
    tFlashLog& log = mStore.Log();
    log.Begin(kRouteKind);
    log.WriteInt16(slot);
    route.mName.WriteTo(log);
    // The count goes ahead of the points, so the reader can check it before it fills its table.
    log.WriteUInt8(route.mReversed).WriteInt16(route.mCount);
    for (int16_t i = 0; i < route.mCount; ++i) log.WriteInt16(route.mPoints[i]);
    log.WriteUInt32(route.mFlags);
    int32_t offset;
    if (log.Append(&offset) != tFlashLog::kAppended) return kRefused;
    *handle = offset;
    return kWritten;
}

// Reads a route payload from the log's present read position, in the order of
// _WriteRouteLogRecord. The points array must have room for tRoute::kMaxPoints entries. On false
// the outputs may be partly filled and must not be used.
bool tWaypointStore::_ReadRouteLogRecord(int16_t* slot, tString* name, uint8_t* reversed,
                                         int16_t* count, int16_t* points) {
    tFlashLog& log = mStore.Log();
    *slot = -1;
    *count = 0;
    *reversed = 0;
    log.ReadInt16(slot);
    name->ReadFrom(log);
    log.ReadUInt8(reversed).ReadInt16(count);
    // A count the writer never makes would run past the point table.
    if (log.EndOfData() || *count < 0 || *count > tRoute::kMaxPoints) return false;
    for (int16_t i = 0; i < *count; ++i) log.ReadInt16(&points[i]);
    // The flags are read so that the end test below covers the whole record; they are not handed
    // to the caller.
    uint32_t flags = 0;
    log.ReadUInt32(&flags);
    if (log.EndOfData()) return false;
    *reversed = *reversed != 0 ? 1 : 0;
    return _ValidRoute(*slot);
}

// ---------------------------------------------------------------------------- load, relocate

void tWaypointStore::_LoadWaypoint(int32_t offset) {
    // Takes a waypoint record into memory without writing it again. When the slot is already
    // filled, the record loaded later wins and the earlier one is deleted from the log.
    tFlashLog& log = mStore.Log();
    int16_t slot = -1;
    tWaypoint waypoint;
    log.ReadInt16(&slot);
    ReadShortText(log, &waypoint.mName);
    uint16_t symbol = 0;
    uint8_t kind = 0;
    log.ReadInt32(&waypoint.mPosition.mY)
        .ReadInt32(&waypoint.mPosition.mX)
        .ReadInt32(&waypoint.mAltitude)
        .ReadInt32(&waypoint.mTime)
        .ReadUInt16(&symbol)
        .ReadUInt8(&kind);
    // A record that ends early or names an invalid slot is passed over before anything in memory
    // changes.
    if (log.EndOfData() || !_ValidWaypoint(slot)) return;
    waypoint.mSymbol = symbol;
    waypoint.mKind = kind;
    int32_t earlier = mWaypoints[slot] ? mWaypoints[slot]->mHandle : -1;
    if (_StoreWaypoint(slot, waypoint, false) != tDataStore::kOk) return;
    // Loading the same offset twice must not delete the record that the waypoint still depends on.
    if (earlier != offset) mStore.DeleteLogRecord(earlier);
    mWaypoints[slot]->mHandle = offset;
}

void tWaypointStore::_LoadIcon(int32_t offset) {
    tFlashLog& log = mStore.Log();
    tIcon icon;
    log.ReadInt32(&icon.mPosition.mY).ReadInt32(&icon.mPosition.mX).ReadInt32(&icon.mSymbol);
    if (log.EndOfData()) return;
    // Drops equal icons held under other records, so the same icon is not listed twice. Going
    // downwards matters because _DeleteIcon shifts the later entries, which have been visited by
    // then.
    for (int16_t i = mIconCount - 1; i >= 0; --i)
        if (mIcons[i]->mIcon == icon && mIcons[i]->mHandle != offset) _DeleteIcon(i);
    uint16_t position;
    if (_CreateIcon(icon, &position, false) == tDataStore::kOk) mIcons[position]->mHandle = offset;
}

void tWaypointStore::_LoadRoute(int32_t offset) {
    int16_t slot, count;
    tString name;
    uint8_t reversed;
    int16_t points[tRoute::kMaxPoints];
    if (!_ReadRouteLogRecord(&slot, &name, &reversed, &count, points)) return;
    // The slot can index the table directly, as _ReadRouteLogRecord answers false for an invalid
    // one.
    tRoute* route = mRoutes[slot].Get();
    if (route) {
        // A later record replaces the earlier one of the same slot, unless both are the same
        // record.
        if (route->mHandle != offset) mStore.DeleteLogRecord(route->mHandle);
        route->mHandle = -1;
        route->mSaved = 0;
    } else if (!_AllocateRoute(slot, &route)) {
        return;
    }
    if (!mStore.Charge(name.Length() - route->mName.Length(), kCeiling)) return;
    route->mName = name;
    route->mReversed = reversed;
    route->mCount = count;
    std::copy(points, points + count, route->mPoints);
    route->mFlags = 0;
    route->mHandle = offset;
    // Memory and log now agree, so SaveRoute returns at once until the next edit.
    route->mSaved = 1;
}

// Follows a waypoint record to its new offset. The answer is true just when the slot still refers
// to the old offset; a record that has since been replaced is not taken over.
bool tWaypointStore::_RelocateWaypoint(int32_t newOffset, int32_t oldOffset) {
    int16_t slot = -1;
    mStore.Log().ReadInt16(&slot);
    if (!_ValidWaypoint(slot) || !mWaypoints[slot] || mWaypoints[slot]->mHandle != oldOffset)
        return false;
    mWaypoints[slot]->mHandle = newOffset;
    return true;
}

bool tWaypointStore::_RelocateIcon(int32_t newOffset, int32_t oldOffset) {
    // Without a slot in the record the icon has to be searched for by its old handle.
    for (int16_t i = 0; i < mIconCount; ++i)
        if (mIcons[i]->mHandle == oldOffset) {
            mIcons[i]->mHandle = newOffset;
            return true;
        }
    return false;
}

bool tWaypointStore::_RelocateRoute(int32_t newOffset, int32_t oldOffset) {
    int16_t slot = -1;
    mStore.Log().ReadInt16(&slot);
    tRoute* route = _Route(slot);
    // The same test as for waypoints: a route that is gone or was saved again elsewhere keeps its
    // present state.
    if (!route || route->mHandle != oldOffset) return false;
    route->mHandle = newOffset;
    return true;
}
