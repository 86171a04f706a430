// A text cell: the character code in the high byte and the glyph set (0 or 1, the unit's two
// font halves) in the low byte, so the glyph set comes first in memory.
#pragma once

#include <cstdint>

struct tChar16 {
    static constexpr uint16_t Make(uint8_t code, uint8_t glyphSet = 0) {
        return static_cast<uint16_t>(code << 8 | glyphSet);
    }
    static constexpr uint8_t Code(uint16_t cell) { return static_cast<uint8_t>(cell >> 8); }
    static constexpr uint8_t GlyphSet(uint16_t cell) { return static_cast<uint8_t>(cell); }
    // True when both the code and the glyph set match.
    static constexpr bool Equals(uint16_t cell, uint16_t value) { return cell == value; }
    static constexpr bool Differs(uint16_t cell, uint16_t value) { return cell != value; }
    static constexpr bool IsDigit(uint16_t cell) {
        return GlyphSet(cell) == 0 && Code(cell) >= '0' && Code(cell) <= '9';
    }
};
