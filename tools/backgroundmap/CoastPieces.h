// Shoreline and border pieces as GMT's coast dump gives them from the binned GSHHG data: each
// piece lies in one 10-degree bin and carries its level (1 land, 2 lake, 3 island in a lake,
// 4 pond on such an island). A piece either closes on itself or runs from one point of its
// bin's border to another, with the side of the odd level (land) on its left.
#pragma once

#include <istream>
#include <map>
#include <utility>
#include <vector>

struct tGeoPoint {
    double lon = 0.0;
    double lat = 0.0;
    bool operator==(const tGeoPoint& other) const = default;
};

// The bin's box in degrees; bins are numbered row by row from the north pole, 36 to a row,
// each row eastward from longitude 0.
struct tBinBox {
    double west = 0.0;
    double south = 0.0;
    double east = 0.0;
    double north = 0.0;
};
tBinBox BinBoxOf(int bin);
constexpr int kBinDegrees = 10;
constexpr int kBinColumns = 36;
constexpr int kBinRows = 18;

struct tCoastPiece {
    int bin = 0;
    int level = 1;
    std::vector<tGeoPoint> points;
    bool Closed() const { return points.size() > 2 && points.front() == points.back(); }
};

// Reads the "> ... Bin # N, Level L" headers and "lon lat" lines of a dump. Longitudes are
// brought into the piece's bin (a point on the date line may be written as -180 or 180).
std::vector<tCoastPiece> ReadCoastPieces(std::istream& in);

// The levels at the bin corners (a "lon lat level" grid at every 10 degrees), keyed by
// {lon, lat} in whole degrees.
using tCornerLevels = std::map<std::pair<int, int>, int>;
tCornerLevels ReadCornerLevels(std::istream& in);
