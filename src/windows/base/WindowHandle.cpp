#include "windows/base/WindowHandle.h"

#include "kernel/memory/HandlePool.h"
#include "windows/base/Window.h"

tWindowHandleObject::tWindowHandleObject(tWindow* window) : mWindow(window) {}

void tWindowHandleObject::Close() {
    if (mWindow) mWindow->Detach();
}

int32_t CreateWindowHandle(tWindow* window, tCountedHandle* handle) {
    tRefPtr<tObject> holder(MemNew<tWindowHandleObject>(window));
    if (!holder || HandlePool().CreateHandle(holder, handle) != 0 || !handle->Object())
        return kWindowHandleFailed;
    return kWindowHandleOk;
}

tRefPtr<tWindow> WindowOfHandle(const tCountedHandle& handle) {
    tRefPtr<tObject> object;
    HandlePool().GetObject(&object, handle);
    auto* holder = dynamic_cast<tWindowHandleObject*>(object.Get());
    return holder ? holder->mWindow : tRefPtr<tWindow>();
}
