// The record store file (<exe>.dat) as the unit loads it: the flash log's scan, every kind's
// load hook, the start-up fix-ups, a full compaction, then new writes and SaveAll on whatever
// the file held. A short input is completed with erased bytes, as the log completes a short
// file.
#include <algorithm>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "storage/store/DataStorage.h"
#include "storage/store/DataStore.h"
#include "storage/userdata/CategoryStore.h"
#include "storage/userdata/GroupStore.h"
#include "storage/userdata/TrailStore.h"
#include "storage/userdata/WaypointStore.h"

namespace {

// A store with every part attached, as AttachStoreParts builds the unit's own, on a log whose
// file is a memory image. The log and the image live as long as the process, so that their
// large buffers are not made anew for every input.
struct tStoreParts {
    // The body runs once all the members are built, so ConnectStoreSaving gets a store whose four
    // parts already exist.
    explicit tStoreParts(tFlashLog& log) : store(log) { ConnectStoreSaving(store); }
    // Has to stay the first member: members are built in this order and destroyed in reverse, so
    // the store exists before the parts that are given it and is destroyed after them.
    tDataStore store;
    tWaypointStore waypoints{store};
    tTrailStore trails{store};
    tGroupStore groups{store};
    tCategoryStore categories{store};
};

// Reads every item back through the parts' own operations.
void _ReadEverything(tStoreParts& parts) {
    // One counter serves each kind in turn. The loops cast it to int16_t, so a count above 32767
    // turns negative and its loop makes no pass: 40000 becomes -25536.
    uint16_t count = 0;
    tWaypointStore& w = parts.waypoints;
    w.GetWaypointCount(&count);
    for (int16_t i = 0; i < static_cast<int16_t>(count); ++i) {
        uint16_t slot = 0;
        tWaypoint waypoint;
        // A list position is not a slot number. FuzzWriteSeeds stores twelve waypoints under 0, 3,
        // 6 and on to 33, so the position runs from 0 to 11 and the slot has to be asked for. A
        // result of 0 means success; after any other, slot names no waypoint that was found.
        if (w.GetWaypointIndexAt(i, &slot) == 0)
            w.ReadWaypoint(static_cast<int16_t>(slot), &waypoint);
    }
    w.GetIconCount(&count);
    for (int16_t i = 0; i < static_cast<int16_t>(count); ++i) {
        tIcon icon;
        w.ReadIcon(i, &icon);
    }
    w.GetRouteCount(&count);
    for (int16_t i = 0; i < static_cast<int16_t>(count); ++i) {
        uint16_t slot = 0, points = 0, point = 0;
        // Without this skip a failed lookup could go on with slot 0 and read that route in place
        // of the one at position i.
        if (w.GetRouteIndexAt(i, &slot) != 0) continue;
        tString name;
        w.ReadRouteName(static_cast<int16_t>(slot), &name);
        w.GetRouteWaypointCount(static_cast<int16_t>(slot), &points);
        for (int16_t p = 0; p < static_cast<int16_t>(points); ++p)
            w.GetRouteWaypoint(static_cast<int16_t>(slot), p, &point);
    }

    tTrailStore& t = parts.trails;
    t.GetTrailCount(&count);
    for (int16_t i = 0; i < static_cast<int16_t>(count); ++i) {
        uint16_t slot = 0, points = 0;
        if (t.GetTrailIndexAt(i, &slot) != 0) continue;
        tString name;
        t.ReadTrailName(static_cast<int16_t>(slot), &name);
        t.GetTrailPointCount(static_cast<int16_t>(slot), &points);
        // A trail is read in blocks, as one tTrailPoints takes at most kMaxPoints. The counter has
        // 32 bits, so adding a block to a count near 65535 cannot wrap and loop forever. The last
        // block is what remains: 2 * kMaxPoints + 5 points take three reads, the last of 5.
        for (int32_t first = 0; first < points; first += tTrailPoints::kMaxPoints) {
            const int32_t n = std::min<int32_t>(tTrailPoints::kMaxPoints, points - first);
            tTrailPoints read;
            t.ReadTrailPoints(static_cast<int16_t>(slot), static_cast<int16_t>(first),
                              static_cast<int16_t>(n), &read);
        }
    }

    tGroupStore& g = parts.groups;
    g.GetGroupOrderCount(&count);
    // Three levels of lookup: the order position gives the group's id, a position within the group
    // gives the slot's id, and items are read by plain index. A group or slot that cannot be
    // looked up is skipped with all that lies under it.
    for (int16_t i = 0; i < static_cast<int16_t>(count); ++i) {
        int32_t group = 0;
        uint16_t slots = 0;
        if (g.GetGroupAtOrder(i, &group) != 0) continue;
        g.CountGroupSlots(group, &slots);
        for (int16_t s = 0; s < static_cast<int16_t>(slots); ++s) {
            int32_t slot = 0;
            uint16_t items = 0;
            if (g.GetGroupSlotAt(group, s, &slot) != 0) continue;
            g.GetGroupSlotItemCount(group, slot, &items);
            for (int16_t item = 0; item < static_cast<int16_t>(items); ++item) {
                tWindowKey key;
                int16_t left, top, width, height, option;
                g.ReadGroupSlotItem(group, slot, item, &key, &left, &top, &width, &height, &option);
            }
        }
    }

    tCategoryStore& c = parts.categories;
    c.GetCategoryCount(&count);
    for (int16_t i = 0; i < static_cast<int16_t>(count); ++i) {
        tString name, sub;
        uint8_t f1, f2, f3;
        uint16_t subs = 0;
        // Subcategories are asked for by the category's name, not by its position, so the name
        // read here is the key for the calls below, and a category that cannot be read is skipped.
        if (c.GetCategoryAt(i, &name, &f1, &f2, &f3) != 0) continue;
        c.GetCategorySubCount(name, &subs);
        for (int16_t s = 0; s < static_cast<int16_t>(subs); ++s)
            c.GetSubcategoryAt(name, s, &sub, &f1, &f2, &f3);
    }

    tDataStore& store = parts.store;
    store.GetSettingsRecordCount(&count);
    for (int16_t i = 0; i < static_cast<int16_t>(count); ++i) {
        int32_t id = 0;
        uint16_t subs = 0;
        if (store.GetSettingsRecordIdAt(i, &id) != 0) continue;
        store.GetSettingsSubEntryCount(id, &subs);
        for (int16_t sub = 0; sub < static_cast<int16_t>(subs); ++sub) {
            uint8_t bytes[tDataStore::kMaxEntryBytes];
            int32_t length = 0;
            store.ReadSettingsRecord(id, sub, bytes, sizeof bytes, &length);
        }
    }
}

// Changes of each kind on top of what was loaded.
void _WriteSome(tStoreParts& parts) {
    tWaypoint waypoint;
    waypoint.mName = tString("FUZZ");
    uint16_t slot = 0;
    parts.waypoints.CreateWaypoint(waypoint, &slot);
    parts.waypoints.StoreWaypoint(7, waypoint, true);
    if (parts.waypoints.CreateRoute(&slot) == 0) {
        parts.waypoints.InsertRouteWaypoint(static_cast<int16_t>(slot), 0, 7);
        parts.waypoints.SaveRoute(static_cast<int16_t>(slot));
    }
    if (parts.trails.CreateTrail(&slot) == 0) {
        tTrailPoints points;
        points.SetCount(3);
        parts.trails.SetTrailMaxPoints(static_cast<int16_t>(slot), 100);
        parts.trails.AppendTrailPoint(static_cast<int16_t>(slot), points);
        parts.trails.SaveTrail(static_cast<int16_t>(slot));
    }
    uint16_t item = 0;
    // The group, slot and key are fixed numbers, so depending on the input this meets a loaded
    // group or none. The result is ignored, since either outcome is a valid run.
    parts.groups.AddGroupSlotItem(1, 2, {3, 4}, 0, 0, 10, 10, 0, &item);
    parts.groups.SetGroup(1, tString("Group"), 0, 1);
    parts.categories.EnableCategory(tString("Category"), 1, 1);
    const uint8_t bytes[] = {1, 2, 3, 4};
    parts.store.WriteSettingsRecord(12, 1, bytes, sizeof bytes);
    parts.store.SaveAll();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static std::vector<uint8_t> image;
    // The lambda runs once, on the first input. The log is never deleted, so at exit no destructor
    // of it can touch the image, which is a static object and is destroyed then.
    static tFlashLog& log = *[] {
        auto* made = new tFlashLog;
        made->UseMemory(&image);
        return made;
    }();
    // Without this cut the copy below would run past the end of the image. Surplus input bytes are
    // ignored.
    if (size > static_cast<size_t>(tFlashLog::kFileBytes)) size = tFlashLog::kFileBytes;
    // The whole image is refilled, not just the part after the input, so nothing that the previous
    // input's compaction and writes left there reaches this one.
    image.assign(tFlashLog::kFileBytes, 0xFF);
    std::copy(data, data + size, image.begin());
    tStoreParts parts(log);
    if (parts.store.StartUp() != tFlashLog::kLoaded) return 0;
    _ReadEverything(parts);
    parts.store.CompactNow();
    _ReadEverything(parts);
    _WriteSome(parts);
    return 0;
}

// Stores written by the store itself: a fresh one with items of every kind, the same after
// edits and deletes (garbage between live records), and after a compaction. Trailing erased
// bytes are cut, as the target restores them.
void FuzzWriteSeeds(const std::string& folder) {
    std::vector<uint8_t> image;
    tFlashLog log;
    log.UseMemory(&image);
    // Trims a copy, so the log's own image stays whole for the next seed. A last record that
    // itself ends in 0xFF loses that byte too, and gets it back when the target fills its image.
    auto save = [&](const std::string& name) {
        std::vector<uint8_t> bytes = image;
        while (!bytes.empty() && bytes.back() == 0xFF) bytes.pop_back();
        FuzzWriteSeed(folder, name, bytes);
    };
    {
        tStoreParts parts(log);
        parts.store.StartUp();
        for (int16_t i = 0; i < 12; ++i) {
            tWaypoint waypoint;
            waypoint.mName = tString(i % 3 == 0 ? "|1|\xC4\xEE\xEC" : "Point");
            waypoint.mName.AppendInt(i);
            waypoint.mPosition = {i * 1000, -i * 777};
            waypoint.mSymbol = i;
            waypoint.mKind = i % 3;
            parts.waypoints.StoreWaypoint(static_cast<int16_t>(i * 3), waypoint, true);
            uint16_t position = 0;
            if (i < 4) parts.waypoints.CreateIcon({{i, -i}, i}, &position, true);
        }
        for (int16_t r = 0; r < 3; ++r) {
            uint16_t slot = 0;
            parts.waypoints.CreateRoute(&slot);
            parts.waypoints.RenameRoute(static_cast<int16_t>(slot), tString("Route"));
            // The routes get 4, 5 and 6 points. The waypoint numbers p * 3 run from 0 to at most
            // 15, all of them stored by the loop above.
            for (int16_t p = 0; p < 4 + r; ++p)
                parts.waypoints.InsertRouteWaypoint(static_cast<int16_t>(slot), p,
                                                    static_cast<int16_t>(p * 3));
            parts.waypoints.SetRouteReversed(static_cast<int16_t>(slot), r == 1);
        }
        for (int16_t n = 0; n < 2; ++n) {
            uint16_t slot = 0;
            parts.trails.CreateTrail(&slot);
            parts.trails.SetTrailMaxPoints(static_cast<int16_t>(slot), 500);
            parts.trails.RenameTrail(static_cast<int16_t>(slot), tString("Trail"));
            tTrailPoints points;
            // Only the longer trail reaches the jump at point 100. There the first coordinate goes
            // 3960, 1004000, 4040, so one displaced point makes two large steps.
            points.SetCount(n == 0 ? 230 : 17);
            for (int16_t p = 0; p < points.Count(); ++p) {
                // Small steps, a large one and a break: both encodings of a point.
                points.Points()[p] = {p * 40 + (p == 100 ? 1000000 : 0), -p * 30};
                // The flag is false at points 0, 50, 100, 150 and 200, and in the short trail at
                // point 0 alone.
                points.SetPointFlag(p, p % 50 != 0);
            }
            parts.trails.AppendTrailPoint(static_cast<int16_t>(slot), points);
        }
        uint16_t item = 0;
        for (int32_t g = 0; g < 3; ++g) {
            parts.groups.SetGroup(g, tString("Group"), static_cast<uint16_t>(g), 1);
            for (int32_t s = 0; s < 2; ++s) {
                parts.groups.AddGroupSlot(g, s, tString("Screen"), static_cast<uint16_t>(s));
                parts.groups.AddGroupSlotItem(g, s, {1, g * 10 + s}, 0, 0, 160, 120, 0, &item);
            }
            parts.groups.SetGroupActiveWindow(g, 1);
        }
        parts.groups.SetCurrentGroup(1);
        parts.categories.EnableCategory(tString("Marinas"), 1, 0);
        parts.categories.SetSubcategoryFlags23(tString("Marinas"), tString("Fuel"), 1, 1);
        for (int32_t id : {4, 18, 88}) {
            const uint8_t bytes[] = {2, 0, 0, 0, 5, 0, 0, 0, 1, 0, 3, 0};
            parts.store.WriteSettingsRecord(id, 0, bytes, sizeof bytes);
        }
        // The save below copies the image and not the parts, so the changes have to be in the log
        // first.
        parts.store.SaveAll();
        save("fresh");

        tWaypoint renamed;
        renamed.mName = tString("Renamed");
        parts.waypoints.StoreWaypoint(3, renamed, true);
        // Number 6 is a point of all three routes made above, so this deletes a waypoint that
        // routes were built with.
        parts.waypoints.DeleteWaypoint(6);
        parts.waypoints.DeleteIcon(1);
        parts.waypoints.DeleteRoute(0);
        parts.trails.DeleteTrail(1);
        parts.groups.DeleteGroup(2);
        parts.store.DeleteSettingsRecord(18);
        // Enough superseded records for compaction to take pages.
        for (int32_t n = 0; n < 400; ++n) {
            renamed.mAltitude = n;
            parts.waypoints.StoreWaypoint(9, renamed, true);
        }
        parts.store.SaveAll();
        save("edited");
        parts.store.CompactNow();
        save("compacted");
    }
}
