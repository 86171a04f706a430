// The unit's four serial ports: unit port n (0..3) is the host port "COM" n+1, whose device path
// is /dev/ttyS<n> unless <exe>.ini names another (section COM PORTS, keys COM1..COM4).
// Numbers outside 0..3 are refused.
#pragma once

#include <cstdint>
#include <string>

#include "host/ComPort.h"

class tComPortTable {
public:
    static constexpr int16_t kPortCount = 4;

    // Opens the port and waits until its device has been tried; true. On an open port only the
    // baud rate changes, and the result is false. A device that cannot be opened still gives
    // true (callers rely on it) but is reported on standard error and IsOpen stays false. A
    // device that goes away later is opened again by the port, which stays open meanwhile.
    static bool Open(int16_t port, int32_t baud, tComReceive receive, void* context);
    // Queues a copy of the data; false when the port is not open, stopping, or 40 writes wait.
    static bool Write(int16_t port, const uint8_t* data, int32_t length);
    static void SetBaudRate(int16_t port, int32_t baud);
    // Stops the port's thread and waits until it has ended.
    static void Close(int16_t port);
    static bool IsOpen(int16_t port);
    // The 10 ms pacing step of the tick thread.
    static void Poll();
    // True while a port's write pause counts down, so that the tick wakes for Poll.
    static bool PausePending();

    static std::string DevicePath(int16_t port);
};
