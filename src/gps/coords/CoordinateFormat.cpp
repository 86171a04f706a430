#include "gps/coords/CoordinateFormat.h"

#include <cmath>
#include <cstdlib>
#include <numbers>

#include "base/numeric/NumericHelpers.h"
#include "base/text/Char16.h"
#include "base/text/TextCatalogue.h"
#include "gps/coords/CoordinateLetters.h"
#include "gps/coords/CoordinateSettings.h"
#include "gps/coords/Datum.h"
#include "gps/coords/GridDefinition.h"
#include "gps/coords/Loran.h"
#include "gps/coords/Utm.h"
#include "graphics/controls/EntryCharacterSets.h"

namespace {

constexpr double kDeg = std::numbers::pi / 180;
constexpr double kHundredThousandthsOfDegree = 5729577.951308233;  // per radian
constexpr double kThousandthsOfMinute = 3437746.770784939;
constexpr double kTenthsOfSecond = 2062648.0624709637;
constexpr double kInchesPerMetre = 39.37007874015748;
constexpr double kCentimetresPerMetre = 100;
constexpr double kMapFixLimit = 999.99;
constexpr int32_t kMapFixMaxY = 1073741823;
constexpr int32_t kMapFixMaxX = 39940650;
constexpr double kTimeDifferenceLimit = 99999.99;
constexpr char kDegreeSign = '\xB0';

// The names of the 18 formats, as the settings page lists them.
constexpr tTextArray kFormatNames[kCoordinateFormatCount] = {
    {"Degrees", "Degr\xE9s", "Grad", "Grados", "Gradi", "Grader", "Grader",
     "|1|\xC3\xF0\xE0\xE4\xF3\xF1\xFB|0|", "Stupn|2|e|0|", "Graden", "Asteet"},
    {"Degrees/Minutes", "Degr\xE9s/Minutes", "Grad/Minuten", "Grados/Minutos", "Gradi/Minuti",
     "Grader/Minutter", "Grader/Minuter",
     "|1|\xC3\xF0\xE0\xE4\xF3\xF1\xFB|0|/|1|\xCC\xE8\xED\xF3\xF2\xFB|0|", "Stupn|2|e|0|/Minuty",
     "Graden/Minuten", "Asteet/Minuutit"},
    {"Deg/Min/Sec", "Deg/Min/Sec", "Grad/Min/Sek", "Gra/Min/Seg", "Gra/Min/Sec", "Gr/Min/Sek",
     "Gr/Min/Sek", "|1|\xC3\xF0|0|/|1|\xCC\xE8\xED|0|/|1|\xD1\xE5\xEA|0|", "St/Min/Sek",
     "Gr/Min/Sec", "As/Min/Sek"},
    {"UTM", "UTM", "UTM", "UTM", "UTM", "UTM", "UTM", "UTM", "UTM", "UTM", "UTM"},
    {"MGRS (Std)", "MGRS (Std)", "MGRS (Std)", "MGRS (Est)", "MGRS (Std)", "MGRS (Std)",
     "MGRS (Std)", "MGRS (|1|\xD1\xF2\xE0\xED\xE4|0|)", "MGRS (Std)", "MGRS (Std)", "MGRS (Std)"},
    {"MGRS (Std+10)", "MGRS (Std+10)", "MGRS (Std+10)", "MGRS (Est+10)", "MGRS (Std+10)",
     "MGRS (Std+10)", "MGRS (Std+10)", "MGRS (|1|\xD1\xF2\xE0\xED\xE4|0|+10)", "MGRS (Std+10)",
     "MGRS (Std+10)", "MGRS (Std+10)"},
    {"Map Fix", "Relev\xE9 sur carte", "Kartenpunkt", "Punto de mapa", "Punto su mappa",
     "Kortpunkt", "Kartpunkt", "|1|\xD2\xEE\xF7\xEA\xE0 \xED\xE0 \xEA\xE0\xF0\xF2\xE5|0|",
     "Bod na map|2|e|0|", "Kaartpunt", "Karttapiste"},
    {"Loran TD", "Loran TD", "Loran TD", "Loran TD", "Loran TD", "Loran TD", "Loran TD", "Loran TD",
     "Loran TD", "Loran TD", "Loran TD"},
    {"British Grid", "Grille britannique", "Britisches Gitter",
     "Cuadr\xED"
     "cula brit\xE1nica",
     "Reticolo britannico", "Britisk net", "Brittiskt rutn\xE4t",
     "|1|\xC1\xF0\xE8\xF2\xE0\xED\xF1\xEA\xE0\xFF \xF1\xE5\xF2\xEA\xE0|0|",
     "Britsk\xE1 s\xED|2|t|0|", "Brits raster", "Britannian ruudukko"},
    {"Irish Grid", "Grille irlandaise", "Irisches Gitter",
     "Cuadr\xED"
     "cula irlandesa",
     "Reticolo irlandese", "Irsk net", "Irl\xE4ndskt rutn\xE4t",
     "|1|\xC8\xF0\xEB\xE0\xED\xE4\xF1\xEA\xE0\xFF \xF1\xE5\xF2\xEA\xE0|0|", "Irsk\xE1 s\xED|2|t|0|",
     "Iers raster", "Irlannin ruudukko"},
    {"Finnish Grid", "Grille finlandaise", "Finnisches Gitter",
     "Cuadr\xED"
     "cula finlandesa",
     "Reticolo finlandese", "Finsk net", "Finskt rutn\xE4t",
     "|1|\xD4\xE8\xED\xF1\xEA\xE0\xFF \xF1\xE5\xF2\xEA\xE0|0|", "Finsk\xE1 s\xED|2|t|0|",
     "Fins raster", "Suomen ruudukko"},
    {"German Grid", "Grille allemande", "Deutsches Gitter",
     "Cuadr\xED"
     "cula alemana",
     "Reticolo tedesco", "Tysk net", "Tyskt rutn\xE4t",
     "|1|\xCD\xE5\xEC\xE5\xF6\xEA\xE0\xFF \xF1\xE5\xF2\xEA\xE0|0|", "N|2|e|0|meck\xE1 s\xED|2|t|0|",
     "Duits raster", "Saksan ruudukko"},
    {"New Zealand Grid", "Grille n\xE9o-z\xE9landaise", "Neuseeland-Gitter", "Cuadr. neozelandesa",
     "Retic. neozelandese", "New Zealand-net", "Nyzeel\xE4ndskt rutn\xE4t",
     "|1|\xCD\xEE\xE2\xEE\xE7\xE5\xEB\xE0\xED\xE4|0|. |1|\xF1\xE5\xF2\xEA\xE0|0|",
     "Novoz\xE9landsk\xE1 s\xED|2|t|0|", "Nieuw-Zeel. raster", "Uuden-Seel. ruudukko"},
    {"Swedish Grid",
     "Grille su\xE9"
     "doise",
     "Schwedisches Gitter",
     "Cuadr\xED"
     "cula sueca",
     "Reticolo svedese", "Svensk net", "Svenskt rutn\xE4t",
     "|1|\xD8\xE2\xE5\xE4\xF1\xEA\xE0\xFF \xF1\xE5\xF2\xEA\xE0|0|",
     "|2|S|0|v\xE9"
     "dsk\xE1 s\xED|2|t|0|",
     "Zweeds raster", "Ruotsin ruudukko"},
    {"Swiss Grid", "Grille suisse", "Schweizer Gitter",
     "Cuadr\xED"
     "cula suiza",
     "Reticolo svizzero", "Schweizisk net", "Schweiziskt rutn\xE4t",
     "|1|\xD8\xE2\xE5\xE9\xF6\xE0\xF0\xF1\xEA\xE0\xFF \xF1\xE5\xF2\xEA\xE0|0|",
     "|2|S|0|v\xFD"
     "carsk\xE1 s\xED|2|t|0|",
     "Zwitsers raster", "Sveitsin ruudukko"},
    {"Taiwan Grid", "Grille ta\xEFwanaise", "Taiwan-Gitter",
     "Cuadr\xED"
     "cula de Taiw\xE1n",
     "Reticolo di Taiwan", "Taiwansk net", "Taiwanesiskt rutn\xE4t",
     "|1|\xD2\xE0\xE9\xE2\xE0\xED\xFC\xF1\xEA\xE0\xFF \xF1\xE5\xF2\xEA\xE0|0|",
     "Tchajwansk\xE1 s\xED|2|t|0|", "Taiwanees raster", "Taiwanin ruudukko"},
    {"Greek Grid", "Grille grecque", "Griechisches Gitter",
     "Cuadr\xED"
     "cula griega",
     "Reticolo greco", "Gr\xE6sk net", "Grekiskt rutn\xE4t",
     "|1|\xC3\xF0\xE5\xF7\xE5\xF1\xEA\xE0\xFF \xF1\xE5\xF2\xEA\xE0|0|",
     "|2|R|0|eck\xE1 s\xED|2|t|0|", "Grieks raster", "Kreikan ruudukko"},
    {"Mercator Meter", "M\xE8tres Mercator", "Mercator-Meter", "Metros Mercator", "Metri Mercator",
     "Mercator-meter", "Mercatormeter",
     "|1|\xCC\xE5\xF0\xEA\xE0\xF2\xEE\xF0|0|, |1|\xEC\xE5\xF2\xF0\xFB|0|", "Mercatorovy metry",
     "Mercator-meter", "Mercator-metrit"},
};
constexpr tTextArray kNoName = NeutralText("");

bool _ValidFormat(int32_t format) { return format >= 0 && format < kCoordinateFormatCount; }

void _AppendBlanks(tString* line, int32_t count) {
    for (int32_t i = 0; i < count; ++i) line->AppendChar(' ');
}

// A value with two decimals in width cells, padded with fill.
void _AppendFixed2(tString* line, double value, int32_t width, char fill) {
    tString text(value, static_cast<int16_t>(2));
    text.PadLeft(width, tChar16::Make(static_cast<uint8_t>(fill)));
    *line += text;
}

// One line of the degree formats: the direction letter, the lead blanks, then the value.
// degreeDigits is 2 for a latitude and 3 for a longitude.
tString _AngleLine(int32_t format, uint16_t letter, int32_t value, int32_t degreeDigits,
                   char fill) {
    tString line(letter);
    _AppendBlanks(&line, 4 - degreeDigits);
    const int64_t v = std::llabs(int64_t{value});
    switch (format) {
        case kFormatDegrees:
            line.AppendIntPadded(static_cast<int32_t>(v / 100000), degreeDigits, fill);
            line.AppendChar('.');
            line.AppendIntPadded(static_cast<int32_t>(v % 100000), 5, '0');
            line.AppendChar(kDegreeSign);
            break;
        case kFormatDegreesMinutes:
            line.AppendIntPadded(static_cast<int32_t>(v / 60000), degreeDigits, fill);
            line.AppendChar(kDegreeSign);
            line.AppendIntPadded(static_cast<int32_t>(v % 60000 / 1000), 2, '0');
            line.AppendChar('.');
            line.AppendIntPadded(static_cast<int32_t>(v % 1000), 3, '0');
            line.AppendChar('\'');
            break;
        default:
            line.AppendIntPadded(static_cast<int32_t>(v / 36000), degreeDigits, fill);
            line.AppendChar(kDegreeSign);
            line.AppendIntPadded(static_cast<int32_t>(v % 36000 / 600), 2, '0');
            line.AppendChar('\'');
            line.AppendIntPadded(static_cast<int32_t>(v % 600 / 10), 2, '0');
            line.AppendChar('.');
            line.AppendIntPadded(static_cast<int32_t>(v % 10), 1, '0');
            line.AppendChar('"');
            break;
    }
    return line;
}

// The lines of the three-line formats joined into two; the indent of the second line.
int32_t _TwoLineIndent(int32_t format) {
    switch (format) {
        case kFormatUtm:
            return 3;
        case kFormatMgrs:
        case kFormatMgrsPlus10:
            return 6;
        case kFormatLoran:
            return 7;
        case kFormatBritishGrid:
            return 3;
        case kFormatIrishGrid:
            return 2;
        default:
            return -1;
    }
}

void _JoinTwoLines(int32_t format, const tString& line1, const tString& line2, const tString& line3,
                   tString* lineA, tString* lineB) {
    const int32_t indent = _TwoLineIndent(format);
    if (indent < 0) {
        *lineA = line1;
        *lineB = line2;
        return;
    }
    *lineA = line1;
    lineA->AppendChar(' ');
    *lineA += line2;
    tString b;
    _AppendBlanks(&b, indent);
    b += line3;
    *lineB = b;
}

}  // namespace

bool GridFormatIndex(int32_t format, int32_t* index) {
    if (format >= kFormatBritishGrid && format <= kFormatGreekGrid) {
        *index = format - kFormatBritishGrid;
        return true;
    }
    *index = 0;
    return false;
}

const tTextArray& CoordinateFormatName(int32_t format) {
    return _ValidFormat(format) ? kFormatNames[format] : kNoName;
}

void tCoordinateFormat::Configure(const tCoordinateSettings& settings, int32_t format,
                                  int32_t language) {
    mFormat = format;
    GridFormatIndex(format, &mGridIndex);
    mDatum = settings.mDatum;
    mMapFixOrigin = settings.mMapFixOrigin;
    mMapFixScale = settings.mMapFixScale;
    mLoranChain = settings.mLoranChain;
    mLoranSecondary1 = settings.mLoranSecondary1;
    mLoranSecondary2 = settings.mLoranSecondary2;
    mLanguage = language;
}

uint16_t tCoordinateFormat::DirectionLetter(tDirection direction) const {
    uint16_t letters[kDirectionLetterCount];
    EntryDirectionLetters(mLanguage, letters);
    return letters[direction];
}

bool tCoordinateFormat::_MapFixValid() const {
    return mMapFixScale != 0 && mMapFixOrigin.mY <= kMapFixMaxY && mMapFixOrigin.mX <= kMapFixMaxX;
}

double tCoordinateFormat::_MapUnitFactor() const {
    return mMapUnits == kCentimetres ? kCentimetresPerMetre : kInchesPerMetre;
}

int32_t tCoordinateFormat::FormatPosition(const tPosition& position, tString* line1, tString* line2,
                                          tString* line3, uint8_t* north, char fill) const {
    *line1 = tString();
    *line2 = tString();
    *line3 = tString();
    if (!_ValidFormat(mFormat)) return kNotShown;
    tPosition p = position;
    DatumFromWgs84(mDatum, &p);
    if (_Format(p, line1, line2, line3, north, fill) == kShown) return kShown;
    FormatPlaceholder(line1, line2, line3);
    return kNotShown;
}

int32_t tCoordinateFormat::_Format(const tPosition& p, tString* line1, tString* line2,
                                   tString* line3, uint8_t* north, char fill) const {
    switch (mFormat) {
        case kFormatDegrees:
        case kFormatDegreesMinutes:
        case kFormatDegreesMinutesSeconds: {
            const double scale = mFormat == kFormatDegrees          ? kHundredThousandthsOfDegree
                                 : mFormat == kFormatDegreesMinutes ? kThousandthsOfMinute
                                                                    : kTenthsOfSecond;
            const int32_t lat = RoundDoubleToInt(p.mLatitude * scale);
            const int32_t lon = RoundDoubleToInt(p.mLongitude * scale);
            *line1 = _AngleLine(mFormat, DirectionLetter(lat >= 0 ? kNorth : kSouth), lat, 2, fill);
            *line2 = _AngleLine(mFormat, DirectionLetter(lon > 0 ? kEast : kWest), lon, 3, fill);
            return kShown;
        }
        case kFormatUtm: {
            tUtmPoint u;
            if (!UtmForward(mDatum, p, &u)) return kNotShown;
            *north = p.mLatitude >= 0 ? 1 : 0;
            line1->AppendIntPadded(u.mZone, 2, '0');
            line2->AppendChar(' ');
            line2->AppendIntPadded(u.mEasting, 6, '0');
            line2->AppendChar(' ');
            *line2 += DirectionLetter(kEast);
            line3->AppendIntPadded(u.mNorthing, 7, '0');
            line3->AppendChar(' ');
            *line3 += DirectionLetter(kNorth);
            return kShown;
        }
        case kFormatMgrs:
        case kFormatMgrsPlus10: {
            tUtmPoint u;
            if (!UtmForward(mDatum, p, &u)) return kNotShown;
            // A longitude far off its zone gives grid values no letter names.
            if (u.mEasting < 0 || u.mNorthing < 0) return kNotShown;
            int32_t band = 2 + static_cast<int32_t>(std::floor((p.mLatitude / kDeg + 80) / 8));
            if (band > 21) band = 21;
            const int32_t column = (u.mEasting / 100000 - 1) + 8 * ((u.mZone - 1) % 3);
            if (column < 0 || column >= kMgrsLetterCount) return kNotShown;
            int32_t row = u.mNorthing / 100000;
            if (u.mZone % 2 == 0) row += 5;
            if (mFormat == kFormatMgrsPlus10) row += 10;
            row %= kMgrsRowCycle;
            line1->AppendIntPadded(u.mZone, 2, '0');
            line1->AppendChar(kMgrsLetters[band]);
            line1->AppendChar(kMgrsLetters[column]);
            line1->AppendChar(kMgrsLetters[row]);
            line2->AppendIntPadded(u.mEasting % 100000, 5, '0');
            line3->AppendIntPadded(u.mNorthing % 100000, 5, '0');
            return kShown;
        }
        case kFormatMapFix: {
            if (!_MapFixValid()) return kNotShown;
            const tMercatorPoint point(p);
            const double k =
                std::cos(tPosition(mMapFixOrigin).mLatitude) / mMapFixScale * _MapUnitFactor();
            const double east = k * (static_cast<double>(point.mX) - mMapFixOrigin.mX);
            const double up = k * (static_cast<double>(point.mY) - mMapFixOrigin.mY);
            if (!(std::fabs(east) <= kMapFixLimit && std::fabs(up) <= kMapFixLimit))
                return kNotShown;
            tString suffix(mMapUnits == kCentimetres ? " cm" : "\"");
            *line1 = tString(DirectionLetter(up >= 0 ? kUp : kDown));
            line1->AppendChar(':');
            line1->AppendChar(' ');
            _AppendFixed2(line1, std::fabs(up), 6, fill);
            *line1 += suffix;
            *line2 = tString(DirectionLetter(east >= 0 ? kRight : kLeft));
            line2->AppendChar(':');
            line2->AppendChar(' ');
            _AppendFixed2(line2, std::fabs(east), 6, fill);
            *line2 += suffix;
            return kShown;
        }
        case kFormatLoran: {
            double td1 = 0;
            double td2 = 0;
            if (!LoranTimeDifferences(*this, p, &td1, &td2)) return kNotShown;
            if (!(td1 >= 0 && td1 <= kTimeDifferenceLimit && td2 >= 0 &&
                  td2 <= kTimeDifferenceLimit))
                return kNotShown;
            line1->AppendIntPadded(mLoranChain, 4, '0');
            line1->AppendChar(mLoranSecondary1);
            line1->AppendChar(mLoranSecondary2);
            _AppendFixed2(line2, td1, 8, '0');
            _AppendFixed2(line3, td2, 8, '0');
            return kShown;
        }
        case kFormatMercator: {
            const tMercatorPoint point(p);
            *line1 = tString(point.mY, false);
            *line2 = tString(point.mX, false);
            // A value near a pole that needs more than the nine cells is not shown cut short.
            if (line1->Length() > 9 || line2->Length() > 9) return kNotShown;
            line1->PadLeft(9, tChar16::Make(' '));
            line2->PadLeft(9, tChar16::Make(' '));
            return kShown;
        }
        default:
            break;
    }

    // The grids.
    int32_t easting = 0;
    int32_t northing = 0;
    if (!GridForward(mDatum, mGridIndex, p, &easting, &northing)) return kNotShown;
    if (mFormat == kFormatBritishGrid || mFormat == kFormatIrishGrid) {
        if (mFormat == kFormatBritishGrid) {
            const int32_t first = (northing / 500000) * 5 + easting / 500000 + 7;
            const int32_t second = ((northing / 100000) % 5) * 5 + (easting / 100000) % 5;
            if (first >= kGridLetterCount) return kNotShown;
            line1->AppendChar(kGridLetters[first]);
            line1->AppendChar(kGridLetters[second]);
        } else {
            // The lettered squares end below 500000: the area's upper edge has no letter.
            if (easting >= 500000 || northing >= 500000) return kNotShown;
            line1->AppendChar(kGridLetters[(northing / 100000) * 5 + easting / 100000]);
        }
        line2->AppendIntPadded(easting % 100000, 5, '0');
        line3->AppendIntPadded(northing % 100000, 5, '0');
        line2->AppendChar(' ');
        *line2 += DirectionLetter(kEast);
        line3->AppendChar(' ');
        *line3 += DirectionLetter(kNorth);
        return kShown;
    }
    line1->AppendIntPadded(easting, 7, '0');
    line1->AppendChar(' ');
    *line1 += DirectionLetter(kEast);
    line2->AppendIntPadded(northing, 7, '0');
    line2->AppendChar(' ');
    *line2 += DirectionLetter(kNorth);
    return kShown;
}

void tCoordinateFormat::FormatPlaceholder(tString* line1, tString* line2, tString* line3) const {
    *line1 = tString();
    *line2 = tString();
    *line3 = tString();
    switch (mFormat) {
        case kFormatDegrees:
            *line1 = tString(DirectionLetter(kNorth)) + tString("  --.-----\xB0");
            *line2 = tString(DirectionLetter(kWest)) + tString(" ---.-----\xB0");
            break;
        case kFormatDegreesMinutes:
            *line1 = tString(DirectionLetter(kNorth)) + tString("  --\xB0--.---'");
            *line2 = tString(DirectionLetter(kWest)) + tString(" ---\xB0--.---'");
            break;
        case kFormatDegreesMinutesSeconds:
            *line1 = tString(DirectionLetter(kNorth)) + tString("  --\xB0--'--.-\"");
            *line2 = tString(DirectionLetter(kWest)) + tString(" ---\xB0--'--.-\"");
            break;
        case kFormatUtm:
            *line1 = tString("--");
            *line2 = tString(" ------ ") + tString(DirectionLetter(kEast));
            *line3 = tString("------- ") + tString(DirectionLetter(kNorth));
            break;
        case kFormatMgrs:
        case kFormatMgrsPlus10:
            *line1 = tString("-----");
            *line2 = tString("-----");
            *line3 = tString("-----");
            break;
        case kFormatMapFix: {
            tString suffix(mMapUnits == kCentimetres ? " cm" : "\"");
            *line1 = tString(DirectionLetter(kUp)) + tString(": ---.--") + suffix;
            *line2 = tString(DirectionLetter(kRight)) + tString(": ---.--") + suffix;
            break;
        }
        case kFormatLoran:
            *line1 = tString("------");
            *line2 = tString("-----.--");
            *line3 = tString("-----.--");
            break;
        case kFormatBritishGrid:
        case kFormatIrishGrid:
            *line1 = tString(mFormat == kFormatBritishGrid ? "--" : "-");
            *line2 = tString("----- ") + tString(DirectionLetter(kEast));
            *line3 = tString("----- ") + tString(DirectionLetter(kNorth));
            break;
        case kFormatMercator:
            *line1 = tString("---------");
            *line2 = tString("---------");
            break;
        default:
            if (mFormat > kFormatIrishGrid && mFormat < kFormatMercator) {
                *line1 = tString("------- ") + tString(DirectionLetter(kEast));
                *line2 = tString("------- ") + tString(DirectionLetter(kNorth));
            }
            break;
    }
}

int32_t tCoordinateFormat::FormatPositionTwoLines(const tPosition& position, tString* lineA,
                                                  tString* lineB) const {
    tString line1, line2, line3;
    uint8_t north = 0;
    const int32_t result = FormatPosition(position, &line1, &line2, &line3, &north, ' ');
    _JoinTwoLines(mFormat, line1, line2, line3, lineA, lineB);
    return result;
}

void tCoordinateFormat::FormatPlaceholderTwoLines(tString* lineA, tString* lineB) const {
    tString line1, line2, line3;
    FormatPlaceholder(&line1, &line2, &line3);
    _JoinTwoLines(mFormat, line1, line2, line3, lineA, lineB);
}
