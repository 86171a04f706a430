/*
 * Gives the name indexes their view of the open maps: how many there are, which map stands at a
 * list index, and whether that map contributes to an index.
 */
#include "search/indexes/IndexMapList.h"

#include "map/catalogue/MapDatabase.h"

namespace {

constexpr int16_t kFirstIndexedVersion = 3;

}  // namespace

int16_t IndexMapCount() {
    int16_t count = 0;
    MapDatabase().GetMapCount(&count);
    return count;
}

tRefPtr<tQV7Library> IndexMapAt(int16_t map) { return MapDatabase().MapAt(map); }

bool TakesPart(tIndexKind kind, const tQV7Library& map) {
    if (map.Version() < kFirstIndexedVersion) return false;
    if (!map.IsBackground()) return true;
    return kind == tIndexKind::kHighways && MapDatabase().FirstIndexFlag() == 0;
}
