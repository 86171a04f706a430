// File streams over the host folder device: a 16 MB file read sequentially through tFileStream
// (and the sector cache) against reading it straight from the host file, and a million random
// 4-byte reads over a 4 MB file. Goals: the 16 MB under 400 ms (40 MB/s: a redraw that reads
// 1 MB of a map in the folder cold, past the sector cache, stays within half a pan's 50 ms), and
// each random read under 1 us (a search touching 10 000 places of an index in under 10 ms).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "host/HostFileNames.h"
#include "kernel/tasks/KernelLock.h"
#include "storage/devices/HostDriveDevice.h"
#include "storage/flash/FileStream.h"
#include "storage/flash/StorageManager.h"

namespace {

constexpr int32_t kBigFile = 16 << 20;
constexpr int32_t kRandomFile = 4 << 20;

// A folder beside a pretend executable holding Maps0 with the two files, and a manager over it.
struct tFolder {
    tFolder() {
        char pattern[] = "/tmp/stream-bench-XXXXXX";
        root = mkdtemp(pattern);
        std::filesystem::create_directories(root + "/Maps0");
        Write(root + "/Maps0/big.qv7", kBigFile);
        Write(root + "/Maps0/random.qv7", kRandomFile);
        SetHostFileNames(DeriveHostFileNames(root + "/emulator"));
        manager = new tStorageManager([](int16_t slot) -> tRefPtr<tStorageDevice> {
            if (slot > 0) return nullptr;
            return MakeRef<tHostDriveDevice>(0, 0);
        });
        InstallStorageManager(manager);
        manager->Poll();
    }
    ~tFolder() {
        InstallStorageManager(nullptr);
        delete manager;
        std::filesystem::remove_all(root);
    }
    static void Write(const std::string& path, int32_t size) {
        std::vector<char> bytes(size);
        for (int32_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(i * 31 + (i >> 9));
        FILE* file = std::fopen(path.c_str(), "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
    }
    int32_t IdOf(int32_t size) {
        int16_t count = 0;
        manager->GetFileCount(count);
        for (int16_t n = 0; n < count; ++n) {
            tFileInfo info;
            if (manager->GetFileInfo(n, info) == 0 && info.size == size) return info.fileId;
        }
        return -1;
    }

    std::string root;
    tStorageManager* manager = nullptr;
};

tFolder& Folder() {
    static tFolder folder;
    return folder;
}

void BM_SequentialThroughFileStream(benchmark::State& state) {
    SetKernelLockActive(true);
    tFolder& folder = Folder();
    const int32_t id = folder.IdOf(kBigFile);
    std::vector<uint8_t> buffer(65536);
    for (auto _ : state) {
        tFileStream stream;
        stream.OpenById(id, true);
        for (int32_t done = 0; done < kBigFile; done += static_cast<int32_t>(buffer.size()))
            stream.ReadBytes(buffer.data(), static_cast<int32_t>(buffer.size()));
        benchmark::DoNotOptimize(buffer.data());
    }
    state.SetBytesProcessed(state.iterations() * int64_t{kBigFile});
}
BENCHMARK(BM_SequentialThroughFileStream)->Unit(benchmark::kMillisecond);

void BM_SequentialStraightFromHost(benchmark::State& state) {
    tFolder& folder = Folder();
    const std::string path = folder.root + "/Maps0/big.qv7";
    std::vector<uint8_t> buffer(65536);
    for (auto _ : state) {
        const int file = open(path.c_str(), O_RDONLY);
        while (read(file, buffer.data(), buffer.size()) > 0)
            benchmark::DoNotOptimize(buffer.data());
        close(file);
    }
    state.SetBytesProcessed(state.iterations() * int64_t{kBigFile});
}
BENCHMARK(BM_SequentialStraightFromHost)->Unit(benchmark::kMillisecond);

void BM_RandomFourByteReads(benchmark::State& state) {
    SetKernelLockActive(true);
    tFolder& folder = Folder();
    const int32_t id = folder.IdOf(kRandomFile);
    for (auto _ : state) {
        tFileStream stream;
        stream.OpenById(id, true);
        uint32_t seed = 12345;
        uint32_t sum = 0;
        for (int32_t i = 0; i < 1000000; ++i) {
            seed = seed * 1103515245u + 12345u;
            stream.Seek(static_cast<int32_t>((seed >> 8) % (kRandomFile - 4)));
            uint32_t value = 0;
            stream.ReadUInt32(&value);
            sum += value;
        }
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_RandomFourByteReads)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
