// A plain cell's label sections and point lists, read for the drawing resolution into the lists
// the host draws, and turned with the view.
//
// Label list: an int32 count of words used, then per label its characters as stored (the last
// with bit 7 set, zero-padded to whole words, first character in the lowest byte) and five
// int32: x, y, flags, dx, dy. Point list: an int32 count of values, then x, y pairs.
#pragma once

#include <cstdint>

#include "charts/engine/ChartEngineContext.h"
#include "charts/engine/ChartReader.h"
#include "charts/engine/ChartStatus.h"
#include "charts/engine/sections/CellSections.h"

inline constexpr int32_t kLabelValues = 5;

bool LabelSectionKind(int32_t kind);

// Labels of the section of that kind; first finds the section. kChartListFull when the list
// filled (call again to go on).
tChartStatus ReadCellLabels(const tChartViewRecord& view, tChartCursor& cursor,
                            tChartSectionState& state, bool first, int32_t kind, int32_t* list,
                            int32_t capacity);
// The same on the context's view with the engine's label cursor; kChartNoView without a view.
tChartStatus ReadContextLabels(tChartEngineContext& context, int32_t kind, bool first,
                               int32_t* list, int32_t capacity);
// The point list of the section of kind 4.
tChartStatus ReadCellPoints(const tChartViewRecord& view, tChartCursor& cursor,
                            tChartSectionState& state, bool first, int32_t* list,
                            int32_t capacity);

void RotateLabelList(const tChartRotation& rotation, int32_t* list);
void RotatePointList(const tChartRotation& rotation, int32_t* list);
