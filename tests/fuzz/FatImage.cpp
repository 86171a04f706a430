// A memory card's FAT volume as the FAT volume device mounts it: partition table and boot
// sector, the folder scan, every listed file read through the FAT layer, then a file created,
// written, renamed, a file deleted, the label set, and a second mount of the result. The input
// is the start of a 64 MB medium whose remaining sectors read as zeros.
#include <algorithm>
#include <cstdio>

#include "FuzzSupport.h"
#include "MemoryCard.h"

namespace {

constexpr int32_t kSectors = 131072;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    size = std::min<size_t>(size, size_t(kSectors) * tMemoryCard::kSectorSize);
    // Kept between inputs, so that its memory is not made anew each time.
    static std::vector<uint8_t> image;
    image.assign(data, data + size);
    image.resize((size + tMemoryCard::kSectorSize - 1) / tMemoryCard::kSectorSize *
                 tMemoryCard::kSectorSize);
    tMemoryCard card(image, kSectors, 0, tStorageDevice::kKindSpiCard);
    card.Mount();
    if (!card.Formatted()) return 0;
    ReadCardFiles(card);
    ChangeCard(card);
    card.Mount();
    ReadCardFiles(card);
    return 0;
}

// Volumes of each FAT type made by mkfs.fat and filled by mtools, and one formatted and filled
// by the device itself (with its partition table), each cut after its last sector in use.
void FuzzWriteSeeds(const std::string& folder) {
    const std::string image = FuzzScratchPath("seed.img");
    const std::string in = FuzzScratchPath("in.txt");
    FuzzWriteFile(in, reinterpret_cast<const uint8_t*>("seed file\n"), 10);
    struct tTool {
        const char* name;
        const char* mkfs;  // options and size in kilobytes
    };
    constexpr tTool kTools[] = {
        {"fat12", "-F 12 -n SEED12 -i 12345678 '%s' 200"},
        {"fat16", "-F 16 -s 1 -n SEED16 -i 12345678 '%s' 2200"},
        {"fat32", "-F 32 -s 1 -f 1 -n SEED32 -i 12345678 '%s' 34000"},
    };
    for (const tTool& tool : kTools) {
        std::remove(image.c_str());
        char options[256];
        std::snprintf(options, sizeof options, tool.mkfs, image.c_str());
        const std::string mtools = "-i '" + image + "' ";
        if (!FuzzRunTool(std::string("mkfs.fat -C ") + options) ||
            !FuzzRunTool("mmd " + mtools + "::/MAPS ::/MAPS/DEEP ::/SEACHART ::/SEACHART/CHARTS") ||
            !FuzzRunTool("mcopy " + mtools + "'" + in + "' ::/ROOT.TXT") ||
            !FuzzRunTool("mcopy " + mtools + "'" + in + "' '::/MAPS/A long file name.qv7'") ||
            !FuzzRunTool("mcopy " + mtools + "'" + in + "' ::/MAPS/DEEP/E.DAT") ||
            !FuzzRunTool("mcopy " + mtools + "'" + in + "' ::/SEACHART/CHARTS/SEA.NAV")) {
            std::fprintf(stderr, "mkfs.fat or mtools failed for %s\n", tool.name);
            continue;
        }
        std::vector<uint8_t> bytes = FuzzReadFile(image);
        while (!bytes.empty() && bytes.back() == 0) bytes.pop_back();
        FuzzWriteSeed(folder, tool.name, bytes);
    }
    std::remove(image.c_str());
    std::remove(in.c_str());

    std::vector<uint8_t> medium(4096 * tMemoryCard::kSectorSize, 0);
    {
        tMemoryCard card(medium, 4096, 0, tStorageDevice::kKindSpiCard);
        card.Mount();
        if (card.FormatVolume(tString("OWN")) != 0) {
            std::fprintf(stderr, "the device could not format its card\n");
            return;
        }
        WriteCardFile(card, "Notes.txt", 0, 2);
        WriteCardFile(card, "Big.qv7", 10, 4);
        WriteCardFile(card, "Sea.nav", tFatVolumeDevice::kChartKind, 1);
    }  // the card writes its FAT back as it goes
    while (!medium.empty() && medium.back() == 0) medium.pop_back();
    FuzzWriteSeed(folder, "own", medium);
}
