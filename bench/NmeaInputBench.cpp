// Speed of the NMEA input: one receiver epoch of RMC, GGA, GSA and three GSV sentences, each
// classified (its checksum tested) and stored in its slot, the RMC expiring the slots and
// parsing the epoch. Counts sentences per second; the receiver's 4800 baud carries about ten.
// Goal: above 500 000 sentences per second.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "gps/nmea/NmeaEpoch.h"
#include "gps/nmea/NmeaSentence.h"

namespace {

std::string Sentence(const std::string& body) {
    uint8_t sum = 0;
    for (char c : body) sum ^= static_cast<uint8_t>(c);
    char tail[8];
    std::snprintf(tail, sizeof tail, "*%02X\r\n", sum);
    return "$" + body + tail;
}

// The RMC comes last: it ends the epoch.
std::vector<std::string> Epoch() {
    return {
        Sentence("GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,"),
        Sentence("GPGSA,A,3,04,05,,09,12,,,24,,,,,2.5,1.3,2.1"),
        Sentence("GPGSV,3,1,11,03,03,111,00,04,15,270,00,06,01,010,00,13,06,292,00"),
        Sentence("GPGSV,3,2,11,14,25,170,00,16,57,208,39,18,67,296,40,19,40,246,00"),
        Sentence("GPGSV,3,3,11,22,42,067,42,24,14,311,43,27,05,244,00"),
        Sentence("GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W"),
    };
}

void BM_NmeaEpoch(benchmark::State& state) {
    const std::vector<std::string> epoch = Epoch();
    tNmeaEpoch input;
    uint32_t now = 0;
    for (auto _ : state) {
        now += 1000;
        for (const std::string& line : epoch) {
            const int32_t kind = ClassifyNmeaSentence(line);
            input.Store(kind, line, now + 6000);
            if (kind == kNmeaRmc) {
                input.Expire(now);
                input.Parse();
            }
        }
        benchmark::DoNotOptimize(input.mFix);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(epoch.size()));
    state.counters["epochs/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_NmeaEpoch);

}  // namespace

BENCHMARK_MAIN();
