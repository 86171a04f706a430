#include "host/WindowPlacement.h"

#include "host/SkinRegion.h"

QPoint PlaceEmulatorWindow(std::optional<int32_t> x, std::optional<int32_t> y,
                           const QList<QRect>& workAreas, const QRect& primaryScreen,
                           const QSize& windowSize) {
    if (x && y) {
        const int64_t px = *x, py = *y;
        for (const QRect& area : workAreas) {
            const bool off = px + kSkinWidth < area.left() || px > area.right() ||
                             py + kSkinHeight < area.top() || py > area.bottom();
            if (!off) return QPoint(*x, *y);
        }
    }
    return QPoint(primaryScreen.x() + (primaryScreen.width() - windowSize.width()) / 2,
                  primaryScreen.y() + (primaryScreen.height() - windowSize.height()) / 2);
}
