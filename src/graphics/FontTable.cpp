#include "graphics/Font.h"

namespace {
// The compiled fonts are added slot by slot with the font data; until then every slot is empty
// and text operations treat the font as missing.
constexpr const tFont* kFontTable[kFontSlots] = {};
}  // namespace

const tFont* FontAt(int32_t slot) {
    return slot >= 0 && slot < kFontSlots ? kFontTable[slot] : nullptr;
}
