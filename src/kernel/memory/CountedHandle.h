// A handle to a counted object that also counts its users: all copies of one handle share a
// user count, and when the last of them goes the object's Close runs, even while other
// counted pointers keep the object alive. Handles are made by tHandlePool::CreateHandle.
#pragma once

#include <cstdint>
#include <utility>

#include "kernel/memory/Object.h"
#include "kernel/memory/RefPtr.h"

class tCountedHandle {
public:
    tCountedHandle() = default;  // empty: counts nothing and closes nothing
    tCountedHandle(const tCountedHandle& other);
    // A move hands the other handle's use over: no count changes, no kernel lock is taken, and
    // the other handle is left empty.
    tCountedHandle(tCountedHandle&& other) noexcept
        : mObject(std::move(other.mObject)), mUsers(std::move(other.mUsers)) {}
    ~tCountedHandle();
    tCountedHandle& operator=(const tCountedHandle& other);
    // Drops this handle's use (closing its object when it was the last) unless both share one
    // user count, then takes the other's use over as the move constructor does. Inline for an
    // empty handle, which is what a list shifting its entries moves into.
    tCountedHandle& operator=(tCountedHandle&& other) noexcept {
        if (mUsers || mObject) return _MoveIntoUsed(std::move(other));
        mObject = std::move(other.mObject);
        mUsers = std::move(other.mUsers);
        return *this;
    }

    // True when both hold the same object, which is not null.
    bool operator==(const tCountedHandle& other) const;
    bool operator!=(const tCountedHandle& other) const { return !(*this == other); }

    tObject* Object() const { return mObject.Get(); }
    // The number of handles sharing this one's user count; 0 for an empty handle.
    int16_t Users() const;

private:
    friend class tHandlePool;

    // Drops this handle's use; true when it was the last one.
    bool _DropUse();
    tCountedHandle& _MoveIntoUsed(tCountedHandle&& other) noexcept;

    tRefPtr<tObject> mObject;
    tRefPtr<int16_t> mUsers;
};
