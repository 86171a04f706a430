// The services of DataSearch that the map code calls. DataSearch lies above the map database,
// so it registers its implementations here when it starts; until then the stand-ins below
// serve: the label text is read straight from the map's word table (no cache), and the label
// record reader, the label cache reset and the search cancel do nothing. The two stop flags of
// the map walks are kept here; DataSearch and the tests set them.
#pragma once

#include <atomic>
#include <cstdint>

#include "base/text/String.h"

class tMapItem;

struct tMapSearchHooks {
    // The label (word) text of a map by its word number; empty for map index -1.
    tString (*getMapLabelText)(int16_t mapIndex, int32_t labelNumber) = nullptr;
    // Stores in the result item the texts of the label record that a point's value group
    // designates (its double and three integers).
    void (*readMapLabelRecord)(tMapItem* item, double value, int32_t first, int32_t second,
                               int32_t third, int16_t mapIndex) = nullptr;
    // Empties the label cache; called while the categories are rescanned.
    void (*clearMapLabelCache)() = nullptr;
    // Stops what DataSearch is doing with map data; called before the map set changes.
    void (*cancelAllSearches)() = nullptr;
};

// Registers DataSearch's services (a null entry keeps the stand-in); null restores every
// stand-in.
void SetMapSearchHooks(const tMapSearchHooks* hooks);

tString GetMapLabelText(int16_t mapIndex, int32_t labelNumber);
void ReadMapLabelRecord(tMapItem* item, double value, int32_t first, int32_t second, int32_t third,
                        int16_t mapIndex);
void ClearMapLabelCache();
void CancelAllSearches();

// Set to end an object-information or pick walk; the walks read it between feature entries.
std::atomic<uint8_t>& MapQueryCancelled();
// Set to end a nearest-by-names search; read between feature entries and search steps.
std::atomic<uint8_t>& NearestCancelled();
