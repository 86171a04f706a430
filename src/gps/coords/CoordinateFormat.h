// The formatter through which every position is shown and entered: one of the 18 coordinate
// formats (degrees, degrees and minutes, degrees, minutes and seconds, UTM, MGRS, Map Fix,
// Loran TD, the nine national grids, Mercator metres) on one datum, with the direction letters
// of one language. A page fills one from the coordinate settings (record 17) for each position
// display. Positions are WGS-84 in radians; formatting shifts them to the datum and parsing
// shifts the result back.
#pragma once

#include <cstdint>

#include "base/geo/MercatorPoint.h"
#include "base/geo/Position.h"
#include "base/text/Languages.h"
#include "base/text/String.h"

struct tCoordinateSettings;

enum tCoordinateFormatNumber : int32_t {
    kFormatDegrees = 0,
    kFormatDegreesMinutes = 1,
    kFormatDegreesMinutesSeconds = 2,
    kFormatUtm = 3,
    kFormatMgrs = 4,
    kFormatMgrsPlus10 = 5,
    kFormatMapFix = 6,
    kFormatLoran = 7,
    kFormatBritishGrid = 8,
    kFormatIrishGrid = 9,
    kFormatFinnishGrid = 10,
    kFormatGreekGrid = 16,
    kFormatMercator = 17,
};
inline constexpr int32_t kCoordinateFormatCount = 18;

// The direction letters of a language, in the order of its table row.
enum tDirection : int32_t {
    kNorth = 0,
    kSouth,
    kEast,
    kWest,
    kUp,
    kDown,
    kLeft,
    kRight,
};

class tCoordinateFormat {
public:
    enum tResult : int32_t {
        kShown = 0,
        kNotShown = 1,  // the texts hold the empty template (or are empty: unknown format)
    };
    enum tParseResult : int32_t {
        kParsed = 0,
        kInvalid = 1,
    };
    enum tMapUnits : int32_t {
        kInches = 0,
        kCentimetres = 1,
    };

    // Takes the datum, map fix and Loran fields of the settings, the format (primary or
    // secondary, chosen by the page) and the language.
    void Configure(const tCoordinateSettings& settings, int32_t format, int32_t language);

    // The position in the format's texts. fill is the cell for the leading degree digits ("0" or
    // a blank). north receives the hemisphere of a UTM position.
    int32_t FormatPosition(const tPosition& position, tString* line1, tString* line2,
                           tString* line3, uint8_t* north, char fill) const;
    // Three-line formats joined into two lines; blank fill.
    int32_t FormatPositionTwoLines(const tPosition& position, tString* lineA, tString* lineB) const;
    void FormatPlaceholder(tString* line1, tString* line2, tString* line3) const;
    void FormatPlaceholderTwoLines(tString* lineA, tString* lineB) const;
    // The position (WGS-84) of edited texts; north is the UTM hemisphere. kInvalid leaves the
    // position undefined.
    int32_t ParsePosition(const tString& line1, const tString& line2, const tString& line3,
                          tPosition* position, bool north) const;

    // The direction letter cell of the format's language (language 0's outside 0..10).
    uint16_t DirectionLetter(tDirection direction) const;

    int32_t mFormat = kFormatDegreesMinutes;
    int32_t mGridIndex = 0;  // grid row for formats 8 to 16, else 0
    int32_t mDatum = 0;
    tMercatorPoint mMapFixOrigin;
    int32_t mMapFixScale = 0;  // 0: not set
    int32_t mMapUnits = kInches;
    int16_t mLoranChain = 9610;
    char mLoranSecondary1 = 'X';
    char mLoranSecondary2 = 'Y';
    int32_t mLanguage = 0;

private:
    int32_t _Format(const tPosition& datumPosition, tString* line1, tString* line2, tString* line3,
                    uint8_t* north, char fill) const;
    bool _Parse(const tString& line1, const tString& line2, const tString& line3,
                tPosition* position, bool north) const;
    bool _ParseMgrs(const tString& line1, const tString& line2, const tString& line3,
                    tPosition* position) const;
    bool _ParseLetterGrid(const tString& line1, const tString& line2, const tString& line3,
                          tPosition* position) const;
    bool _MapFixValid() const;
    double _MapUnitFactor() const;
};

// True and format - 8 for the grid formats 8 to 16; false and 0 otherwise.
bool GridFormatIndex(int32_t format, int32_t* index);
// The name of a format as the settings page lists it; an empty text outside 0..17.
const tTextArray& CoordinateFormatName(int32_t format);
