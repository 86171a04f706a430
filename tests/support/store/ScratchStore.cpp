#include "support/store/ScratchStore.h"

#include <cstdlib>
#include <string>

#include "storage/store/DataStorage.h"
#include "storage/store/DataStore.h"
#include "storage/store/FlashLog.h"

namespace storetest {

void StartStoreOnce() {
    static std::string dir = [] {
        char path[] = "/tmp/scratchstoreXXXXXX";
        return std::string(mkdtemp(path));
    }();
    static bool started = false;
    if (started) return;
    TheFlashLog().SetPath((dir + "/unit.dat").c_str());
    AttachStoreParts();
    TheDataStore().StartUp();
    started = true;
}

void EmptyStore(tDataStorageClient& store) {
    store.DeleteAllRoutes();
    store.DeleteAllWaypoints();
    store.DeleteAllIcons();
    store.DeleteAllTrails();
}

}  // namespace storetest
