#include "graphics/SurfaceHandle.h"

#include "graphics/DrawingSurface.h"
#include "kernel/KernelLock.h"

int32_t tSurfaceHandle::Create(tDrawingSurface* surface, tSurfaceHandle* out) {
    *out = tSurfaceHandle();
    if (!surface) return 1;
    tRefPtr<int16_t> users = MakeRef<int16_t>(static_cast<int16_t>(1));
    if (!users) return 1;
    out->mUsers = users;
    out->mObject.Reset(surface);
    return 0;
}

tSurfaceHandle::tSurfaceHandle(const tSurfaceHandle& other)
    : mObject(other.mObject), mUsers(other.mUsers) {
    if (mUsers) {
        tKernelLock lock;
        ++*mUsers;
    }
}

tSurfaceHandle& tSurfaceHandle::operator=(const tSurfaceHandle& other) {
    if (mUsers == other.mUsers) return *this;
    tRefPtr<int16_t> users = other.mUsers;  // other may be released by our Close
    tRefPtr<tDrawingSurface> object = other.mObject;
    _DropUse();
    mObject = object;
    mUsers = users;
    if (mUsers) {
        tKernelLock lock;
        ++*mUsers;
    }
    return *this;
}

tSurfaceHandle::~tSurfaceHandle() { _DropUse(); }

tRefPtr<tDrawingSurface> tSurfaceHandle::Object() const { return mObject; }

int16_t tSurfaceHandle::Users() const {
    if (!mUsers) return 0;
    tKernelLock lock;
    return *mUsers;
}

void tSurfaceHandle::_DropUse() {
    if (!mUsers) return;
    bool last;
    {
        tKernelLock lock;
        last = --*mUsers == 0;
    }
    if (last && mObject) mObject->Close();
    mUsers = nullptr;
    mObject = nullptr;
}
