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
        if (digits < 1 || digits > 2) return 0;
        value *= std::pow(10.0L, negativeExponent ? -exponent : exponent);
    }
    return negative ? -value : value;
}

char* EngStrCopyN(char* destination, const char* source, int32_t n) {
    if (n <= 0) return destination;
    int32_t i = 0;
    for (; i < n && source[i] != '\0'; ++i) destination[i] = source[i];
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
    if (negative) magnitude = 0u - magnitude;
    char digits[33];
    int32_t count = 0;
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
