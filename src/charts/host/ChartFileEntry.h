// A row of the chart host's chart file table: which catalogue file holds a chart, where in the
// file the chart's data begin (every read adds it) and its format. Charts found on the card
// begin at their file's first byte.
#pragma once

#include <cstdint>

struct tChartFileEntry {
    int32_t mFileId = -1;     // the storage catalogue's id
    int32_t mBaseOffset = 0;  // file position of the chart's first byte
    uint8_t mFormatKind = 0;  // 1: cell-indexed
};

static_assert(sizeof(tChartFileEntry) == 12);
