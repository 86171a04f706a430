// Writes chart station databases for tests, fuzz seeds and benchmarks: the container with
// sections 2 to 14, a string table, label groups and items, station positions (chart Mercator,
// signed, sorted by signed x), the name index, the station table, the key map, the constituent
// table and harmonic tide and current records.
//
// Placements the format leaves open, decided here and followed by the reader:
// - The container's u32 at +4 is the own-base check word (0x081273ab); sections follow it in
//   type order, then the string table (a section of type 1, not listed in the container).
// - A data-section record is {u32 flags word, u32 offset of its link}; the link is {u16 0,
//   u32 offset of the reference's record in the same section (0 none), u16 data length}, and
//   the data follow it.
// - The prediction item ids are label items too (they name the tide and stream records).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "support/charts/ChartFileWriter.h"

// The f32 the reader takes for "no value" (an exponent far from the bias).
inline constexpr uint32_t kStationNoValueBits = 0xFFFFFFFFu;

struct tStationRecordSpec {
    uint16_t flags = 0;
    std::vector<uint8_t> data;
    int32_t reference = 0;  // 1-based station whose record of this section is the reference
    // A stream table's standard port: the 1-based station whose tide record is the reference.
    int32_t tideReference = 0;
};

struct tStationSpec {
    std::string name;
    int32_t x = 0;
    int32_t y = 0;
    int32_t kind = 5;                  // 1 to 6; written as its kind word
    std::optional<uint16_t> kindWord;  // overrides kind
    int16_t xCorrection = 0;
    int16_t yCorrection = 0;
    std::vector<uint16_t> labels;  // label item ids (value 1)
    int32_t reference = 0;         // 1-based station, 0 none (the name index's reference)
    std::optional<tStationRecordSpec> tide;
    std::optional<tStationRecordSpec> stream;
    std::optional<uint16_t> itemCount;  // overrides the written item count
};

struct tStationLabelSpec {
    std::string text;
    uint16_t parent = 0;  // group (0 top)
};

struct tConstituentSpec {
    float speed = 0;                             // degrees per hour
    std::vector<std::pair<float, float>> years;  // {equilibrium argument (degrees), node factor}
};

struct tStationDbSpec {
    std::vector<tStationSpec> stations;
    std::vector<tStationLabelSpec> groups;  // type 6, 1-based
    std::vector<tStationLabelSpec> items;   // type 7, 1-based; parent is the group
    uint16_t stringTableId = 1;
    uint16_t tideItem = 1;    // key map: section 13 -> this item id
    uint16_t streamItem = 2;  // section 14 -> this item id
    bool keyMap = true;
    int32_t firstYear = 2020;
    int32_t years = 0;        // 0: no constituent table
    int32_t tableCount = -1;  // the constituent count the header states; -1 the real one
    std::vector<tConstituentSpec> constituents;
    std::optional<uint16_t> sectionCount;  // written in place of the real count
    int32_t zeroSizeType = 0;              // this section's record size is written as 0
};

// The database; its offsets count from its first byte (the base).
std::vector<uint8_t> WriteStationDb(const tStationDbSpec& spec);
// A plain cartridge whose 58-byte header names the database that follows it (source 1).
std::vector<uint8_t> WriteStationCartridge(const tStationDbSpec& spec);
// The same with the chart's cells (its header length and size are the cartridge's own).
std::vector<uint8_t> WriteStationCartridge(const tStationDbSpec& spec, tPlainChartSpec chart);
// A cell-indexed chart whose record 6 lists one database base, the database after the chart
// (source 2). base receives it.
std::vector<uint8_t> WriteIndexedChartWithStations(const tStationDbSpec& spec, uint32_t* base);

// Prediction record data.
std::vector<uint8_t> F32Bytes(float value);
std::vector<uint8_t> HarmonicTideData(int16_t zoneMinutes, float level,
                                      const std::vector<std::pair<float, float>>& constituents);
std::vector<uint8_t> SubordinateTideData(int16_t zoneMinutes, const uint32_t values[6]);
std::vector<uint8_t> HarmonicCurrentData(int16_t zoneMinutes, float flood, float ebb, float mean,
                                         const std::vector<std::pair<float, float>>& major,
                                         std::optional<float> minorMean = std::nullopt,
                                         const std::vector<std::pair<float, float>>& minor = {});
// values: slack before flood, max flood, slack before ebb, max ebb (minutes), flood and ebb
// ratios; directions are written when given.
std::vector<uint8_t> SubordinateCurrentData(int16_t zoneMinutes, const uint32_t values[6],
                                            std::optional<float> flood = std::nullopt,
                                            std::optional<float> ebb = std::nullopt);
uint32_t F32Bits(float value);
