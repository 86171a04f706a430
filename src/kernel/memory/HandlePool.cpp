/*
 * Pairs an object with a fresh user count by writing the handle's private fields; the one shared
 * pool holds no state.
 */
#include "kernel/memory/HandlePool.h"

namespace {

tHandlePool gPool;

}  // namespace

tHandlePool& HandlePool() { return gPool; }

int32_t tHandlePool::CreateHandle(const tRefPtr<tObject>& object, tCountedHandle* handle) {
    handle->mUsers = MakeRef<int16_t>(int16_t{1});
    handle->mObject = object;
    return 0;
}

int32_t tHandlePool::GetObject(tRefPtr<tObject>* out, const tCountedHandle& handle) {
    *out = handle.mObject;
    return 0;
}
