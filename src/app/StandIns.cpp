#include "app/StandIns.h"

#include <atomic>

#include "host/EmulatorHooks.h"
#include "host/LcdDisplay.h"
#include "kernel/KernelEventFlags.h"
#include "kernel/MailboxEndpoint.h"
#include "kernel/ServerIds.h"
#include "kernel/ServerRegistry.h"

namespace standin {

namespace {
std::atomic<int32_t> gStartupMode{0};
std::atomic<bool> gAlarmsEnabled{true};
}  // namespace

void UnbuiltServerEntry(tStacklessServerRecord* /*record*/) {}

void UnbuiltTask(int32_t /*argument*/) {
    tKernelEventFlags never(1);
    for (;;) never.Wait();
}

void GroupManagerTask(int32_t /*argument*/) {
    tMailboxEndpoint endpoint;
    const tServerInfo info{1, 0};
    RegisterServer(kGroupManagerId, kServerPriority, &endpoint.mAddress, &info);
    for (;;) {
        if (endpoint.mMailbox.Wait(tMailbox::kNoTimeout) != kMailboxOk) continue;
        tRefPtr<tMessage> message;
        if (endpoint.mMailbox.Get(&message) != kMailboxOk) continue;
        if (message->mFamily == kGroupManagerId && message->mId == kPowerOffMessageId)
            TestsPowerOff();
    }
}

void SetGroupManagerStartupMode(int32_t mode) { gStartupMode.store(mode); }
int32_t GroupManagerStartupMode() { return gStartupMode.load(); }

void SetAlarmsEnabled(bool enabled) { gAlarmsEnabled.store(enabled); }
bool AlarmsEnabled() { return gAlarmsEnabled.load(); }

void TestsPowerOff() { RequestEmulatorExit(); }

void RequestRedraw(int32_t /*level*/) {
    if (uint8_t* pixels = LcdFrameBuffer()) LcdUpdate(pixels);
}

}  // namespace standin
