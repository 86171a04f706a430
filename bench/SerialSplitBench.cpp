// Speed of the serial receive path: the NMEA line assembly and the binary splitter over 1 MB
// taken in 4 KB chunks (as a busy reader thread hands them over), and sentences at 921600 baud
// through a host COM port on a pseudo-terminal, counting that none is lost. Goals: above
// 200 MB/s for each splitter, and no sentence lost.
#include <benchmark/benchmark.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "gps/serial/BinarySplitter.h"
#include "gps/serial/LineAssembler.h"
#include "host/ComPortTable.h"
#include "host/HostFileNames.h"
#include "kernel/tasks/KernelLock.h"

namespace {

constexpr size_t kMegabyte = 1 << 20;
// The loops below pass a full chunk at every step, so the input size must be a multiple of this; 1
// MB is exactly 256 chunks.
constexpr size_t kChunk = 4096;

// Sentences are added until the size is reached and the text is then cut to it, so the last one
// may lack its end. The running number makes them 68 to 70 bytes long, which lets line ends fall
// at different places in the chunks.
std::vector<uint8_t> Sentences(size_t size) {
    std::string text;
    for (int i = 0; text.size() < size; ++i)
        text += "$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M," +
                std::to_string(i % 1000) + ",*47\r\n";
    text.resize(size);
    return std::vector<uint8_t>(text.begin(), text.end());
}

// Each frame is 26 words, or 52 bytes: four header words and their checksum, then 20 data words
// and theirs. The header's third word is the number of data words. 1 MB holds 20 164 whole frames
// and the first 48 bytes of another.
std::vector<uint8_t> Frames(size_t size) {
    std::vector<uint8_t> bytes;
    for (uint16_t id = 0; bytes.size() < size; ++id) {
        std::vector<uint16_t> words = {0x81FF, id, 20, 0};
        uint16_t sum = 0;
        for (uint16_t w : words) sum = static_cast<uint16_t>(sum + w);
        // The checksum brings the 16-bit sum to zero. For id 0 the header adds up to 0x81FF + 20 =
        // 0x8213, so 0x7DED follows; the data 0 to 19 add up to 190, so 0xFF42 follows.
        words.push_back(static_cast<uint16_t>(-sum));
        sum = 0;
        for (uint16_t i = 0; i < 20; ++i) {
            words.push_back(static_cast<uint16_t>(id + i));
            sum = static_cast<uint16_t>(sum + id + i);
        }
        words.push_back(static_cast<uint16_t>(-sum));
        for (uint16_t w : words) {
            // Low byte first: 0x81FF goes out as FF 81.
            bytes.push_back(static_cast<uint8_t>(w));
            bytes.push_back(static_cast<uint8_t>(w >> 8));
        }
    }
    bytes.resize(size);
    return bytes;
}

// The context must point to a plain int64_t; the line itself is not looked at.
void _CountLine(void* context, const uint8_t*, int32_t) { ++*static_cast<int64_t*>(context); }

void BM_LineAssembly(benchmark::State& state) {
    const std::vector<uint8_t> input = Sentences(kMegabyte);
    int64_t lines = 0;
    for (auto _ : state) {
        // A new assembler for each round, so the cut sentence at the end of the input is not
        // carried into the next one.
        tLineAssembler assembler;
        for (size_t at = 0; at < input.size(); at += kChunk)
            assembler.Add(input.data() + at, static_cast<int32_t>(kChunk), &_CountLine, &lines);
    }
    benchmark::DoNotOptimize(lines);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * input.size()));
}
BENCHMARK(BM_LineAssembly);

class tCountingSink : public tBinarySplitter::tSink {
public:
    void OnFrame(const uint8_t*, int32_t) override { ++frames; }
    bool MayLeaveBinary() override { return false; }
    int64_t frames = 0;
};

void BM_BinarySplitting(benchmark::State& state) {
    const std::vector<uint8_t> input = Frames(kMegabyte);
    tCountingSink sink;
    for (auto _ : state) {
        // As with the lines, a new splitter keeps the partial last frame out of the next round.
        tBinarySplitter splitter;
        for (size_t at = 0; at < input.size(); at += kChunk)
            splitter.Add(input.data() + at, static_cast<int32_t>(kChunk), sink);
    }
    benchmark::DoNotOptimize(sink.frames);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * input.size()));
}
BENCHMARK(BM_BinarySplitting);

// The unit's COM1 on the slave side of a pseudo-terminal at 921600 baud; the master side
// writes 256 KB of sentences, and the reader thread's chunks go through a line assembly.
struct tPortRig {
    // Only the receive callback uses the assembler, so it needs no lock; the line count is atomic
    // because the benchmark thread polls it meanwhile.
    tLineAssembler assembler;
    std::atomic<int64_t> lines{0};

    static void _Received(const uint8_t* data, int32_t count, void* context) {
        auto* rig = static_cast<tPortRig*>(context);
        // The lines of a chunk are counted in a local number, the type _CountLine expects, and
        // added to the atomic once.
        int64_t found = 0;
        rig->assembler.Add(data, count, &_CountLine, &found);
        rig->lines += found;
    }
};

void BM_SentencesAt921600Baud(benchmark::State& state) {
    SetKernelLockActive(true);
    int master = -1;
    int slave = -1;
    char name[256] = {};
    if (openpty(&master, &slave, name, nullptr, nullptr) != 0) {
        state.SkipWithError("no pseudo-terminal");
        return;
    }
    termios raw{};
    tcgetattr(master, &raw);
    // Raw mode passes the bytes unchanged. With the terminal's usual settings a carriage return
    // would arrive as a newline, and the input would be echoed back to the master side, which
    // nothing here reads.
    cfmakeraw(&raw);
    tcsetattr(master, TCSANOW, &raw);
    const std::string ini = "/tmp/serial_bench.ini";
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // port is opened.
    std::ofstream(ini) << "[COM PORTS]\nCOM1=" << name << "\n";
    tHostFileNames names;
    names.settingsFile = ini;
    SetHostFileNames(names);
    tPortRig rig;
    // The port keeps a pointer to the rig, so it is closed below before the rig goes out of scope.
    tComPortTable::Open(0, 921600, &tPortRig::_Received, &rig);

    const std::vector<uint8_t> input = Sentences(256 * 1024);
    int64_t sent = 0;
    // Counts line ends rather than sentence starts, so the cut tail is not expected to arrive: the
    // 256 KB hold 3751 whole sentences and 14 bytes of another.
    for (uint8_t b : input) sent += b == '\r';
    int64_t lost = 0;
    for (auto _ : state) {
        const int64_t before = rig.lines;
        for (size_t at = 0; at < input.size();) {
            // write may take only part of the data; the next call goes on from there. When nothing
            // was taken, the same bytes are tried again after a short sleep.
            const ssize_t n = write(master, input.data() + at, input.size() - at);
            if (n > 0)
                at += static_cast<size_t>(n);
            else
                std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
        // The reader may lag behind the last write, so it gets up to five seconds to catch up;
        // what is still missing then counts as lost. The deadline keeps a lost sentence from
        // blocking the run.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (rig.lines - before < sent && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        lost += sent - (rig.lines - before);
    }
    tComPortTable::Close(0);
    close(master);
    close(slave);
    std::remove(ini.c_str());
    SetHostFileNames(tHostFileNames{});
    state.counters["lost"] = static_cast<double>(lost);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * input.size()));
}
// The reader works on a thread of its own and this one sleeps at times, so CPU time would miss
// much of the transfer.
BENCHMARK(BM_SentencesAt921600Baud)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
