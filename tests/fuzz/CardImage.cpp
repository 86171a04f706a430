// A card image in the block-table format (<exe>.fl<n>, the format of cards the FAT layer does
// not serve) as the FAT volume device mounts it: the two directory copies with their check, the
// block map and each file's chain, every listed file read, then a file created, written,
// renamed, a file deleted, the label set, and a second mount. The input is the start of the
// 8 MB image; the rest reads as zeros.
#include <algorithm>

#include "FuzzSupport.h"
#include "MemoryCard.h"
#include "storage/devices/CardImageDevice.h"

namespace {

// Slot 1 lies beyond the volumes the FAT layer serves.
constexpr int16_t kBlockTableSlot = 1;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    constexpr int32_t kSectors = tCardImageDevice::kSectors;
    size = std::min<size_t>(size, size_t(kSectors) * tMemoryCard::kSectorSize);
    // Kept between inputs, so that its memory is not made anew each time.
    static std::vector<uint8_t> image;
    image.assign(data, data + size);
    image.resize((size + tMemoryCard::kSectorSize - 1) / tMemoryCard::kSectorSize *
                 tMemoryCard::kSectorSize);
    tMemoryCard card(image, kSectors, kBlockTableSlot, tStorageDevice::kKindCardImage);
    card.Mount();
    if (!card.Formatted()) return 0;
    ReadCardFiles(card);
    ChangeCard(card);
    card.Mount();
    ReadCardFiles(card);
    return 0;
}

// Images formatted and filled by the device itself: one file, and several with a deleted one
// between them (a chain that does not start at the first free block).
void FuzzWriteSeeds(const std::string& folder) {
    for (int32_t files : {1, 3}) {
        std::vector<uint8_t> medium(size_t(tCardImageDevice::kSectors) * tMemoryCard::kSectorSize);
        {
            tMemoryCard card(medium, tCardImageDevice::kSectors, kBlockTableSlot,
                             tStorageDevice::kKindCardImage);
            card.Mount();
            card.FormatBlockTable(tString("Seed card"));
            WriteCardFile(card, "Map.qv7", 10, 3);
            if (files > 1) {
                WriteCardFile(card, "Gone.txt", 0, 1);
                WriteCardFile(card, "Chart.nav", tFatVolumeDevice::kChartKind, 20);
                for (int16_t i = 0; i < card.FileCount(); ++i) {
                    tString name;
                    if (card.IsFileListed(i) && card.GetFileName(name, i) == tString("Gone.txt"))
                        card.DeleteFile(i);
                }
                WriteCardFile(card, "Last.dat", 0, 2);
            }
        }
        while (!medium.empty() && medium.back() == 0) medium.pop_back();
        FuzzWriteSeed(folder, files == 1 ? "one-file" : "several", medium);
    }
}
