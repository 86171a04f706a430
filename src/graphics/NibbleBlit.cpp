#include "graphics/NibbleBlit.h"

#include <cstring>

namespace {

void _CopyRowSameParity(const uint8_t* src, int64_t s, uint8_t* dst, int64_t d, int32_t n) {
    if (n <= 0) return;
    const bool lead = (s & 1) != 0;
    const int64_t ms = s + lead, md = d + lead;  // the byte-aligned middle
    const int32_t bytes = (n - lead) >> 1;
    const bool tail = ((n - lead) & 1) != 0;
    // Moving towards higher addresses inside one buffer, the far end goes first.
    const bool backwards = src == dst && d > s;
    if (backwards && tail) SetNibble(dst, md + 2 * bytes, NibbleAt(src, ms + 2 * bytes));
    if (!backwards && lead) SetNibble(dst, d, NibbleAt(src, s));
    if (bytes > 0) std::memmove(dst + (md >> 1), src + (ms >> 1), bytes);
    if (backwards && lead) SetNibble(dst, d, NibbleAt(src, s));
    if (!backwards && tail) SetNibble(dst, md + 2 * bytes, NibbleAt(src, ms + 2 * bytes));
}

void _CopyRowShifted(const uint8_t* src, int64_t s, uint8_t* dst, int64_t d, int32_t n) {
    // Backwards when the destination lies after the source in the same row, so that an
    // overlapping move reads every nibble before it is overwritten.
    if (src == dst && d > s) {
        for (int32_t i = n; i-- > 0;) SetNibble(dst, d + i, NibbleAt(src, s + i));
    } else {
        for (int32_t i = 0; i < n; ++i) SetNibble(dst, d + i, NibbleAt(src, s + i));
    }
}

}  // namespace

void CopyNibblesOpaque(const tNibbleRect& from, const tNibbleRect& to, int32_t nibbles,
                       int32_t rows) {
    if (nibbles <= 0 || rows <= 0) return;
    const bool sameParity = ((from.first ^ to.first) & 1) == 0;
    for (int32_t r = 0; r < rows; ++r) {
        const int64_t s = from.first + int64_t{r} * from.pitch;
        const int64_t d = to.first + int64_t{r} * to.pitch;
        if (sameParity)
            _CopyRowSameParity(from.base, s, to.base, d, nibbles);
        else
            _CopyRowShifted(from.base, s, to.base, d, nibbles);
    }
}

void CopyNibblesTransparent(const tNibbleRect& from, const tNibbleRect& to, int32_t nibbles,
                            int32_t rows, tGreyLevel a, tGreyLevel b) {
    if (nibbles <= 0 || rows <= 0) return;
    for (int32_t r = 0; r < rows; ++r) {
        const int64_t s = from.first + int64_t{r} * from.pitch;
        const int64_t d = to.first + int64_t{r} * to.pitch;
        for (int32_t i = 0; i < nibbles; ++i) {
            tGreyLevel level = NibbleAt(from.base, s + i);
            if (level == kTransparentGrey) continue;
            if (level == 2)
                level = a;
            else if (level == 3)
                level = b;
            SetNibble(to.base, d + i, level);
        }
    }
}
