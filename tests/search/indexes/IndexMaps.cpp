#include "IndexMaps.h"

#include <algorithm>
#include <numeric>

#include "map/catalogue/MapDatabase.h"
#include "search/indexes/MapLabelCache.h"
#include "support/MapFileWriter.h"

namespace indextest {

tStreetName Street(const tStreetSpec& spec, uint16_t version) {
    tStreetName street;
    street.mName = tString(spec.name.c_str());
    if (version < 8) {
        street.mType = tString(spec.type.c_str());
        street.mPrefix = spec.prefix;
        street.mSuffix = spec.suffix;
    }
    return street;
}

tSearchName City(const tCitySpec& spec) {
    tSearchName city;
    city.mCity = tString(spec.city.c_str());
    city.mCounty = tString(spec.county.c_str());
    city.mState = tString(spec.state.c_str());
    city.mCountry = tString(spec.country.c_str());
    return city;
}

std::vector<uint8_t> WriteIndexMap(const tIndexMapSpec& spec, tIndexModel* model) {
    tMapFileSpec file = SampleMapSpec(spec.version);
    if (spec.background) file.name = "BakRom1";

    std::vector<size_t> streetOrder(spec.streets.size());
    std::iota(streetOrder.begin(), streetOrder.end(), 0);
    std::stable_sort(streetOrder.begin(), streetOrder.end(), [&](size_t a, size_t b) {
        return Street(spec.streets[a], spec.version)
                   .Compare(Street(spec.streets[b], spec.version)) < 0;
    });
    std::vector<int32_t> entryOf(spec.streets.size());
    tIndexModel m;
    file.textRecords.clear();
    for (size_t e = 0; e < streetOrder.size(); ++e) {
        const tStreetSpec& s = spec.streets[streetOrder[e]];
        entryOf[streetOrder[e]] = static_cast<int32_t>(e);
        file.textRecords.push_back(tTextRecordSpec{
            s.name, s.type, static_cast<uint8_t>((s.prefix & 15) << 4 | (s.suffix & 15)),
            std::vector<tIndexHeaderSpec>{}});
        m.streets.push_back(Street(s, spec.version));
    }

    std::vector<tCitySpec> cities = spec.cities;
    std::stable_sort(cities.begin(), cities.end(), [](const tCitySpec& a, const tCitySpec& b) {
        return City(a).Compare(City(b)) < 0;
    });
    file.names.clear();
    for (const tCitySpec& c : cities) {
        file.names.push_back(tFeatureNameSpec{{c.city, c.county, c.state, c.country}, 0});
        m.cities.push_back(City(c));
    }

    std::vector<int32_t> highways;
    for (int32_t h : spec.highways) highways.push_back(entryOf[h]);
    std::stable_sort(highways.begin(), highways.end());
    file.firstIndexRecords.clear();
    file.firstIndexForm = spec.highwayTable ? 2 : 0;
    for (int32_t entry : highways) {
        file.firstIndexRecords.push_back(
            HighwayRecord(static_cast<uint32_t>(entry + 1), {tExitItemSpec{100, 0, 1}}));
        m.highways.push_back(m.streets[entry]);
    }
    file.words = spec.words;
    if (model) *model = std::move(m);
    return WriteMapFile(file);
}

tIndexMaps::~tIndexMaps() {
    Place({}, 0);
    EmptyMapLabelCache();
}

void tIndexMaps::Install(const std::vector<tIndexMapSpec>& maps) {
    std::vector<tRefPtr<tQV7Library>> libraries;
    mModels.clear();
    mSpecs = maps;
    uint8_t highwayFlag = 0;
    for (const tIndexMapSpec& spec : maps) {
        tIndexModel model;
        const std::vector<uint8_t> bytes = WriteIndexMap(spec, &model);
        libraries.push_back(
            mRig.Open(bytes, spec.background ? tMapFileRig::kBuiltInSlot : tMapFileRig::kCardSlot));
        mModels.push_back(std::move(model));
        if (!spec.background && spec.highwayTable) highwayFlag = 1;
    }
    Place(libraries, highwayFlag);
}

void tIndexMaps::Place(const std::vector<tRefPtr<tQV7Library>>& maps, uint8_t highwayFlag) {
    const int16_t count = static_cast<int16_t>(maps.size());
    tRefArray<tRefPtr<tQV7Library>> array;
    if (count > 0) {
        array = tRefArray<tRefPtr<tQV7Library>>::Make(count);
        for (int16_t i = 0; i < count; ++i) array[i] = maps[i];
    }
    MapDatabase().ReplaceMaps(count, array);
    MapDatabase().SetFirstIndexFlag(highwayFlag);
    EmptyMapLabelCache();
}

}  // namespace indextest
