/*
 * Keeps one slot per serial port and forwards calls by port number to the port object in it. Open
 * fills the slot, and the port's own thread empties it as it ends, so a filled slot may belong to
 * a port still opening or stopping. The kernel lock guards the slots.
 */
#include "host/ComPortTable.h"

#include <memory>

#include "host/HostFileNames.h"
#include "host/IniFile.h"
#include "kernel/tasks/KernelLock.h"

namespace {

std::shared_ptr<tComPort> gPorts[tComPortTable::kPortCount];  // under the kernel lock

bool _Valid(int16_t port) { return port >= 0 && port < tComPortTable::kPortCount; }

// The shared pointer keeps the port alive after the lock is released, even if its slot is emptied
// meanwhile. The number must already have passed _Valid.
std::shared_ptr<tComPort> _Port(int16_t port) {
    tKernelLock lock;
    return gPorts[port];
}

}  // namespace

std::string tComPortTable::DevicePath(int16_t port) {
    const std::string key = "COM" + std::to_string(port + 1);
    return tIniFile::GetString(HostFileNames().settingsFile, "COM PORTS", key,
                               "/dev/ttyS" + std::to_string(port));
}

bool tComPortTable::Open(int16_t port, int32_t baud, tComReceive receive, void* context) {
    if (!_Valid(port)) return false;
    const std::string path = DevicePath(port);
    std::shared_ptr<tComPort> created;
    {
        tKernelLock lock;
        if (std::shared_ptr<tComPort> open = gPorts[port]) {
            open->SetBaudRate(baud);
            return false;
        }
        created = std::make_shared<tComPort>(port, baud, path);
        // Filled before Start, so that a second Open meanwhile finds the port and only changes its
        // rate.
        gPorts[port] = created;
    }
    // Start waits outside the kernel lock, which the new thread takes before it signals the
    // opening. The callback is stored in the port, so capturing a shared pointer would make the
    // port own itself.
    tComPort* raw = created.get();
    const bool opened = created->Start(receive, context, [port, raw] {
        tKernelLock lock;
        if (gPorts[port].get() == raw) gPorts[port].reset();
    });
    // A port that did not open has emptied its slot by the time Open returns.
    if (!opened) created->WaitEnded();
    return true;
}

bool tComPortTable::Write(int16_t port, const uint8_t* data, int32_t length) {
    if (!_Valid(port)) return false;
    tKernelLock lock;
    return gPorts[port] && gPorts[port]->QueueWrite(data, length, 0);
}

void tComPortTable::SetBaudRate(int16_t port, int32_t baud) {
    if (!_Valid(port)) return;
    tKernelLock lock;
    if (gPorts[port]) gPorts[port]->SetBaudRate(baud);
}

void tComPortTable::Close(int16_t port) {
    if (!_Valid(port)) return;
    // Stop waits for the port's thread, which needs the kernel lock to end; _Port has released it
    // by now.
    if (std::shared_ptr<tComPort> open = _Port(port)) open->Stop();
}

bool tComPortTable::IsOpen(int16_t port) { return _Valid(port) && _Port(port) != nullptr; }

void tComPortTable::Poll() {
    tKernelLock lock;
    for (std::shared_ptr<tComPort>& port : gPorts) {
        if (port) port->Poll();
    }
}

bool tComPortTable::PausePending() {
    tKernelLock lock;
    for (std::shared_ptr<tComPort>& port : gPorts) {
        if (port && port->PausePending()) return true;
    }
    return false;
}
