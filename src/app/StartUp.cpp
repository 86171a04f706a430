#include "app/StartUp.h"

#include <atomic>
#include <cstdio>
#include <string>
#include <thread>

#include "app/StaticConstruction.h"
#include "events/generator/EventGenerator.h"
#include "events/navigation/NavigationMonitorHooks.h"
#include "events/startup/StartupSequenceHooks.h"
#include "host/CardReaderPort.h"
#include "host/HostFileLocations.h"
#include "host/HostFileNames.h"
#include "host/ProductModel.h"
#include "kernel/messages/Mailbox.h"
#include "kernel/servers/EventServices.h"
#include "kernel/tasks/HostTick.h"
#include "kernel/tasks/KernelLock.h"
#include "kernel/tasks/Scheduler.h"
#include "storage/store/FlashLog.h"
#include "windows/groups/GroupManager.h"

namespace {

// Set by the Idle task, read by a task of higher priority while Idle may sleep: atomic.
std::atomic<bool> gIdleRan{false};

constexpr int16_t kDispatchSlots = 100;

}  // namespace

namespace {

constexpr const char* kTestWords[] = {"TEST", "LCDTEST", "TUNINGTEST"};

std::string _Arguments(int argc, char** argv) {
    std::string arguments;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) arguments += ' ';
        arguments += argv[i];
    }
    return arguments;
}

}  // namespace

int32_t StartupModeFromArguments(int argc, char** argv) {
    const std::string arguments = _Arguments(argc, argv);
    int32_t mode = 0;
    for (int32_t i = 0; i < 3; ++i) {
        if (arguments.find(kTestWords[i]) != std::string::npos) mode = i + 1;
    }
    return mode;
}

void ApplyTestWords(int argc, char** argv) {
    const int32_t mode = StartupModeFromArguments(argc, argv);
    if (mode == 0) return;
    GroupManager().SetStartupMode(mode);
    EventServices().SetAlarmsEnabled(false);
}

void StartEmulator(const char* argv0) {
    SetKernelLockActive(true);
    SetHostFileNames(SetUpHostFiles(argv0, stderr));
    // Before the card reader's port is first opened by the storage manager.
    LoadCardReaderImageSetting();
    TheFlashLog().SetPath(HostFileNames().dataFile.c_str());
    ConstructSharedObjects();
    tTask* first = CreateTask(kInitializationPriority, InitializationTask, nullptr,
                              kInitializationStack, "Initialization");
    StartFirstTask(first);
    std::thread(TickThread).detach();
}

void InitializationTask(int32_t /*argument*/) {
    IdentifyProduct();
    tEventGeneratorEnvironment environment = EventGenerator().Environment();
    environment.takeIdleRan = TakeIdleRan;
    EventGenerator().SetEnvironment(environment);
    // Before the EventGenerator task runs: the start-up parts, then the navigation monitor.
    RegisterStartupSequenceHooks();
    RegisterNavigationMonitorHooks();
    RunTaskTable(TaskTable(), -1);
}

void RunTaskTable(std::span<const tTaskRow> rows, int32_t messageCount) {
    tMessageHandler dispatch[kDispatchSlots] = {};
    tRefPtr<tMailbox> shared;
    for (const tTaskRow& row : rows) {
        if (row.stackSize > 0) {
            MakeTaskReady(
                CreateTask(row.priority, row.taskEntry, nullptr, row.stackSize, row.name));
            continue;
        }
        if (!shared) shared = MakeRef<tMailbox>();
        tStacklessServerRecord record;
        record.mSharedMailbox = shared;
        row.serverEntry(&record);
        if (record.mSlot >= 0 && record.mSlot < kDispatchSlots)
            dispatch[record.mSlot] = record.mHandler;
    }
    if (!shared) return;
    for (int32_t served = 0; messageCount < 0 || served < messageCount;) {
        if (shared->Wait(tMailbox::kNoTimeout) != kMailboxOk) continue;
        tRefPtr<tMessage> message;
        if (shared->Get(&message) != kMailboxOk) continue;
        ++served;
        const int16_t slot = message->mDestinationSlot;
        if (slot >= 0 && slot < kDispatchSlots && dispatch[slot]) dispatch[slot](&message);
    }
}

// Idle keeps the processor whenever no other task can run. It sleeps on its run token until a
// switch has taken the processor from it and given it back, and marks each return for the load
// measure; a wake-up of its own would only mark again what is already marked.
void IdleTask(int32_t /*argument*/) {
    for (;;) {
        gIdleRan.store(true, std::memory_order_release);
        TaskHostSleep(kUntilSwitchedBack);
    }
}

bool TakeIdleRan() { return gIdleRan.exchange(false, std::memory_order_acq_rel); }
