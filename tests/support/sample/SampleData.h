// The tests' own sample data at one known place, for the gallery's data section and for trying
// the data pages by hand (tests/sample-data): three map files and two charts written by the
// tests' map and chart writers.
// - PLACES.QV7: places in categories (restaurants, hotels) and a tide and a current station;
// - STREETS.QV7: streets with house numbers of a city, two of them crossing;
// - HIGHWAYS.QV7: two highways with exits and the services at the exits;
// - SeaChart/Charts/HARBOUR.001: a plain chart of a coast and an island, with a harbour and its
//   services, a tide station and a tidal stream;
// - SeaChart/Charts/APPROACH.NV2: a cell-indexed chart of the same water: land, depth areas,
//   a coastline, a light, a buoy and soundings.
// The place is open sea off the built-in map's coasts, 0.3 degrees north and east of (0, 0);
// the streets and highways are a fiction of the tests.
#pragma once

#include <cstdint>
#include <numbers>
#include <string>
#include <vector>

#include "base/geo/MercatorPoint.h"

namespace sampledata {

// The known place, in radians.
inline constexpr double kLatitude = 0.3 * std::numbers::pi / 180;
inline constexpr double kLongitude = 0.3 * std::numbers::pi / 180;

// The file names as the unit lists them.
inline constexpr char kPlacesMap[] = "PLACES.QV7";
inline constexpr char kStreetsMap[] = "STREETS.QV7";
inline constexpr char kHighwaysMap[] = "HIGHWAYS.QV7";
inline constexpr char kPlainChart[] = "HARBOUR.001";
inline constexpr char kIndexedChart[] = "APPROACH.NV2";
// Where a map folder (and a card) keeps its charts.
inline constexpr char kChartFolder[] = "SeaChart/Charts";

// Things on the maps and charts that a walk puts the map cursor on or stands the unit on.
enum tSpot {
    kTideStation,     // "Harbor Entrance", PLACES.QV7
    kCurrentStation,  // "Channel Narrows", PLACES.QV7
    kRestaurant,      // "Harbor Grill", PLACES.QV7
    kChartPort,       // "Kestrel Harbour", HARBOUR.001
    kChartTide,       // "Gull Island", HARBOUR.001
    kChartStream,     // "Harbour Mouth", HARBOUR.001
    kChartIsland,     // the middle of Gull Island's land, both charts
    kChartLight,      // the light on the point, APPROACH.NV2
    kChartBuoy,       // the red buoy, APPROACH.NV2
    kChartGreenMark,  // the navigation-aid text "G 1", HARBOUR.001
    kChartRedMark,    // the navigation-aid text "R 2", HARBOUR.001
    kChartDeepWater,  // open water of 20 to 50 m with nothing else there, APPROACH.NV2
    kChartCellEdge,   // a kilometre inside the south edge of APPROACH.NV2's cell
};

// The place, and where a spot lies, in the map's Mercator metres.
tMercatorPoint Place();
tMercatorPoint SpotPoint(tSpot spot);
// Where the soundings of both charts lie, in the map's Mercator metres.
std::vector<tMercatorPoint> SoundingPoints();

struct tSampleFile {
    std::string path;  // relative to the map folder
    std::vector<uint8_t> bytes;
};

// The files as a map folder (the host map folder "Maps0", or a card's root) holds them.
std::vector<tSampleFile> SampleFiles();
// Writes the files under folder, making it and its sub-folders; false when one could not be
// written.
bool WriteSampleFiles(const std::string& folder);

}  // namespace sampledata
