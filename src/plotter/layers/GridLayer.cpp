/*
 * Draws parallels and meridians at round steps of the user's coordinate format, with a label in
 * the middle of each grid cell's edge. GridSpacing picks the steps from the view's span, _Area
 * rounds the view outwards to whole steps, and DrawGrid walks that area twice, first by latitude
 * and then by longitude. Grid positions are kept in the chosen datum and become WGS84 world points
 * only in _World, just before they are projected. The canvas registers, pattern and font are set
 * once at the start, and _Line and _Label rely on them.
 */
#include "plotter/layers/GridLayer.h"

#include <cmath>
#include <numbers>
#include <span>

#include "gps/coords/CoordinateFormat.h"
#include "gps/coords/CoordinateSettings.h"
#include "gps/coords/Datum.h"
#include "plotter/layers/GridLabel.h"

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kDegree = kPi / 180.0;
constexpr double kMinute = kDegree / 60.0;
constexpr double kSecond = kMinute / 60.0;
constexpr double kPixelsPerLine = 120.0;

// Each table must run from largest to smallest, because _Spacing takes the first entry that fits
// and falls back on the last.
constexpr double kDegreesTable[] = {
    60 * kDegree,   30 * kDegree,    15 * kDegree,    10 * kDegree,
    5 * kDegree,    2 * kDegree,     1 * kDegree,     0.5 * kDegree,
    0.2 * kDegree,  0.1 * kDegree,   0.05 * kDegree,  0.02 * kDegree,
    0.01 * kDegree, 0.005 * kDegree, 0.002 * kDegree, 0.001 * kDegree,
};
constexpr double kDegreesMinutesTable[] = {
    60 * kDegree, 30 * kDegree,  15 * kDegree,  10 * kDegree,  5 * kDegree, 2 * kDegree,
    1 * kDegree,  30 * kMinute,  15 * kMinute,  10 * kMinute,  5 * kMinute, 2 * kMinute,
    1 * kMinute,  0.5 * kMinute, 0.2 * kMinute, 0.1 * kMinute,
};
constexpr double kDegreesMinutesSecondsTable[] = {
    60 * kDegree, 30 * kDegree, 15 * kDegree, 10 * kDegree, 5 * kDegree, 2 * kDegree,
    1 * kDegree,  30 * kMinute, 15 * kMinute, 10 * kMinute, 5 * kMinute, 2 * kMinute,
    1 * kMinute,  30 * kSecond, 15 * kSecond, 10 * kSecond, 5 * kSecond,
};
constexpr double kUtmTable[] = {
    60 * kDegree, 30 * kDegree, 12 * kDegree, 6 * kDegree, 3 * kDegree, 1 * kDegree,
    30 * kMinute, 15 * kMinute, 10 * kMinute, 5 * kMinute, 2 * kMinute, 1 * kMinute,
    30 * kSecond, 15 * kSecond, 10 * kSecond, 5 * kSecond,
};

constexpr int32_t kGridColour = 45;
constexpr int32_t kLabelColour = 65;
constexpr int32_t kLabelBackColour = 66;
constexpr int32_t kGridFont = 9;
constexpr int32_t kGridLineStyle = 4;
constexpr int32_t kLabelFlags = 0x609;

// Brings an angle into -pi to pi, so differences taken across the date line come out as the short
// way round.
double _Wrap(double angle) {
    while (angle > kPi) angle -= 2 * kPi;
    while (angle < -kPi) angle += 2 * kPi;
    return angle;
}

std::span<const double> _Table(int32_t format) {
    switch (format) {
        case kFormatDegrees:
            return kDegreesTable;
        case kFormatDegreesMinutes:
            return kDegreesMinutesTable;
        case kFormatUtm:
            return kUtmTable;
        default:
            return kDegreesMinutesSecondsTable;
    }
}

// UTM and any other format get degree, minute and second labels, since TrimGridLabel knows the
// cell layouts of just three formats.
int32_t _LabelFormat(int32_t format) {
    if (format == kFormatDegrees || format == kFormatDegreesMinutes) return format;
    return kFormatDegreesMinutesSeconds;
}

// The first entry not above the span per line, else the smallest.
double _Spacing(std::span<const double> table, double span, int32_t pixels) {
    // For example, 12 degrees over 239 pixels wants 12 * 120 / 240 = 6 degrees, and the degrees
    // table gives 5. The + 1 keeps the divisor above zero for a size of 0.
    const double wanted = span * kPixelsPerLine / (pixels + 1);
    for (double entry : table)
        if (entry <= wanted) return entry;
    return table.back();
}

int32_t _FoldAngle(int32_t angle) {
    // Takes off half turns until the angle lies in -89 to 90, so text turned past the vertical is
    // flipped: 91 becomes -89, 270 becomes 90 and 271 becomes -89. Angles of 90 or less pass
    // unchanged.
    if (angle > 90) angle -= 180 * (1 + static_cast<int32_t>(std::floor((angle - 91) / 180.0)));
    return angle;
}

// A grid point (latitude, longitude in the datum) as a world point.
tMercatorPoint _World(int32_t datum, double latitude, double longitude) {
    // Callers add steps to the start longitude without wrapping, so it can lie past pi here.
    tPosition p(latitude, _Wrap(longitude));
    DatumToWgs84(datum, &p);
    return tMercatorPoint(p);
}

// The reverse of _World: a view offset becomes a position in the grid's datum, so that rounding to
// whole steps happens in that datum.
tPosition _Corner(const tMapView& view, int32_t y, int32_t x, int32_t datum) {
    tMercatorPoint offset(y, x);
    view.FromViewOffset(&offset);
    tPosition p(offset);
    DatumFromWgs84(datum, &p);
    return p;
}

struct tGridArea {
    double latStart, latEnd, lonStart, lonExtent;
};

tGridArea _Area(const tMapView& view, const tGridSpacing& spacing, int32_t datum) {
    const tMapBox& box = view.mWideBounds;
    const tPosition south = _Corner(view, box.mMinY, box.mMinX, datum);
    const tPosition north = _Corner(view, box.mMaxY, box.mMaxX, datum);
    tGridArea a;
    // Rounds south down and north up to whole steps, held at the poles. With 5 degree steps a view
    // from 12 to 23 degrees gives 10 to 25.
    a.latStart =
        std::max(-kPi / 2, std::floor(south.mLatitude / spacing.latitude) * spacing.latitude);
    a.lonStart = _Wrap(std::floor(south.mLongitude / spacing.longitude) * spacing.longitude);
    a.latEnd = std::min(kPi / 2,
                        a.latStart + std::ceil((north.mLatitude - a.latStart) / spacing.latitude) *
                                         spacing.latitude);
    // Works with wrapped differences so that a view over the date line keeps a positive width.
    // From 172 to -176 degrees in 5 degree steps, the start is 170, the difference 14 rounds up to
    // 15, the end wraps to -175 and the extent is 15.
    const double lonEnd =
        _Wrap(a.lonStart + std::ceil(_Wrap(north.mLongitude - a.lonStart) / spacing.longitude) *
                               spacing.longitude);
    a.lonExtent = _Wrap(lonEnd - a.lonStart);
    return a;
}

// Parallels and meridians are straight on a Mercator map, so the two end points are enough.
void _Line(tLayerJob& job, const tMercatorPoint& a, const tMercatorPoint& b) {
    tPoint16 screenA;
    tPoint16 screenB;
    if (job.view.SegmentToScreen(a, b, &screenA, &screenB))
        job.canvas.DrawLine(screenA, screenB, kGridLineStyle);
}

void _Label(tLayerJob& job, const tMercatorPoint& at, const tString& text, int32_t angle) {
    tPoint16 screen;
    // A label whose anchor is out of view is dropped whole.
    if (job.view.WorldToScreenIfVisible(at, &screen))
        job.canvas.DrawText(screen, text, kLabelFlags, angle);
}

tString _LabelText(const tCoordinateFormat& format, double latitude, double longitude,
                   bool secondLine) {
    tString line1;
    tString line2;
    tString line3;
    uint8_t north = 0;
    // The blank fill matters: TrimGridLabel recognises short degree values by their leading
    // blanks.
    format.FormatPosition(tPosition(latitude, _Wrap(longitude)), &line1, &line2, &line3, &north,
                          ' ');
    tString text = secondLine ? line2 : line1;
    TrimGridLabel(&text, format.mFormat);
    return text;
}

}  // namespace

tGridSpacing GridSpacing(const tMapView& view, int32_t coordinateFormat) {
    const tPosition south(view.mOrigin);
    const tPosition north(view.mFarCorner);
    const std::span<const double> table = _Table(coordinateFormat);
    tGridSpacing spacing;
    spacing.latitude = _Spacing(table, north.mLatitude - south.mLatitude, view.mScreenSize.mY);
    // Wrapping makes a view from 170 to -170 degrees span 20 degrees, not -340.
    spacing.longitude =
        _Spacing(table, _Wrap(north.mLongitude - south.mLongitude), view.mScreenSize.mX);
    spacing.labelFormat = _LabelFormat(coordinateFormat);
    return spacing;
}

void DrawGrid(tLayerJob& job) {
    tLayerCanvas& canvas = job.canvas;
    canvas.SetLinePattern(0x0F0F0F0F, 32);
    canvas.SetPaletteColor(0, kGridColour);
    canvas.SetColor(17, 255);
    canvas.SetPaletteColor(1, kLabelColour);
    canvas.SetPaletteColor(2, kLabelBackColour);
    canvas.SelectFont(kGridFont);

    tCoordinateSettings settings;
    LoadCoordinateFormat(nullptr, &settings);
    const tGridSpacing spacing = GridSpacing(job.view, settings.mPrimaryFormat);
    // A zero step would divide by zero in _Area, and the loops below would never reach their ends.
    if (spacing.latitude <= 0.0 || spacing.longitude <= 0.0) return;
    const int32_t datum = settings.mDatum;
    const tGridArea area = _Area(job.view, spacing, datum);

    tCoordinateFormat format;
    format.mFormat = spacing.labelFormat;
    // The positions to be labelled are already in the chosen datum, so the formatter is not given
    // settings.mDatum.
    format.mDatum = 0;
    format.mLanguage = job.language;
    const int32_t parallelAngle = _FoldAngle(job.view.mRotation);
    const int32_t meridianAngle = _FoldAngle(job.view.mRotation + 90);
    const double halfLon = spacing.longitude / 2;
    const double halfLat = spacing.latitude / 2;

    // Starts at 1 and stops before latEnd, because the area's outer edges are not drawn: 10 to 25
    // degrees in steps of 5 gives lines at 15 and 20.
    for (int32_t i = 1;; ++i) {
        // Multiplying from the start, not adding step by step, keeps rounding errors from building
        // up.
        const double lat = area.latStart + i * spacing.latitude;
        if (lat >= area.latEnd) break;
        _Line(job, _World(datum, lat, area.lonStart),
              _World(datum, lat, area.lonStart + area.lonExtent));
        // The latitude is the same all along the parallel, so one text serves all its labels.
        const tString label = _LabelText(format, lat, area.lonStart + halfLon, false);
        // Labels sit half a step from the meridians, clear of the crossings. With start 170,
        // extent 15 and step 5 they fall at 172.5, 177.5 and 182.5, which _World wraps to -177.5.
        for (int32_t j = 0; halfLon + j * spacing.longitude < area.lonExtent; ++j)
            _Label(job, _World(datum, lat, area.lonStart + halfLon + j * spacing.longitude), label,
                   parallelAngle);
    }
    for (int32_t i = 1; i * spacing.longitude < area.lonExtent; ++i) {
        const double lon = area.lonStart + i * spacing.longitude;
        _Line(job, _World(datum, area.latStart, lon), _World(datum, area.latEnd, lon));
        // The second line of the formatted position carries the longitude; the latitude passed
        // here does not show in the label.
        const tString label = _LabelText(format, area.latStart + halfLat, lon, true);
        for (int32_t k = 0; area.latStart + halfLat + k * spacing.latitude < area.latEnd; ++k)
            _Label(job, _World(datum, area.latStart + halfLat + k * spacing.latitude, lon), label,
                   meridianAngle);
    }
}
