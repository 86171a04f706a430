/*
 * Keeps the choice as one 32-bit integer in a settings record and checks its range on reading, not
 * on writing.
 */
#include "pages/routes/RouteDataDisplay.h"

#include "base/streams/ByteStream.h"
#include "storage/store/DataStorageClient.h"

int32_t ReadRouteDataDisplay(const tMailboxAddress* owner) {
    tByteStream in;
    if (tDataStorageClient(owner).ReadSettingsRecord(kRouteDataDisplayRecord, 0, in) != 0)
        return kRouteDataTotal;
    int32_t value = kRouteDataTotal;
    in.ReadInt32(&value);
    // The end test follows the read to catch a short record; 0 to 4 pass.
    if (in.EndOfData() || value < 0 || value >= kRouteDataChoices) return kRouteDataTotal;
    return value;
}

void WriteRouteDataDisplay(const tMailboxAddress* owner, int32_t value) {
    tByteStream out;
    out.WriteInt32(value);
    tDataStorageClient(owner).WriteSettingsRecord(kRouteDataDisplayRecord, 0, out);
}
