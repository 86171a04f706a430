/*
 * Answers questions about storage devices and files by asking a tFlashClient built for each call,
 * and holds the replaceable object that TransferCard() returns.
 */
#include "pages/transfer/TransferCard.h"

#include "storage/flash/FlashClient.h"

namespace {

tTransferCard gDefault;
tTransferCard* gCard = &gDefault;

}  // namespace

int16_t tTransferCard::DeviceCount() {
    int16_t count = 0;
    tFlashClient().GetDeviceCount(count);
    return count;
}

bool tTransferCard::DeviceState(int16_t slot, int32_t* kind, bool* present, bool* formatted) {
    uint8_t isPresent = 0, isFormatted = 0;
    uint64_t capacity = 0, used = 0;
    int16_t transfer = 0, files = 0;
    *kind = -1;
    // The flags come back as bytes and count only if the call returned 0. Capacity, used space and
    // the two counters are fetched because the call takes them, then dropped.
    const int32_t result = tFlashClient().GetDeviceInfo(slot, *kind, isPresent, isFormatted,
                                                        capacity, used, transfer, files);
    *present = result == 0 && isPresent != 0;
    *formatted = result == 0 && isFormatted != 0;
    return result == 0;
}

int16_t tTransferCard::FileCount() {
    int16_t count = 0;
    tFlashClient().GetFileCount(count);
    return count;
}

tFileInfo tTransferCard::FileInfo(int16_t n) {
    tFileInfo info;
    // A failed lookup returns a fresh tFileInfo, so nothing half filled reaches the caller.
    if (tFlashClient().GetFileInfo(n, info) != 0) info = tFileInfo();
    return info;
}

int32_t tTransferCard::IsValidFileName(int16_t slot, const tString& name) {
    return tFlashClient().IsValidFileName(slot, name);
}

int32_t tTransferCard::DeleteFile(int32_t fileId) {
    return tFlashClient().RequestDeleteFile(fileId);
}

tTransferCard& TransferCard() { return *gCard; }

void SetTransferCard(tTransferCard* card) { gCard = card ? card : &gDefault; }
