#include "base/containers/RequestCounter.h"

#include <atomic>

namespace {
// Atomic so that host threads and tasks may ask at any time; unsigned so that it wraps.
std::atomic<uint32_t> gNextRequest{0};
}  // namespace

int32_t NextRequestNumber() {
    return static_cast<int32_t>(gNextRequest.fetch_add(1, std::memory_order_relaxed));
}
