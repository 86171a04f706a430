#include "app/StandIns.h"

#include <atomic>

#include "base/TestsClient.h"
#include "host/EmulatorHooks.h"
#include "host/LcdDisplay.h"
#include "kernel/KernelEventFlags.h"
#include "kernel/MailboxEndpoint.h"
#include "kernel/ServerIds.h"
#include "kernel/ServerRegistry.h"

namespace standin {

void UnbuiltServerEntry(tStacklessServerRecord* /*record*/) {}

void UnbuiltTask(int32_t /*argument*/) {
    tKernelEventFlags never(1);
    for (;;) never.Wait();
}

void TestsPowerOff() { tTestsClient().PowerOff(); }

}  // namespace standin
