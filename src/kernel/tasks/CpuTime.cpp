/*
 * Charges elapsed time to numbered task names, both as running totals and in a window of about a
 * second. Each charge covers the time since the previous one; when a window closes it is copied to
 * the snapshot, so readers get a finished window and not one still filling.
 */
#include "kernel/tasks/CpuTime.h"

#include <chrono>
#include <cstring>

#include "kernel/tasks/KernelLock.h"

namespace {

// Index 0 is fixed; TakeTaskNameIndex hands out indices from 1 and ResetTaskNames leaves this name
// alone.
const char* gNames[kTaskNameCount] = {"IRQ"};
int32_t gNextName = 1;
bool gAccounting = false;
int32_t gTotal[kTaskNameCount];
int32_t gWindow[kTaskNameCount];
int32_t gSnapshot[kTaskNameCount];
uint32_t gWindowStart = 0;
uint32_t gLastCharge = 0;

uint32_t _NowMs() {
    using namespace std::chrono;
    return static_cast<uint32_t>(
        duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

}  // namespace

void SetCpuAccounting(bool on) {
    tKernelLock lock;
    // Both marks start now, so time spent with accounting off is charged to nobody. Switching on
    // twice does not restart the window.
    if (on && !gAccounting) gWindowStart = gLastCharge = _NowMs();
    gAccounting = on;
}

bool CpuAccounting() { return gAccounting; }

void ChargeCpuTime(int32_t nameIndex) {
    if (!gAccounting) return;
    uint32_t now = _NowMs();
    // Unsigned subtraction survives the wrap of the 32-bit clock: from 4294967290 to 5 gives 11.
    int32_t elapsed = static_cast<int32_t>(now - gLastCharge);
    if (nameIndex >= 0 && nameIndex < kTaskNameCount) {
        gTotal[nameIndex] += elapsed * 1000;
        gWindow[nameIndex] += elapsed * 1000;
        // A task that ran for less than a millisecond still shows as having run.
        if (gWindow[nameIndex] == 0) gWindow[nameIndex] = 1;
    }
    // Checked only when a charge is made, so a window can last longer than 1000 ms.
    if (now - gWindowStart > 1000) {
        std::memcpy(gSnapshot, gWindow, sizeof gSnapshot);
        std::memset(gWindow, 0, sizeof gWindow);
        gWindowStart = now;
    }
    // The clock is read again so that the time spent in this function is not charged to the next
    // name.
    gLastCharge = _NowMs();
}

void CpuTimeSnapshot(int32_t* out) {
    tKernelLock lock;
    std::memcpy(out, gSnapshot, sizeof gSnapshot);
}

int32_t CpuTimeTotal(int32_t nameIndex) {
    tKernelLock lock;
    return nameIndex >= 0 && nameIndex < kTaskNameCount ? gTotal[nameIndex] : 0;
}

int32_t TakeTaskNameIndex(const char* name) {
    tKernelLock lock;
    if (gNextName >= kTaskNameCount) return -1;
    // Only the pointer is kept, so the string must outlive its use here.
    gNames[gNextName] = name;
    return gNextName++;
}

const char* TaskName(int32_t nameIndex) {
    return nameIndex >= 0 && nameIndex < kTaskNameCount && gNames[nameIndex] ? gNames[nameIndex]
                                                                             : "";
}

void ResetTaskNames() {
    tKernelLock lock;
    for (int32_t i = 1; i < kTaskNameCount; ++i) gNames[i] = nullptr;
    gNextName = 1;
    std::memset(gTotal, 0, sizeof gTotal);
    std::memset(gWindow, 0, sizeof gWindow);
    std::memset(gSnapshot, 0, sizeof gSnapshot);
}
