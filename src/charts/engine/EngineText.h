// The small text helpers the engine and its host share; texts are 8-bit and NUL-terminated.
#pragma once

#include <cstdint>

// An optional sign, digits, an optional fraction and an optional exponent (a letter 'e' or
// 'E', an optional sign and one or two digits); a malformed exponent gives 0. Parsing stops
// at the first character that does not fit.
long double EngParseReal(const char* text);
// Copies at most n characters, stopping at the source's end, and always ends the
// destination with a zero; n <= 0 leaves it unchanged. Returns destination.
char* EngStrCopyN(char* destination, const char* source, int32_t n);
int32_t EngStrLen(const char* text);
// Bases 2, 10 and 16 (lower-case digits; a minus sign only in base 10, the other bases give
// the unsigned 32-bit pattern); any other base gives an empty text. buffer holds 34 bytes.
char* EngIntToText(int32_t value, char* buffer, int32_t base);
