#include "windows/registry/WindowManager.h"

#include "graphics/pictures/BuiltinPictures.h"
#include "kernel/servers/ServerIds.h"
#include "storage/store/DataStorageClient.h"
#include "windows/base/WindowHandle.h"
#include "windows/groups/DefaultGroups.h"
#include "windows/groups/GroupManagerClient.h"
#include "windows/registry/WindowFactory.h"
#include "windows/registry/WindowManagerProduct.h"

tWindowManager::tWindowManager(bool main) : mMain(main) {}

tWindowManager::~tWindowManager() = default;

tDrawingContext tWindowManager::GetDrawingContext(const tSurfaceHandle& surface,
                                                  const tMailboxAddress& /*owner*/) {
    tMutexLock lock(mMutex);
    tSurfaceHandle attached;
    mContexts[0].GetSurface(&attached);
    if (mContextCount == 0 || attached != surface) mContexts[0].AttachSurface(surface);
    mContextCount = 1;
    return mContexts[0];
}

int32_t tWindowManager::CreateWindowById(const tSurfaceHandle& surface, const tWindowKey& key,
                                         const tWindowRect& rect, int32_t language,
                                         const tMailboxAddress& owner, tCountedHandle* handle,
                                         uint8_t* selectable, uint8_t* customisable,
                                         uint8_t* fullScreen) {
    // The window mutex before the manager's, as on every path: a window's operations may
    // register child windows, which takes the manager's mutex.
    tMutexLock windows(mWindowMutex);
    tMutexLock lock(mMutex);
    const tWindowConstructor make = TheWindowFactory().Find(key);
    if (!make) return kNotCreated;
    tWindowArgs args;
    args.key = key;
    args.rect = rect;
    args.owner = owner;
    args.mutex = &mWindowMutex;
    args.context = GetDrawingContext(surface, owner);
    args.manager = this;
    args.language = language;
    tRefPtr<tWindow> window = make(args);
    if (!window) return kNotCreated;
    *selectable = window->mSelectable;
    *customisable = window->mCustomizable;
    *fullScreen = window->mFullScreen;
    return RegisterWindow(window.Get(), handle);
}

int32_t tWindowManager::RegisterWindow(tWindow* window, tCountedHandle* handle) {
    if (!window->mRegistrable) return kNotCreated;
    if (CreateWindowHandle(window, handle) != kWindowHandleOk) return kNoHandle;
    tMutexLock lock(mMutex);
    window->mIdentity = {mAddress, mSerial++};
    return kCreated;
}

void tWindowManager::SendWindowEvent(const tCountedHandle& handle, int32_t event, int32_t first,
                                     int32_t second) {
    tRefPtr<tWindow> window = WindowOfHandle(handle);
    if (!window) return;
    tWindowLock windowLock(window->Mutex());  // before the manager's mutex, as on every path
    tMutexLock lock(mMutex);
    window->HandleEvent(event, first, second);
}

tInterfaceModes tWindowManager::InterfaceModes() {
    tMutexLock lock(mMutex);
    return mModes;
}

void tWindowManager::SetInterfaceModes(const tInterfaceModes& modes) {
    {
        tMutexLock lock(mMutex);
        mModes = modes;
    }
    tDataStorageClient().CommitSettingsRecord(kInterfaceModesRecord, 0);
}

void tWindowManager::OnServerLocated(int32_t serverId) {
    tMutexLock lock(mMutex);
    if (!mMain) return;
    switch (serverId) {
        case kDataStorageId:
            mDataStorageReady = 1;
            break;
        case kGroupManagerId:
            mGroupManagerReady = 1;
            break;
        case kGraphicsId:
            mGraphicsReady = 1;
            FillUiSymbolSet();
            break;
        default:
            return;
    }
    if (!mGroupManagerReady || !mGraphicsReady || !mDataStorageReady) return;
    // Only a further report of GroupManager repeats the build and the restart.
    mGroupManagerReady = 0;
    BuildDefaultGroups(false);
    tGroupManagerClient().PostRestartInterface();
}

int32_t tWindowManager::FillUiSymbolSet() { return StoreUiSymbols(); }

int32_t tWindowManager::BuildDefaultGroups(bool deleteAll) {
    const tProductFlags product = ProductFlags();
    tInterfaceModes modes;
    tWindowManagerClient::LoadInterfaceModes(&modes);
    {
        tMutexLock lock(mMutex);
        mModes = modes;
    }
    if (product.kind == 4 || modes.variant == 3 || product.altMainGroup) {
        modes.easyMode = false;
        tWindowManagerClient::SaveInterfaceModes(&modes);
    }
    int32_t language = 0;
    tGroupManagerClient().GetLanguage(&language);
    WriteDefaultGroups(deleteAll, modes.easyMode, product, language);
    return 0;
}

tWindowManager& TheWindowManager() {
    // Child windows register with the one window manager.
    static tWindowManager manager(true);
    static const bool linked = (RegisterWindowRegistryLink(&manager), true);
    (void)linked;
    return manager;
}
