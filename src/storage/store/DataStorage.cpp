#include "storage/store/DataStorage.h"

#include "kernel/messages/Mailbox.h"
#include "kernel/servers/ServerRegistry.h"
#include "storage/store/DataBlockMessage.h"
#include "storage/store/DataStore.h"
#include "storage/userdata/CategoryStore.h"
#include "storage/userdata/GroupStore.h"
#include "storage/userdata/TrailStore.h"
#include "storage/userdata/WaypointStore.h"

namespace {

// The block request carries data nobody uses: it is accepted and dropped.
void _AcceptDataBlock(tDataStore&, tMessage&) {}

using tHandler = void (*)(tDataStore& store, tMessage& message);

struct tHandlerRow {
    int16_t mId;
    tHandler mHandler;
};

// Ids 0 to 143 (the second table, ids from 10000, is empty).
constexpr tHandlerRow kHandlers[] = {
    {tDataBlockMessage::kId, _AcceptDataBlock},
};

}  // namespace

void ConnectStoreSaving(tDataStore& store) {
    store.SetSaveHook([](tDataStore& s) {
        tGroupStore* groups = tGroupStore::Of(s);
        if (groups) groups->SaveAllSlots();
        if (tWaypointStore* waypoints = tWaypointStore::Of(s)) waypoints->SaveAllRoutes();
        if (tTrailStore* trails = tTrailStore::Of(s)) trails->SaveAllTrails();
        if (tCategoryStore* categories = tCategoryStore::Of(s)) categories->SaveCategories();
        if (groups) groups->SaveGroupOrder();
    });
}

void AttachStoreParts() {
    TheWaypointStore();
    TheTrailStore();
    TheGroupStore();
    TheCategoryStore();
    ConnectStoreSaving(TheDataStore());
}

bool DispatchDataStorageMessage(tDataStore& store, tMessage& message) {
    if (message.mFamily != kDataStorageId) return false;
    for (const tHandlerRow& row : kHandlers)
        if (row.mId == message.mId) {
            row.mHandler(store, message);
            return true;
        }
    return false;
}

void RunDataStorage(tDataStore& store, int32_t messageCount) {
    tMailbox mailbox;
    store.StartUp();
    // A damaged file loads as garbage without erased room. The start-up of the other tasks
    // writes settings and the first trail at once, long before the Compaction task runs:
    // the room is reclaimed before the first client comes.
    if (store.Log().IsShortOfRoom()) store.CompactNow();
    const tMailboxAddress address = mailbox.Address();
    const tServerInfo info{1, 0};
    RegisterServer(kDataStorageId, kServerPriority, &address, &info);
    for (int32_t served = 0; messageCount < 0 || served < messageCount;) {
        if (mailbox.Wait(tMailbox::kNoTimeout) != kMailboxOk) continue;
        tRefPtr<tMessage> message;
        if (mailbox.Get(&message) != kMailboxOk || !message) continue;
        ++served;
        DispatchDataStorageMessage(store, *message);
    }
}

void DataStorageTask(int32_t) {
    AttachStoreParts();
    RunDataStorage(TheDataStore(), -1);
}
