// What the chart pass tests share: a surface's pixel as the screen shows it, the data store
// that keeps the map categories and the showing of the chart's categories.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <string>

#include "base/text/String.h"
#include "graphics/engine/DrawingSurface.h"
#include "storage/store/DataStorage.h"
#include "storage/store/DataStorageClient.h"
#include "storage/store/DataStore.h"
#include "storage/store/FlashLog.h"

// Pixel (c, r) of a surface's stored picture: screen column c is stored line c, screen row r
// lies at position L - 1 - r along it, the even position in the high nibble.
inline int32_t SurfacePixel(const tDrawingSurface& surface, int32_t c, int32_t r) {
    const tPackedImage& image = surface.Image();
    const int32_t p = image.Width() - 1 - r;
    const uint8_t byte = image.Pixels()[c * image.BytesPerRow() + p / 2];
    return p % 2 == 0 ? byte >> 4 : byte & 0xF;
}

// The data store of the map categories on a scratch file, started before the chart rig connects
// the settings records in memory.
struct tChartCategoryStore {
    tChartCategoryStore() {
        char path[] = "/tmp/chartpassesXXXXXX";
        mDirectory = mkdtemp(path);
        TheFlashLog().SetPath((mDirectory + "/unit.dat").c_str());
        AttachStoreParts();
        TheDataStore().StartUp();
    }
    ~tChartCategoryStore() { std::system(("rm -rf " + mDirectory).c_str()); }
    std::string mDirectory;
};

// The categories of the group "SeaChart" that the chart passes read.
inline constexpr const char* kChartCategories[] = {"Coastline",     "Text",  "Depth Contours",
                                                   "Nav Aids",      "Ports", "Tides & Currents",
                                                   "Spot Soundings"};

// Shows the group "SeaChart" and those of its categories the predicate takes.
template <typename tShown>
void ShowChartCategories(tShown shown) {
    tDataStorageClient store;
    const tString group("SeaChart");
    store.EnableCategory(group, 1, 0);
    store.SetCategoryFlag1(group, 1);
    for (const char* sub : kChartCategories) {
        store.SetSubcategoryFlags23(group, tString(sub), 1, 0);
        store.SetSubcategoryFlag1(group, tString(sub), shown(std::string(sub)) ? 1 : 0);
    }
}
