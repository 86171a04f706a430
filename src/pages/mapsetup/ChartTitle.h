// Reads the title that a vector chart file carries, for the Map Choice list of the Map Data
// page. Chart files are outside input: every read stays inside the file's bytes and the
// cell-indexed record walk is bounded.
#pragma once

#include <cstdint>

#include "base/text/String.h"

class tFileStream;

// Opens the catalogue file and reads its title into title (empty when the file holds none),
// capitalised word by word. nv2 selects the cell-indexed layout. False when the file could
// not be opened.
bool ReadChartTitle(int32_t fileId, bool nv2, tString* title);
// The same on a stream opened by the caller; the stream's position is not restored.
void ReadChartTitleFrom(tFileStream& stream, bool nv2, tString* title);

// Whether a chart file name (any case) names a cell-indexed file: "nv2" after its first
// character.
bool IsCellIndexedChartName(const tString& name);

// The walk over a cell-indexed file's records ends after this many records at the latest.
inline constexpr int32_t kMaxTitleRecords = 1000;
