// FAT layer costs on a card image in a host file: mounting and scanning a card of 1000 files in
// 50 folders, and reading a 16 MB file sequentially against reading the same bytes from a host
// file (as cat does). Goals: the card's mount and scan under 100 ms (its file list shows at once
// when it goes in), and the 16 MB under 100 ms (at least 160 MB/s for the map and chart reads).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "storage/devices/StorageDevice.h"
#include "storage/fat/FatFileSystem.h"
#include "storage/fat/ImageSectorDevice.h"

namespace {

constexpr int32_t kSectors = 131072;  // a 64 MB card
constexpr int32_t kBigFile = 16 << 20;
constexpr int32_t kPiece = 8192;  // the FAT volume device's transfer size

// A memory card over a host image file, made at the card's size.
tImageSectorDevice* _MakeCard(const std::string& path) {
    int file = open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0600);
    if (file < 0) return nullptr;
    bool sized = ftruncate(file, off_t{kSectors} * 512) == 0;
    close(file);
    if (!sized) return nullptr;
    auto* card = new tImageSectorDevice(path, tStorageDevice::kKindSpiCard, 256);
    card->Mount();
    return card;
}

// The card, formatted and filled once for all benchmarks.
struct tCard {
    std::string image = "/tmp/fat-bench-card-" + std::to_string(getpid()) + ".img";
    std::string host = "/tmp/fat-bench-host-" + std::to_string(getpid()) + ".bin";
    tImageSectorDevice* device = nullptr;
    bool ready = false;
};

bool _Write(const std::string& path, const std::vector<char>& data) {
    const int16_t handle =
        FatOpen(path.c_str(), kFatOpenReadWrite | kFatOpenCreate | kFatOpenTruncate, 0);
    if (handle < 0) return false;
    const bool ok = FatWrite(handle, data.data(), static_cast<int32_t>(data.size())) ==
                    static_cast<int32_t>(data.size());
    return FatClose(handle) == 0 && ok;
}

tCard* gCard = nullptr;

tCard& _Card() {
    static tCard card;
    gCard = &card;
    if (card.device) return card;
    card.device = _MakeCard(card.image);
    if (!card.device) return card;
    FatAttachDevice(0, card.device);
    if (FatFormat(0) != 1) return card;
    std::vector<char> small(1500, 'x');
    for (int folder = 0; folder < 50; ++folder) {
        const std::string path = "A:\\Map folder " + std::to_string(folder);
        if (FatMakeDir(path.c_str()) != 1) return card;
        for (int file = 0; file < 20; ++file)
            if (!_Write(path + "\\Map file number " + std::to_string(file) + ".qv7", small))
                return card;
    }
    std::vector<char> big(kBigFile);
    for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 7);
    if (!_Write("A:\\BIG.BIN", big)) return card;
    FILE* out = fopen(card.host.c_str(), "wb");
    if (!out) return card;
    fwrite(big.data(), 1, big.size(), out);
    fclose(out);
    FatShutdownVolume(0);
    card.ready = true;
    return card;
}

int32_t _Scan(const std::string& folder) {
    int32_t files = 0;
    tFatFind find;
    const std::string pattern = folder + "*.*";
    for (int32_t more = FatFindFirst(find, pattern.c_str()); more; more = FatFindNext(find)) {
        if (find.name[0] == '.' || (find.attributes & 0x08)) continue;
        if (find.attributes & 0x10)
            files += _Scan(folder + find.longName + "\\");
        else
            ++files;
    }
    FatFindDone(find);
    return files;
}

void BM_MountAndScan1000Files(benchmark::State& state) {
    if (!_Card().ready) return state.SkipWithError("the card could not be prepared");
    for (auto _ : state) {
        FatReleaseVolume(0);
        if (FatMountVolume(0) != 1) return state.SkipWithError("mount failed");
        const int32_t files = _Scan("A:\\");
        if (files != 1001) return state.SkipWithError("scan missed files");
        benchmark::DoNotOptimize(FatFreeSpace(0));
    }
}
BENCHMARK(BM_MountAndScan1000Files)->Unit(benchmark::kMillisecond);

void BM_FatSequentialRead16MB(benchmark::State& state) {
    if (!_Card().ready) return state.SkipWithError("the card could not be prepared");
    std::vector<char> buffer(kPiece);
    for (auto _ : state) {
        const int16_t handle = FatOpen("A:\\BIG.BIN", kFatOpenRead, 0);
        int64_t total = 0;
        int32_t n;
        while ((n = FatRead(handle, buffer.data(), kPiece)) > 0) total += n;
        FatClose(handle);
        if (total != kBigFile) return state.SkipWithError("short read");
    }
    state.SetBytesProcessed(state.iterations() * int64_t{kBigFile});
}
BENCHMARK(BM_FatSequentialRead16MB)->Unit(benchmark::kMillisecond);

// The same bytes from a host file in the same pieces, as cat reads them.
void BM_HostCat16MB(benchmark::State& state) {
    if (!_Card().ready) return state.SkipWithError("the card could not be prepared");
    std::vector<char> buffer(kPiece);
    for (auto _ : state) {
        const int file = open(_Card().host.c_str(), O_RDONLY);
        int64_t total = 0;
        ssize_t n;
        while ((n = read(file, buffer.data(), kPiece)) > 0) total += n;
        close(file);
        if (total != kBigFile) return state.SkipWithError("short read");
    }
    state.SetBytesProcessed(state.iterations() * int64_t{kBigFile});
}
BENCHMARK(BM_HostCat16MB)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The card and host file are scratch files of this run.
    if (gCard) {
        unlink(gCard->image.c_str());
        unlink(gCard->host.c_str());
    }
    return 0;
}
