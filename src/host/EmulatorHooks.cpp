#include "host/EmulatorHooks.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <atomic>

namespace {
tEmulatorHooks gHooks;
std::atomic<bool> gExit{false};
}  // namespace

void SetEmulatorHooks(const tEmulatorHooks& hooks) { gHooks = hooks; }

const tEmulatorHooks& EmulatorHooks() { return gHooks; }

void RequestEmulatorExit() {
    gExit.store(true);
    if (QCoreApplication* app = QCoreApplication::instance()) {
        // exit, not quit: quit asks the windows to close, and closing the window powers off.
        // Called by name, so that no function object of ours crosses threads through Qt's
        // event queue, whose synchronisation ThreadSanitizer cannot see.
        QMetaObject::invokeMethod(app, "exit", Qt::QueuedConnection, Q_ARG(int, 0));
    }
}

bool EmulatorExitRequested() { return gExit.load(); }
