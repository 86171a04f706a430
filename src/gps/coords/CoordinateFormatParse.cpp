// tCoordinateFormat's parser: the edited texts of a format back to a WGS-84 position.
#include <cmath>
#include <cstdint>
#include <numbers>

#include "base/text/Char16.h"
#include "gps/coords/CoordinateFormat.h"
#include "gps/coords/CoordinateLetters.h"
#include "gps/coords/Datum.h"
#include "gps/coords/GridDefinition.h"
#include "gps/coords/Loran.h"
#include "gps/coords/Utm.h"

namespace {

constexpr double kDeg = std::numbers::pi / 180;
constexpr int32_t kMercatorLimit = 19970326;
constexpr double kTimeDifferenceLimit = 99999.99;
constexpr int32_t kMgrsTries = 10;

tString _Cells(const tString& line, int32_t first, int32_t last) {
    tString cells;
    line.Mid(&cells, first, last);
    return cells;
}

int32_t _Int(const tString& line, int32_t first, int32_t last) {
    return _Cells(line, first, last).ParseInt();
}

double _Double(const tString& line, int32_t first, int32_t last) {
    return _Cells(line, first, last).ParseDouble();
}

// A signed number that may stand right-aligned after blanks ("  -123456").
int32_t _SignedInt(const tString& line) {
    int32_t first = 0;
    while (first < line.Length() && line.At(first) == tChar16::Make(' ')) ++first;
    return _Cells(line, first, line.Length() - 1).ParseInt();
}

int32_t _LetterIndex(uint16_t cell, const char* letters, int32_t count) {
    if (tChar16::GlyphSet(cell) != 0) return -1;
    for (int32_t i = 0; i < count; ++i)
        if (tChar16::Code(cell) == static_cast<uint8_t>(letters[i])) return i;
    return -1;
}

bool _InInt32(int64_t value) { return value >= INT32_MIN && value <= INT32_MAX; }

// A grid inverse far outside its zone can give a longitude of many turns: no place on earth.
bool _OnEarth(const tPosition& p) {
    return std::fabs(p.mLatitude) <= std::numbers::pi / 2 &&
           std::fabs(p.mLongitude) <= std::numbers::pi;
}

// Degrees and minutes of one line of the degree formats; false outside the ranges.
bool _Angle(int32_t degrees, double minutes, int32_t maxDegrees, double* angle) {
    if (degrees < 0 || degrees > maxDegrees) return false;
    if (!(minutes >= 0 && minutes < 60)) return false;
    if (degrees == 180 && minutes != 0) return false;
    *angle = (degrees + minutes / 60) * kDeg;
    return true;
}

}  // namespace

int32_t tCoordinateFormat::ParsePosition(const tString& line1, const tString& line2,
                                         const tString& line3, tPosition* position,
                                         bool north) const {
    if (mFormat < 0 || mFormat >= kCoordinateFormatCount) return kInvalid;
    if (!_Parse(line1, line2, line3, position, north)) return kInvalid;
    DatumToWgs84(mDatum, position);
    return kParsed;
}

bool tCoordinateFormat::_Parse(const tString& line1, const tString& line2, const tString& line3,
                               tPosition* position, bool north) const {
    switch (mFormat) {
        case kFormatDegrees:
        case kFormatDegreesMinutes:
        case kFormatDegreesMinutesSeconds: {
            const int32_t latDegrees = _Int(line1, 3, 4);
            const int32_t lonDegrees = _Int(line2, 2, 4);
            double latMinutes, lonMinutes;
            if (mFormat == kFormatDegrees) {
                latMinutes = 60 * _Double(line1, 5, 10);
                lonMinutes = 60 * _Double(line2, 5, 10);
            } else if (mFormat == kFormatDegreesMinutes) {
                latMinutes = _Double(line1, 6, 11);
                lonMinutes = _Double(line2, 6, 11);
            } else {
                latMinutes = _Double(line1, 6, 7) + _Double(line1, 9, 12) / 60;
                lonMinutes = _Double(line2, 6, 7) + _Double(line2, 9, 12) / 60;
            }
            double lat, lon;
            if (!_Angle(latDegrees, latMinutes, 89, &lat)) return false;
            if (!_Angle(lonDegrees, lonMinutes, 180, &lon)) return false;
            if (line1.At(0) == DirectionLetter(kSouth)) lat = -lat;
            if (line2.At(0) == DirectionLetter(kWest)) lon = -lon;
            *position = tPosition(lat, lon);
            return true;
        }
        case kFormatUtm: {
            tUtmPoint u;
            u.mZone = line1.ParseInt();
            u.mEasting = _Int(line2, 1, 6);
            u.mNorthing = _Int(line3, 0, 6);
            u.mNorth = north;
            if (u.mZone < 1 || u.mZone > kUtmZones) return false;
            UtmInverse(mDatum, position, u);
            tUtmPoint again;
            return _OnEarth(*position) && UtmForward(mDatum, *position, &again) &&
                   again.mZone == u.mZone;
        }
        case kFormatMgrs:
        case kFormatMgrsPlus10:
            return _ParseMgrs(line1, line2, line3, position);
        case kFormatMapFix: {
            if (!_MapFixValid()) return false;
            double up = _Double(line1, 3, 8) / _MapUnitFactor();
            double east = _Double(line2, 3, 8) / _MapUnitFactor();
            if (line1.At(0) == DirectionLetter(kDown)) up = -up;
            if (line2.At(0) == DirectionLetter(kLeft)) east = -east;
            const double k = mMapFixScale / std::cos(tPosition(mMapFixOrigin).mLatitude);
            const double y = std::trunc(mMapFixOrigin.mY + k * up);
            const double x = std::trunc(mMapFixOrigin.mX + k * east);
            // Far beyond the origin the point would not fit the integer grid.
            if (!(y >= INT32_MIN && y <= INT32_MAX && x >= INT32_MIN && x <= INT32_MAX))
                return false;
            *position = tPosition(tMercatorPoint(static_cast<int32_t>(y), static_cast<int32_t>(x)));
            return true;
        }
        case kFormatLoran: {
            const double td1 = line2.ParseDouble();
            const double td2 = line3.ParseDouble();
            if (!(td1 >= 0 && td1 <= kTimeDifferenceLimit && td2 >= 0 &&
                  td2 <= kTimeDifferenceLimit))
                return false;
            return LoranPosition(*this, td1, td2, position);
        }
        case kFormatBritishGrid:
        case kFormatIrishGrid:
            return _ParseLetterGrid(line1, line2, line3, position);
        case kFormatMercator: {
            int32_t y = _SignedInt(line1);
            int32_t x = _SignedInt(line2);
            y = y < -kMercatorLimit ? -kMercatorLimit : y > kMercatorLimit ? kMercatorLimit : y;
            x = x < -kMercatorLimit ? -kMercatorLimit : x > kMercatorLimit ? kMercatorLimit : x;
            *position = tPosition(tMercatorPoint(y, x));
            return true;
        }
        default:
            return GridInverse(mDatum, mGridIndex, position, _Int(line1, 0, 6), _Int(line2, 0, 6));
    }
}

bool tCoordinateFormat::_ParseMgrs(const tString& line1, const tString& line2, const tString& line3,
                                   tPosition* position) const {
    const int32_t zone = line1.ParseInt();
    if (zone < 1 || zone > kUtmZones) return false;
    // A letter outside the 24 names no band, column or row.
    const int32_t band = _LetterIndex(line1.At(2), kMgrsLetters, kMgrsLetterCount);
    const int32_t column = _LetterIndex(line1.At(3), kMgrsLetters, kMgrsLetterCount);
    const int32_t row = _LetterIndex(line1.At(4), kMgrsLetters, kMgrsLetterCount);
    if (band < 0 || column < 0 || row < 0) return false;

    const bool northern = band > kMgrsBandM;
    const double bandSouth = band * 8 - 96;
    const double bandNorth = bandSouth + (band > 20 ? 12 : 8);
    if ((zone - 1) % 3 != column / 8) return false;

    tUtmPoint u;
    u.mZone = zone;
    u.mNorth = northern;
    const int64_t easting = int64_t{line2.ParseInt()} + ((column & 7) + 1) * 100000;
    if (!_InInt32(easting)) return false;
    u.mEasting = static_cast<int32_t>(easting);
    int32_t rowIndex = row;
    if (zone % 2 == 0) rowIndex += 15;
    if (mFormat == kFormatMgrsPlus10) rowIndex += 10;
    int64_t northing = int64_t{line3.ParseInt()} + int64_t{rowIndex % kMgrsRowCycle - 100} * 100000;
    for (int32_t attempt = 0; attempt < kMgrsTries; ++attempt, northing += 2000000) {
        int64_t n = northing;
        if (n < 0 && !northern) n += 10000000;
        if (!_InInt32(n)) return false;
        u.mNorthing = static_cast<int32_t>(n);
        UtmInverse(mDatum, position, u);
        const double lat = position->mLatitude / kDeg;
        if (lat < bandSouth || lat > bandNorth) continue;
        if (lat < -80 || lat > 84) return false;
        tUtmPoint again;
        return _OnEarth(*position) && UtmForward(mDatum, *position, &again) &&
               again.mZone == zone;
    }
    return false;
}

bool tCoordinateFormat::_ParseLetterGrid(const tString& line1, const tString& line2,
                                         const tString& line3, tPosition* position) const {
    int64_t easting = line2.ParseInt();
    int64_t northing = line3.ParseInt();
    const int32_t first = _LetterIndex(line1.At(0), kGridLetters, kGridLetterCount);
    if (first < 0) return false;
    if (mFormat == kFormatBritishGrid) {
        const int32_t second = _LetterIndex(line1.At(1), kGridLetters, kGridLetterCount);
        if (second < 0) return false;
        easting += (first % 5) * 500000 - 1000000 + (second % 5) * 100000;
        northing += (first / 5) * 500000 - 500000 + (second / 5) * 100000;
    } else {
        easting += (first % 5) * 100000;
        northing += (first / 5) * 100000;
    }
    if (!_InInt32(easting) || !_InInt32(northing)) return false;
    return GridInverse(mDatum, mGridIndex, position, static_cast<int32_t>(easting),
                       static_cast<int32_t>(northing));
}
