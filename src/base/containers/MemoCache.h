// Memoised trigonometric and root functions shared by the whole system: map, chart and
// navigation drawing evaluate the same angles again and again. One cache of 4096 slots,
// keyed by the argument's bits; all functions share the slots. Thread-safe (kernel lock).
#pragma once

#include <cstdint>

double MathSin(double x);
double MathCos(double x);
double MathTan(double x);
double MathAsin(double x);
double MathAcos(double x);
double MathAtan(double x);
double MathSqrt(double x);

// The number of results computed rather than found in the cache (diagnostics).
int64_t MemoCacheComputations();
