// Writes the title blocks of chart files of both formats for the Map Data page's tests and the
// title reader's fuzz seeds, placed where the page's title reader looks for them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A plain chart whose header points at a title block: a header word (58 or more holds a title)
// and a 20-byte title padded with blanks.
std::vector<uint8_t> PlainChartWithTitle(const std::string& title, uint16_t header = 58);
// A cell-indexed chart of 600 bytes: the title tag at 17, the two skips that lead to the record
// list at listAt + 7, one record of another tag, then the title's record.
std::vector<uint8_t> CellIndexedChartWithTitle(const std::string& title, uint16_t listAt = 93);
