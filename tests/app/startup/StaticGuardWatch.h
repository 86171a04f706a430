// Watches the construction of function-local statics in a test program linked with the guard
// and kernel-entry calls wrapped (see tests/app/CMakeLists.txt), and notes every one built
// after the unit's tasks have started whose construction begins under the kernel lock or
// enters the kernel. Such an object is built on first use behind the kernel lock: a second
// thread that meets it half built waits for it while holding the kernel lock, or while being
// the one task that runs, and the thread that builds it may then never go on.
#pragma once

#include <string>
#include <vector>

namespace static_guard_watch {

// The objects noted so far, sorted, each once: the function that builds it (its name, or for a
// function without an exported name its offset in the program), the thread that built it and
// how it met the kernel lock.
std::vector<std::string> BuiltBehindTheKernel();

}  // namespace static_guard_watch
