#include <gtest/gtest.h>

#include "kernel/tasks/KernelLock.h"

// Every suite runs with the kernel lock on, as the unit does from its first instruction.
int main(int argc, char** argv) {
    SetKernelLockActive(true);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
