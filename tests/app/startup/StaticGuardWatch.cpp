#include "startup/StaticGuardWatch.h"

#include <cxxabi.h>
#include <dlfcn.h>
#include <pthread.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdio>
#include <cstdlib>

#include "kernel/tasks/KernelLock.h"

// The library functions the wrappers stand in front of.
extern "C" {
int __real___cxa_guard_acquire(__cxxabiv1::__guard* guard);
void __real___cxa_guard_release(__cxxabiv1::__guard* guard);
void __real___cxa_guard_abort(__cxxabiv1::__guard* guard);
void __real__Z11KernelEnterv();
}

namespace {

constexpr int kMaxDepth = 16;
constexpr int kMaxNoted = 64;

struct tNoted {
    const void* builder = nullptr;  // a return address inside the function that builds it
    bool underLock = false;         // begun under the kernel lock, else entered it while built
    char thread[16] = {};
    std::atomic<bool> ready{false};
};

// The statics this thread is building, innermost last, and whether each is noted already.
thread_local const void* tBuilders[kMaxDepth];
thread_local bool tNotedHere[kMaxDepth];
thread_local int tDepth = 0;
// -1 not known yet, 1 the process's main thread (start-up, then the window), 0 any other.
thread_local int tOnMain = -1;

// Set once a thread other than the main thread entered the kernel: the tasks run.
std::atomic<bool> gStarted{false};
tNoted gNoted[kMaxNoted];
std::atomic<int> gNotedCount{0};

void _Note(const void* builder, bool underLock) {
    const int slot = gNotedCount.fetch_add(1, std::memory_order_relaxed);
    if (slot >= kMaxNoted) return;
    tNoted& noted = gNoted[slot];
    noted.builder = builder;
    noted.underLock = underLock;
    pthread_getname_np(pthread_self(), noted.thread, sizeof noted.thread);
    noted.ready.store(true, std::memory_order_release);
}

// A function of an anonymous namespace has no exported name: it is given as its offset in the
// program, which addr2line turns into its name.
std::string _FunctionName(const void* address) {
    Dl_info info;
    if (dladdr(address, &info) == 0) return "?";
    if (info.dli_sname == nullptr) {
        char text[48];
        std::snprintf(text, sizeof text, "offset 0x%zx",
                      static_cast<size_t>(static_cast<const char*>(address) -
                                          static_cast<const char*>(info.dli_fbase)));
        return text;
    }
    int status = 0;
    char* demangled = abi::__cxa_demangle(info.dli_sname, nullptr, nullptr, &status);
    std::string name = status == 0 && demangled ? demangled : info.dli_sname;
    std::free(demangled);
    return name;
}

}  // namespace

extern "C" int __wrap___cxa_guard_acquire(__cxxabiv1::__guard* guard) {
    const int build = __real___cxa_guard_acquire(guard);
    if (build) {
        const void* builder = __builtin_return_address(0);
        const bool underLock = gStarted.load(std::memory_order_relaxed) && KernelLockHeld();
        if (underLock) _Note(builder, true);
        if (tDepth < kMaxDepth) {
            tBuilders[tDepth] = builder;
            tNotedHere[tDepth] = underLock;
        }
        ++tDepth;
    }
    return build;
}

extern "C" void __wrap___cxa_guard_release(__cxxabiv1::__guard* guard) {
    if (tDepth > 0) --tDepth;
    __real___cxa_guard_release(guard);
}

extern "C" void __wrap___cxa_guard_abort(__cxxabiv1::__guard* guard) {
    if (tDepth > 0) --tDepth;
    __real___cxa_guard_abort(guard);
}

// KernelEnter().
extern "C" void __wrap__Z11KernelEnterv() {
    if (KernelLockActive()) {
        if (tOnMain < 0) tOnMain = syscall(SYS_gettid) == getpid() ? 1 : 0;
        if (tOnMain == 0) gStarted.store(true, std::memory_order_relaxed);
        const int top = tDepth - 1;
        if (top >= 0 && top < kMaxDepth && !tNotedHere[top] &&
            gStarted.load(std::memory_order_relaxed)) {
            tNotedHere[top] = true;
            _Note(tBuilders[top], false);
        }
    }
    __real__Z11KernelEnterv();
}

namespace static_guard_watch {

std::vector<std::string> BuiltBehindTheKernel() {
    std::vector<std::string> names;
    const int count = std::min(gNotedCount.load(std::memory_order_relaxed), kMaxNoted);
    for (int i = 0; i < count; ++i) {
        const tNoted& noted = gNoted[i];
        if (!noted.ready.load(std::memory_order_acquire)) continue;
        names.push_back(_FunctionName(noted.builder) + " on " + noted.thread +
                        (noted.underLock ? ", begun under the kernel lock"
                                         : ", entered the kernel while built"));
    }
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

}  // namespace static_guard_watch
