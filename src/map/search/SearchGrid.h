// A block grid read for a pick or a search: its cells with their boxes and where their feature
// entries lie, in the grid's order (row by row from the south, each row from the west). Map
// files are outside input: the header must give positive cell sizes and row length, the cell
// records stop at the first one that cannot be read, and entry lists are kept inside the file.
#pragma once

#include <cstdint>
#include <vector>

class tFileStream;

struct tSearchCell {
    int64_t minY = 0;
    int64_t minX = 0;
    int64_t maxY = 0;
    int64_t maxX = 0;
    int32_t dataStart = -1;  // the entry list, or -1 for an empty cell
    int32_t dataEnd = 0;     // feature data offsets count from here
};

// Reads the grid at the stream's position; false (no cells) when its header is refused.
bool ReadSearchGrid(tFileStream& stream, std::vector<tSearchCell>* cells);
