// Decoding the variable-length integers of map data from a 16 MB buffer. Goal: each kind at
// least 200 MB/s (16 MB under 80 ms), so that decoding stays a small part of a map draw's reads.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

#include "base/streams/ByteStream.h"
#include "kernel/tasks/KernelLock.h"

namespace {

constexpr size_t kBytes = 16 << 20;

// Values of 1 to 4 bytes in the encoding the map data uses.
std::vector<uint8_t> _Encode(int64_t* values) {
    std::mt19937 random(3);
    std::vector<uint8_t> bytes;
    bytes.reserve(kBytes + 8);
    *values = 0;
    while (bytes.size() < kBytes) {
        uint32_t length = random() % 4 + 1;
        uint32_t value = random();
        uint32_t word;
        switch (length) {
            case 1:
                word = (value & 0x7F) << 1 | 1;
                break;
            case 2:
                word = (value & 0x3FFF) << 2 | 2;
                break;
            case 3:
                word = (value & 0x1FFFFF) << 3 | 4;
                break;
            default:
                word = (value & 0x1FFFFFFF) << 3;
                break;
        }
        for (uint32_t i = 0; i < length; ++i)
            bytes.push_back(static_cast<uint8_t>(word >> (8 * i)));
        ++*values;
    }
    bytes.resize(bytes.size() + 4, 0xFF);  // room for the 4-byte look-ahead of the last value
    return bytes;
}

void DecodeVarUInt32(benchmark::State& state) {
    int64_t values;
    std::vector<uint8_t> bytes = _Encode(&values);
    for (auto _ : state) {
        tByteStream stream;
        stream.SetBuffer(bytes.data(), static_cast<int32_t>(bytes.size()));
        uint32_t sum = 0;
        for (int64_t i = 0; i < values; ++i) {
            uint32_t value = 0;
            stream.ReadVarUInt32(&value);
            sum += value;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(kBytes));
    state.counters["values"] = static_cast<double>(values);
}
BENCHMARK(DecodeVarUInt32)->Unit(benchmark::kMillisecond);

void DecodeVarInt32(benchmark::State& state) {
    int64_t values;
    std::vector<uint8_t> bytes = _Encode(&values);
    for (auto _ : state) {
        tByteStream stream;
        stream.SetBuffer(bytes.data(), static_cast<int32_t>(bytes.size()));
        int32_t sum = 0;
        for (int64_t i = 0; i < values; ++i) {
            int32_t value = 0;
            stream.ReadVarInt32(&value);
            sum += value;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(kBytes));
}
BENCHMARK(DecodeVarInt32)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    SetKernelLockActive(true);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
