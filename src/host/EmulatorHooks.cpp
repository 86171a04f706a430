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
        QMetaObject::invokeMethod(app, [] { QCoreApplication::quit(); }, Qt::QueuedConnection);
    }
}

bool EmulatorExitRequested() { return gExit.load(); }
