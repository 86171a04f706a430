// What the Tests server asks of the emulator's host: switching the LCD backlight off on a low
// supply, the exit flag that ends the window loop, and the executable's base name. The host
// layer's own functions serve them unless a test puts its own in.
#pragma once

struct tTestsHost {
    void (*backlightOff)() = nullptr;
    void (*requestExit)() = nullptr;
    const char* (*unitName)() = nullptr;
};

// Empty members keep the host's own function.
void SetTestsHost(const tTestsHost& host);

void TestsHostBacklightOff();
void TestsHostRequestExit();
const char* TestsHostUnitName();
