// Where the emulator window opens: the position saved in <exe>.ini when it lies on a screen's
// work area, else the centred position.
#pragma once

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <cstdint>
#include <optional>

// An unset coordinate, or a position off every work area (x + 300 < left, x > right,
// y + 675 < top or y > bottom), gives the window centred on the primary screen.
QPoint PlaceEmulatorWindow(std::optional<int32_t> x, std::optional<int32_t> y,
                           const QList<QRect>& workAreas, const QRect& primaryScreen,
                           const QSize& windowSize);
