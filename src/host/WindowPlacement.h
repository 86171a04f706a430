// Where the emulator window opens: at the position saved in <name>.ini, or centred on the
// primary screen when none is saved or it lies off every screen; then moved, as little as it
// takes, so that the window lies wholly on the work area it overlaps most when it fits there,
// and otherwise has its top-left corner (title bar and first key rows) on it. A position saved
// before a change of screens or of QT_SCALE_FACTOR thus never leaves the window out of reach.
#pragma once

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <cstdint>
#include <optional>

QPoint PlaceEmulatorWindow(std::optional<int32_t> x, std::optional<int32_t> y,
                           const QList<QRect>& workAreas, const QRect& primaryScreen,
                           const QSize& windowSize);
