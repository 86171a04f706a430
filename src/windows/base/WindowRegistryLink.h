// Registration of child windows with the window manager that their parent came from. The
// window manager registers its implementation; the default refuses every window, so a child
// window is not shown until a window manager exists.
#pragma once

#include <cstdint>

#include "kernel/memory/CountedHandle.h"

class tWindow;

enum tWindowRegistrationResult : int32_t {
    kWindowRegistered = 0,
    kWindowNotRegistrable = 4,  // the window's registrable byte is 0
    kWindowNoHandle = 5,        // no handle could be made
};

class tWindowRegistryLink {
public:
    virtual ~tWindowRegistryLink() = default;
    // Called from the child window's constructor (window->mWindowManager names the manager):
    // makes the window's handle (CreateWindowHandle), writes its identity into the window and
    // returns kWindowRegistered. It must not drop the last counted reference of the window,
    // which is still being built.
    virtual int32_t RegisterWindow(tWindow* /*window*/, tCountedHandle* /*handle*/) {
        return kWindowNotRegistrable;
    }
};

tWindowRegistryLink& WindowRegistryLink();
// Null restores the default. The object must outlive its registration.
void RegisterWindowRegistryLink(tWindowRegistryLink* link);
