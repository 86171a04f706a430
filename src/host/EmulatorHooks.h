// What the host window calls in the unit software, registered once by the executable before the
// window opens (the host layer links nothing above the kernel), and the emulator's exit flag.
#pragma once

#include <cstdint>

struct tEmulatorHooks {
    void (*keyPress)(int32_t unitKey) = nullptr;     // called inside IrqEnter/IrqLeave
    void (*keyRelease)(int32_t unitKey) = nullptr;   // called inside IrqEnter/IrqLeave
    void (*requestRedraw)(int32_t level) = nullptr;  // called inside IrqEnter/IrqLeave
    void (*postPowerOff)() = nullptr;                // asks the unit to power off
};

void SetEmulatorHooks(const tEmulatorHooks& hooks);
const tEmulatorHooks& EmulatorHooks();

// Sets the exit flag; the window loop ends, the position is saved and the process exits.
// Callable from any thread.
void RequestEmulatorExit();
bool EmulatorExitRequested();
