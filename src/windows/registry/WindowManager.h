// The window manager: the one object through which windows are created by key, registered
// and reached. It keeps the interface modes, fills interface symbol set 0 when Graphics is
// reported, and once Graphics, DataStorage and GroupManager are up builds the default screens
// and menus and has GroupManager restart the interface.
#pragma once

#include <cstdint>

#include "graphics/engine/DrawingContext.h"
#include "graphics/engine/SurfaceHandle.h"
#include "kernel/memory/CountedHandle.h"
#include "kernel/tasks/KernelMutex.h"
#include "windows/base/Window.h"
#include "windows/base/WindowRegistryLink.h"
#include "windows/registry/WindowManagerClient.h"

class tWindowManager : public tWindowRegistryLink {
public:
    enum : int32_t { kCreated = 0, kNotCreated = 4, kNoHandle = 5 };

    explicit tWindowManager(bool main);
    ~tWindowManager();
    tWindowManager(const tWindowManager&) = delete;
    tWindowManager& operator=(const tWindowManager&) = delete;

    // Builds the window of the key through the factory with the shared drawing context on the
    // surface and the shared window mutex, and registers it. kCreated with the handle;
    // kNotCreated for a key the factory does not build, no memory, or a window that refused
    // registration; kNoHandle when no handle could be made. The three flags are written for
    // every window that was built.
    int32_t CreateWindowById(const tSurfaceHandle& surface, const tWindowKey& key,
                             const tWindowRect& rect, int32_t language,
                             const tMailboxAddress& owner, tCountedHandle* handle,
                             uint8_t* selectable, uint8_t* customisable, uint8_t* fullScreen);
    // The one drawing context, attached to the surface.
    tDrawingContext GetDrawingContext(const tSurfaceHandle& surface, const tMailboxAddress& owner);
    // Refuses a window whose registrable byte is 0; otherwise makes its handle and gives it
    // the identity {manager address, serial}.
    int32_t RegisterWindow(tWindow* window, tCountedHandle* handle) override;
    // Runs the event on the handle's window under the manager mutex; nothing when it is gone.
    void SendWindowEvent(const tCountedHandle& handle, int32_t event, int32_t first = 0,
                         int32_t second = 0);

    // The modes as last loaded by the default-group builder or set here.
    tInterfaceModes InterfaceModes();
    // Copies the modes under the manager mutex, then commits record 26.
    void SetInterfaceModes(const tInterfaceModes& modes);

    // The start-up hand-shake: ids 6 (DataStorage), 10 (Graphics) and 11 (GroupManager).
    // Only the main instance acts.
    void OnServerLocated(int32_t serverId);
    // Grows symbol set 0 to the interface pictures and maps the waypoint symbol ids.
    int32_t FillUiSymbolSet();
    // Loads the modes (easy mode is cleared and saved for products that never use it), then
    // writes the default groups and menus. Always 0.
    int32_t BuildDefaultGroups(bool deleteAll);

    tKernelMutex& Mutex() { return mMutex; }
    tKernelMutex& WindowMutex() { return mWindowMutex; }

private:
    tInterfaceModes mModes;
    tDrawingContext mContexts[2];  // only the first is used
    int16_t mContextCount = 0;
    bool mMain;
    uint8_t mGroupManagerReady = 0;
    uint8_t mGraphicsReady = 0;
    uint8_t mDataStorageReady = 0;
    tKernelMutex mMutex{"WindowManager"};
    tKernelMutex mWindowMutex{"Windows"};
    int32_t mSerial = 0;
    tMailboxAddress mAddress{0, 0};
};

tWindowManager& TheWindowManager();
