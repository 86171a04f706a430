/*
 * Parses and formats numbers and copies, joins and compares texts, with no state between calls.
 * The caller owns the buffers and must size them, since no function is told the capacity of its
 * destination.
 */
#include "charts/engine/EngineText.h"

#include <cmath>

namespace {

bool _Digit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

long double EngParseReal(const char* text) {
    const char* p = text;
    bool negative = false;
    if (*p == '-' || *p == '+') negative = *p++ == '-';
    long double value = 0;
    for (; _Digit(*p); ++p) value = value * 10 + (*p - '0');
    if (*p == '.') {
        // Each digit weighs a tenth of the one before: "2.75" gives 2 + 0.7 + 0.05.
        long double scale = 0.1L;
        for (++p; _Digit(*p); ++p, scale /= 10) value += (*p - '0') * scale;
    }
    if (*p == 'e' || *p == 'E') {
        ++p;
        bool negativeExponent = false;
        if (*p == '-' || *p == '+') negativeExponent = *p++ == '-';
        int32_t digits = 0;
        int32_t exponent = 0;
        for (; _Digit(*p); ++p, ++digits) exponent = exponent * 10 + (*p - '0');
        // Counts digits, not the value: "5e" and "1e007" both give 0 as the whole result.
        if (digits < 1 || digits > 2) return 0;
        value *= std::pow(10.0L, negativeExponent ? -exponent : exponent);
    }
    return negative ? -value : value;
}

char* EngStrCopyN(char* destination, const char* source, int32_t n) {
    if (n <= 0) return destination;
    int32_t i = 0;
    for (; i < n && source[i] != '\0'; ++i) destination[i] = source[i];
    // After n characters the zero lands at index n, so destination needs n + 1 bytes.
    destination[i] = '\0';
    return destination;
}

int32_t EngStrLen(const char* text) {
    int32_t n = 0;
    while (text[n] != '\0') ++n;
    return n;
}

char* EngIntToText(int32_t value, char* buffer, int32_t base) {
    buffer[0] = '\0';
    if (base != 2 && base != 10 && base != 16) return buffer;
    const bool negative = base == 10 && value < 0;
    uint32_t magnitude = static_cast<uint32_t>(value);
    // Negated as unsigned, which also works for the lowest int32: its magnitude 2147483648 does
    // not fit a signed one.
    if (negative) magnitude = 0u - magnitude;
    char digits[33];
    int32_t count = 0;
    // Runs at least once so that 0 gives "0". Digits come lowest first and are turned round when
    // copied to buffer.
    do {
        digits[count++] = "0123456789abcdef"[magnitude % base];
        magnitude /= base;
    } while (magnitude != 0);
    int32_t n = 0;
    if (negative) buffer[n++] = '-';
    while (count > 0) buffer[n++] = digits[--count];
    buffer[n] = '\0';
    return buffer;
}

char* EngStrCopy(char* destination, const char* source) {
    char* d = destination;
    while ((*d++ = *source++) != '\0') {
    }
    return destination;
}

char* EngStrCat(char* destination, const char* source) {
    // Destination must already hold a terminated text, as its end is found by scanning.
    EngStrCopy(destination + EngStrLen(destination), source);
    return destination;
}

int32_t EngStrCmp(const char* a, const char* b) {
    for (; *a != '\0' && *a == *b; ++a, ++b) {
    }
    // Compared as unsigned, so bytes above 127 sort after the ASCII characters.
    return static_cast<unsigned char>(*a) - static_cast<unsigned char>(*b);
}

int32_t EngStrICmp(const char* a, const char* b) {
    const auto fold = [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return u >= 'A' && u <= 'Z' ? u + ('a' - 'A') : u;
    };
    for (; *a != '\0' && fold(*a) == fold(*b); ++a, ++b) {
    }
    return fold(*a) - fold(*b);
}

int32_t EngFormatReal(char* out, const char* format, double value) {
    out[0] = '\0';
    int32_t percent = 0;
    while (format[percent] != '\0' && format[percent] != '%') ++percent;
    // The format is read at fixed places after the '%'. The tests run left to right, so a short
    // format is never read past its zero. The closing letter is not examined, and nothing after it
    // is copied.
    if (format[percent] != '%' || format[percent + 1] == '\0' || format[percent + 2] == '\0' ||
        format[percent + 3] != '.' || !_Digit(format[percent + 4])) {
        return 0;
    }
    const char fill = format[percent + 1];
    const int32_t width = _Digit(format[percent + 2]) ? format[percent + 2] - '0' : 0;
    const int32_t precision = format[percent + 4] - '0';

    // The digits, lowest first: at least precision + 1 of them, the point before the last
    // precision ones.
    double magnitude = std::isfinite(value) ? std::fabs(value) * std::pow(10.0, precision) : 0;
    // Rounds the magnitude, so halves move away from zero: -2.5 without decimals gives "-3". A
    // value that is not finite is written as 0.
    magnitude = std::floor(magnitude + 0.5);
    // The cap fits uint64_t, and its 20 digits with point and sign fit reversed.
    if (magnitude > 1e19) magnitude = 1e19;
    uint64_t whole = static_cast<uint64_t>(magnitude);
    char reversed[32];
    int32_t n = 0;
    // Goes on past the last nonzero digit until one stands before the point: 0.05 with precision 2
    // is the whole number 5, stored as 5, 0, point, 0.
    for (int32_t digit = 0; whole != 0 || digit <= precision; ++digit) {
        if (precision > 0 && digit == precision) reversed[n++] = '.';
        reversed[n++] = static_cast<char>('0' + whole % 10);
        whole /= 10;
    }
    if (value < 0 && std::isfinite(value)) reversed[n++] = '-';

    int32_t at = 0;
    for (; at < percent; ++at) out[at] = format[at];
    for (int32_t pad = n; pad < width; ++pad) out[at++] = fill;
    while (n > 0) out[at++] = reversed[--n];
    out[at] = '\0';
    return at;
}
