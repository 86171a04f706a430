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
        QMetaObject::invokeMethod(
            app, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
    }
}

bool EmulatorExitRequested() { return gExit.load(); }
