#include "storage/devices/StorageDevice.h"

#include "kernel/memory/Heap.h"

tStorageDevice::tStorageDevice(int16_t instance, int16_t slot) : mInstance(instance), mSlot(slot) {}

tStorageDevice::~tStorageDevice() { AllocateBlockBuffer(0); }

int32_t tStorageDevice::CheckFileName(const tString&) { return 0; }

// Only the FAT volume device knows the block-table format.
int32_t tStorageDevice::FormatBlockTable(const tString&) { return 4; }

int32_t tStorageDevice::ReplaceFile(int16_t, int16_t) { return kReplaceUnsupported; }

bool tStorageDevice::OpenFile(int16_t) { return true; }

void tStorageDevice::CloseFile(int16_t) {}

bool tStorageDevice::OpenFileForWrite(int16_t) { return true; }

void tStorageDevice::CloseFileForWrite(int16_t, int32_t) {}

void tStorageDevice::FlushFile(int16_t) {}

int32_t tStorageDevice::EnableWrite(uint32_t) { return 0; }

void tStorageDevice::GetCardInfo(tDeviceInfo& info) { info.cardDetailsValid = 0; }

int32_t tStorageDevice::GetVolumeFormat(int32_t& format) {
    format = kFormatHostFiles;
    return format;
}

int16_t tStorageDevice::GetTransferSize() { return mSectorSize; }

bool tStorageDevice::AllocateBlockBuffer(int32_t size) {
    if (mBlockBuffer) MemDeleteArray(mBlockBuffer);
    mBlockBuffer = nullptr;
    mBlockBufferSize = 0;
    if (size <= 0) return true;
    mBlockBuffer = MemNewArray<uint8_t>(size);
    if (!mBlockBuffer) return false;
    mBlockBufferSize = size;
    return true;
}
