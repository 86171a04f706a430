// Formatting a card: partition table, FAT12 or FAT16 boot sector, two FATs and a root folder.
#include <algorithm>
#include <chrono>
#include <cstring>

#include "storage/devices/SectorDevice.h"
#include "storage/devices/StorageLock.h"
#include "storage/fat/FatDirectory.h"
#include "storage/fat/FatFileSystem.h"
#include "storage/fat/LittleEndian.h"

namespace {

constexpr int32_t kSectorSize = 512;
constexpr uint32_t kRootEntries = 512;
constexpr uint32_t kRootSectors = kRootEntries * 32 / kSectorSize;

// Sectors per cluster by card size in sectors; larger cards use the last row.
struct tClusterRow {
    uint32_t upTo;
    uint32_t sectorsPerCluster;
};
constexpr tClusterRow kClusterRows[] = {
    {16384, 8},    {32768, 8},    {262144, 8},   {524288, 8},
    {1048576, 16}, {2097152, 32}, {4194304, 64}, {0xFFFFFFFF, 64},
};

// The master boot record's program: it prints its last message and halts. It is never run
// by the unit.
constexpr uint8_t kMbrProgram[] = {
    0xFA, 0x31, 0xC0, 0x8E, 0xD8, 0x8E, 0xD0, 0xBC, 0x00, 0x7C, 0xFB,  // set up segments
    0xBE, 0x53, 0x7C,                                                  // mov si, message
    0xAC, 0x08, 0xC0, 0x74, 0x06, 0xB4, 0x0E, 0xCD, 0x10, 0xEB, 0xF5,  // print loop
    0xF4, 0xEB, 0xFD,                                                  // halt
};
constexpr char kMbrMessages[] =
    "Invalid partition table\0Error loading operating system\0Missing operating system";
constexpr int32_t kMbrMessagesAt = 28;

// The boot sector's program: prints its message, waits for a key and reboots.
constexpr uint8_t kBootProgram[] = {
    0xFA, 0x31, 0xC0, 0x8E, 0xD8, 0x8E, 0xD0, 0xBC, 0x00, 0x7C, 0xFB,  // set up segments
    0xBE, 0x5D, 0x7C,                                                  // mov si, message
    0xAC, 0x08, 0xC0, 0x74, 0x06, 0xB4, 0x0E, 0xCD, 0x10, 0xEB, 0xF5,  // print loop
    0x31, 0xC0, 0xCD, 0x16, 0xCD, 0x19,                                // key, reboot
};
constexpr int32_t kBootProgramAt = 62;
constexpr char kBootMessages[] =
    "Non-System disk or disk error\r\nReplace and strike any key when ready\r\n\0"
    "Disk Boot failure\r\n";
constexpr int32_t kBootMessagesAt = 93;
static_assert(kBootMessagesAt + sizeof kBootMessages <= 202);
static_assert(kMbrMessagesAt + sizeof kMbrMessages <= 218);

constexpr char kLabel[] = "DODEVI     ";

bool _Write(tSectorDevice* device, uint32_t sector, const uint8_t* data, uint32_t count) {
    const uint32_t piece = static_cast<uint32_t>(std::max(device->GetMaxWriteSectors(), 1));
    while (count > 0) {
        const uint32_t n = std::min(piece, count);
        if (!device->WriteSectors(static_cast<int32_t>(sector), data, static_cast<int32_t>(n)))
            return false;
        sector += n;
        data += n * kSectorSize;
        count -= n;
    }
    return true;
}

struct tLayout {
    uint32_t sectorsPerCluster = 0;
    bool fat16 = false;
    uint32_t sectorsPerFat = 0;
};

// The smallest FAT for the partition with this cluster size and type, when the volume's
// cluster count is one that mount takes for the same type.
bool _Fit(uint32_t partition, uint32_t sectorsPerCluster, bool fat16, tLayout& layout) {
    for (uint32_t fat = 1;; ++fat) {
        const uint64_t fixed = 1 + kRootSectors + 2 * uint64_t{fat};
        if (fixed >= partition) return false;
        const uint32_t clusters = static_cast<uint32_t>((partition - fixed) / sectorsPerCluster);
        const uint64_t capacity = fat16 ? uint64_t{fat} * 256 : uint64_t{fat} * 1024 / 3;
        if (capacity < uint64_t{clusters} + 2) continue;
        const bool typeMatches = fat16 ? clusters > 4084 && clusters <= 65524 : clusters <= 4084;
        if (!typeMatches || clusters < 2) return false;
        layout = {sectorsPerCluster, fat16, fat};
        return true;
    }
}

// The table's cluster size and the type its estimate names come first; when mount would
// count the clusters as another type, the other type and then larger clusters are tried.
bool _ChooseLayout(uint32_t total, uint32_t partition, tLayout& layout) {
    uint32_t sectorsPerCluster = 64;
    for (const tClusterRow& row : kClusterRows)
        if (total <= row.upTo) {
            sectorsPerCluster = row.sectorsPerCluster;
            break;
        }
    const uint32_t estimate = (partition - kRootEntries / 16 - 1) / sectorsPerCluster;
    const bool preferFat16 = estimate > 4111;
    for (uint32_t spc = sectorsPerCluster; spc <= 64; spc *= 2)
        if (_Fit(partition, spc, preferFat16, layout) || _Fit(partition, spc, !preferFat16, layout))
            return true;
    return false;
}

// Where FatFormat puts the volume on the device.
struct tPlan {
    tSectorDevice* device = nullptr;
    uint32_t heads = 0;
    uint32_t perTrack = 0;
    uint32_t cylinders = 0;
    uint32_t start = 0;      // the partition's first sector
    uint32_t partition = 0;  // its length in sectors
    tLayout layout;
};

// The plan for the volume's device; false with FatFormat's error when it cannot be formatted.
bool _Plan(int16_t volume, tPlan& plan) {
    if (volume != 0) {
        FatSetError(kFatNoVolume);
        return false;
    }
    tSectorDevice* device = FatDeviceOf(volume);
    if (!device || !device->Present() || device->SectorSize() != kSectorSize ||
        (device->Kind() != 3 && device->Kind() != 7)) {
        FatSetError(kFatBadDevice);
        return false;
    }
    plan.device = device;
    const uint32_t count = static_cast<uint32_t>(std::max(device->SectorCount(), 0));
    plan.heads = device->Kind() == 3 ? 2 : 16;
    plan.perTrack = device->Kind() == 3 ? 32 : 256;
    plan.cylinders = count / (plan.heads * plan.perTrack);
    if (plan.cylinders < 2) {
        FatSetError(kFatNoSpace);
        return false;
    }
    const uint32_t total = plan.cylinders * plan.heads * plan.perTrack;
    plan.start = plan.perTrack;
    plan.partition = total - (plan.heads + 1) * plan.perTrack;
    // Cards too large for FAT16 are refused: the unit writes only FAT12 and FAT16.
    if (plan.partition == 0 || !_ChooseLayout(total, plan.partition, plan.layout)) {
        FatSetError(kFatNoSpace);
        return false;
    }
    return true;
}

}  // namespace

int32_t FatCanFormat(int16_t volume) {
    tStorageLock lock;
    FatSetError(kFatOk);
    tPlan plan;
    return _Plan(volume, plan) ? 1 : 0;
}

int32_t FatFormat(int16_t volume) {
    tStorageLock lock;
    FatSetError(kFatOk);
    FatReleaseVolume(volume);
    tPlan plan;
    if (!_Plan(volume, plan)) return 0;
    tSectorDevice* device = plan.device;
    const uint32_t heads = plan.heads;
    const uint32_t perTrack = plan.perTrack;
    const uint32_t cylinders = plan.cylinders;
    const uint32_t start = plan.start;
    const uint32_t partition = plan.partition;
    const tLayout& layout = plan.layout;
    const uint32_t fatSectors = layout.sectorsPerFat;

    uint8_t sector[kSectorSize];
    std::memset(sector, 0, sizeof sector);
    std::memcpy(sector, kMbrProgram, sizeof kMbrProgram);
    std::memcpy(sector + kMbrMessagesAt, kMbrMessages, sizeof kMbrMessages);
    uint8_t* entry = sector + 446;
    entry[0] = 0x80;
    entry[1] = 1;  // start head 1, sector 1, cylinder 0
    entry[2] = 1;
    entry[3] = 0;
    entry[4] = !layout.fat16 ? 1 : partition < 65536 ? 4 : 6;
    entry[5] = static_cast<uint8_t>(heads - 1);
    entry[6] = static_cast<uint8_t>(perTrack + 64 * (((cylinders - 2) >> 8) & 3));
    entry[7] = static_cast<uint8_t>((cylinders - 2) & 0xFF);
    PutLe32(entry + 8, start);
    PutLe32(entry + 12, partition);
    sector[510] = 0x55;
    sector[511] = 0xAA;
    if (!_Write(device, 0, sector, 1)) {
        FatSetError(kFatNoSpace);
        return 0;
    }

    // Both FATs and the root folder start out zeroed.
    uint8_t zeros[16 * kSectorSize] = {};
    const uint32_t cleared = 2 * fatSectors + kRootSectors;
    for (uint32_t done = 0; done < cleared;) {
        const uint32_t n = std::min<uint32_t>(16, cleared - done);
        if (!_Write(device, start + 1 + done, zeros, n)) {
            FatSetError(kFatNoSpace);
            return 0;
        }
        done += n;
    }

    std::memset(sector, 0, sizeof sector);
    sector[0] = 0xEB;
    sector[1] = 0x3C;
    sector[2] = 0x90;
    std::memcpy(sector + 3, "MSDOS5.0", 8);
    PutLe16(sector + 11, kSectorSize);
    sector[13] = static_cast<uint8_t>(layout.sectorsPerCluster);
    PutLe16(sector + 14, 1);
    sector[16] = 2;
    PutLe16(sector + 17, kRootEntries);
    PutLe16(sector + 19, partition <= 65535 ? partition : 0);
    sector[21] = 0xF8;
    PutLe16(sector + 22, fatSectors);
    PutLe16(sector + 24, perTrack);
    PutLe16(sector + 26, heads);
    PutLe32(sector + 28, start);
    PutLe32(sector + 32, partition > 65535 ? partition : 0);
    sector[36] = 0x80;
    sector[38] = 0x29;
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    PutLe32(sector + 39, static_cast<uint32_t>(
                             std::chrono::duration_cast<std::chrono::milliseconds>(now).count()));
    std::memcpy(sector + 43, kLabel, 11);
    std::memcpy(sector + 54, layout.fat16 ? "FAT16   " : "FAT12   ", 8);
    std::memcpy(sector + kBootProgramAt, kBootProgram, sizeof kBootProgram);
    std::memcpy(sector + kBootMessagesAt, kBootMessages, sizeof kBootMessages);
    sector[510] = 0x55;
    sector[511] = 0xAA;
    if (!_Write(device, start, sector, 1)) {
        FatSetError(kFatNoSpace);
        return 0;
    }

    std::memset(sector, 0, sizeof sector);
    sector[0] = 0xF8;
    sector[1] = sector[2] = 0xFF;
    if (layout.fat16) sector[3] = 0xFF;
    if (!_Write(device, start + 1, sector, 1) ||
        !_Write(device, start + 1 + fatSectors, sector, 1)) {
        FatSetError(kFatNoSpace);
        return 0;
    }

    // The label also goes into the root folder, where other systems look for it.
    std::memset(sector, 0, sizeof sector);
    std::memcpy(sector, kLabel, 11);
    sector[11] = tFatDirectory::kAttrLabel;
    PutLe16(sector + 22, FatClockTime());
    PutLe16(sector + 24, FatClockDate());
    if (!_Write(device, start + 1 + 2 * fatSectors, sector, 1)) {
        FatSetError(kFatNoSpace);
        return 0;
    }
    return 1;
}
