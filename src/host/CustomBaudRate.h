// Line rates that termios has no code for (the loopback test's 250000 baud): set through the
// kernel's termios2 interface with an explicit rate. Kept apart from ComPort.cpp because the
// kernel's termios2 header and the C library's termios.h cannot be included together.
#pragma once

#include <cstdint>

// Sets both directions of the open terminal to baud. False when the device refuses the rate
// or takes one more than 2% away from it (what a UART still receives correctly).
bool SetCustomBaudRate(int fd, int32_t baud);
