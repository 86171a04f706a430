#include "graphics/controls/LayoutTables.h"

#include <cstring>

namespace {

constexpr int32_t kMaxTables = 160;
tLayoutTable gTables[kMaxTables];
int32_t gCount = 0;

}  // namespace

bool RegisterLayoutTable(const char* page, std::span<const tWindowLayoutRecord> rows) {
    for (int32_t i = 0; i < gCount; ++i) {
        if (std::strcmp(gTables[i].page, page) == 0) {
            gTables[i].rows = rows;
            return true;
        }
    }
    if (gCount >= kMaxTables) return false;
    gTables[gCount++] = {page, rows};
    return true;
}

std::span<const tLayoutTable> LayoutTables() { return {gTables, static_cast<size_t>(gCount)}; }
