#include "host/WindowPlacement.h"

#include <algorithm>

namespace {

// The window's rectangle at a position, in 64 bits: a saved position may lie anywhere.
struct tSpan {
    int64_t left, top, right, bottom;  // right and bottom exclusive
};

tSpan _Span(int64_t x, int64_t y, const QSize& size) {
    return {x, y, x + size.width(), y + size.height()};
}

int64_t _Overlap(const tSpan& window, const QRect& area) {
    const int64_t width = std::min<int64_t>(window.right, int64_t{area.left()} + area.width()) -
                          std::max<int64_t>(window.left, area.left());
    const int64_t height = std::min<int64_t>(window.bottom, int64_t{area.top()} + area.height()) -
                           std::max<int64_t>(window.top, area.top());
    return width > 0 && height > 0 ? width * height : 0;
}

// The work area the window overlaps most; null when it overlaps none.
const QRect* _BestArea(const tSpan& window, const QList<QRect>& workAreas) {
    const QRect* best = nullptr;
    int64_t most = 0;
    for (const QRect& area : workAreas) {
        const int64_t overlap = _Overlap(window, area);
        if (overlap > most) {
            most = overlap;
            best = &area;
        }
    }
    return best;
}

// One axis: the window's start moved into [start, start + length) when the window fits there,
// else onto the area's start.
int64_t _Fit(int64_t position, int64_t extent, int64_t start, int64_t length) {
    if (extent > length) return start;
    return std::clamp(position, start, start + length - extent);
}

}  // namespace

QPoint PlaceEmulatorWindow(std::optional<int32_t> x, std::optional<int32_t> y,
                           const QList<QRect>& workAreas, const QRect& primaryScreen,
                           const QSize& windowSize) {
    int64_t px = primaryScreen.x() + (primaryScreen.width() - windowSize.width()) / 2;
    int64_t py = primaryScreen.y() + (primaryScreen.height() - windowSize.height()) / 2;
    const QRect* area = nullptr;
    if (x && y) {
        area = _BestArea(_Span(*x, *y, windowSize), workAreas);
        if (area) {
            px = *x;
            py = *y;
        }
    }
    if (!area) area = _BestArea(_Span(px, py, windowSize), workAreas);
    if (area) {
        px = _Fit(px, windowSize.width(), area->left(), area->width());
        py = _Fit(py, windowSize.height(), area->top(), area->height());
    }
    return QPoint(static_cast<int>(px), static_cast<int>(py));
}
