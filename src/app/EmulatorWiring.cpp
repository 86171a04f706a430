#include "app/EmulatorWiring.h"

#include "app/StandIns.h"
#include "base/KeyServer.h"
#include "host/ComPortTable.h"
#include "host/EmulatorHooks.h"
#include "kernel/HostTick.h"
#include "kernel/Mailbox.h"
#include "kernel/Message.h"
#include "kernel/ServerIds.h"
#include "kernel/ServerRegistry.h"

namespace {

void _KeyPress(int32_t key) { KeyServer().KeyPress(key); }
void _KeyRelease(int32_t key) { KeyServer().KeyRelease(key); }

}  // namespace

void PostPowerOff() {
    const tMailboxAddress groupManager = ServerRegistry().FirstMailbox(kGroupManagerId);
    tRefPtr<tMessage> message = MakeRef<tMessage>(kGroupManagerId, standin::kPowerOffMessageId);
    if (!message || tMailbox::Post(&groupManager, &message, kPostTimeout) != kMailboxOk) {
        // Nobody can power the unit off: leave rather than ignore the user.
        RequestEmulatorExit();
    }
}

void InstallEmulatorWiring() {
    tEmulatorHooks hooks;
    hooks.keyPress = _KeyPress;
    hooks.keyRelease = _KeyRelease;
    hooks.requestRedraw = standin::RequestRedraw;
    hooks.postPowerOff = PostPowerOff;
    SetEmulatorHooks(hooks);
    SetSerialPollHook(tComPortTable::Poll);
}
