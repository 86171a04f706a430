// The demo-map ROM file (BackGroundMap16.sp<n> beside the executable) as the storage manager
// mounts it: the ROM's file table bounded by its ten entries and the ROM's length, the names
// and kinds of the catalogue, and every file read to its end through a file stream.
#include <memory>

#include "FuzzSupport.h"
#include "host/HostFileNames.h"
#include "storage/devices/DemoRomDevice.h"
#include "storage/flash/FileStream.h"
#include "storage/flash/StorageManager.h"

namespace {

constexpr int32_t kMaxFileBytes = 1 << 16;

// The ROM's path for a device of instance 0: the executable seems to lie in the scratch folder.
std::string _RomPath() {
    static const std::string path = [] {
        SetHostFileNames(DeriveHostFileNames(FuzzScratchPath("emulator")));
        return FuzzScratchPath("BackGroundMap16.sp0");
    }();
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (!FuzzWriteFile(_RomPath(), data, size)) return 0;
    tStorageManager manager([](int16_t slot) -> tRefPtr<tStorageDevice> {
        return slot == 0 ? MakeRef<tDemoRomDevice>(0, 0) : nullptr;
    });
    InstallStorageManager(&manager);
    manager.Poll();
    int16_t count = 0;
    manager.GetFileCount(count);
    for (int16_t n = 0; n < count; ++n) {
        tFileInfo info;
        if (manager.GetFileInfo(n, info) != 0) continue;
        tFileStream stream;
        if (!stream.OpenById(info.fileId, true)) continue;
        uint8_t bytes[4096];
        for (int32_t at = 0; at < info.size && at < kMaxFileBytes; at += sizeof bytes)
            stream.ReadBytes(bytes, sizeof bytes);
    }
    tString name;
    manager.GetDeviceName(0, name);
    InstallStorageManager(nullptr);
    return 0;
}

namespace {

void _Put16(std::vector<uint8_t>& rom, size_t at, int32_t value) {
    rom[at] = static_cast<uint8_t>(value);
    rom[at + 1] = static_cast<uint8_t>(value >> 8);
}
void _Put32(std::vector<uint8_t>& rom, size_t at, int32_t value) {
    _Put16(rom, at, value);
    _Put16(rom, at + 2, value >> 16);
}

}  // namespace

// ROMs laid out as the device reads them: a marked table of a demo chart, a background map and
// a sonar log, and an unmarked ROM that is one background map.
void FuzzWriteSeeds(const std::string& folder) {
    std::vector<uint8_t> rom(6000);
    for (size_t i = 512; i < rom.size(); ++i) rom[i] = static_cast<uint8_t>(i * 13);
    rom[0] = 0xA5;
    rom[1] = 0x5A;
    _Put16(rom, 10, 3);
    const int32_t table[3][3] = {{512, 1500, tDemoRomDevice::kStoredDemoChart},
                                 {2012, 3000, tDemoRomDevice::kStoredBackgroundMap},
                                 {5012, 988, tDemoRomDevice::kStoredDemoSonar}};
    for (int32_t i = 0; i < 3; ++i) {
        _Put32(rom, size_t(14 + 10 * i), table[i][0]);
        _Put32(rom, size_t(18 + 10 * i), table[i][1]);
        _Put16(rom, size_t(22 + 10 * i), table[i][2]);
    }
    FuzzWriteSeed(folder, "table", rom);
    FuzzWriteSeed(folder, "unmarked", std::vector<uint8_t>(1500, 0x33));
}
