#include "app/StandIns.h"

#include "kernel/KernelEventFlags.h"

namespace standin {

void UnbuiltServerEntry(tStacklessServerRecord* /*record*/) {}

void UnbuiltTask(int32_t /*argument*/) {
    tKernelEventFlags never(1);
    for (;;) never.Wait();
}

}  // namespace standin
