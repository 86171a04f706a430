// Symbol sets: the drawing engine keeps 100 of them (set 0 the interface symbols, 2 the map
// icons, 7 the map fill patterns). An item is an icon as a 4-bit image with a hot spot; ids
// 10000 and up are mapped to items through the set's id table.
#pragma once

#include <cstdint>

#include "graphics/engine/GraphicsTypes.h"
#include "graphics/raster/Bitmap.h"
#include "graphics/raster/PackedImage.h"
#include "kernel/memory/RefPtr.h"

inline constexpr int32_t kSymbolSetCount = 100;
inline constexpr int32_t kFirstSymbolId = 10000;

struct tSymbolItem {
    tRefPtr<tPackedImage> image;  // stored orientation; level 1 transparent, 2 and 3 recoloured
    tRefPtr<tBitmap> source;      // logical colours of a palette icon, else none
    tScreenPoint hotSpot;         // screen pixels from the icon's top-left corner
    uint8_t color = 0;            // replaces levels 2 and 3 when drawn; 2 once an image is stored
    int16_t checksum = 0;
};

struct tSymbolSet {
    int16_t itemCount = 0;
    tSymbolItem* items = nullptr;  // itemCount entries on the unit heap
    int16_t idCount = 0;
    int32_t* ids = nullptr;  // entry n: the item of symbol id 10000 + n
};

// Entry points of the symbol sets (results: 0 done; see each line for the failures).
int32_t GraphicsAllocSymbolSet(int32_t set, int16_t items, int16_t ids);  // 1 bad set
void GraphicsFreeSymbolSet(int32_t set);
// 3 bad set, 2 item outside the set, 1 id outside the id table.
int32_t GraphicsSetSymbolId(int32_t set, int32_t item, int32_t id);
// An 8-bit image of colour values (grey icon) or of logical colours (palette icon).
int32_t GraphicsSetSymbolImage(int32_t set, int32_t item, const tBitmap& image,
                               tScreenPoint hotSpot);
int32_t GraphicsSetSymbolPaletteImage(int32_t set, int32_t item, const tBitmap& image,
                                      tScreenPoint hotSpot);
// 2 bad set, 1 bad item or no image (size {0, 0}), 0 with the icon's screen size.
int32_t GraphicsGetSymbolSize(int32_t set, int32_t item, tScreenSize* size);
int32_t GraphicsGetSymbolPaletteImage(int32_t set, int32_t item, tBitmap* out);
