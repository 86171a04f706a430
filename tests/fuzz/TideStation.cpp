// Fuzz target of the tide and current stations of a map file: the input is opened as a QV7 map
// file; when it has a station section, the first tide stations are read with the year rows of
// 2024 and 2025 and predicted as the tide page and the map symbol ask for them (a day with 98
// samples, with and without daylight saving, and the present height), and the first current
// stations' records are read. Seeds: tests/fuzz/corpus/TideStation/, version-7 maps with
// reference and subordinate stations and a current station made by the tests' map-file writer
// (FuzzWriteSeeds).
#include <cstddef>
#include <cstdint>
#include <vector>

#include "FuzzSupport.h"
#include "MapFileChecks.h"
#include "kernel/messages/Mailbox.h"
#include "map/file/MapSymbolStore.h"
#include "map/file/QV7Header.h"
#include "map/stations/CurrentConstantsRecord.h"
#include "map/stations/CurrentHeaderRecord.h"
#include "map/stations/StationSection.h"
#include "map/stations/TideConstantsRecord.h"
#include "map/stations/TideHeaderRecord.h"
#include "map/stations/YearFactorsRecord.h"
#include "storage/flash/FileStream.h"
#include "support/MapFileWriter.h"
#include "support/map/MapFileRig.h"
#include "tides/prediction/MapStationPredictor.h"

namespace {

constexpr int32_t kStations = 4;
constexpr int32_t kYears = 2;

tMapFileRig* gRig = nullptr;

void _MakeRig() { gRig = new tMapFileRig; }

void _PredictStation(const tStationSection& section, tFileStream& stream, int32_t station,
                     tMailbox& replies) {
    tTideHeaderRecord header;
    tTideConstantsRecord constants;
    if (!section.ReadTideStation(stream, station, &header, &constants)) return;
    tMapStationPredictor predictor;
    for (int32_t y = 0; y < kYears; ++y) {
        // The seeds hold rows of 2024 and 2025; a year without a row is predicted too.
        tYearFactorsRecord row;
        tDateTime day;
        day.mYear = static_cast<int16_t>(2024 + y);
        const bool hasRow = section.ReadYearFactors(stream, day.mYear, &row);
        for (int32_t dst : {0, 3600}) {
            predictor.PredictTideStation(header, constants, hasRow ? &row : nullptr,
                                         tString("FUZZ"), day, dst, 98, 1, replies.Address());
            tRefPtr<tMessage> reply;
            replies.Get(&reply);
        }
        tTideEvent present, high, low;
        predictor.PredictTideNow(header, constants, hasRow ? &row : nullptr,
                                 tDateTime(day.ToSeconds() + 12 * 3600), &present, &high, &low);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static int runs = 0;
    if (!gRig) _MakeRig();
    tRefPtr<tQV7Library> library = gRig->OpenScratch(FuzzMapFile(data, size));
    const int64_t at = library ? library->MapHeader().Field(tQV7MapHeader::kStations) : 0;
    tFileStream stream;
    tStationSection section;
    if (at != 0 && stream.OpenById(library->FileId(), true) && section.Locate(stream, at)) {
        tMailbox replies;
        for (int32_t s = 0; s < kStations; ++s) _PredictStation(section, stream, s, replies);
        // The current stations' records, as the map renderer reads them.
        for (int32_t s = 0; s < kStations; ++s) {
            tCurrentHeaderRecord header;
            tCurrentConstantsRecord constants;
            section.ReadCurrentStation(stream, s, &header, &constants);
        }
    }
    gRig->mLibraries.clear();
    if (++runs % 1000 == 0) MapSymbolStore().Reset();
    return 0;
}

namespace {

// A map with a reference station of the given constituent slots {amplitude, phase}, a
// subordinate station of it and the year rows of 2024 and 2025.
std::vector<uint8_t> _SeedMap(const std::vector<tPairSpec>& pairs, double datum) {
    tMapFileSpec spec = SampleMapSpec(7);
    spec.stations = tStationSectionSpec{};
    tTideHeaderSpec reference;
    reference.heights[0] = 1.0;
    reference.heights[2] = 1.0;
    tTideHeaderSpec subordinate;
    subordinate.valid = 0;
    subordinate.firstHours = -1;
    subordinate.firstMinutes = -30;
    subordinate.secondHours = 2;
    subordinate.heights[0] = 0.9;
    subordinate.heights[1] = 0.2;
    subordinate.heights[2] = 1.1;
    subordinate.heights[3] = -0.1;
    spec.stations->tideHeaders = {reference.Encode(), subordinate.Encode()};
    tTideConstantsSpec constants;
    constants.datum = datum;
    constants.pairs = pairs;
    spec.stations->tideConstants = {constants.Encode()};
    tCurrentHeaderSpec current;
    current.values[0] = 1.0;
    spec.stations->currentHeaders = {current.Encode()};
    tCurrentConstantsSpec currentConstants;
    currentConstants.directions[0] = 80;
    currentConstants.directions[1] = 260;
    currentConstants.pairs = pairs;
    spec.stations->currentConstants = {currentConstants.Encode()};
    for (uint16_t year : {2024, 2025}) {
        tYearFactorsSpec row;
        row.year = year;
        for (size_t i = 0; i < pairs.size(); ++i)
            row.pairs.push_back(
                {1.0 - 0.01 * static_cast<double>(i), 0.7 * static_cast<double>(i)});
        spec.stations->yearFactors.push_back(row.Encode());
    }
    return WriteMapFile(spec);
}

}  // namespace

void FuzzWriteSeeds(const std::string& folder) {
    // Semidiurnal (M2, S2, N2) and mixed (M2, S2, N2, K1, with O1 in slot 6).
    FuzzWriteSeed(folder, "semidiurnal-v7.qv7",
                  _SeedMap({{4.5, 1.0}, {0.7, 2.0}, {1.0, 3.0}}, 5.2));
    FuzzWriteSeed(
        folder, "mixed-v7.qv7",
        _SeedMap({{1.8, 0.5}, {0.4, 1.5}, {0.4, 2.5}, {1.2, 3.5}, {0.0, 0.0}, {0.75, 4.5}}, 3.2));
}
