/*
 * Turns radians and small integers into display text; FormatAngle borrows FormatIntWidth for its
 * three-digit variant.
 */
#include "plotter/helpers/HeadingText.h"

#include "base/numeric/NumericHelpers.h"
#include "base/text/Char16.h"
#include "base/text/StringFormat.h"

namespace {

constexpr double kDegreesPerRadian = 57.29577951308232;
constexpr uint8_t kDegreeSign = 0xB0;  // in the display character set
constexpr int32_t kThreeDigitVariant = 2;

}  // namespace

tString FormatAngle(double angle, int32_t variant, const tString& suffix) {
    // The remainder keeps the sign, so -pi/2 gives -90 and the next line makes it 270. A full turn
    // becomes 0, which the three-digit variant writes as 360.
    int32_t degrees = static_cast<int16_t>(RoundDoubleToInt(angle * kDegreesPerRadian)) % 360;
    if (degrees < 0) degrees += 360;
    tString text;
    if (variant == kThreeDigitVariant)
        text = FormatIntWidth(static_cast<int16_t>(degrees == 0 ? 360 : degrees), 3, '0');
    else
        text.AppendInt(degrees);
    text += tChar16::Make(kDegreeSign);
    text += suffix;
    return text;
}

tString FormatIntWidth(int16_t value, int32_t width, char fill) {
    tString text;
    FormatIntPadded(&text, value, width, fill);
    return text;
}
