// Watches the construction of function-local statics in a test program linked with the guard
// and kernel-entry calls wrapped (see tests/app/CMakeLists.txt), and notes every one whose
// construction enters the kernel after the unit's tasks have started. Such an object is built
// on first use behind the kernel lock: a second thread that meets it half built waits for it
// while holding the kernel lock, or while being the one task that runs, and the thread that
// builds it can then never go on.
#pragma once

#include <string>
#include <vector>

namespace static_guard_watch {

// The objects noted so far, sorted, each once: the function that builds it (its name, or for a
// function without an exported name its offset in the program) and the thread that built it.
std::vector<std::string> BuiltBehindTheKernel();

}  // namespace static_guard_watch
