#include "support/sample/SampleData.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "base/geo/Position.h"
#include "charts/engine/draw/PointSymbols.h"
#include "charts/host/draw/ChartMercator.h"
#include "charts/stations/FourConstituentFixture.h"
#include "search/categories/CategoryMaps.h"
#include "search/indexes/IndexMaps.h"
#include "support/charts/ChartSectionWriter.h"
#include "support/charts/ChartStationWriter.h"
#include "support/charts/ObjectChartWriter.h"
#include "support/map/StreetMap.h"

namespace sampledata {

namespace {

// An offset from the place in metres: east, north.
struct tOffset {
    int32_t east = 0;
    int32_t north = 0;
};

tMercatorPoint _At(tOffset offset) {
    const tMercatorPoint place = Place();
    return tMercatorPoint(place.mY + offset.north, place.mX + offset.east);
}

tSpecPoint _Spec(tOffset offset) {
    const tMercatorPoint point = _At(offset);
    return {point.mX, point.mY};
}

// ---- Places with categories, and the stations --------------------------------------------

constexpr double kDetailUpper = 60.0;
constexpr uint8_t kWhite = 15;
constexpr tOffset kTideAt{-260, 140};
constexpr tOffset kCurrentAt{240, -120};
constexpr tOffset kGrillAt{150, 200};

constexpr uint16_t kFirstYear = 2000;
constexpr uint16_t kLastYear = 2064;

// A semidiurnal tide of 1.6 m mean range with a small diurnal inequality: the constituent slots
// M2, S2, N2, K1, M4 (none) and O1 (amplitudes in metres, phases in radians).
tStationSectionSpec _Stations() {
    tStationSectionSpec stations;
    tTideHeaderSpec tide;
    tide.heights[0] = 1.0;  // high and low water ratios of a reference station
    tide.heights[2] = 1.0;
    stations.tideHeaders = {tide.Encode()};
    tTideConstantsSpec tideConstants;
    tideConstants.datum = 1.4;
    tideConstants.pairs = {{0.8, 1.2},  {0.25, 1.9}, {0.17, 0.8},
                           {0.22, 2.6}, {0.0, 0.0},  {0.15, 2.3}};
    stations.tideConstants = {tideConstants.Encode()};
    tCurrentHeaderSpec current;
    current.values[0] = 1.0;  // flood and ebb ratios of a reference station
    current.values[1] = 1.0;
    current.first = 40;  // flood and ebb directions, degrees
    current.second = 220;
    stations.currentHeaders = {current.Encode()};
    tCurrentConstantsSpec currentConstants;
    currentConstants.flags[0] = 1;
    currentConstants.directions[0] = 40;
    currentConstants.directions[1] = 220;
    currentConstants.values[0] = 0.1;  // mean along the flood axis, knots
    currentConstants.pairs = {{2.1, 0.9}, {0.5, 1.5}, {0.3, 0.4}};
    stations.currentConstants = {currentConstants.Encode()};
    // A year row for every year the tide pages offer, each with the neutral factors (factor 1,
    // argument 0) that a row without pairs gives.
    for (uint16_t year = kFirstYear; year <= kLastYear; ++year) {
        tYearFactorsSpec row;
        row.year = year;
        stations.yearFactors.push_back(row.Encode());
    }
    return stations;
}

std::vector<uint8_t> _PlacesMap() {
    using cattest::tKindSpec;
    cattest::tCategoryMapSpec spec;
    spec.version = 7;
    tKindSpec restaurants{"Food & Drink", "Restaurants"};
    restaurants.valueGroup = true;
    tKindSpec hotels{"Lodging", "Hotels"};
    hotels.valueGroup = true;
    tKindSpec tides{"Marine", "Tide Stations"};
    tides.station = cattest::kTideStationKind;
    tKindSpec currents{"Marine", "Current Stations"};
    currents.station = cattest::kCurrentStationKind;
    spec.kinds = {restaurants, hotels, tides, currents};
    for (tKindSpec& kind : spec.kinds) {
        kind.offered = true;
        kind.labelOutline = kWhite;
    }
    // Label words of the addresses: word 0 is no label.
    spec.words = {"", "HARBOR RD", "MAIN ST", "BEACH RD"};
    const auto place = [](const char* name, tOffset at, uint16_t kind, uint64_t phone = 0,
                          int32_t house = -3, uint32_t street = 0) {
        const tSpecPoint point = _Spec(at);
        cattest::tPlaceSpec p;
        p.name = name;
        p.northing = point.y;
        p.easting = point.x;
        p.kind = kind;
        p.phone = phone;
        p.houseNumber = house;
        p.secondLabel = street;
        return p;
    };
    spec.places = {
        place("Harbor Grill", kGrillAt, 0, 5035550142, 212, 1),
        place("Blue Anchor Cafe", {-180, -200}, 0, 5035550175, 118, 3),
        place("Dockside Pizza", {380, 60}, 0, 5035550190, 305, 2),
        place("Seaview Inn", {-420, -60}, 1, 5035550111, 140, 1),
        place("Lighthouse Lodge", {60, 420}, 1, 5035550123, 401, 2),
        place("Harbor Entrance", kTideAt, 2),
        place("Channel Narrows", kCurrentAt, 3),
    };
    spec.stations = _Stations();
    tMapFileSpec file = cattest::CategoryMapSpec(spec);
    file.name = "Harbor City Places";
    // Streets and cities are the other maps'.
    file.textRecords.clear();
    file.names.clear();
    file.nameReferences.clear();
    file.strings.clear();
    // The region is the map preferred from street scales (60 m a pixel) down, where the
    // built-in map's detail would be chosen otherwise.
    file.regions[0].layerTables[0].preferredUpper = kDetailUpper;
    return WriteMapFile(file);
}

// ---- Streets ---------------------------------------------------------------------------------

// A straight street from start by the steps, with one address range over all of them: odd
// numbers on the left from first, even ones on the right, 100 a step.
streetmap::tStreetEntrySpec _Street(const char* name, tOffset start,
                                    std::vector<std::pair<int16_t, int16_t>> steps, int32_t first) {
    streetmap::tStreetFeatureSpec line;
    line.definition = streetmap::kTwoSides;
    line.first = _Spec(start);
    const int32_t span = 100 * static_cast<int32_t>(steps.size()) - 2;
    line.ranges = {{1, static_cast<uint8_t>(steps.size()), {first, span, first + 1, span}}};
    line.deltas = std::move(steps);
    line.firstPlace = 0;
    line.secondPlace = 0;
    return {name, "", 0, {line}};
}

std::vector<uint8_t> _StreetsMap() {
    streetmap::tStreetMapSpec spec;
    spec.places = {{"HARBOR CITY", "", "OR", "USA", "97001"}};
    spec.entries = {
        _Street("HARBOR RD", {-1500, -300}, {{1000, 0}, {1000, 0}, {1000, 0}}, 101),
        _Street("MAIN ST", {200, -1200}, {{0, 1200}, {0, 1200}}, 201),
        _Street("BEACH RD", {-1200, -900}, {{1200, 0}, {1200, 0}}, 1),
        _Street("OCEAN AVE", {-600, -1200}, {{0, 750}, {0, 750}}, 401),
    };
    return streetmap::WriteStreetMap(spec);
}

// ---- Highways and exits --------------------------------------------------------------------

indextest::tExitSpec _Exit(const char* number, tOffset at, uint32_t order, int32_t mile,
                           const char* second = "") {
    const tSpecPoint point = _Spec(at);
    indextest::tExitSpec exit;
    exit.number = number;
    exit.second = second;
    exit.mile = mile;
    exit.order = order;
    exit.north = point.y;
    exit.east = point.x;
    return exit;
}

std::vector<uint8_t> _HighwaysMap() {
    using indextest::tServiceSpec;
    constexpr int8_t kTravelling = static_cast<int8_t>(0x80);
    indextest::tIndexMapSpec spec;
    // Prefix 9 writes "I-", prefix 11 "SH ".
    spec.streets = {{"5", "", 9, 0}, {"1", "", 11, 0}};
    spec.cities = {{"HARBOR CITY", "", "OR", "USA"}};
    spec.highways = {0, 1};
    tServiceSpec fuel{{"Harbor", "Fuel"}, 'N', "Gas", {"Open 24 Hours", "Diesel"}, 5};
    tServiceSpec food{{"Dockside", "Diner"}, 'S', "Food", {"Breakfast", "Seafood"}, 1};
    tServiceSpec lodging{
        {"Seaview", "Inn"}, static_cast<int8_t>(kTravelling | 'E'), "Lodging", {"Pool"}, 2};
    indextest::tExitSpec harbor = _Exit("13A", {-150, 1500}, 20, 13, "Harbor City");
    harbor.services = {fuel, food, lodging};
    indextest::tExitSpec main = _Exit("13B", {1100, 1500}, 30, 13, "Main St");
    main.services = {food, lodging};
    spec.exits = {
        {_Exit("12", {-4000, 1500}, 10, 12, "Airport"), harbor, main,
         _Exit("14", {3200, 1600}, 40, 14), _Exit("", {6000, 1700}, 50, 16)},
        {_Exit("1", {-1500, -2500}, 5, 1, "Beach"), _Exit("2", {1800, -2600}, 6, 2)},
    };
    return indextest::WriteIndexMap(spec);
}

// ---- The plain chart ---------------------------------------------------------------------------

constexpr tOffset kPortAt{-300, 1000};
constexpr tOffset kGullTideAt{560, -300};
constexpr tOffset kStreamAt{-350, 250};
constexpr tOffset kLightAt{430, -600};
constexpr tOffset kBuoyAt{-200, 330};
constexpr tOffset kGreenMarkAt{250, -260};
constexpr tOffset kRedMarkAt{-120, 380};
constexpr tOffset kDeepWaterAt{-2500, -3000};
constexpr tOffset kCellEdgeAt{300, -9000};

// A square cell about the place: its half side in chart metres and the units across it.
struct tCell {
    int32_t half = 0;
    int32_t units = 0;
};

// The plain chart's cells, for the views across the coast and across the harbour (a plain cell
// is drawn only at scales near its own), and the indexed chart's one cell.
constexpr tCell kCoarseCell{20000, 1024};
constexpr tCell kFineCell{5000, 1024};
constexpr tCell kIndexedCell{10000, 4096};

tChartPoint _Chart(tOffset offset) {
    tChartPoint point;
    ChartMercatorFromMap(_At(offset), &point);
    return point;
}

// The offset as the cell's units from its south-west corner, kept a few units inside the cell
// (shapes that reach beyond it are cut at its edge).
std::pair<int32_t, int32_t> _CellUnits(tOffset offset, const tCell& cell) {
    const tChartPoint centre = _Chart({});
    const tChartPoint point = _Chart(offset);
    const double perUnit = 2.0 * cell.half / cell.units;
    const auto units = [&](int64_t metres) {
        return std::clamp(static_cast<int32_t>(std::lround((metres + cell.half) / perUnit)), 4,
                          cell.units - 4);
    };
    return {units(int64_t{point.x} - centre.x), units(int64_t{point.y} - centre.y)};
}

bool _InCell(tOffset offset, const tCell& cell) {
    const tChartPoint centre = _Chart({});
    const tChartPoint point = _Chart(offset);
    return std::abs(int64_t{point.x} - centre.x) < cell.half - 100 &&
           std::abs(int64_t{point.y} - centre.y) < cell.half - 100;
}

template <class tBound>
void _Bounds(const tCell& cell, tBound* xMin, tBound* yMin, tBound* xMax, tBound* yMax) {
    const tChartPoint centre = _Chart({});
    *xMin = centre.x - cell.half;
    *xMax = centre.x + cell.half;
    *yMin = centre.y - cell.half;
    *yMax = centre.y + cell.half;
}

// The steps of a plain line through the vertices: bytes of a signed-magnitude nibble each for
// x (high) and y (low), at most 7 a step, a zero always written as +0 so that no step is a
// code of the line format.
tPlainLineSpec _PlainLine(const std::vector<tOffset>& vertices, const tCell& cell) {
    tPlainLineSpec line;
    const auto [x0, y0] = _CellUnits(vertices.front(), cell);
    line.x = static_cast<uint16_t>(x0);
    line.y = static_cast<uint16_t>(y0);
    const auto nibble = [](int32_t v) { return static_cast<uint8_t>(v < 0 ? 8 | -v : v); };
    int32_t x = x0, y = y0;
    for (size_t i = 1; i < vertices.size(); ++i) {
        const auto [tx, ty] = _CellUnits(vertices[i], cell);
        while (x != tx || y != ty) {
            const int32_t dx = std::clamp(tx - x, -7, 7);
            const int32_t dy = std::clamp(ty - y, -7, 7);
            line.bytes.push_back(static_cast<uint8_t>(nibble(dx) << 4 | nibble(dy)));
            x += dx;
            y += dy;
        }
    }
    line.bytes.push_back(137);
    return line;
}

const std::vector<tOffset> kMainland = {{-9000, 1100}, {-6000, 1300}, {-3000, 1000}, {-1000, 1250},
                                        {0, 1050},     {1200, 1300},  {3000, 1150},  {6000, 1400},
                                        {9000, 1200},  {9000, 2500},  {-9000, 2500}, {-9000, 1100}};
const std::vector<tOffset> kIsland = {{450, -400}, {700, -330}, {950, -420}, {1000, -650},
                                      {820, -800}, {560, -760}, {430, -600}, {450, -400}};
constexpr tOffset kMainlandSeed{0, 1800};
constexpr tOffset kIslandSeed{700, -560};

// The ring drawn round a shape at a distance from its centre.
std::vector<tOffset> _Around(const std::vector<tOffset>& ring, tOffset centre, int32_t distance) {
    std::vector<tOffset> out = ring;
    for (tOffset& v : out) {
        v.east += v.east > centre.east ? distance : -distance;
        v.north += v.north > centre.north ? distance : -distance;
    }
    return out;
}

const struct {
    tOffset at;
    const char* text;
    double depth;  // metres, the indexed chart's
} kSoundings[] = {{{-400, 800}, "3", 3.2},    {{0, 500}, "6", 6.1},
                  {{-650, -300}, "12", 12.4}, {{-200, -900}, "15", 15.0},
                  {{1350, -300}, "8.5", 8.5}, {{-1500, 200}, "11", 11.3}};

// Labels of a plain cell in view, one block each: its base and place in cell units.
std::vector<uint8_t> _Labels(const std::vector<std::pair<tOffset, const char*>>& labels,
                             const tCell& cell) {
    std::vector<tLabelBlockSpec> blocks;
    for (const auto& [at, text] : labels) {
        if (!_InCell(at, cell)) continue;
        const auto [x, y] = _CellUnits(at, cell);
        tLabelBlockSpec block;
        block.baseX = static_cast<uint8_t>(x >> 8);
        block.baseY = static_cast<uint8_t>(y >> 8);
        tLabelSpec label;
        label.x = static_cast<uint8_t>(x & 255);
        label.y = static_cast<uint8_t>(y & 255);
        label.text = text;
        block.labels = {label};
        blocks.push_back(block);
    }
    return LabelSection(blocks);
}

// The coast and Gull Island with their depth contours, soundings and two buoys in one cell.
tPlainCellSpec _PlainCell(const tCell& geometry) {
    std::vector<uint16_t> seeds;
    for (const tOffset& seed : {kMainlandSeed, kIslandSeed}) {
        const auto [x, y] = _CellUnits(seed, geometry);
        seeds.push_back(static_cast<uint16_t>(x));
        seeds.push_back(static_cast<uint16_t>(y));
    }
    std::vector<std::pair<tOffset, const char*>> soundings;
    for (const auto& s : kSoundings) soundings.push_back({s.at, s.text});
    const std::vector<tCellSectionSpec> sections = {
        {1, LineSection(1, {_PlainLine(kMainland, geometry), _PlainLine(kIsland, geometry)})},
        {4, PointSection(seeds)},
        {17, LineSection(17, {_PlainLine(_Around(kIsland, kIslandSeed, 150), geometry),
                              _PlainLine({{-9000, 700}, {9000, 800}}, geometry)})},
        {2, _Labels(soundings, geometry)},
        {3, _Labels({{kGreenMarkAt, "G 1"}, {kRedMarkAt, "R 2"}}, geometry)},
    };
    tPlainCellSpec cell;
    _Bounds(geometry, &cell.xMin, &cell.yMin, &cell.xMax, &cell.yMax);
    cell.scaleUnit = static_cast<uint16_t>(geometry.units);
    cell.data = PlainCellData(sections);
    return cell;
}

// The chart of the coast and the island; its station database holds the standard port of the
// four-constituent fixture at Gull Island, its tidal stream at the harbour mouth, and the
// harbour with its services in place of the secondary port.
std::vector<uint8_t> _PlainChart() {
    tPlainChartSpec chart;
    chart.cells = {_PlainCell(kCoarseCell), _PlainCell(kFineCell)};

    tStationDbSpec db = fourtest::FourDb();
    db.stations.resize(3);
    const auto place = [](tStationSpec& station, const char* name, tOffset at) {
        const tChartPoint point = _Chart(at);
        station.name = name;
        station.x = point.x;
        station.y = point.y;
    };
    place(db.stations[fourtest::kStandard - 1], "GULL ISLAND", kGullTideAt);
    place(db.stations[fourtest::kStream - 1], "HARBOUR MOUTH", kStreamAt);
    tStationSpec& port = db.stations[fourtest::kSecondaryPort - 1];
    port = tStationSpec{};
    port.kind = 1;
    place(port, "KESTREL HARBOUR", kPortAt);
    // Items 1 and 2 name the prediction records; the harbour's services follow them.
    db.groups = {{"FUEL", 0}, {"REPAIRS", 0}, {"FACILITIES", 0}};
    db.items = {
        {"TIDES", 0},   {"STREAMS", 0},        {"DIESEL", 1},
        {"PETROL", 1},  {"ENGINE REPAIRS", 2}, {"HULL REPAIRS BY THE HARBOUR MASTER'S SLIPWAY", 2},
        {"SHOWERS", 3}, {"CHANDLERY", 3},      {"FRESH WATER", 3}};
    port.labels = {3, 4, 5, 6, 7, 8, 9};
    return WriteStationCartridge(db, chart);
}

// ---- The cell-indexed chart --------------------------------------------------------------------

constexpr uint8_t kDEPARE = 41;
constexpr uint8_t kCOALNE = 29;
constexpr uint8_t kLNDARE = 74;
constexpr uint8_t kLIGHTS = 71;
constexpr uint8_t kBOYLAT = 14;
constexpr uint8_t kSOUNDG = 136;
constexpr int32_t kDRVAL1 = 82;
constexpr int32_t kDRVAL2 = 83;
constexpr uint16_t kLightText = 12;
constexpr uint16_t kLightName = 13;
// Layer kinds: depth areas, land, lines, navigation aids and soundings.
constexpr uint8_t kDepthLayer = 38;
constexpr uint8_t kLandLayer = 22;
constexpr uint8_t kLineLayer = 29;
constexpr uint8_t kAidLayer = 88;
constexpr uint8_t kSoundingLayer = 140;

tFixtureRing _Ring(const std::vector<tOffset>& vertices, const tCell& cell) {
    tFixtureRing ring;
    for (const tOffset& v : vertices) ring.push_back(_CellUnits(v, cell));
    return ring;
}

// A layer of depth areas between two depths (metres), shaded by them: one area a ring.
tFixtureLayer _DepthLayer(const std::vector<std::vector<tOffset>>& rings, int32_t from, int32_t to,
                          const tCell& cell) {
    tFixtureLayer layer{kDepthLayer, 0, from * 10, to * 10, {}};
    for (const auto& ring : rings) {
        tFixtureObject area;
        area.cls = kDEPARE;
        area.rings = {_Ring(ring, cell)};
        area.attributes = {{kDRVAL1, AttributeScalar('M', static_cast<uint32_t>(from * 10))},
                           {kDRVAL2, AttributeScalar('M', static_cast<uint32_t>(to * 10))}};
        layer.objects.push_back(area);
    }
    return layer;
}

// One object of the class a ring: areas, or lines.
std::vector<tFixtureObject> _Objects(uint8_t cls, bool area,
                                     const std::vector<std::vector<tOffset>>& rings,
                                     const tCell& cell) {
    std::vector<tFixtureObject> objects;
    for (const auto& ring : rings) {
        tFixtureObject object;
        object.cls = cls;
        object.area = area;
        object.rings = {_Ring(ring, cell)};
        objects.push_back(object);
    }
    return objects;
}

// One cell: deep water offshore, shoaling to 5 m towards the coast and round the island; land;
// the coastline; a green light on the island's west point and a red can buoy at the harbour
// mouth; soundings.
tObjectCellSpec _IndexedCell(const tCell& geometry) {
    const int32_t edge = geometry.half - 100;
    const auto band = [edge](int32_t south) {
        return std::vector<tOffset>{
            {-edge, south}, {edge, south}, {edge, edge}, {-edge, edge}, {-edge, south}};
    };
    const std::vector<tOffset> coastline(kMainland.begin(), kMainland.begin() + 9);
    tObjectCellSpec cell;
    _Bounds(geometry, &cell.cell.xMin, &cell.cell.yMin, &cell.cell.xMax, &cell.cell.yMax);
    cell.cell.scaleUnit = geometry.units;
    cell.layers = {
        _DepthLayer({band(-edge)}, 20, 50, geometry),
        _DepthLayer({band(500), _Around(kIsland, kIslandSeed, 250)}, 5, 20, geometry),
        _DepthLayer({band(850)}, 0, 5, geometry),
        {kLandLayer, 0, 0, 0, _Objects(kLNDARE, true, {kMainland, kIsland}, geometry)},
        {kLineLayer, 0, 0, 0, _Objects(kCOALNE, false, {coastline, kIsland}, geometry)},
    };
    const auto point = [&geometry](uint8_t cls, tOffset at,
                                   std::vector<tFixtureAttribute> attributes) {
        const auto [x, y] = _CellUnits(at, geometry);
        tFixturePoint p;
        p.cls = cls;
        p.x = x;
        p.y = y;
        p.attributes = std::move(attributes);
        return p;
    };
    tFixturePointLayer aids{kAidLayer, 0, 0, {}};
    aids.points = {
        point(kLIGHTS, kLightAt,
              {{kAttrCOLOUR, AttributeCounted({4})},
               {kAttrAbrchr, AttributeScalar('T', kLightText)},
               {kAttrOBJNAM, AttributeScalar('T', kLightName)}}),
        point(kBOYLAT, kBuoyAt,
              {{kAttrCOLOUR, AttributeCounted({3})}, {kAttrBOYSHP, AttributeScalar('E', 2)}}),
    };
    tFixturePointLayer soundings{kSoundingLayer, 0, 0, {}};
    for (const auto& s : kSoundings) {
        if (!_InCell(s.at, geometry)) continue;
        tFixturePoint p = point(kSOUNDG, s.at, {});
        p.depth = s.depth;
        soundings.points.push_back(p);
    }
    cell.points = {aids, soundings};
    return cell;
}

std::vector<uint8_t> _IndexedChart() {
    tIndexedChartSpec spec;
    tTextSetSpec english;
    english.ranges = {
        {10,
         19,
         {{kLightText, NarrowText("Fl G 4s")}, {kLightName, NarrowText("Gull Island Light")}}}};
    spec.textSets = {english};
    return WriteIndexedObjectChart(spec, {_IndexedCell(kIndexedCell)});
}

}  // namespace

tMercatorPoint Place() { return tMercatorPoint(tPosition(kLatitude, kLongitude)); }

tMercatorPoint SpotPoint(tSpot spot) {
    switch (spot) {
        case kTideStation:
            return _At(kTideAt);
        case kCurrentStation:
            return _At(kCurrentAt);
        case kRestaurant:
            return _At(kGrillAt);
        case kChartPort:
            return _At(kPortAt);
        case kChartTide:
            return _At(kGullTideAt);
        case kChartStream:
            return _At(kStreamAt);
        case kChartIsland:
            return _At(kIslandSeed);
        case kChartLight:
            return _At(kLightAt);
        case kChartBuoy:
            return _At(kBuoyAt);
        case kChartGreenMark:
            return _At(kGreenMarkAt);
        case kChartRedMark:
            return _At(kRedMarkAt);
        case kChartDeepWater:
            return _At(kDeepWaterAt);
        case kChartCellEdge:
            return _At(kCellEdgeAt);
    }
    return Place();
}

std::vector<tMercatorPoint> SoundingPoints() {
    std::vector<tMercatorPoint> points;
    for (const auto& s : kSoundings) points.push_back(_At(s.at));
    return points;
}

std::vector<tSampleFile> SampleFiles() {
    const std::string charts = std::string(kChartFolder) + "/";
    return {
        {kPlacesMap, _PlacesMap()},
        {kStreetsMap, _StreetsMap()},
        {kHighwaysMap, _HighwaysMap()},
        {charts + kPlainChart, _PlainChart()},
        {charts + kIndexedChart, _IndexedChart()},
    };
}

bool WriteSampleFiles(const std::string& folder) {
    std::error_code error;
    std::filesystem::create_directories(folder + "/" + kChartFolder, error);
    if (error) return false;
    for (const tSampleFile& file : SampleFiles()) {
        std::ofstream out(folder + "/" + file.path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(file.bytes.data()),
                  static_cast<std::streamsize>(file.bytes.size()));
        if (!out) return false;
    }
    return true;
}

}  // namespace sampledata
