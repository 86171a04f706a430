/*
 * Keeps a user count beside the object's own reference count: copying adds a use, destroying or
 * overwriting a handle drops one, and the drop that takes the count from 1 to 0 triggers Close.
 * The count changes under the kernel lock, in a scope that ends before Close is called.
 */
#include "kernel/memory/CountedHandle.h"

#include "kernel/tasks/KernelLock.h"

tCountedHandle::tCountedHandle(const tCountedHandle& other)
    : mObject(other.mObject), mUsers(other.mUsers) {
    if (!mUsers) return;
    tKernelLock lock;
    ++*mUsers;
}

tCountedHandle::~tCountedHandle() {
    if (_DropUse() && mObject) mObject->Close();
}

bool tCountedHandle::_DropUse() {
    if (!mUsers) return false;
    tKernelLock lock;
    return (*mUsers)-- == 1;
}

tCountedHandle& tCountedHandle::operator=(const tCountedHandle& other) {
    if (mUsers == other.mUsers) return *this;
    // Own references are taken before the old use is dropped, since Close or the releases below
    // could destroy the handle that other refers to.
    tRefPtr<tObject> object = other.mObject;
    tRefPtr<int16_t> users = other.mUsers;
    if (_DropUse() && mObject) mObject->Close();
    mObject = std::move(object);
    mUsers = std::move(users);
    if (mUsers) {
        tKernelLock lock;
        ++*mUsers;
    }
    return *this;
}

tCountedHandle& tCountedHandle::_MoveIntoUsed(tCountedHandle&& other) noexcept {
    if (this == &other) return *this;
    if (mUsers == other.mUsers) {
        // Both already count as users of the one object: the other's use ends here.
        tCountedHandle gone(std::move(other));
        return *this;
    }
    if (_DropUse() && mObject) mObject->Close();
    mObject = std::move(other.mObject);
    mUsers = std::move(other.mUsers);
    return *this;
}

bool tCountedHandle::operator==(const tCountedHandle& other) const {
    return mObject && mObject == other.mObject;
}

int16_t tCountedHandle::Users() const {
    if (!mUsers) return 0;
    tKernelLock lock;
    return *mUsers;
}
