#include "graphics/engine/SurfaceHandle.h"

#include "kernel/memory/HandlePool.h"

int32_t tSurfaceHandle::Create(tDrawingSurface* surface, tSurfaceHandle* out) {
    *out = tSurfaceHandle();
    if (!surface) return 1;
    HandlePool().CreateHandle(tRefPtr<tObject>(surface), &out->mHandle);
    if (out->mHandle.Users() == 0) {
        *out = tSurfaceHandle();
        return 1;
    }
    return 0;
}
