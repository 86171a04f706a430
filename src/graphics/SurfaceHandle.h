// The counted handle through which surfaces are held: a counted surface plus a user count that
// all copies of one handle share. When the last user lets go the surface's Close runs, even if
// counted references keep the surface itself alive. It has the semantics of the system's
// counted handle and can be replaced by it once the kernel offers one.
#pragma once

#include <cstdint>

#include "graphics/DrawingSurface.h"
#include "kernel/RefPtr.h"

class tSurfaceHandle {
public:
    tSurfaceHandle() = default;
    tSurfaceHandle(const tSurfaceHandle& other);
    tSurfaceHandle& operator=(const tSurfaceHandle& other);
    ~tSurfaceHandle();

    // A fresh handle of user count 1 over the surface (the handle pool's CreateHandle); 0 ok,
    // 1 when the count block cannot be allocated (the handle is then empty).
    static int32_t Create(tDrawingSurface* surface, tSurfaceHandle* out);

    // The handle's surface as a counted reference (the handle pool's GetObject).
    tRefPtr<tDrawingSurface> Object() const;
    tDrawingSurface* Get() const { return mObject.Get(); }
    bool Empty() const { return !mObject; }
    int16_t Users() const;

    // Equal when both hold the same non-null surface.
    bool operator==(const tSurfaceHandle& other) const {
        return mObject && mObject == other.mObject;
    }
    bool operator!=(const tSurfaceHandle& other) const { return !(*this == other); }

private:
    void _DropUse();

    tRefPtr<tDrawingSurface> mObject;
    tRefPtr<int16_t> mUsers;
};
