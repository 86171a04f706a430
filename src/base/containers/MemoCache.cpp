/*
 * Answers repeated calls from a direct-mapped table. Each Math function hands its tag, argument
 * and plain function to _Memo, which returns the slot's result or computes a new one over it. The
 * lock stays held through the computation, so slot and counter change together.
 */
#include "base/containers/MemoCache.h"

#include <bit>
#include <cmath>

#include "kernel/tasks/KernelLock.h"

namespace {

enum tMemoTag : uint8_t {
    kMemoCos = 1,
    kMemoSin = 2,
    kMemoAcos = 3,
    kMemoAsin = 4,
    kMemoTan = 5,
    kMemoAtan = 6,
    kMemoSqrt = 9,
};

struct tMemoSlot {
    uint8_t tag;
    double argument;
    double result;
};

constexpr int32_t kMemoSlots = 4096;
tMemoSlot gSlots[kMemoSlots];
int64_t gComputations = 0;

double _Memo(tMemoTag tag, double x, double (*compute)(double)) {
    tKernelLock lock;
    uint32_t low = static_cast<uint32_t>(std::bit_cast<uint64_t>(x));
    // Arguments with the same low bits collide: 0.5 and 1.0 both have 32 zero bits there and land
    // in slot 2, whatever the function. Hence tag and argument must both match. Tags start at 1,
    // so zeroed slots match nothing, and NaN, unequal to itself, is recomputed.
    tMemoSlot& slot = gSlots[(low + 2) % kMemoSlots];
    if (slot.tag == tag && slot.argument == x) return slot.result;
    slot.tag = tag;
    slot.argument = x;
    slot.result = compute(x);
    ++gComputations;
    return slot.result;
}

}  // namespace

double MathSin(double x) {
    return _Memo(kMemoSin, x, [](double v) { return std::sin(v); });
}
double MathCos(double x) {
    return _Memo(kMemoCos, x, [](double v) { return std::cos(v); });
}
double MathTan(double x) {
    return _Memo(kMemoTan, x, [](double v) { return std::tan(v); });
}
double MathAsin(double x) {
    return _Memo(kMemoAsin, x, [](double v) { return std::asin(v); });
}
double MathAcos(double x) {
    return _Memo(kMemoAcos, x, [](double v) { return std::acos(v); });
}
double MathAtan(double x) {
    return _Memo(kMemoAtan, x, [](double v) { return std::atan(v); });
}
double MathSqrt(double x) {
    return _Memo(kMemoSqrt, x, [](double v) { return std::sqrt(v); });
}

int64_t MemoCacheComputations() {
    tKernelLock lock;
    return gComputations;
}
