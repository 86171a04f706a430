// Synthesising full 1.25 s buffers of a tone and of a sweep: the work one refill of the audio
// thread does inside its interrupt entry. Goal: each buffer under 1 ms, so that the refill holds
// the kernel from the tasks for less than a tick.
#include <benchmark/benchmark.h>

#include <vector>

#include "events/audio/ToneSynth.h"
#include "kernel/tasks/KernelLock.h"

namespace {

void _Synthesise(benchmark::State& state, bool sweep) {
    tRefPtr<tToneSequence> sequence = MakeRef<tToneSequence>();
    sequence->AppendStep(tToneStep::LoopStart());
    sequence->AppendStep(sweep ? tToneStep::Sweep(256, 2048, 2000) : tToneStep::Tone(1024, 2000));
    sequence->AppendStep(tToneStep::LoopBack(-1));
    tToneSynth synth;
    synth.Start(sequence);
    std::vector<int16_t> buffer(tToneSynth::kMaxValues);
    int64_t frames = 0;
    for (auto _ : state) {
        const int32_t values = synth.Produce(buffer.data());
        frames += values / 2;
        benchmark::DoNotOptimize(buffer.data());
    }
    state.SetItemsProcessed(frames);
}

void BM_ToneBuffer(benchmark::State& state) { _Synthesise(state, false); }
void BM_SweepBuffer(benchmark::State& state) { _Synthesise(state, true); }

BENCHMARK(BM_ToneBuffer);
BENCHMARK(BM_SweepBuffer);

}  // namespace

int main(int argc, char** argv) {
    SetKernelLockActive(true);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
