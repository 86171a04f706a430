// One map opened as the map database's only map with every definition shown, for the map
// benchmarks: the dense writer-made map (20 000 lines, 5000 areas, 60 layers), or any map file's
// bytes (the built-in background map from the ROM device's slot); the destructor empties the
// catalogue and the view's regions again.
#pragma once

#include <cstdint>
#include <vector>

#include "map/catalogue/MapDatabase.h"
#include "map/catalogue/MapExclusiveSection.h"
#include "support/MapFileWriter.h"
#include "support/map/LayeredMap.h"
#include "support/map/MapFileRig.h"

class tMapCatalogue {
public:
    tMapCatalogue(int16_t view, const std::vector<uint8_t>& bytes,
                  int16_t slot = tMapFileRig::kCardSlot)
        : mView(view) {
        mMap = mRig.Open(bytes, slot);
        if (!mMap || !mMap->IsUsable()) return;
        mMap->SetMapIndex(0);
        auto maps = tRefArray<tRefPtr<tQV7Library>>::Make(1);
        maps[0] = mMap;
        auto outputs = tRefArray<tRefArray<uint8_t>>::Make(1);
        outputs[0] = tRefArray<uint8_t>::Make(mMap->DefinitionCount());
        for (int16_t d = 0; d < mMap->DefinitionCount(); ++d) outputs[0][d] = 3;
        tMapExclusiveSection section(MapDatabase().ViewMutexes());
        MapDatabase().ReplaceMaps(1, maps);
        MapDatabase().ScanLayers();
        MapDatabase().SetCategoryOutputsForTests(outputs);
        tQV7Library::ForgetCachedDefinitions();
        mReady = true;
    }
    ~tMapCatalogue() {
        tMapExclusiveSection section(MapDatabase().ViewMutexes());
        MapDatabase().SetRegions(mView, 0, tRefArray<tMapRegion>());
        MapDatabase().ReplaceMaps(0, tRefArray<tRefPtr<tQV7Library>>());
        MapDatabase().SetCategoryOutputsForTests(tRefArray<tRefArray<uint8_t>>());
    }
    tMapCatalogue(const tMapCatalogue&) = delete;
    tMapCatalogue& operator=(const tMapCatalogue&) = delete;

    bool Ready() const { return mReady; }

private:
    int16_t mView;
    tMapFileRig mRig;
    tRefPtr<tQV7Library> mMap;
    bool mReady = false;
};

class tDenseCatalogue : public tMapCatalogue {
public:
    static constexpr int32_t kLines = 20000;
    static constexpr int32_t kAreas = 5000;
    static constexpr int32_t kLayers = 60;

    explicit tDenseCatalogue(int16_t view)
        : tMapCatalogue(view, WriteMapFile(LayeredMapSpec(kLines, kAreas, kLayers, 10))) {}
};
