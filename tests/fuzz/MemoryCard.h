// A card of 512-byte sectors for the fuzz targets of card media, and what those targets do with
// a mounted card. The card is the FAT volume device over a medium of a fixed number of sectors
// whose first sectors are an image in memory. Sectors past the image read as zeros until written
// (writes there go to a side table), so that a seed can leave out the empty end of a large volume.
// In slot 0 the device mounts FAT through the FAT layer; in slot 1 it reads the block-table format.
#pragma once

#include <array>
#include <cstring>
#include <map>
#include <vector>

#include "storage/devices/FatVolumeDevice.h"

class tMemoryCard : public tFatVolumeDevice {
public:
    static constexpr int32_t kSectorSize = 512;
    static constexpr int32_t kMaxTransfer = 64;

    // The image is used in place and must outlive the card.
    tMemoryCard(std::vector<uint8_t>& image, int32_t sectors, int16_t slot, int32_t kind)
        : tFatVolumeDevice(0, slot), mImage(image), mSectors(sectors) {
        mKind = kind;
    }
    ~tMemoryCard() override { DetachVolume(); }

    bool IsMediaReady() override { return true; }
    int32_t GetMediaIdentity() override { return 0; }
    void GetSectorCount(int32_t& count) override {
        mSectorSize = kSectorSize;
        AllocateBlockBuffer(kMaxTransfer * kSectorSize);
        count = mSectors;
    }
    int32_t GetMaxReadSectors() override { return kMaxTransfer; }
    int32_t GetMaxWriteSectors() override { return kMaxTransfer; }

    const uint8_t* ReadSectors(int32_t first, int32_t count) override {
        uint8_t* buffer = MutableBlockBuffer();
        if (!buffer || !_Range(first, count)) return nullptr;
        for (int32_t n = 0; n < count; ++n)
            std::memcpy(buffer + n * kSectorSize, _At(first + n), kSectorSize);
        return buffer;
    }
    bool WriteSectors(int32_t first, const uint8_t* data, int32_t count) override {
        if (!data || !_Range(first, count)) return false;
        for (int32_t n = 0; n < count; ++n) {
            const int32_t sector = first + n;
            uint8_t* to = _Inside(sector) ? mImage.data() + size_t(sector) * kSectorSize
                                          : mBeyond[sector].data();
            std::memcpy(to, data + n * kSectorSize, kSectorSize);
        }
        return true;
    }

private:
    bool _Range(int32_t first, int32_t count) const {
        return first >= 0 && count > 0 && count <= kMaxTransfer && first <= mSectors - count;
    }
    bool _Inside(int32_t sector) const { return size_t(sector + 1) * kSectorSize <= mImage.size(); }
    const uint8_t* _At(int32_t sector) const {
        static const std::array<uint8_t, kSectorSize> kZeros{};
        if (_Inside(sector)) return mImage.data() + size_t(sector) * kSectorSize;
        const auto found = mBeyond.find(sector);
        return found != mBeyond.end() ? found->second.data() : kZeros.data();
    }

    std::vector<uint8_t>& mImage;
    int32_t mSectors;
    std::map<int32_t, std::array<uint8_t, kSectorSize>> mBeyond;
};

// Sectors read of each file.
inline constexpr int32_t kMaxFileSectors = 64;

// Every listed file's fields and its first sectors.
inline void ReadCardFiles(tFatVolumeDevice& card) {
    tString text;
    int32_t format = 0;
    card.GetVolumeName(text);
    card.GetVolumeFormat(format);
    for (int16_t i = 0; i < card.FileCount(); ++i) {
        if (!card.IsFileListed(i)) continue;
        card.GetFileName(text, i);
        card.GetFileKind(i);
        card.GetFileDate(i);
        card.GetFileAttributes(i);
        const int32_t size = card.GetFileSize(i);
        if (!card.OpenFile(i)) continue;
        for (int32_t n = 0; n < kMaxFileSectors && n * card.SectorSize() < size; ++n)
            if (!card.ReadBlock(i, n * card.SectorSize())) break;
        card.CloseFile(i);
    }
}

// Writes a file as the storage manager does: the file extended before each sector beyond its
// reserved size, then closed at its final size.
inline void WriteCardFile(tFatVolumeDevice& card, const char* name, int32_t kind, int32_t sectors) {
    int16_t index = -1;
    const int32_t bytes = sectors * card.SectorSize();
    if (card.CreateFile(1, tString(name), 0, 0x20, kind, bytes, index) != 0) return;
    std::vector<uint8_t> block(static_cast<size_t>(card.SectorSize()), 0x5A);
    for (int32_t offset = 0; offset < bytes; offset += card.SectorSize()) {
        if (offset >= card.GetFileSize(index) && !card.ExtendFile(index)) break;
        card.WriteBlock(index, offset, block.data());
    }
    card.CloseFileForWrite(index, bytes - 100);
}

// A file created, written and renamed, the first file that may go deleted, the label set.
inline void ChangeCard(tFatVolumeDevice& card) {
    WriteCardFile(card, "Fuzz.txt", 0, 3);
    for (int16_t i = 0; i < card.FileCount(); ++i) {
        tString name;
        if (!card.IsFileListed(i) || card.GetFileName(name, i) != tString("Fuzz.txt")) continue;
        card.RenameFile(i, tString("Renamed.txt"));
        break;
    }
    for (int16_t i = 0; i < card.FileCount(); ++i) {
        if (card.IsFileListed(i) && card.GetFileKind(i) != tFatVolumeDevice::kChartKind) {
            card.DeleteFile(i);
            break;
        }
    }
    card.SetVolumeName(tString("FUZZED"));
}
