/*
 * Draws recorded trails as lines with small circles at their breaks and ends. DrawTrails walks the
 * trail list, holds the active trail back and hands each trail to be shown to DrawTrail, which
 * sets the line style and then reads and draws the points block by block. The last point of one
 * block is carried over as the start of the next block's first segment.
 */
#include "plotter/layers/TrailLayer.h"

#include <algorithm>

#include "storage/store/DataStorageClient.h"

namespace {

constexpr uint16_t kSolidPattern = 0xFFFF;
constexpr int32_t kPatternStyle = 6;
constexpr int32_t kSolidStyle = 2;
constexpr int32_t kMarkRadius = 3;
constexpr int32_t kMarkStyle = 2;

bool _Visible(tDataStorageClient& store, int16_t trail) {
    uint8_t visible = 0;
    return store.GetTrailVisible(trail, &visible) == 0 && visible != 0;
}

void _Mark(tLayerJob& job, const tMercatorPoint& at) {
    tPoint16 screen;
    if (job.view.WorldToScreenIfVisible(at, &screen))
        job.canvas.DrawCircle(screen, kMarkRadius, kMarkStyle);
}

}  // namespace

void DrawTrail(tLayerJob& job, int16_t trail, bool active) {
    tDataStorageClient store;
    uint16_t pattern = kSolidPattern;
    uint8_t colour = 0;
    // The result is not tested: pattern and colour start as solid and 0, so values the call leaves
    // alone still give a usable style.
    store.GetTrailStyle(trail, &pattern, &colour);
    int32_t style = kSolidStyle;
    if (pattern != kSolidPattern) {
        job.canvas.SetLinePattern(pattern, 16);
        style = kPatternStyle;
    }
    job.canvas.SetColor(0, colour);
    job.canvas.SetColor(5, colour);
    job.canvas.SetColor(17, 255);

    uint16_t total = 0;
    if (store.GetTrailPointCount(trail, &total) != 0 || total == 0) return;
    tMercatorPoint previous;
    // The last block is cut to what remains: 2500 points are read as 1000, 1000 and 500.
    for (int32_t first = 0; first < total; first += kTrailBlock) {
        const int16_t n = static_cast<int16_t>(std::min<int32_t>(kTrailBlock, total - first));
        tTrailPoints block;
        if (store.ReadTrailPoints(trail, static_cast<int16_t>(first), n, &block) != 0) return;
        for (int16_t i = 0; i < block.Count(); ++i) {
            const tMercatorPoint point = block.Points()[i];
            const int32_t index = first + i;
            if (index == 0) {
                _Mark(job, point);
            } else if (block.GetPointFlag(i)) {
                tPoint16 a;
                tPoint16 b;
                // A segment joining two blocks is drawn only when its screen ends differ.
                if (job.view.SegmentToScreen(previous, point, &a, &b) && !(i == 0 && a == b))
                    job.canvas.DrawLine(a, b, style);
            } else {
                // A point without the flag is not joined to the one before it, so both sides of
                // the gap get a circle instead of a line.
                _Mark(job, previous);
                _Mark(job, point);
            }
            // The end circle is left off the active trail.
            if (index == total - 1 && !active) _Mark(job, point);
            previous = point;
        }
    }
}

void DrawTrails(tLayerJob& job, int16_t activeTrail) {
    tDataStorageClient store;
    uint16_t count = 0;
    if (store.GetTrailCount(&count) != 0) return;
    if (job.Option(kTrailsOnSecondPicture)) job.canvas.UseSecondSurface();
    const bool activeOnly = job.easyMode || job.mapIndex == tLayerJob::kNavigationPageMap;
    bool activeMet = false;
    for (int32_t position = 0; position < count; ++position) {
        uint16_t slot = 0;
        if (store.GetTrailIndexAt(static_cast<int16_t>(position), &slot) != 0) continue;
        const int16_t trail = static_cast<int16_t>(slot);
        if (trail == activeTrail) {
            // Remembered rather than drawn, so that the active trail comes last; one that is not
            // in the list is not drawn at all.
            activeMet = true;
            continue;
        }
        if (activeOnly || !_Visible(store, trail)) continue;
        DrawTrail(job, trail, false);
    }
    if (activeMet && _Visible(store, activeTrail)) DrawTrail(job, activeTrail, true);
}
