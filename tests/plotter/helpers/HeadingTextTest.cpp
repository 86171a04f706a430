/*
 * Checks that angles in radians become whole-degree text folded into one turn, and that integers
 * are padded on the left to a fixed width.
 */
#include <gtest/gtest.h>

#include <numbers>
#include <string>

#include "base/text/Char16.h"
#include "plotter/helpers/HeadingText.h"

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kDegree = kPi / 180;

// The text with the degree sign (0xB0) written as '*'.
std::string _Plain(const tString& text) {
    std::string plain;
    for (int32_t i = 0; i < text.Length(); ++i) {
        const uint8_t code = tChar16::Code(text.At(i));
        plain += code == 0xB0 ? '*' : static_cast<char>(code);
    }
    return plain;
}

}  // namespace

// Variant 2 pads to three digits and writes north as 360, while variant 0 writes 0. Rounding comes
// before the final fold: 359.5 degrees rounds up to 360 and so reads 0. Negative angles wrap, -3
// pi being -540 degrees and thus 180.
TEST(HeadingText, FormatAngleFoldsIntoWholeDegrees) {
    struct Case {
        double angle;
        int32_t variant;
        const char* suffix;
        const char* expected;
    };
    const Case cases[] = {
        {-0.01, 0, "", "359*"},         {2 * kPi, 0, "", "0*"},
        {2 * kPi, 2, "", "360*"},       {5 * kDegree, 2, "", "005*"},
        {5 * kDegree, 0, "", "5*"},     {kPi, 2, "", "180*"},
        {0.0, 2, "M", "360*M"},         {kPi / 2, 1, "T", "90*T"},
        {359.5 * kDegree, 0, "", "0*"}, {-3 * kPi, 0, "", "180*"},
        {100 * kDegree, 2, "", "100*"}, {-kDegree, 2, "", "359*"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(_Plain(FormatAngle(c.angle, c.variant, tString(c.suffix))), c.expected)
            << c.angle << " in variant " << c.variant;
}

// The third argument is the fill character; 360 already fills its width and gets none.
TEST(HeadingText, FormatIntWidthRightAligns) {
    EXPECT_EQ(_Plain(FormatIntWidth(7, 3, '0')), "007");
    EXPECT_EQ(_Plain(FormatIntWidth(42, 5, ' ')), "   42");
    EXPECT_EQ(_Plain(FormatIntWidth(360, 3, '0')), "360");
}
