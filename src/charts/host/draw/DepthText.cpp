/*
 * Turns one chart text into a sounding in the wanted unit, or rejects it. One pointer walks a
 * bounded copy through sign, digits, unit word and blanks, and anything left over means the text
 * is no depth. The value then goes through metres to the target unit and is split. The outputs are
 * zeroed first, so a rejected text leaves zeros.
 */
#include "charts/host/draw/DepthText.h"

#include <cctype>
#include <cmath>

namespace {

constexpr int32_t kMaxChars = 19;
constexpr double kFeetToMetres = 0.3048;
constexpr double kFathomsToMetres = 1.8281;
constexpr double kMetresToFeet = 3.2808398544653277;
constexpr double kMetresToFathoms = 0.5470160377285899;
constexpr double kLargestWhole = 2147483647.0;
// The same 30 metres in each unit, indexed by tDepthUnit.
constexpr double kTenthLimits[3] = {30, 98.42519563395983, 16.410481131857697};

bool _Blank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

tChartStatus ParseDepthText(const char* text, int32_t unit, int32_t* whole, int32_t* tenth,
                            int32_t* flags) {
    *whole = 0;
    *tenth = 0;
    *flags = 0;
    if (text == nullptr || unit < kDepthMetres || unit > kDepthFathoms) return kChartNotDepth;
    // The spare zero byte ends the copy; a longer text is cut, not rejected.
    char copy[kMaxChars + 1] = {};
    for (int32_t i = 0; i < kMaxChars && text[i] != '\0'; ++i) copy[i] = text[i];
    const char* p = copy;
    while (_Blank(*p)) ++p;
    bool negative = false;
    if (*p == '-') {
        negative = true;
        ++p;
    }
    double value = 0;
    double scale = 0;  // 0 before the point, then the place value of the next digit
    int32_t digits = 0;
    for (;; ++p) {
        if (*p >= '0' && *p <= '9') {
            ++digits;
            if (scale == 0) {
                value = value * 10 + (*p - '0');
            } else {
                value += (*p - '0') * scale;
                scale /= 10;
            }
        } else if (*p == '.' && scale == 0) {
            scale = 0.1;
        } else {
            // A second point ends here too, and the leftover then fails the end test.
            break;
        }
    }
    if (digits == 0) return kChartNotDepth;
    while (_Blank(*p)) ++p;
    int32_t from = kDepthMetres;
    auto at = [&](const char* word) {
        int32_t n = 0;
        while (word[n] != '\0') {
            if (std::toupper(static_cast<unsigned char>(p[n])) != word[n]) return 0;
            ++n;
        }
        return n;
    };
    // Longer words go first: with "FM" tried before "FMS", the "S" would be left over and reject
    // the text.
    if (int32_t n = at("FMS"); n > 0) {
        from = kDepthFathoms, p += n;
    } else if (int32_t n2 = at("FM"); n2 > 0) {
        from = kDepthFathoms, p += n2;
    } else if (int32_t n3 = at("FT"); n3 > 0) {
        from = kDepthFeet, p += n3;
    } else if (*p == '\'') {
        from = kDepthFeet, ++p;
    } else if (int32_t n4 = at("MT"); n4 > 0) {
        p += n4;
    } else if (int32_t n5 = at("M"); n5 > 0) {
        p += n5;
    }
    while (_Blank(*p)) ++p;
    if (*p != '\0') return kChartNotDepth;

    // 60 FT becomes 18.288 m, then 10.004 fathoms: whole 10, tenth 0, flagged kDepthNoTenth.
    if (from != unit) {
        if (from == kDepthFeet) value *= kFeetToMetres;
        if (from == kDepthFathoms) value *= kFathomsToMetres;
        if (unit == kDepthFeet) value *= kMetresToFeet;
        if (unit == kDepthFathoms) value *= kMetresToFathoms;
    }
    // The whole number is an int32: a longer one is no sounding.
    if (!(value < kLargestWhole)) return kChartNotDepth;
    // Rounding is to thousandths, and the tenth is then cut: 12.38 gives 12380, so 12 and 3.
    const int64_t v = static_cast<int64_t>(std::floor(value * 1000 + 0.5));
    *whole = static_cast<int32_t>(v / 1000);
    *tenth = static_cast<int32_t>((v % 1000) / 100);
    if (negative) *flags |= kDepthNegative;
    if (*tenth == 0 || value > kTenthLimits[unit]) *flags |= kDepthNoTenth;
    return kChartSuccess;
}
