// The layout tables of the pages, listed by page class as each subsystem registers its pages,
// so that their control types can be checked as a whole.
#pragma once

#include <cstdint>
#include <span>

#include "graphics/controls/WindowLayoutRecord.h"

struct tLayoutTable {
    const char* page;  // the class name
    std::span<const tWindowLayoutRecord> rows;
};

// Adds the page's table; a page already listed is replaced. False when the list is full.
// Called at start-up, before any task runs.
bool RegisterLayoutTable(const char* page, std::span<const tWindowLayoutRecord> rows);
std::span<const tLayoutTable> LayoutTables();
