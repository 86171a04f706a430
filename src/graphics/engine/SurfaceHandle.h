// The counted handle through which surfaces are held: the kernel's counted handle, typed for
// drawing surfaces. All copies share one user count; when the last user lets go the surface's
// Close runs, even if counted references keep the surface itself alive.
#pragma once

#include <cstdint>

#include "graphics/engine/DrawingSurface.h"
#include "kernel/memory/CountedHandle.h"
#include "kernel/memory/RefPtr.h"

class tSurfaceHandle {
public:
    // A fresh handle of user count 1 over the surface (the handle pool's CreateHandle); 0 ok,
    // 1 when there is no surface or the count block cannot be allocated (the handle is empty).
    static int32_t Create(tDrawingSurface* surface, tSurfaceHandle* out);

    // The handle's surface as a counted reference (the handle pool's GetObject).
    tRefPtr<tDrawingSurface> Object() const { return tRefPtr<tDrawingSurface>(Get()); }
    tDrawingSurface* Get() const { return static_cast<tDrawingSurface*>(mHandle.Object()); }
    bool Empty() const { return mHandle.Object() == nullptr; }
    int16_t Users() const { return mHandle.Users(); }

    // Equal when both hold the same non-null surface.
    bool operator==(const tSurfaceHandle& other) const { return mHandle == other.mHandle; }
    bool operator!=(const tSurfaceHandle& other) const { return !(*this == other); }

private:
    tCountedHandle mHandle;
};
