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

// Copies a NUL-terminated text; returns destination.
char* EngStrCopy(char* destination, const char* source);
// Appends source to destination; returns destination.
char* EngStrCat(char* destination, const char* source);
// The difference of the first differing characters (0 when equal); EngStrICmp folds 'A' to
// 'Z' to lower case first.
int32_t EngStrCmp(const char* a, const char* b);
int32_t EngStrICmp(const char* a, const char* b);
// Writes value by a format: a prefix copied as it stands, then '%', a fill character, a width
// digit, '.', a precision digit and a closing letter ("% 4.2f", "%02.0f"). Rounds half up and
// fills in front to the width. Returns the characters written, 0 (and an empty text) for a
// format without '%', without the '.' or with a precision that is not a digit. out holds the
// prefix and 32 more bytes.
int32_t EngFormatReal(char* out, const char* format, double value);
