/*
 * Cuts a formatted coordinate down by fixed cell positions. The tail is trimmed first, by a
 * routine chosen for the format, and the front last, because removing leading cells would shift
 * every index the tail routines test.
 */
#include "plotter/layers/GridLabel.h"

#include "base/text/Char16.h"
#include "gps/coords/CoordinateFormat.h"

namespace {

bool _Zero(const tString& t, int32_t i) { return t.At(i) == tChar16::Make('0'); }
bool _Blank(const tString& t, int32_t i) { return t.At(i) == tChar16::Make(' '); }

// Degrees: decimal point at 5, decimals at 6..10.
void _TrimDegrees(tString* t) {
    // A non-zero last decimal keeps everything. Otherwise the cut starts after the last non-zero
    // decimal: decimals 50000 become 5, and 00000 lose the point too.
    if (!_Zero(*t, 10)) return;
    if (!_Zero(*t, 9))
        t->DeleteRange(10, 10);
    else if (!_Zero(*t, 8))
        t->DeleteRange(9, 10);
    else if (!_Zero(*t, 7))
        t->DeleteRange(8, 10);
    else if (_Zero(*t, 6))
        t->DeleteRange(5, 10);
    else
        t->DeleteRange(7, 10);
}

// Degrees/Minutes: minutes at 6..7, decimal point at 8, decimals at 9..11.
void _TrimDegreesMinutes(tString* t) {
    if (!_Zero(*t, 11)) return;
    // With all decimals zero, minutes 30 keep their two digits, while minutes 00 go entirely,
    // along with cell 12.
    if (!_Zero(*t, 10))
        t->DeleteRange(11, 11);
    else if (!_Zero(*t, 9))
        t->DeleteRange(10, 11);
    else if (_Zero(*t, 6) && _Zero(*t, 7))
        t->DeleteRange(6, 12);
    else
        t->DeleteRange(8, 11);
}

// Deg/Min/Sec: minutes at 6..7, seconds at 9..10, tenths at 12.
void _TrimDegreesMinutesSeconds(tString* t) {
    if (!_Zero(*t, 12)) return;
    // Zero minutes are removed only when the seconds are zero too.
    if (!(_Zero(*t, 9) && _Zero(*t, 10)))
        t->DeleteRange(11, 12);
    else if (_Zero(*t, 6) && _Zero(*t, 7))
        t->DeleteRange(6, 13);
    else
        t->DeleteRange(9, 13);
}

}  // namespace

void TrimGridLabel(tString* text, int32_t labelFormat) {
    switch (labelFormat) {
        case kFormatDegrees:
            _TrimDegrees(text);
            break;
        case kFormatDegreesMinutes:
            _TrimDegreesMinutes(text);
            break;
        default:
            _TrimDegreesMinutesSeconds(text);
            break;
    }
    // Blanks in cells 2 and 3 mean a one-digit degree value, so the text then starts at cell 4.
    if (_Blank(*text, 2) && _Blank(*text, 3))
        text->DeleteRange(0, 3);
    else if (_Blank(*text, 2))
        text->DeleteRange(0, 2);
    else
        text->DeleteRange(0, 1);
}
