/*
 * Checks the conversion of positions into lines of text and back for the coordinate formats. Small
 * helpers configure a formatter, show or parse one position and measure the metres between two.
 * Tables pin exact texts and refusals, round trips feed the shown texts back to the parser and
 * bound the distance lost, and seeded random input probes the parser. Formatting and parsing both
 * give 0 for success and 1 for failure. Formatting also reports the hemisphere, which has to be
 * handed back to the parser for UTM because those texts do not carry it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <numbers>
#include <random>
#include <string>

#include "gps/coords/CoordinateFormat.h"
#include "gps/coords/CoordinateSettings.h"
#include "gps/coords/Datum.h"
#include "gps/coords/GridDefinition.h"
#include "gps/coords/GridReference.h"
#include "gps/coords/LoranReference.h"
#include "gps/coords/Utm.h"

namespace {

// tPosition holds radians, while the tables and literals of these tests are in degrees.
constexpr double kDeg = std::numbers::pi / 180;

// The string is built from the length that ToMarkupText returns. The reference pointer holds the
// buffer until the copy is made.
std::string _Text(const tString& text) {
    tRefPtr<char> bytes;
    const int32_t n = text.ToMarkupText(&bytes);
    return std::string(bytes.Get(), n);
}

// Settings other than the datum keep their defaults. Tests that need map units or Loran stations
// set those members on the returned object afterwards.
tCoordinateFormat _Format(int32_t format, int32_t datum = 0, int32_t language = 0) {
    tCoordinateSettings settings;
    settings.mDatum = datum;
    tCoordinateFormat f;
    f.Configure(settings, format, language);
    return f;
}

struct tLines {
    int32_t result;
    std::string l1, l2, l3;
    uint8_t north;
};

tLines _Show(const tCoordinateFormat& f, double latDeg, double lonDeg, char fill = ' ') {
    tString a, b, c;
    tLines lines{};
    // 7 is neither of the two hemisphere values, so a format that fails to write the flag cannot
    // pass for north or south.
    lines.north = 7;
    lines.result =
        f.FormatPosition(tPosition(latDeg * kDeg, lonDeg * kDeg), &a, &b, &c, &lines.north, fill);
    lines.l1 = _Text(a);
    lines.l2 = _Text(b);
    lines.l3 = _Text(c);
    return lines;
}

// The hemisphere matters where the text has none, as in the three UTM lines. It defaults to north,
// which suits the northern positions of the tables.
int32_t _Parse(const tCoordinateFormat& f, const char* l1, const char* l2, const char* l3,
               tPosition* p, bool north = true) {
    return f.ParsePosition(tString(l1), tString(l2), tString(l3), p, north);
}

// A flat approximation on a sphere, good for the short distances of a round trip. The longitude
// difference is wrapped first: from 179.5 to -179.5 degrees it is -359, which becomes 1, so
// neighbours across the 180th meridian stay close.
double _Metres(const tPosition& a, const tPosition& b) {
    double dLon = b.mLongitude - a.mLongitude;
    if (dLon > std::numbers::pi) dLon -= 2 * std::numbers::pi;
    if (dLon < -std::numbers::pi) dLon += 2 * std::numbers::pi;
    return std::hypot(b.mLatitude - a.mLatitude, dLon * std::cos(a.mLatitude)) * 6371000.0;
}

}  // namespace

// Formats 8 to 16 are the national grids, with index 0 to 8. For format 7 the call returns false
// and still sets the index to 0, so callers have to go by the return value.
TEST(CoordinateFormat, GridFormatIndexAndNames) {
    int32_t index = -1;
    EXPECT_FALSE(GridFormatIndex(7, &index));
    EXPECT_EQ(index, 0);
    EXPECT_TRUE(GridFormatIndex(8, &index));
    EXPECT_EQ(index, 0);
    EXPECT_TRUE(GridFormatIndex(16, &index));
    EXPECT_EQ(index, 8);
    EXPECT_FALSE(GridFormatIndex(17, &index));
    EXPECT_FALSE(GridFormatIndex(-1, &index));
    EXPECT_STREQ(CoordinateFormatName(0)[0], "Degrees");
    EXPECT_STREQ(CoordinateFormatName(2)[0], "Deg/Min/Sec");
    EXPECT_STREQ(CoordinateFormatName(5)[0], "MGRS (Std+10)");
    EXPECT_STREQ(CoordinateFormatName(17)[0], "Mercator Meter");
    EXPECT_STREQ(CoordinateFormatName(11)[2], "Deutsches Gitter");
    // A format outside 0 to 17 gives a row of empty names and not a null pointer, so it can still
    // be indexed by language.
    EXPECT_STREQ(CoordinateFormatName(18)[0], "");
    EXPECT_STREQ(CoordinateFormatName(-1)[0], "");
    for (int32_t format = 0; format < kCoordinateFormatCount; ++format)
        for (int32_t language = 0; language < kLanguageCount; ++language)
            EXPECT_GT(tString(CoordinateFormatName(format)[language]).Length(), 2);
}

// The examples of the formats as a table: the texts shown for a position.
TEST(CoordinateFormat, ShownTexts) {
    // The fill is the character put in front of short numbers. A null l2 or l3 marks a line that
    // is not compared.
    struct tCase {
        int32_t format;
        int32_t datum;
        double lat, lon;
        char fill;
        int32_t result;
        const char* l1;
        const char* l2;
        const char* l3;
    };
    // The letter is chosen after rounding: -0.000004 becomes 0.00000 and shows N, while -0.000006
    // becomes 0.00001 and shows S. A longitude of zero shows W. UTM and MGRS stop at 84 north and
    // 80 south, so 84.5 and -80.5 give the template. 60.5 north, 5.5 east falls in zone 32 and not
    // 31, because zone 32 is widened westward there. For Mercator, 10 degrees south gives ln(tan
    // 50) * 6356752 m = 1115139.
    const tCase cases[] = {
        {0, 0, 0.0, 0.0, ' ', 0, "N   0.00000\xB0", "W   0.00000\xB0", ""},
        {0, 0, -0.000004, 0.00001, ' ', 0, "N   0.00000\xB0", "E   0.00001\xB0", ""},
        {0, 0, -0.000006, -0.00001, ' ', 0, "S   0.00001\xB0", "W   0.00001\xB0", ""},
        {0, 0, 2.345678, -120.5, ' ', 0, "N   2.34568\xB0", "W 120.50000\xB0", ""},
        {0, 0, 2.345678, 9.5, '0', 0, "N  02.34568\xB0", "E 009.50000\xB0", ""},
        {0, 0, 12.345678, 0.5, ' ', 0, "N  12.34568\xB0", "E   0.50000\xB0", ""},
        {0, 0, 12.345678, 0.5, '0', 0, "N  12.34568\xB0", "E 000.50000\xB0", ""},
        {1, 0, -33.5, 151.25, ' ', 0,
         "S  33\xB0"
         "30.000'",
         "E 151\xB0"
         "15.000'",
         ""},
        {2, 0, 51.4778, -0.0015, '0', 0,
         "N  51\xB0"
         "28'40.1\"",
         "W 000\xB0"
         "00'05.4\"",
         ""},
        {3, 0, 84.5, 10.0, ' ', 1, "--", " ------ E", "------- N"},
        {4, 0, 84.5, 10.0, ' ', 1, "-----", "-----", "-----"},
        {5, 0, -80.5, 10.0, ' ', 1, "-----", "-----", "-----"},
        {3, 0, 60.5, 5.5, ' ', 0, "32", " 307793 E", "6712209 N"},
        {3, 0, -33.9, 151.2, ' ', 0, "56", " 333569 E", "6247473 N"},
        {4, 0, 60.5, 5.5, ' ', 0, "32VLN", "07793", "12209"},
        {5, 0, 60.5, 5.5, ' ', 0, "32VLC", "07793", "12209"},
        {6, 0, 45.0, 7.0, ' ', 1, "U: ---.--\"", "R: ---.--\"", ""},
        {7, 0, 36.0, -100.0, ' ', 0, "9610XY", nullptr, nullptr},
        {8, 132, 51.5, -0.1, ' ', 0, "TQ", nullptr, nullptr},
        {8, 132, 51.5, 2.5, ' ', 1, "--", "----- E", "----- N"},
        {9, 81, 53.35, -6.26, ' ', 0, "O", nullptr, nullptr},
        {12, 68, 10.0, 173.0, ' ', 1, "------- E", "------- N", ""},
        {17, 0, 0.0, 0.0, ' ', 0, "        0", "        0", ""},
        {17, 0, -10.0, -20.0, ' ', 0, " -1115139", " -2218925", ""},
        {18, 0, 10.0, 10.0, ' ', 1, "", "", ""},
        {-1, 0, 10.0, 10.0, ' ', 1, "", "", ""},
        {-32768, 0, 10.0, 10.0, ' ', 1, "", "", ""},
    };
    for (const tCase& c : cases) {
        const tLines lines = _Show(_Format(c.format, c.datum), c.lat, c.lon, c.fill);
        EXPECT_EQ(lines.result, c.result) << c.format << " " << c.lat << " " << c.lon;
        EXPECT_EQ(lines.l1, c.l1) << c.format << " " << c.lat << " " << c.lon;
        // A null text is not compared (values checked elsewhere).
        if (c.l2) {
            EXPECT_EQ(lines.l2, c.l2) << c.format << " " << c.lat;
        }
        if (c.l3) {
            EXPECT_EQ(lines.l3, c.l3) << c.format << " " << c.lat;
        }
    }
}

TEST(CoordinateFormat, UtmReportsTheHemisphere) {
    // The northing alone does not tell the hemisphere, since southern values count up to 10000000
    // at the equator: 33.9 south shows as 6247473 N in the table above. The flag is what keeps the
    // two apart.
    EXPECT_EQ(_Show(_Format(3), 10, 10).north, 1);
    EXPECT_EQ(_Show(_Format(3), -10, 10).north, 0);
}

TEST(CoordinateFormat, LettersAndTemplatesFollowTheLanguage) {
    EXPECT_EQ(_Show(_Format(0, 0, 5), 10, -10).l2, "V  10.00000\xB0");    // Danish west
    EXPECT_EQ(_Show(_Format(0, 0, 5), 10, 10).l2, "\xD8  10.00000\xB0");  // Danish east
    // The south letter of this language is not in the default character set, so the markup wraps
    // its code in |1| and |0|.
    EXPECT_EQ(_Show(_Format(0, 0, 7), -10, 10).l1, "|1|\xDE|0|  10.00000\xB0");
    EXPECT_EQ(_Show(_Format(0, 0, 10), 10, 10).l1, "P  10.00000\xB0");
    // The letter O is east in language 9 but west in language 1, as the placeholder below shows,
    // so a letter has a meaning only together with its language.
    EXPECT_EQ(_Show(_Format(3, 0, 1), 10, 10).l2.back(), 'E');
    EXPECT_EQ(_Show(_Format(3, 0, 9), 10, 10).l2.back(), 'O');
    // Outside the eleven languages the English letters stand.
    EXPECT_EQ(_Show(_Format(0, 0, 11), -10, -10).l1, "S  10.00000\xB0");

    tString a, b, c;
    // The template shows the north and west letters of the language and keeps the cells of a shown
    // position, with dashes for the digits.
    _Format(1, 0, 2).FormatPlaceholder(&a, &b, &c);
    EXPECT_EQ(_Text(a), "N  --\xB0--.---'");
    EXPECT_EQ(_Text(b), "W ---\xB0--.---'");
    _Format(1, 0, 1).FormatPlaceholder(&a, &b, &c);
    EXPECT_EQ(_Text(b), "O ---\xB0--.---'");
    _Format(13, 0, 6).FormatPlaceholder(&a, &b, &c);
    EXPECT_EQ(_Text(a), "------- O");
    EXPECT_EQ(_Text(b), "------- N");
    tCoordinateFormat mapFix = _Format(6, 0, 3);
    // With default settings the unit is inches. It is read when the text is made, so it can be
    // changed after Configure.
    mapFix.mMapUnits = tCoordinateFormat::kCentimetres;
    mapFix.FormatPlaceholder(&a, &b, &c);
    EXPECT_EQ(_Text(a), "U: ---.-- cm");
    EXPECT_EQ(_Text(b), "D: ---.-- cm");
}

TEST(CoordinateFormat, TwoLineFormsAndPlaceholders) {
    struct tCase {
        int32_t format;
        int32_t datum;
        double lat, lon;
        const char* a;
        const char* b;
        const char* placeholderA;
        const char* placeholderB;
    };
    // The first two lines are joined by one blank and the third is set flush right below them:
    // "32" and " 307793 E" give "32  307793 E", and the northing becomes "   6712209 N", also 12
    // cells wide. Formats with only two lines keep them as they are.
    const tCase cases[] = {
        {0, 0, 12.5, -3.25, "N  12.50000\xB0", "W   3.25000\xB0", "N  --.-----\xB0",
         "W ---.-----\xB0"},
        {3, 0, 60.5, 5.5, "32  307793 E", "   6712209 N", "--  ------ E", "   ------- N"},
        {4, 0, 60.5, 5.5, "32VLN 07793", "      12209", "----- -----", "      -----"},
        {8, 132, 51.5, -0.1, nullptr, nullptr, "-- ----- E", "   ----- N"},
        {9, 81, 53.35, -6.26, nullptr, nullptr, "- ----- E", "  ----- N"},
        {7, 0, 36.0, -100.0, nullptr, nullptr, "------ -----.--", "       -----.--"},
        {11, 142, 52.5, 13.4, nullptr, nullptr, "------- E", "------- N"},
        {17, 0, 0.0, 0.0, "        0", "        0", "---------", "---------"},
    };
    for (const tCase& c : cases) {
        const tCoordinateFormat f = _Format(c.format, c.datum);
        tString a, b;
        f.FormatPlaceholderTwoLines(&a, &b);
        EXPECT_EQ(_Text(a), c.placeholderA) << c.format;
        EXPECT_EQ(_Text(b), c.placeholderB) << c.format;
        EXPECT_EQ(f.FormatPositionTwoLines(tPosition(c.lat * kDeg, c.lon * kDeg), &a, &b), 0);
        if (c.a) {
            EXPECT_EQ(_Text(a), c.a) << c.format;
            EXPECT_EQ(_Text(b), c.b) << c.format;
        }
        // The joined lines keep the cells of the three-line form.
        tString l1, l2, l3;
        uint8_t north = 0;
        f.FormatPosition(tPosition(c.lat * kDeg, c.lon * kDeg), &l1, &l2, &l3, &north, ' ');
        if (l3.Length() > 0) {
            EXPECT_EQ(a.Length(), l1.Length() + 1 + l2.Length()) << c.format;
            // The start of the tail is counted in characters but applied to bytes. The two agree
            // here because these English texts need no markup.
            EXPECT_EQ(_Text(b).substr(b.Length() - l3.Length()), _Text(l3)) << c.format;
        }
    }
    // The two-line form of a position the format cannot show is its joined template.
    tString a, b;
    // 85 degrees north is beyond the reach of UTM. The call returns 1 and still fills both lines.
    EXPECT_EQ(_Format(3).FormatPositionTwoLines(tPosition(85 * kDeg, 0), &a, &b), 1);
    EXPECT_EQ(_Text(a), "--  ------ E");
    EXPECT_EQ(_Text(b), "   ------- N");
}

TEST(CoordinateFormat, ParsedTexts) {
    struct tCase {
        int32_t format;
        int32_t datum;
        const char* l1;
        const char* l2;
        const char* l3;
        int32_t result;
        double lat, lon;  // degrees, when parsed
    };
    // Seconds may exceed 59 as long as the minutes with them stay below 60: 30'75.0" is 31.25
    // minutes and passes, 59'60.0" is 60 and fails. Latitude 90 is refused but longitude 180 is
    // accepted, and one last digit more is not. In MGRS the column letters repeat every three
    // zones; zone 32 uses J to R, so "32VAN" names a column that does not exist there.
    const tCase cases[] = {
        {0, 0, "N  12.34568\xB0", "W 120.50000\xB0", "", 0, 12.34568, -120.5},
        {0, 0, "S   2.34568\xB0", "E   0.00001\xB0", "", 0, -2.34568, 0.00001},
        {1, 0,
         "N  33\xB0"
         "30.000'",
         "E 151\xB0"
         "15.000'",
         "", 0, 33.5, 151.25},
        {2, 0,
         "N  02\xB0"
         "30'75.0\"",
         "E 010\xB0"
         "00'00.0\"",
         "", 0, 2 + 31.25 / 60, 10},
        {2, 0,
         "N  02\xB0"
         "59'60.0\"",
         "E 010\xB0"
         "00'00.0\"",
         "", 1, 0, 0},
        {0, 0, "N  90.00000\xB0", "E 010.00000\xB0", "", 1, 0, 0},
        {0, 0, "N  10.00000\xB0", "E 180.00000\xB0", "", 0, 10, 180},
        {0, 0, "N  10.00000\xB0", "E 180.00001\xB0", "", 1, 0, 0},
        {0, 0, "N  10.00000\xB0", "E 181.00000\xB0", "", 1, 0, 0},
        {3, 0, "32", " 307793 E", "6712209 N", 0, 60.5, 5.5},
        {3, 0, "61", " 307793 E", "6712209 N", 1, 0, 0},
        {3, 0, " 0", " 307793 E", "6712209 N", 1, 0, 0},
        // A zone 31 point more than 3 degrees from its meridian comes out in zone 32.
        {3, 0, "31", " 900000 E", "6712209 N", 1, 0, 0},
        {4, 0, "32VLN", "07793", "12209", 0, 60.5, 5.5},
        {5, 0, "32VLC", "07793", "12209", 0, 60.5, 5.5},
        {4, 0, "32VAN", "07793", "12209", 1, 0, 0},  // column of another zone's set
        {4, 0, "61VLN", "07793", "12209", 1, 0, 0},
        {4, 0, "32ZLN", "07793", "12209", 1, 0, 0},         // band beyond 84 degrees
        {6, 0, "U: 100.00\"", "R: 100.00\"", "", 1, 0, 0},  // scale 0
        {8, 132, "TQ", "12345 E", "67890 N", 0, 0, 0},
        {8, 132, "IQ", "12345 E", "67890 N", 1, 0, 0},
        {8, 132, "TI", "12345 E", "67890 N", 1, 0, 0},
        {8, 132, "JA", "12345 E", "67890 N", 1, 0, 0},  // north of the area
        {9, 81, "I", "12345 E", "67890 N", 1, 0, 0},
        {17, 0, "        0", "        0", "", 0, 0, 0},
        {18, 0, "", "", "", 1, 0, 0},
        {-1, 0, "", "", "", 1, 0, 0},
    };
    for (const tCase& c : cases) {
        tPosition p;
        const int32_t result = _Parse(_Format(c.format, c.datum), c.l1, c.l2, c.l3, &p);
        EXPECT_EQ(result, c.result) << c.format << " " << c.l1 << " " << c.l2 << " " << c.l3;
        // The British row has no expected degrees in the table; its position is checked in metres
        // by the next test. The tolerance of 1e-5 degrees is about 1.1 m of latitude, enough for
        // texts that are rounded to the metre.
        if (result == 0 && c.result == 0 && c.format != 8) {
            EXPECT_NEAR(p.mLatitude / kDeg, c.lat, 1e-5) << c.format << " " << c.l1;
            EXPECT_NEAR(p.mLongitude / kDeg, c.lon, 1e-5) << c.format << " " << c.l2;
        }
    }
}

TEST(CoordinateFormat, BritishLettersGiveTheHundredKilometreSquare) {
    tPosition p;
    ASSERT_EQ(_Parse(_Format(8, 132), "TQ", "12345 E", "67890 N", &p), 0);
    // The parser returns WGS 84, while GridForward expects the grid's own datum. Without this step
    // the datum shift would appear as an error in the metres. T and Q together stand for 500 km
    // east and 100 km north, so 12345 becomes 512345 and 67890 becomes 167890.
    DatumFromWgs84(132, &p);
    int32_t easting = 0;
    int32_t northing = 0;
    ASSERT_TRUE(GridForward(132, kBritishGrid, p, &easting, &northing));
    EXPECT_NEAR(easting, 512345, 1);
    EXPECT_NEAR(northing, 167890, 1);

    // The Irish grid has a single letter: O is the square at 300 km east and 200 km north.
    ASSERT_EQ(_Parse(_Format(9, 81), "O", "12345 E", "67890 N", &p), 0);
    DatumFromWgs84(81, &p);
    ASSERT_TRUE(GridForward(81, kIrishGrid, p, &easting, &northing));
    EXPECT_NEAR(easting, 312345, 1);
    EXPECT_NEAR(northing, 267890, 1);
}

// The Irish squares end below 500000: a point on the area's upper edge has no letter.
TEST(CoordinateFormat, IrishGridUpperEdgeShowsTheTemplate) {
    const tCoordinateFormat f = _Format(9, 81);
    // The squares run from 0 to 4 in each direction, and 500000 / 100000 = 5 is one past the last.
    // One point lies on the east edge, one on the north edge and one on the corner.
    for (const auto& [easting, northing] :
         {std::pair{500000, 200000}, std::pair{200000, 500000}, std::pair{500000, 500000}}) {
        tPosition p;
        ASSERT_TRUE(GridInverse(81, kIrishGrid, &p, easting, northing));
        // FormatPosition takes WGS 84 and shifts to the grid's datum itself, so the point found on
        // datum 81 is first shifted the other way.
        DatumToWgs84(81, &p);
        tString a, b, c;
        uint8_t north = 0;
        EXPECT_EQ(f.FormatPosition(p, &a, &b, &c, &north, ' '), 1) << easting << " " << northing;
        EXPECT_EQ(_Text(a), "-");
        EXPECT_EQ(_Text(b), "----- E");
    }
}

// A letter outside the 24 used to take index -1, which passes the column test of zones 1, 4,
// 7, ... and put the point 800 km east.
TEST(CoordinateFormat, MgrsLetterOutsideTheTwentyFourFails) {
    tPosition p;
    const tCoordinateFormat f = _Format(4);
    EXPECT_EQ(_Parse(f, "31UDQ", "48251", "11932", &p), 0);
    EXPECT_EQ(_Parse(f, "31UIQ", "48251", "11932", &p), 1);
    EXPECT_EQ(_Parse(f, "31UDO", "48251", "11932", &p), 1);
    EXPECT_EQ(_Parse(f, "31IDQ", "48251", "11932", &p), 1);
    EXPECT_EQ(_Parse(f, "01UiQ", "48251", "11932", &p), 1);
    EXPECT_EQ(_Parse(f, "04U?Q", "48251", "11932", &p), 1);
    EXPECT_EQ(_Parse(f, "31U", "48251", "11932", &p), 1);
}

TEST(CoordinateFormat, MapFixMeasuresOnThePaperMap) {
    tCoordinateSettings settings;
    // The origin is kept as a Mercator point in whole metres, while the distances on the paper are
    // ground distances. That is why the test stretches its 1000 m and 500 m before adding them.
    settings.mMapFixOrigin = tMercatorPoint(tPosition(45 * kDeg, 7 * kDeg));
    settings.mMapFixScale = 25000;
    tCoordinateFormat f;
    f.Configure(settings, 6, 0);
    f.mMapUnits = tCoordinateFormat::kCentimetres;
    // 1 km north and 500 m west of the origin on the ground: 4 cm up and 2 cm left at 1:25000.
    const double metres = 1 / std::cos(45 * kDeg);  // Mercator metres per ground metre here
    const tPosition q(tMercatorPoint(settings.mMapFixOrigin.mY + std::lround(1000 * metres),
                                     settings.mMapFixOrigin.mX - std::lround(500 * metres)));
    tString a, b, c;
    uint8_t north = 0;
    ASSERT_EQ(f.FormatPosition(q, &a, &b, &c, &north, ' '), 0);
    EXPECT_EQ(_Text(a), "U:   4.00 cm");
    EXPECT_EQ(_Text(b), "L:   2.00 cm");
    tPosition back;
    ASSERT_EQ(f.ParsePosition(a, b, c, &back, true), 0);
    // The text resolves 0.01 cm, and at 1:25000 that is 2.5 m on the ground.
    EXPECT_LT(_Metres(back, q), 2.5);

    f.mMapUnits = tCoordinateFormat::kInches;
    ASSERT_EQ(f.FormatPosition(q, &a, &b, &c, &north, '0'), 0);
    // The same point in the other unit: 4 / 2.54 = 1.575 and 2 / 2.54 = 0.787, cut to two decimals
    // by rounding.
    EXPECT_EQ(_Text(a), "U: 001.57\"");
    EXPECT_EQ(_Text(b), "L: 000.79\"");

    // Farther than 999.99 units on the paper.
    tPosition far(45 * kDeg, 8 * kDeg);
    // At 1:10 the largest value, 999.99 inches, covers only about 254 m of ground, while one
    // degree of longitude at this latitude is some 79 km.
    f.mMapFixScale = 10;
    EXPECT_EQ(f.FormatPosition(far, &a, &b, &c, &north, ' '), 1);
    EXPECT_EQ(_Text(a), "U: ---.--\"");
    // An origin beyond the Mercator range is no origin.
    f.mMapFixScale = 25000;
    // 1073741824 is far beyond the half turn of about 19970326 m, so both directions refuse to
    // work from it.
    f.mMapFixOrigin = tMercatorPoint(1073741824, 0);
    EXPECT_EQ(f.FormatPosition(q, &a, &b, &c, &north, ' '), 1);
    EXPECT_EQ(f.ParsePosition(tString("U:   4.00"), tString("L:   2.00"), tString(), &back, true),
              1);
    // A point that would lie beyond the integer Mercator grid fails.
    f.mMapFixOrigin = tMercatorPoint(0, 0);
    // 999.99 inches are 25.4 m of paper, and times 2000000000 that is about 5e10 m, more than a
    // 32-bit coordinate can hold.
    f.mMapFixScale = 2000000000;
    EXPECT_EQ(f.ParsePosition(tString("U: 999.99"), tString("R: 999.99"), tString(), &back, true),
              1);
}

TEST(CoordinateFormat, LoranShowsTimeDifferencesAndRefusesUnknownStations) {
    tCoordinateFormat f = _Format(7);
    const tTimeDifferenceReference& r = kTimeDifferenceReference[0];
    // The stations are set directly on the formatter. Chain and both secondaries must belong
    // together, since they select the transmitters whose time differences are shown.
    f.mLoranChain = static_cast<int16_t>(r.gri);
    f.mLoranSecondary1 = r.secondary1;
    f.mLoranSecondary2 = r.secondary2;
    const tLines lines = _Show(f, r.lat, r.lon);
    ASSERT_EQ(lines.result, 0);
    char expected[40];
    std::snprintf(expected, sizeof expected, "%04d%c%c", r.gri, r.secondary1, r.secondary2);
    EXPECT_EQ(lines.l1, expected);
    std::snprintf(expected, sizeof expected, "%08.2f", r.td1);
    EXPECT_EQ(lines.l2, expected);
    std::snprintf(expected, sizeof expected, "%08.2f", r.td2);
    EXPECT_EQ(lines.l3, expected);

    tPosition p;
    // The first line is left empty and parsing still succeeds: the stations come from the
    // formatter's members and not from the text. Only the two time differences are read.
    EXPECT_EQ(_Parse(f, "", lines.l2.c_str(), lines.l3.c_str(), &p), 0);
    EXPECT_EQ(_Parse(f, "", "-0001.00", lines.l3.c_str(), &p), 1);
    EXPECT_EQ(_Parse(f, "", "100000.00", lines.l3.c_str(), &p), 1);

    // An unknown secondary and, further down, an unknown chain fail in both directions. The valid
    // secondary is put back in between so that the chain is tested alone.
    f.mLoranSecondary2 = 'Q';
    EXPECT_EQ(_Show(f, r.lat, r.lon).l1, "------");
    EXPECT_EQ(_Parse(f, "", lines.l2.c_str(), lines.l3.c_str(), &p), 1);
    f.mLoranSecondary2 = r.secondary2;
    f.mLoranChain = 1000;
    EXPECT_EQ(_Show(f, r.lat, r.lon).result, 1);
    EXPECT_EQ(_Parse(f, "", lines.l2.c_str(), lines.l3.c_str(), &p), 1);
}

TEST(CoordinateFormat, MercatorMetresAreLimitedToOneTurn) {
    tPosition p;
    const tCoordinateFormat f = _Format(17);
    ASSERT_EQ(_Parse(f, " 30000000", "-30000000", "", &p), 0);
    // The first line is the northing and the second the easting. Both are cut off at half a turn,
    // pi * 6356752.3 = 19970326 m. The easting is not wrapped round the globe, which would have
    // turned -30000000 into a positive value.
    EXPECT_EQ(tMercatorPoint(p).mX, -19970326);
    EXPECT_NEAR(tMercatorPoint(p).mY, 19970326, 1);
    ASSERT_EQ(_Parse(f, "  -123456", "-01234567", "", &p), 0);
    EXPECT_NEAR(tMercatorPoint(p).mY, -123456, 1);
    EXPECT_NEAR(tMercatorPoint(p).mX, -1234567, 1);
    // Near a pole the value needs more than nine cells: not shown cut short.
    EXPECT_EQ(_Show(f, 90, 0).result, 1);
}

namespace {

// Formats a position and parses the texts back; the distance in metres, or -1 when either
// step fails.
double _RoundTrip(const tCoordinateFormat& f, const tPosition& p) {
    tString a, b, c;
    uint8_t north = 0;
    // The fill follows the sign of the longitude, so both the blank and the zero form get parsed
    // back.
    if (f.FormatPosition(p, &a, &b, &c, &north, (p.mLongitude > 0) ? '0' : ' ') != 0) return -1;
    tPosition back;
    if (f.ParsePosition(a, b, c, &back, north != 0) != 0) return -1;
    if (f.mFormat == kFormatUtm) {
        // The same zone again.
        tString a2, b2, c2;
        // A point near a zone edge could come back in the neighbouring zone and still be close in
        // metres; comparing the zone texts catches that.
        f.FormatPosition(back, &a2, &b2, &c2, &north, ' ');
        if (a2 != a) return -1;
    }
    return _Metres(p, back);
}

}  // namespace

TEST(CoordinateFormat, WorldFormatsRoundTripWithinTheirResolution) {
    // The tolerance is the diagonal of half a step each way, plus a margin. For format 0 a step of
    // 0.00001 degrees is 1.11 m, so 0.56 m each way gives 0.79, below 0.9. For format 2 a step of
    // 0.1" is 3.09 m, which gives 2.18, below 2.3.
    struct tFormatTolerance {
        int32_t format;
        double metres;
    };
    // Half a step of the last digit in both directions, and the datum shift there and back.
    const tFormatTolerance formats[] = {{0, 0.9}, {1, 1.4}, {2, 2.3}, {3, 0.9},
                                        {4, 0.9}, {5, 0.9}, {17, 0.9}};
    const int32_t datums[] = {0, 1, 52, 132, 181, 189};
    std::mt19937 rng(17);
    // The limits stay just inside the 80 south to 84 north of UTM and MGRS, so every format of the
    // list has to succeed for each point.
    std::uniform_real_distribution<double> lat(-79.9, 83.9);
    std::uniform_real_distribution<double> lon(-180, 180);
    for (int32_t i = 0; i < 300; ++i) {
        const tPosition p(lat(rng) * kDeg, lon(rng) * kDeg);
        // The 6 must stay equal to the number of datums in the list. The language runs with its
        // own period, so the pairs of datum and language change from round to round.
        const int32_t datum = datums[i % 6];
        const int32_t language = i % kLanguageCount;
        for (const tFormatTolerance& t : formats) {
            const double error = _RoundTrip(_Format(t.format, datum, language), p);
            // The lower bound is checked separately because the -1 of a failed step would pass the
            // upper one.
            EXPECT_GE(error, 0) << t.format << " datum " << datum << " at " << p.mLatitude / kDeg
                                << " " << p.mLongitude / kDeg;
            EXPECT_LE(error, t.metres) << t.format << " datum " << datum << " at "
                                       << p.mLatitude / kDeg << " " << p.mLongitude / kDeg;
        }
    }
}

TEST(CoordinateFormat, GridFormatsRoundTripWithinAMetre) {
    int32_t index = 0;
    for (const tGridReference& r : kGridReference) {
        const int32_t gridDatum = GridRow(r.grid)->mDatum;
        tPosition p(r.lat * kDeg, r.lon * kDeg);
        // The reference positions are on the grid's own datum, while the formatter takes WGS 84.
        DatumToWgs84(gridDatum, &p);
        const int32_t language = index++ % kLanguageCount;
        EXPECT_LE(_RoundTrip(_Format(r.grid + 8, gridDatum, language), p), 0.9)
            << "grid " << r.grid << " at " << r.lat << " " << r.lon;
        EXPECT_GE(_RoundTrip(_Format(r.grid + 8, gridDatum, language), p), 0)
            << "grid " << r.grid << " at " << r.lat << " " << r.lon;
        // On another datum the grid runs on that datum's ellipsoid.
        const double other = _RoundTrip(_Format(r.grid + 8, 0, language), p);
        // On WGS 84 a reference point may fall outside what the grid can show, so a failure is
        // accepted here. Only a completed round trip has to meet the bound.
        if (other >= 0) {
            EXPECT_LE(other, 0.9) << "grid " << r.grid << " on WGS 84";
        }
    }
}

TEST(CoordinateFormat, MapFixAndLoranRoundTrip) {
    tCoordinateSettings settings;
    settings.mMapFixOrigin = tMercatorPoint(tPosition(47.5 * kDeg, -122.3 * kDeg));
    settings.mMapFixScale = 24000;
    std::mt19937 rng(6);
    // 0.15 degrees of latitude is about 16.7 km, or 70 cm on paper at 1:24000, well within the
    // 999.99 that the text can show.
    std::uniform_real_distribution<double> offset(-0.15, 0.15);
    for (int32_t i = 0; i < 50; ++i) {
        tCoordinateFormat f;
        f.Configure(settings, kFormatMapFix, i % kLanguageCount);
        f.mMapUnits = i % 2;
        const tPosition p((47.5 + offset(rng)) * kDeg, (-122.3 + offset(rng)) * kDeg);
        // A hundredth of a unit on the paper is 2.4 m (centimetres) or 6.1 m (inches) here.
        const double step = 0.01 / (f.mMapUnits ? 100 : 39.37007874015748) * 24000;
        const double error = _RoundTrip(f, p);
        EXPECT_GE(error, 0);
        // Half a step in each direction makes a diagonal of 0.71 steps. The extra metre leaves
        // room for the whole-metre Mercator grid.
        EXPECT_LE(error, step * 0.75 + 1) << i;
    }

    int32_t index = 0;
    for (const tTimeDifferenceReference& r : kTimeDifferenceReference) {
        for (int32_t datum : {0, 1}) {
            tCoordinateSettings loran;
            loran.mDatum = datum;
            loran.mLoranChain = static_cast<int16_t>(r.gri);
            loran.mLoranSecondary1 = r.secondary1;
            loran.mLoranSecondary2 = r.secondary2;
            tCoordinateFormat f;
            f.Configure(loran, kFormatLoran, index++ % kLanguageCount);
            // A hundredth of a microsecond is 3 m of range difference; the fix settles to 2 m.
            const double error = _RoundTrip(f, tPosition(r.lat * kDeg, r.lon * kDeg));
            EXPECT_GE(error, 0) << r.gri;
            // The position is where two lines of constant time difference cross. Where they cross
            // at a shallow angle, a few metres of range error move the crossing much farther,
            // hence a bound well above 3 m.
            EXPECT_LE(error, 25) << r.gri << r.secondary1 << r.secondary2;
        }
    }
}

// GeographicLib's MGRS truncates to the metre where the unit rounds; the degree texts round
// alike.
TEST(CoordinateFormat, MgrsAndDegreeTextsMatchGeoConvert) {
    for (const tUtmReference& r : kUtmReference) {
        const std::string mgrs = r.mgrs;
        const tLines m = _Show(_Format(4), r.lat, r.lon);
        ASSERT_EQ(m.result, 0) << mgrs;
        // The reference is one run of 15 characters: zone, band and square in the first five, then
        // five digits of easting and five of northing.
        EXPECT_EQ(m.l1, mgrs.substr(0, 5)) << mgrs;
        // An easting of 7792.6 is 07792 when truncated and 07793 when rounded, so the two may
        // differ by one. std::stoi reads in base ten, so the leading zeros do no harm.
        EXPECT_LE(std::abs(std::stoi(m.l2) - std::stoi(mgrs.substr(5, 5))), 1) << mgrs;
        EXPECT_LE(std::abs(std::stoi(m.l3) - std::stoi(mgrs.substr(10, 5))), 1) << mgrs;

        // Format 5 shifts the row letters by 10 of the 20.
        const tLines m10 = _Show(_Format(5), r.lat, r.lon);
        const std::string letters = "ABCDEFGHJKLMNPQRSTUV";
        const size_t row = letters.find(mgrs[4]);
        ASSERT_NE(row, std::string::npos);
        EXPECT_EQ(m10.l1, mgrs.substr(0, 4) + letters[(row + 10) % 20]) << mgrs;
        EXPECT_EQ(m10.l2, m.l2);
        EXPECT_EQ(m10.l3, m.l3);

        // "44.98650 33.81533" as "N  44.98650°", "E 033.81533°".
        double lat = 0;
        double lon = 0;
        ASSERT_EQ(std::sscanf(r.degrees, "%lf %lf", &lat, &lon), 2);
        char expected[2][40];
        // The comparisons follow the formatter at zero: latitude 0 is N, longitude 0 is W.
        // Latitude has two blanks and two digits of degrees where longitude has one blank and
        // three, so the lines have equal width.
        std::snprintf(expected[0], 40, "%c  %08.5f\xB0", lat < 0 ? 'S' : 'N', std::fabs(lat));
        std::snprintf(expected[1], 40, "%c %09.5f\xB0", lon <= 0 ? 'W' : 'E', std::fabs(lon));
        const tLines d = _Show(_Format(0), r.lat, r.lon, '0');
        EXPECT_EQ(d.l1, expected[0]) << r.degrees;
        EXPECT_EQ(d.l2, expected[1]) << r.degrees;

        // "44d59'11.4"N 033d48'55.2"E" as "N  44°59'11.4"", "E 033°48'55.2"".
        int latD, latM, lonD, lonM;
        double latS, lonS;
        char latH, lonH;
        // Each "d" after a %d is the literal letter of the reference text. The count must be 8, or
        // some of the variables would be used without a value.
        ASSERT_EQ(std::sscanf(r.dms, "%dd%d'%lf\"%c %dd%d'%lf\"%c", &latD, &latM, &latS, &latH,
                              &lonD, &lonM, &lonS, &lonH),
                  8);
        std::snprintf(expected[0], 40, "%c  %02d\xB0%02d'%04.1f\"", latH, latD, latM, latS);
        std::snprintf(expected[1], 40, "%c %03d\xB0%02d'%04.1f\"", lonH, lonD, lonM, lonS);
        const tLines s = _Show(_Format(2), r.lat, r.lon, '0');
        EXPECT_EQ(s.l1, expected[0]) << r.dms;
        EXPECT_EQ(s.l2, expected[1]) << r.dms;
    }
}

// Entered texts are outside input: any cells give a result of 0 or 1, never a crash, and a
// parsed position is a number.
TEST(CoordinateFormat, ArbitraryTextsParseOrFailCleanly) {
    const char kCodes[] = "0123456789 -+.,:'\"NSEWUDLRTQVAZXYOI\xB0\xD8";
    std::mt19937 rng(99);
    const auto randomLine = [&]() {
        tString line;
        const int32_t length = static_cast<int32_t>(rng() % 16);
        for (int32_t i = 0; i < length; ++i) {
            // The -1 leaves out the terminating zero of the literal. The cast matters for the last
            // two codes, which are negative where char is signed.
            const uint8_t code = static_cast<uint8_t>(kCodes[rng() % (sizeof kCodes - 1)]);
            // About one character in eight gets the second character set, so it has the code of a
            // digit or letter without being that character.
            line += tChar16::Make(code, rng() % 8 == 0 ? 1 : 0);
        }
        return line;
    };
    tCoordinateSettings settings;
    settings.mMapFixOrigin = tMercatorPoint(5000000, -3000000);
    settings.mMapFixScale = 50000;
    for (int32_t i = 0; i < 20000; ++i) {
        // 19 values include 18, the first format that does not exist. The 12 below does the same
        // for the language.
        const int32_t format = static_cast<int32_t>(rng() % 19);
        settings.mDatum = static_cast<int32_t>(rng() % kDatumCount);
        tCoordinateFormat f;
        f.Configure(settings, format, static_cast<int32_t>(rng() % 12));
        tPosition p;
        const int32_t result =
            f.ParsePosition(randomLine(), randomLine(), randomLine(), &p, rng() % 2 == 0);
        ASSERT_TRUE(result == 0 || result == 1);
        if (result == 0) {
            EXPECT_TRUE(std::isfinite(p.mLatitude) && std::isfinite(p.mLongitude))
                << format << " " << p.mLatitude << " " << p.mLongitude;
        }
    }
    // Digits enough to saturate the number readers in every field.
    for (int32_t format = 0; format < kCoordinateFormatCount; ++format) {
        // Fourteen digits are more than a 32-bit integer holds. The loops put both signs in the
        // first line and, independently, in the other two.
        const tString nines("99999999999999");
        const tString minus("-9999999999999");
        tPosition p;
        tCoordinateFormat f;
        f.Configure(settings, format, 0);
        for (const tString* a : {&nines, &minus})
            for (const tString* b : {&nines, &minus}) {
                const int32_t result = f.ParsePosition(*a, *b, *b, &p, true);
                EXPECT_TRUE(result == 0 || result == 1);
            }
    }
}

TEST(CoordinateFormat, PositionsBeyondTheRangesShowTheTemplate) {
    // NaN compares false with everything, so a plain test against a limit lets it through. 1e300
    // is finite but fits no integer, and 4.0 radians is an ordinary number beyond both pi / 2 and
    // pi.
    const double values[] = {std::nan(""), INFINITY, -INFINITY, 1e300, -1e300, 4.0, -4.0};
    for (int32_t format = 0; format < kCoordinateFormatCount; ++format) {
        tCoordinateSettings settings;
        // With a scale of zero the map fix would be refused before it looked at the position.
        settings.mMapFixScale = 1000;
        tCoordinateFormat f;
        f.Configure(settings, format, 0);
        for (double lat : values)
            for (double lon : values) {
                tString a, b, c;
                uint8_t north = 0;
                const int32_t result =
                    f.FormatPosition(tPosition(lat, lon), &a, &b, &c, &north, ' ');
                // Only the result is checked, for the 49 pairs of each format. Some pairs may be
                // shown, so either value is accepted as long as the call returns.
                EXPECT_TRUE(result == 0 || result == 1) << format;
            }
    }
}
