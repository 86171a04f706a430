/*
 * Parses the text dumps into pieces and corner levels, with longitudes folded so that later code
 * can compare them with BinBoxOf directly. A header opens a piece and the coordinate lines after
 * it fill that piece, so line order matters.
 */
#include "CoastPieces.h"

#include <cmath>
#include <sstream>
#include <string>

tBinBox BinBoxOf(int bin) {
    const int row = bin / kBinColumns;
    const int column = bin % kBinColumns;
    tBinBox box;
    box.north = 90.0 - kBinDegrees * row;
    box.south = box.north - kBinDegrees;
    box.west = kBinDegrees * column;
    // West edges run from -180 to 170: bin 18 starts at -180, while bin 17 keeps an east edge of
    // 180.
    if (box.west >= 180.0) box.west -= 360.0;
    box.east = box.west + kBinDegrees;
    return box;
}

std::vector<tCoastPiece> ReadCoastPieces(std::istream& in) {
    std::vector<tCoastPiece> pieces;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty()) continue;
        if (line[0] == '>') {
            tCoastPiece piece;
            const size_t bin = line.find("Bin #");
            const size_t level = line.find("Level");
            if (bin != std::string::npos) piece.bin = std::stoi(line.substr(bin + 5));
            if (level != std::string::npos) piece.level = std::stoi(line.substr(level + 5));
            pieces.push_back(piece);
            continue;
        }
        if (pieces.empty()) continue;
        std::istringstream fields(line);
        tGeoPoint point;
        if (!(fields >> point.lon >> point.lat)) continue;
        const tBinBox box = BinBoxOf(pieces.back().bin);
        // The half-bin margin tolerates points slightly outside the box. In bin 17 a longitude of
        // -180 is below 165 and becomes 180.
        if (point.lon < box.west - kBinDegrees / 2.0) point.lon += 360.0;
        if (point.lon > box.east + kBinDegrees / 2.0) point.lon -= 360.0;
        pieces.back().points.push_back(point);
    }
    // PolygonExtents reads the first and last point of open pieces, so empty ones must not get
    // through.
    std::erase_if(pieces, [](const tCoastPiece& piece) { return piece.points.size() < 2; });
    return pieces;
}

tCornerLevels ReadCornerLevels(std::istream& in) {
    tCornerLevels levels;
    double lon = 0.0;
    double lat = 0.0;
    double level = 0.0;
    while (in >> lon >> lat >> level) {
        int x = static_cast<int>(std::lround(lon));
        // The date line has the single key -180, so lookups at 180 must fold likewise.
        if (x >= 180) x -= 360;
        levels[{x, static_cast<int>(std::lround(lat))}] = static_cast<int>(std::lround(level));
    }
    return levels;
}
