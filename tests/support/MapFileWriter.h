// A test-only writer of QV7 map files, made from the format's description (no real file was
// looked at): every map test builds its fixtures with it. WriteMapFile lays out a whole file
// from a tMapFileSpec: the file header (with the check word, and from version 6 the CRC of the
// map-header block, stored field 64 being one more than the real offset while the CRC is in
// force), the map-header block, the sections and the index area, and reports where each part
// went (tMapFileLayout) so that tests can damage a file at a known place.
//
// Field choices shared by this writer and the readers (the format gives these fields without
// placing them):
// - the resolution factor of a style's coordinates is its geometry's value word: the u16 of tag
//   0x10 of the geometry style object (for lines also settable by tag 0x0400 of the line
//   style);
// - the size mode is the geometry's byte: the byte of tag 0x40 of the geometry style object;
// - the size factor (16.16) is the drawing record's int32: tag 0x200 of the line drawing
//   record, tag 0x08 of the area drawing record.
// Further choices: a point band is {0x01 upper limit, 0x02 lower limit, 0x04 pass, 0x08 label
// record (tLabelStyle)}, like line and area bands; the style object of tag 0x02 of the area
// drawing record is a line drawing record (the area's border); in a geometry record each point
// is its position, then its segment record when one is due, its value, its signed byte and its
// byte; the text-record offset array has one more offset than there are records (the first is
// not used), and none at all without records.
//
// Extending: a new record form gets a spec (MapStyleWriter.h for styles and feature records),
// and a new section a field of tMapFileSpec, written in WriteMapFile between the sections
// already there and reported in tMapFileLayout.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "support/MapBytes.h"
#include "support/MapStyleWriter.h"

struct tDisplayVariantSpec {
    uint16_t width = 180;
    uint16_t height = 240;
    uint8_t flag = 0;
    uint16_t kind = 4;
};

// A resource directory entry: its name and one record per display variant (fewer records than
// variants leave the later variants without one).
struct tResourceSpec {
    std::string name;
    std::vector<std::vector<uint8_t>> records;
};

// One feature entry of a cell: a definition index and its feature data, or a nested grid (for
// a definition of type 4).
struct tBlockGridSpec;
struct tEntrySpec {
    uint32_t definition = 0;
    std::vector<uint8_t> data;
    std::shared_ptr<tBlockGridSpec> nested;
};

struct tBlockGridSpec {
    tSpecPoint origin;
    tSpecPoint cellSize{1000, 1000};
    int16_t columns = 1;
    int16_t rows = 1;
    // Row by row from the south, each row west to east; an empty cell has length 0.
    std::vector<std::vector<tEntrySpec>> cells;
    // A cell count written in place of the real one (a damaged grid).
    std::optional<uint32_t> storedCellCount;
};

struct tLayerTableSpec {
    double drawableUpper = 0.0;
    double preferredUpper = 0.0;
    double preferredLower = 0.0;
    double drawableLower = 0.0;
    std::vector<std::pair<uint16_t, uint8_t>> rows;
};

struct tMapIndexEntrySpec {
    uint8_t flags = 1;
    uint8_t level = 0;
    uint8_t overlay = 0;
    tSpecPoint firstCorner;
    tSpecPoint secondCorner;
    uint16_t resolution = 1;
    std::string name;
    // One layer table per display variant.
    std::vector<tLayerTableSpec> layerTables{tLayerTableSpec{}};
    // Replaces the offset of the layer table of a variant (for damaged files).
    std::map<size_t, uint32_t> layerOffsetOverrides;
    tBlockGridSpec grid;
    std::vector<tSpecPoint> outline;
};

// A category list entry: the feature's definition index, the offset of its feature record in
// tMapFileSpec::featureData, and the name key (written from version 8).
struct tCategoryItemSpec {
    uint16_t definition = 0;
    uint32_t feature = 0;
    std::string key;
    // Written as the entry's offset (relative to the data base) instead of the computed one.
    std::optional<uint32_t> rawOffset;
};

struct tCategorySpec {
    std::string name;
    std::string secondName;
    std::vector<uint16_t> definitions{0};
    uint32_t itemCount = 0;                   // items of the version's size, zero bytes
    std::optional<uint32_t> storedItemCount;  // written instead of itemCount
};

// A sub-record of a name-index record (ReadIndexHeader's form of the file's version).
struct tIndexHeaderSpec {
    uint16_t word = 0;
    uint32_t value = 0;
    int32_t first = 0;
    int32_t second = 0;  // from version 8: written as its own i32 when it differs from first
};

// A text record: the street-name index's record (name, and before version 8 the type text
// and the prefix/suffix byte), with its occurrence records when given.
struct tTextRecordSpec {
    std::string text;
    std::string secondText;  // before version 8
    uint8_t nibbles = 0;     // before version 8
    std::optional<std::vector<tIndexHeaderSpec>> occurrences = std::nullopt;
};

// An exit item of a highway record.
struct tExitItemSpec {
    uint32_t offset = 0;
    uint16_t first = 0;
    uint16_t definition = 0;
};

// A record of the highway index (the first index table): the street-name slot number of the
// highway's name (text record number + 1), then its exits.
std::vector<uint8_t> HighwayRecord(uint32_t slot, const std::vector<tExitItemSpec>& exits = {});

struct tFeatureNameSpec {
    std::string texts[4];
    uint32_t value = 0;
};

struct tNoticeSpec {
    uint16_t code = 0;
    std::string text;
};

// Station records, each encoded to its bytes (the section pads them to the record size).
struct tTideHeaderSpec {
    uint8_t valid = 1;
    int8_t firstHours = 0;
    int8_t firstMinutes = 0;
    int8_t secondHours = 0;
    int8_t secondMinutes = 0;
    double heights[4] = {};               // fixed 8.8
    uint16_t constants = 0;               // the number of the station's tide constants record
    std::vector<uint8_t> Encode() const;  // 15 bytes
};

struct tCurrentHeaderSpec {
    uint8_t valid = 1;
    int8_t corrections[8] = {};  // four time corrections, hours then minutes
    double values[2] = {};       // fixed 8.8
    uint16_t first = 0;
    uint16_t second = 0;
    uint16_t constants = 0;
    std::vector<uint8_t> Encode() const;  // 19 bytes
};

using tPairSpec = std::pair<double, double>;  // two fixed 16.16

struct tTideConstantsSpec {
    uint16_t first = 0;
    double datum = 0.0;  // fixed 16.16
    uint16_t second = 0;
    std::vector<tPairSpec> pairs;
    std::vector<uint8_t> Encode() const;
};

struct tCurrentConstantsSpec {
    uint16_t first = 0;
    uint8_t flags[2] = {};
    uint16_t directions[2] = {};
    double values[2] = {};  // fixed 16.16
    std::vector<tPairSpec> pairs;
    std::vector<uint8_t> Encode() const;
};

struct tYearFactorsSpec {
    uint16_t year = 2000;
    uint8_t valid = 1;
    std::vector<tPairSpec> pairs;  // node factor, equilibrium argument
    std::vector<uint8_t> Encode() const;
};

// The station section: five tables of fixed-size records (the given bytes, zero-padded).
struct tStationSectionSpec {
    std::vector<std::vector<uint8_t>> tideHeaders;       // 15 bytes each
    std::vector<std::vector<uint8_t>> tideConstants;     // 1001 bytes each
    std::vector<std::vector<uint8_t>> currentHeaders;    // 19 bytes each
    std::vector<std::vector<uint8_t>> currentConstants;  // 609 bytes each
    std::vector<std::vector<uint8_t>> yearFactors;       // 1029 bytes each
};

struct tMapFileSpec {
    uint16_t magic = 0xAA55;
    uint16_t family = 5;
    uint16_t version = 6;
    std::string name = "Writer map";
    std::string secondText;
    std::string thirdText;
    tSpecPoint firstCorner;
    tSpecPoint secondCorner{100000, 100000};

    std::vector<tDisplayVariantSpec> variants{tDisplayVariantSpec{}};
    std::vector<tResourceSpec> definitions;
    std::vector<tResourceSpec> patterns;
    std::vector<tMapIndexEntrySpec> regions;
    std::vector<tCategorySpec> categories;
    // The entries of category i, written (padded to the version's size) instead of its zero
    // items; its stored count is their number unless storedItemCount is given.
    std::map<size_t, std::vector<tCategoryItemSpec>> categoryItems;
    std::vector<tTextRecordSpec> textRecords;
    std::vector<tFeatureNameSpec> names;
    std::vector<std::pair<uint32_t, uint32_t>> nameReferences;  // {name number, string number}
    std::vector<std::string> strings;
    std::vector<std::string> words;
    uint32_t wordForm = 2;
    std::vector<std::vector<uint8_t>> firstIndexRecords;
    uint32_t firstIndexForm = 2;
    std::vector<tNoticeSpec> notices;
    std::optional<tStationSectionSpec> stations;
    // Feature records that category items point at (a section of its own, before the
    // category table).
    std::vector<uint8_t> featureData;
    // Version 6 and later.
    uint32_t priority = 1000;
    bool alwaysShown = false;  // writes an always-shown section and points field 132 at it
    uint32_t alwaysShownLevel = 0;
    uint32_t checkMode = 0;
    // Bytes of the index area after the text records; the file ends with the area.
    std::vector<uint8_t> indexArea = std::vector<uint8_t>(16, 0);
    // Bytes of the map-header block after its fields.
    std::vector<uint8_t> headerExtra;

    // Damage: values written instead of the computed ones.
    std::optional<uint16_t> checkWord;
    std::optional<uint16_t> crcWord;
    // Map-header fields written as given (field 64 is then not adjusted).
    std::map<int32_t, uint32_t> fieldOverrides;
};

// Absolute positions of the parts of a written file.
struct tMapFileLayout {
    size_t headerEnd = 0;
    size_t dataBase = 0;
    size_t indexBase = 0;
    size_t fileSize = 0;
    // Map-header fields as offsets from the data base (field 64 as the real offset).
    std::map<int32_t, uint32_t> fields;
    // Where the map-header fields are stored (the u32 of field N).
    std::map<int32_t, size_t> fieldPositions;
    // The entry count of the definition and pattern directories (u32).
    size_t definitionCountAt = 0;
    size_t patternCountAt = 0;
    // The start of each definition record and of each pattern record (first variant).
    std::vector<size_t> definitionRecords;
    std::vector<size_t> patternRecords;
    // The varcount of the map-index table and of the category table.
    size_t mapIndexCountAt = 0;
    size_t categoryCountAt = 0;
    size_t namesAt = 0;
    // Where featureData begins, and where the first category's first item lies.
    size_t featureDataAt = 0;
    size_t firstCategoryItemAt = 0;
};

// The definition record's bytes as a one-variant resource entry (copied for every variant).
tResourceSpec DefinitionResource(const tDefinitionSpec& definition, uint16_t version,
                                 size_t variants = 1);
tResourceSpec PatternResource(const std::string& name, const tPatternSpec& pattern,
                              size_t variants = 1);

// Writes the whole file.
std::vector<uint8_t> WriteMapFile(const tMapFileSpec& spec, tMapFileLayout* layout = nullptr);

// A small usable map: one point, one line and one area definition (the line with a geometry
// that has segment records), one category per definition, one region with a block grid of
// feature records, two fill patterns, names, words and a text record.
tMapFileSpec SampleMapSpec(uint16_t version = 6);
