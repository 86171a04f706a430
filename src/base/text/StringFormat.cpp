/*
 * Turns integers, fixed-point numbers and byte sizes into decimal cells or texts. The cell writers
 * fill the caller's array, add no terminator and return the count. They share one digit generator
 * that takes an unsigned magnitude, so sign, scaling and saturation are settled before it runs.
 * The text functions build on these digits or on tString's own appends, then pad, trim or add a
 * unit.
 */
#include "base/text/StringFormat.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr uint16_t _Cell(char c) { return tChar16::Make(static_cast<uint8_t>(c)); }

// The decimal text of a magnitude with a sign, "," every three digits when thousands is set;
// returns the count.
int32_t _FormatMagnitude(uint16_t* cells, uint64_t magnitude, bool negative, bool thousands) {
    // Digits come out lowest first, so they are collected here and reversed at the end. 32 cells
    // hold the worst case of 20 digits, 6 separators and a sign.
    uint16_t scratch[32];
    int32_t n = 0;
    int32_t digits = 0;
    do {
        // Written only when another digit follows, so 123456 gives "123,456" with no leading
        // comma.
        if (thousands && digits > 0 && digits % 3 == 0) scratch[n++] = _Cell(',');
        scratch[n++] = _Cell(static_cast<char>('0' + magnitude % 10));
        magnitude /= 10;
        ++digits;
    } while (magnitude != 0);
    if (negative) scratch[n++] = _Cell('-');
    for (int32_t i = 0; i < n; ++i) cells[i] = scratch[n - 1 - i];
    return n;
}

// The fixed-point text of value into a fresh text.
tString _Fixed(double value, int32_t decimals) {
    uint16_t cells[24];
    int32_t n = FormatFixedCells(cells, value, decimals);
    tString text;
    for (int32_t i = 0; i < n; ++i) text += cells[i];
    return text;
}

}  // namespace

int32_t FormatInt16Cells(uint16_t* cells, int16_t value, bool thousands) {
    return FormatInt32Cells(cells, value, thousands);
}

int32_t FormatInt32Cells(uint16_t* cells, int32_t value, bool thousands) {
    // Widened before negating, since the magnitude of -2147483648 does not fit in an int32.
    uint64_t magnitude = value < 0 ? -static_cast<int64_t>(value) : value;
    return _FormatMagnitude(cells, magnitude, value < 0, thousands);
}

int32_t FormatFixedCells(uint16_t* cells, double value, int32_t decimals) {
    decimals = std::clamp(decimals, 0, 9);
    double scaled = value * std::pow(10.0, decimals);
    if (std::isnan(scaled)) scaled = 0;
    // Rounded half away from zero; magnitudes beyond the int32 range saturate.
    double rounded = std::floor(std::fabs(scaled) + 0.5);
    // The limit applies to the scaled value, so with 2 decimals the largest text is "21474836.47".
    // Infinity ends here too.
    uint64_t magnitude = rounded >= 2147483647.0 ? 2147483647u : static_cast<uint64_t>(rounded);
    uint16_t digits[16];
    int32_t count = _FormatMagnitude(digits, magnitude, false, false);
    int32_t n = 0;
    if (scaled < 0) cells[n++] = _Cell('-');
    // At least one integer digit: zeros in front up to decimals + 1 digits.
    int32_t zeros = std::max(decimals + 1 - count, 0);
    // 0.05 with 2 decimals has the single digit 5: two zeros make three digits, and the point goes
    // before index 1.
    int32_t total = count + zeros;
    for (int32_t i = 0; i < total; ++i) {
        if (i == total - decimals && decimals > 0) cells[n++] = _Cell('.');
        cells[n++] = i < zeros ? _Cell('0') : digits[i - zeros];
    }
    return n;
}

void FormatFixedPadded(tString* out, double value, int32_t width, int32_t decimals, char fill) {
    // width leaves out the point: 1.5 at width 4 with 2 decimals fills five cells.
    if (decimals > 0) ++width;
    *out = _Fixed(value, decimals);
    out->PadLeft(width, _Cell(fill));
}

void FormatIntPadded(tString* out, int32_t value, int32_t width, char fill) {
    *out = tString();
    out->AppendInt(value);
    out->PadLeft(width, _Cell(fill));
}

void FormatNumberFitted(tString* out, double value, int32_t widthClass, int32_t decimals) {
    struct tField {
        double low, high;        // clamp range
        double oneHigh, oneLow;  // beyond these: no decimals
        double twoHigh, twoLow;  // beyond these: one decimal
    };
    static constexpr tField kFields[] = {
        {-99, 999, 99.9, -9.9, 9.99, -0.99},
        {-999, 9999, 999.9, -99.9, 99.99, -9.99},
        {-9999, 99999, 9999.9, -999.9, 999.99, -99.99},
        {-99999, 999999, 99999.9, -9999.9, 9999.99, -999.99},
    };
    if (widthClass >= 3 && widthClass <= 6 && !std::isnan(value)) {
        const tField& f = kFields[widthClass - 3];
        value = std::clamp(value, f.low, f.high);
        // Tested first because a value beyond these limits is also beyond the two-decimal ones. In
        // class 4, 123.456 with 2 decimals passes here, exceeds 99.99 and becomes "123.5".
        if (decimals >= 1 && (value > f.oneHigh || value < f.oneLow))
            decimals = 0;
        else if (decimals >= 2 && (value > f.twoHigh || value < f.twoLow))
            decimals = 1;
    }
    *out = _Fixed(value, decimals);
}

void FormatByteSize(tString* out, int64_t size, const tString& megabytes, const tString& kilobytes,
                    const tString& bytes) {
    float q;
    const tString* unit;
    // Both limits are exclusive: 1048576 itself shows as "1,024" with the kilobyte unit.
    if (size > 1048576) {
        q = static_cast<float>(size) / 1048576.0f;
        unit = &megabytes;
    } else if (size > 1024) {
        q = static_cast<float>(size) / 1024.0f;
        unit = &kilobytes;
    } else {
        q = static_cast<float>(size);
        unit = &bytes;
    }
    tString text;
    if (q >= 100) {
        // Capped before the cast, which is undefined for a double outside the int32 range.
        double whole = std::min(std::floor(static_cast<double>(q) + 0.5), 2147483647.0);
        text = tString(static_cast<int32_t>(whole), true);
    } else if (q >= 10) {
        text = _Fixed(q, 1);
        int32_t n = text.Length();
        if (n >= 2 && text.At(n - 1) == _Cell('0') && text.At(n - 2) == _Cell('.'))
            text.DeleteRange(n - 2, n - 1);
    } else {
        text = _Fixed(q, 2);
        int32_t n = text.Length();
        // Trailing zeros go one at a time, and the point goes with the second: "1.50" becomes
        // "1.5", "2.00" becomes "2".
        if (text.At(n - 1) == _Cell('0')) {
            text.DeleteRange(n - 1, n - 1);
            --n;
            if (text.At(n - 1) == _Cell('0')) text.DeleteRange(n - 2, n - 1);
        }
    }
    text += *unit;
    *out = std::move(text);
}
