// Street maps for the street, intersection and address searches: map files of the map-file
// writer whose street-name index entries list street line features (point lists with address
// ranges, place references) and whose name tables hold places with postal codes.
//
// Field choices shared with the searches' line reader: a street line's feature record is, for
// its definition's feature tag, the label (0x01), the point count and start record (0x20: the
// first point and, with segment records in the geometry, the first address range), the deltas
// with the next range after the delta at which each range's count runs out, and after the
// point list the name-part indexes (0x80: left side, then right side; else 0x40: one index).
// A name-part index k names place k (feature name k, postal code string k); an occurrence's
// place references are the byte offsets of place records from the place-record base.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "support/MapFileWriter.h"

namespace streetmap {

// The line definitions a street map adds after the sample map's four.
enum tStreetDefinition : uint16_t {
    kTwoSides = 4,  // left-side and right-side name-part indexes
    kOneSide = 5,   // one name-part index
    kNoPlace = 6,   // no name-part index
};

struct tStreetFeatureSpec {
    uint16_t definition = kTwoSides;
    std::string label;  // empty: the entry's name is the street's
    tSpecPoint first;   // x easting, y northing, before the multiplier
    std::vector<std::pair<int16_t, int16_t>> deltas;  // (dx east, dy north)
    // The range at point 0, then one each time a range's count runs out with deltas left;
    // missing ones are written as type 0 with count 0.
    std::vector<tSegmentSpec> ranges;
    uint32_t left = 0;
    uint32_t right = 0;
    uint32_t one = 0;
    // Place references of the occurrence (version 8; -1 for none): place numbers, turned into
    // place-record offsets by the writer.
    int32_t firstPlace = -1;
    int32_t secondPlace = -1;
    // Written instead of the record (hostile lines).
    std::vector<uint8_t> rawRecord;
};

struct tStreetEntrySpec {
    std::string name;
    std::string type;     // before version 8
    uint8_t nibbles = 0;  // before version 8: prefix << 4 | suffix
    std::vector<tStreetFeatureSpec> features;
};

struct tPlaceSpec {
    std::string city;
    std::string county;
    std::string state;
    std::string country;
    std::string code;
};

struct tStreetMapSpec {
    uint16_t version = 8;
    uint16_t multiplier = 1;
    std::vector<tStreetEntrySpec> entries;  // sorted by the writer
    std::vector<tPlaceSpec> places;
};

// The feature record of a street line (without rawRecord).
std::vector<uint8_t> StreetLineRecord(const tStreetFeatureSpec& feature, uint16_t definition);
std::vector<uint8_t> WriteStreetMap(const tStreetMapSpec& spec);

}  // namespace streetmap
