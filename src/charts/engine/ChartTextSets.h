// The text sets of a cell-indexed chart: record 5 lists them (7-byte entries: two id bytes, a
// character width, the u32 position of the set's first record); a set is a list of sibling
// records 48, each {u16 lowest key, u16 highest key, entries {u16 key, u16 byte length,
// bytes}}. Selecting a chart reads the sets and builds the dictionary of the current one (the
// key range and entries position of each record 48), which text lookups bisect.
#pragma once

#include <cstdint>

#include "charts/engine/ChartEngineContext.h"
#include "charts/engine/ChartStatus.h"

inline constexpr uint16_t kChartBuiltInTextKeys = 9;

void ChartEngineResetSelection(tChartEngineContext& context);
// Selects a chart of an indexed context: reads its text sets and indexes the current one;
// nothing happens when it is selected already. selection gives the context's block.
tChartStatus ChartEngineSelectChart(tChartEngineContext& context, int32_t handle,
                                    tChartSelection** selection);
// Record 5 of the selected chart; a record of more than 10 entries keeps the first 10.
tChartStatus ChartEngineReadTextSets(tChartSelection& selection);
tChartStatus ChartEngineIndexTextSet(tChartSelection& selection);
// The text of a key into buffer, cut to length bytes; length gives the bytes stored. Wide
// texts are stored as two bytes per cell, low byte first. kChartBuiltInText for keys below 9,
// kChartTextNotFound when neither the current text set nor set 0 holds the key.
tChartStatus ChartEngineGetText(const tChartSelection& selection, uint16_t key, uint8_t* buffer,
                                int32_t* length);
// The text of a key as plain characters (the low byte of each cell of a wide text set) into
// buffer, cut to max - 1 characters and ended by a NUL; false when no set holds the key or
// the text is empty.
bool ChartEngineTextOf(const tChartSelection& selection, uint16_t key, char* buffer, int32_t max);
