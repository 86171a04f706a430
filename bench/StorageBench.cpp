// The record store's flash log: loading a full log, appends, one compaction step and the
// store's start-up from a full log. Goals: the load and the start-up each under 50 ms (within
// the first frame's start-up), an append under 1 ms (a saved waypoint), a compaction step under
// 10 ms (it runs beside the user's keys without stalling them).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "kernel/tasks/KernelLock.h"
#include "storage/store/DataStore.h"

namespace {

// Times the flash log and the store above it on a file, each benchmark working on a scratch path
// of its own. The load and start-up benchmarks begin from a synthetic log built record by record,
// while the append and compaction ones fill the log through the store's own write and commit
// calls. In each case the kernel lock is made active first, then the log gets its path, and only
// then is it loaded or the store started on it.
constexpr int32_t kFile = tFlashLog::kFileBytes;

std::string _ScratchFile() {
    char pattern[] = "/tmp/storagebenchXXXXXX";
    const char* dir = mkdtemp(pattern);
    return std::string(dir ? dir : "/tmp") + "/unit.dat";
}

// Frames a payload as a log record: 'Z', the kind, the payload length low byte first, the payload,
// then the check value low byte first. The check covers the header as well as the payload: 106
// payload bytes give a 112-byte record, with the check taken over the first 110 and stored at 110
// and 111.
std::vector<uint8_t> _Record(uint8_t kind, const std::vector<uint8_t>& payload) {
    std::vector<uint8_t> r(payload.size() + 6);
    r[0] = 'Z';
    r[1] = kind;
    r[2] = static_cast<uint8_t>(payload.size());
    r[3] = static_cast<uint8_t>(payload.size() >> 8);
    std::copy(payload.begin(), payload.end(), r.begin() + 4);
    uint16_t check = tFlashLog::Check(r.data(), static_cast<int32_t>(payload.size() + 4));
    r[payload.size() + 4] = static_cast<uint8_t>(check);
    r[payload.size() + 5] = static_cast<uint8_t>(check >> 8);
    return r;
}

// A log as full as the reserves allow: settings entries of 100 bytes over 200 ids and 17
// sub-entries, the last 8 KB erased.
void _WriteFullLog(const std::string& path) {
    std::vector<uint8_t> image(kFile, 0xFF);
    int32_t at = 0;
    // A record here takes 112 bytes, so asking for 120 keeps the last one clear of the final 8192
    // bytes, which stay 0xFF.
    for (int32_t n = 0; at + 120 < kFile - 8192; ++n) {
        std::vector<uint8_t> payload(106, static_cast<uint8_t>(n));
        // Pairs of id and sub-entry repeat only after 200 * 17 = 3400 records; record 250 gets id
        // 50, sub-entry 1.
        int16_t id = static_cast<int16_t>(n % 200), sub = static_cast<int16_t>(n / 200 % 17);
        payload[0] = static_cast<uint8_t>(id);
        payload[1] = 0;
        payload[2] = static_cast<uint8_t>(sub);
        payload[3] = 0;
        payload[4] = 100;
        payload[5] = 0;
        auto record = _Record(7, payload);
        std::copy(record.begin(), record.end(), image.begin() + at);
        at += static_cast<int32_t>(record.size());
    }
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(image.data()), kFile);
}

void _Count(void* context, int32_t, int32_t) { ++*static_cast<int64_t*>(context); }

void BM_LoadFullLog(benchmark::State& state) {
    SetKernelLockActive(true);
    std::string path = _ScratchFile();
    _WriteFullLog(path);
    // Adds up over all passes, so it is divided by their number below to give the records of one
    // load.
    int64_t records = 0;
    for (auto _ : state) {
        auto log = std::make_unique<tFlashLog>();
        log->SetPath(path.c_str());
        log->Load(&_Count, &records);
    }
    state.counters["records"] =
        benchmark::Counter(static_cast<double>(records) / static_cast<double>(state.iterations()));
    std::filesystem::remove_all(std::filesystem::path(path).parent_path());
}
BENCHMARK(BM_LoadFullLog)->Unit(benchmark::kMillisecond);

void BM_StoreStartUpFromFullLog(benchmark::State& state) {
    SetKernelLockActive(true);
    std::string path = _ScratchFile();
    _WriteFullLog(path);
    auto image = std::vector<char>(kFile);
    std::ifstream(path, std::ios::binary).read(image.data(), kFile);
    for (auto _ : state) {
        state.PauseTiming();
        // The load deletes superseded copies: start every pass from the same file.
        std::ofstream(path, std::ios::binary | std::ios::trunc).write(image.data(), kFile);
        state.ResumeTiming();
        // New objects in each pass keep state from carrying over. The log is declared first
        // because the store is built on it, and so it is destroyed last.
        auto log = std::make_unique<tFlashLog>();
        log->SetPath(path.c_str());
        auto store = std::make_unique<tDataStore>(*log);
        store->StartUp();
    }
    std::filesystem::remove_all(std::filesystem::path(path).parent_path());
}
BENCHMARK(BM_StoreStartUpFromFullLog)->Unit(benchmark::kMillisecond);

void BM_AppendSettingsRecord(benchmark::State& state) {
    SetKernelLockActive(true);
    std::string path = _ScratchFile();
    auto log = std::make_unique<tFlashLog>();
    log->SetPath(path.c_str());
    auto store = std::make_unique<tDataStore>(*log);
    store->StartUp();
    std::vector<uint8_t> bytes(static_cast<size_t>(state.range(0)));
    int64_t n = 0;
    for (auto _ : state) {
        // The changing first byte makes an entry differ from the previous one under its id: passes
        // 1 and 51 both write id 1, with first bytes 1 and 51. An Arg must therefore be at least
        // 1.
        bytes[0] = static_cast<uint8_t>(++n);
        int32_t id = static_cast<int32_t>(n % 50);
        store->WriteSettingsRecord(id, 0, bytes.data(), static_cast<int32_t>(bytes.size()));
        // A failed commit leads to an untimed compaction, and the loop goes on to the next id
        // without repeating the commit.
        if (store->CommitSettingsRecord(id, 0) != 0) {
            state.PauseTiming();
            store->CompactNow();
            state.ResumeTiming();
        }
    }
    state.SetItemsProcessed(state.iterations());
    std::filesystem::remove_all(std::filesystem::path(path).parent_path());
}
BENCHMARK(BM_AppendSettingsRecord)->Arg(16)->Arg(512);

void BM_CompactionStep(benchmark::State& state) {
    SetKernelLockActive(true);
    std::string path = _ScratchFile();
    auto log = std::make_unique<tFlashLog>();
    log->SetPath(path.c_str());
    auto store = std::make_unique<tDataStore>(*log);
    store->StartUp();
    std::vector<uint8_t> bytes(200);
    int64_t n = 0;
    // Half of every page stays live: each step moves about 2 KB and erases one page.
    auto refill = [&] {
        // The 360 pairs of id and sub-entry come round again, and rewriting a pair leaves its
        // older copy as garbage: writes 200 and 560 both go to id 20, sub-entry 1. A failed commit
        // ends the refill early.
        while (log->Garbage() < 60000) {
            bytes[0] = static_cast<uint8_t>(++n);
            int32_t id = static_cast<int32_t>(n % 180);
            store->WriteSettingsRecord(id, static_cast<int16_t>(n / 180 % 2), bytes.data(), 200);
            if (store->CommitSettingsRecord(id, static_cast<int16_t>(n / 180 % 2)) != 0) break;
        }
    };
    refill();
    for (auto _ : state) {
        if (!store->CompactStep()) {
            state.PauseTiming();
            refill();
            state.ResumeTiming();
        }
    }
    std::filesystem::remove_all(std::filesystem::path(path).parent_path());
}
BENCHMARK(BM_CompactionStep)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
