// Counted handles over windows. A handle's object is a small holder that keeps the window
// and, when the handle's last user lets go, runs the window's Detach. The window manager
// makes every window's handle here; GroupManager and the menu list reach the window back.
#pragma once

#include <cstdint>

#include "kernel/memory/CountedHandle.h"
#include "kernel/memory/Object.h"
#include "kernel/memory/RefPtr.h"

class tWindow;

class tWindowHandleObject : public tObject {
public:
    explicit tWindowHandleObject(tWindow* window);
    // The handle's last user went: the window unsubscribes and runs its OnClose.
    void Close() override;

    tRefPtr<tWindow> mWindow;
};

enum tWindowHandleResult : int32_t { kWindowHandleOk = 0, kWindowHandleFailed = 5 };

// A fresh handle (user count 1) over the window; kWindowHandleFailed leaves it empty.
int32_t CreateWindowHandle(tWindow* window, tCountedHandle* handle);
// The handle's window; empty for an empty handle or one that holds no window.
tRefPtr<tWindow> WindowOfHandle(const tCountedHandle& handle);
