/*
 * Turns a distance range into a zoom level and back, and sizes the map view from it. SetRange
 * drives the rest: it takes a new pixel size from the chart query when that applies, otherwise it
 * steps through the level table, then derives the extents and the text. Ranges are ground metres
 * across the view width; extents are Mercator units, hence the divisions by the cosine of the
 * centre's latitude. The chartScale flag in the result links one call to the next, so callers pass
 * the same result back.
 */
#include "plotter/pages/MapRangeRule.h"

#include <cmath>

#include "base/geo/Position.h"
#include "base/text/Char16.h"
#include "base/text/StringFormat.h"

namespace {

// Values are in the user's unit and must stay ascending, because LevelForRange scans upwards and
// stops at the first level that reaches the range.
constexpr double kTable[tMapRangeRule::kLevels] = {
    0.02, 0.03, 0.04, 0.05, 0.06, 0.08, 0.1,  0.15, 0.2,  0.3,  0.4,  0.6,  0.8,  1,
    1.5,  2,    3,    4,    5,    6,    8,    10,   15,   20,   30,   40,   60,   80,
    100,  150,  200,  300,  400,  600,  800,  1000, 1500, 2000, 3000, 4000, 8000};

constexpr double kFactors[3] = {1.15077944802, 1.0, 1.8519999999942989};
constexpr double kSqrt2 = 1.414213562;

double CentreLatitudeCos(const tMercatorPoint& centre) {
    // The floor keeps the cosine positive, as SetRange divides by it.
    const double c = std::cos(tPosition(centre).mLatitude);
    return c > 1e-9 ? c : 1e-9;
}

void TrimZeros(tString* text) {
    // Without a point the zeros are significant: "10" stays "10", while "10.00" becomes "10".
    if (text->Find(tChar16::Make('.')) < 0) return;
    while (text->Length() > 0 && text->At(text->Length() - 1) == tChar16::Make('0'))
        text->DeleteRange(text->Length() - 1, text->Length() - 1);
    if (text->Length() > 0 && text->At(text->Length() - 1) == tChar16::Make('.'))
        text->DeleteRange(text->Length() - 1, text->Length() - 1);
}

}  // namespace

double tMapRangeRule::Factor(int32_t unit) { return kFactors[Unit(unit)]; }

// Kilometres may use the last entry, 8000; the other units stop at 4000.
int16_t tMapRangeRule::MaxLevel(int32_t unit) { return Unit(unit) == 2 ? 40 : 39; }

double tMapRangeRule::TableValue(int32_t level) {
    if (level < 0) level = 0;
    if (level >= kLevels) level = kLevels - 1;
    return kTable[level];
}

double tMapRangeRule::LevelMetres(int32_t level, int32_t unit) {
    return TableValue(level) / Factor(unit) * kMetresPerNm;
}

// Picks the nearer neighbour: in nautical miles 1.3 lies between 1 and 1.5 and gives 1.5, while
// 1.2 gives 1. Ranges past the top level give the top level.
int16_t tMapRangeRule::LevelForRange(double range, int32_t unit) {
    const int16_t max = MaxLevel(unit);
    for (int16_t i = 0; i <= max; ++i) {
        const double v = LevelMetres(i, unit);
        if (v < range) continue;
        if (i == 0) return 0;
        // A tie within the rounding of the metre values goes to the lower level.
        const double above = v - range, below = range - LevelMetres(i - 1, unit);
        return above < below - 1e-9 * range ? i : static_cast<int16_t>(i - 1);
    }
    return max;
}

bool tMapRangeRule::SetRange(int32_t kind, const tMercatorPoint& centre, double currentRange,
                             int32_t unit, int16_t viewWidth, int16_t viewHeight,
                             int32_t chartKind, const tChartQuery& chartQuery, tResult* out) {
    unit = Unit(unit);
    const double factor = Factor(unit);
    const int16_t max = MaxLevel(unit);
    const double w1Pixels = viewWidth > 1 ? viewWidth - 1 : 1;
    const double h1Pixels = viewHeight > 1 ? viewHeight - 1 : 1;
    double range = currentRange;
    // Here only beyondLimit and range are written; extents, text and chartScale keep what they
    // held.
    if (centre.mY > kLatitudeLimit || centre.mY < -kLatitudeLimit) {
        out->beyondLimit = true;
        out->range = LevelMetres(0, unit);
        return out->range != currentRange;
    }
    out->beyondLimit = false;
    const double cosLat = CentreLatitudeCos(centre);
    bool chartDone = false;
    if (chartKind == 3 && chartQuery) {
        const double w1 = w1Pixels * cosLat;
        const double pixel = range / w1;
        double threshold = 0.0;
        // Zooming in from a table level, the threshold is the midpoint of the next two lower
        // levels, as a pixel size reduced by the square root of 2. From 10 nautical miles those
        // are 8 and 6, so the midpoint is 7.
        if (!out->chartScale && kind == kIn) {
            int16_t l = LevelForRange(range, unit);
            int16_t l1 = l > 0 ? static_cast<int16_t>(l - 1) : l;
            int16_t l2 = l1 > 0 ? static_cast<int16_t>(l1 - 1) : l1;
            threshold = ((TableValue(l1) - TableValue(l2)) * 0.5 + TableValue(l2)) / factor *
                        kMetresPerNm / (w1 * kSqrt2);
        }
        double p = 0.0;
        if (chartQuery(centre, pixel, threshold, kind, &p) && p > 0.0 &&
            w1Pixels * p < kMaxMercatorWidth) {
            out->extentX = static_cast<int32_t>(w1Pixels * p);
            range = w1Pixels * p * cosLat;
            out->chartScale = true;
            chartDone = true;
        }
    }
    if (!chartDone) {
        int16_t b;
        // Leaving a chart scale, the range rarely sits on a level, so it is widened before the
        // nearest level is taken and stepped up.
        if (out->chartScale && kind == kOut) {
            b = LevelForRange(range * kSqrt2, unit);
            if (b < max) ++b;
        } else {
            b = LevelForRange(range, unit);
            if (kind == kIn && b > 0) --b;
            if (kind == kOut && b < max) ++b;
        }
        range = LevelMetres(b, unit);
        double d = range / cosLat;
        // With a cosine of 0.5, 4000 nautical miles need 14,816,000 units, so the level drops to
        // 2000, which needs 7,408,000.
        while (d >= kMaxMercatorWidth && b > 0) {
            --b;
            range = LevelMetres(b, unit);
            d = range / cosLat;
        }
        out->extentX = static_cast<int32_t>(d);
        // At a cosine of 1, 0.02 km gives 20 units, under 22.5, so 0.03 km is used.
        while (out->extentX < kMinMercatorWidth && b < max) {
            ++b;
            range = LevelMetres(b, unit);
            d = range / cosLat;
            out->extentX = static_cast<int32_t>(d);
        }
        out->chartScale = false;
    }
    // Clearing the lowest bit makes both extents even; the height follows from the already evened
    // width.
    out->extentX &= ~1;
    out->extentY =
        static_cast<int32_t>(std::lround(h1Pixels * out->extentX / w1Pixels)) & ~1;
    out->range = range;
    out->text = RangeText(range, unit, out->chartScale);
    return range != currentRange;
}

tString tMapRangeRule::RangeText(double range, int32_t unit, bool chartScale) {
    tString text;
    if (chartScale) {
        const double m = range * 0.0007944192050867285;
        // Small scales read as a fraction: 0.25 is formatted from its reciprocal, 4, after "1/".
        // Zero skips the division.
        if (m < 0.6) {
            tString number;
            FormatNumberFitted(&number, m > 0.0 ? 1.0 / m : 0.0, 3, 0);
            text = tString("1/") + number;
        } else {
            FormatNumberFitted(&text, m, 4, 0);
        }
    } else {
        FormatNumberFitted(&text, range * Factor(unit) * 0.0005399568034573858, 4, 2);
    }
    TrimZeros(&text);
    return text;
}
