// The map page's range rule: the 41 ranges of the user's distance unit, the level nearest a
// range, and SetRange, which picks the range of a zoom step (or keeps one) for a view size and
// centre, works out the Mercator extents of the view and the range text, and falls back to the
// smallest range beyond the latitude limit.
#pragma once

#include <cstdint>
#include <functional>

#include "base/geo/MercatorPoint.h"
#include "base/text/String.h"

class tMapRangeRule {
public:
    static constexpr int32_t kLevels = 41;
    static constexpr double kMetresPerNm = 1851.9999999942988;
    static constexpr int32_t kLatitudeLimit = 70803444;
    static constexpr double kMaxMercatorWidth = 9985162.0;
    static constexpr double kMinMercatorWidth = 22.5;

    enum tZoom : int32_t { kKeep = 0, kIn = 1, kOut = 2 };

    // The chart scale: asked with the centre, the pixel size, the threshold and the zoom kind;
    // true with a new pixel size when a chart scale applies.
    using tChartQuery = std::function<bool(const tMercatorPoint& centre, double pixelSize,
                                           double threshold, int32_t kind, double* newPixel)>;

    struct tResult {
        double range = 0.0;  // metres
        int32_t extentX = 0;
        int32_t extentY = 0;
        bool beyondLimit = false;
        bool chartScale = false;  // in: whether the chart scale was in use; out: whether it is
        tString text;
    };

    // The distance unit (0 statute, 1 nautical, 2 kilometres); any other counts as 0.
    static int32_t Unit(int32_t unit) { return unit >= 0 && unit <= 2 ? unit : 0; }
    // Units per nautical mile.
    static double Factor(int32_t unit);
    static int16_t MaxLevel(int32_t unit);
    static double TableValue(int32_t level);
    static double LevelMetres(int32_t level, int32_t unit);
    static int16_t LevelForRange(double range, int32_t unit);

    // The rule. out->chartScale carries the flag in and out; true when the range changed.
    // viewWidth and viewHeight are at least 2; chartKind is the map data choice's kind (3
    // vector charts asks the chart query).
    static bool SetRange(int32_t kind, const tMercatorPoint& centre, double currentRange,
                         int32_t unit, int16_t viewWidth, int16_t viewHeight, int32_t chartKind,
                         const tChartQuery& chartQuery, tResult* out);

    // The range text: trailing zeros after a point dropped, and the point with them.
    static tString RangeText(double range, int32_t unit, bool chartScale);
};
