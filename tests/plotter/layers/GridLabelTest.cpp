/*
 * Checks how coordinate text is shortened for grid lines: the hemisphere letter, its padding and
 * trailing zeros go, while digits that carry value stay. The first test feeds hand-written text to
 * TrimGridLabel, and the second feeds it real formatter output, so a change in the formatter's
 * column layout is noticed too.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "LayerFixture.h"
#include "gps/coords/CoordinateFormat.h"
#include "plotter/layers/GridLabel.h"

using layertest::Ascii;

namespace {

// '*' stands for the degree sign: only digits and blanks decide the trimming.
struct tTrimCase {
    // Selects which fixed column positions the trimming looks at, so it must match the layout of
    // text.
    int32_t format;
    const char* text;
    const char* trimmed;
};

}  // namespace

TEST(GridLabel, TrimsEveryBranchOfTheThreeFormats) {
    // Zero parts go only from the right end: 45*30'00.0" becomes 45*30', but 45*00'10.0" keeps its
    // zero minutes because seconds follow them.
    const tTrimCase cases[] = {
        // Degrees: point at 5, decimals at 6..10.
        {kFormatDegrees, "N  45.12345*", "45.12345*"},
        {kFormatDegrees, "N  45.12340*", "45.1234*"},
        {kFormatDegrees, "N  45.12300*", "45.123*"},
        {kFormatDegrees, "N  45.12000*", "45.12*"},
        {kFormatDegrees, "N  45.10000*", "45.1*"},
        {kFormatDegrees, "N  45.00000*", "45*"},
        {kFormatDegrees, "E 145.50000*", "145.5*"},
        {kFormatDegrees, "S   5.00000*", "5*"},
        // Degrees/Minutes: minutes at 6..7, point at 8, decimals at 9..11.
        {kFormatDegreesMinutes, "N  45*30.123'", "45*30.123'"},
        {kFormatDegreesMinutes, "N  45*30.120'", "45*30.12'"},
        {kFormatDegreesMinutes, "N  45*30.100'", "45*30.1'"},
        {kFormatDegreesMinutes, "N  45*30.000'", "45*30'"},
        {kFormatDegreesMinutes, "N  45*00.000'", "45*"},
        {kFormatDegreesMinutes, "W 120*00.000'", "120*"},
        // Deg/Min/Sec: minutes at 6..7, seconds at 9..10, tenths at 12.
        {kFormatDegreesMinutesSeconds, "N  45*30'15.5\"", "45*30'15.5\""},
        {kFormatDegreesMinutesSeconds, "N  45*30'15.0\"", "45*30'15\""},
        {kFormatDegreesMinutesSeconds, "N  45*00'10.0\"", "45*00'10\""},
        {kFormatDegreesMinutesSeconds, "N  45*30'00.0\"", "45*30'"},
        {kFormatDegreesMinutesSeconds, "N  45*00'00.0\"", "45*"},
    };
    for (const tTrimCase& c : cases) {
        tString text(c.text);
        TrimGridLabel(&text, c.format);
        EXPECT_EQ(Ascii(text), c.trimmed) << c.text;
    }
}

TEST(GridLabel, FormattedDegreesAndMinutesLoseTheZeroMinutesAndTheHemisphere) {
    tCoordinateFormat format;
    format.mFormat = kFormatDegreesMinutes;
    struct tCase {
        double minutes;
        const char* label;  // the degree sign as '?'
    };
    for (const tCase& c : {tCase{30.0, "45?30'"}, tCase{0.0, "45?"}, tCase{12.5, "45?12.5'"}}) {
        // Degrees plus minutes, turned into radians: 12.5 minutes is formatted with three decimals
        // and must come back as 12.5'.
        const double latitude = (45.0 + c.minutes / 60.0) * M_PI / 180.0;
        tString line1, line2, line3;
        uint8_t north = 0;
        // line1 receives the latitude, the only line looked at here.
        format.FormatPosition(tPosition(latitude, 0.2), &line1, &line2, &line3, &north, ' ');
        TrimGridLabel(&line1, kFormatDegreesMinutes);
        EXPECT_EQ(Ascii(line1), c.label) << c.minutes;
    }
}
