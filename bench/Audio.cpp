// Audio costs the frame pays for: starting effects, the per-frame update,
// start-up synthesis, and mixing on the real device path (loopback).

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "platform/audio/AudioSystem.h"
#include "platform/audio/MusicManager.h"
#include "platform/audio/Synth.h"
#include "platform/backend/headless/NullAudio.h"
#include "platform/backend/sdl/OpenAlAudio.h"
#include "platform/core/Log.h"

namespace {

void BM_PlayCoinNull(benchmark::State& state) {
    engine::Log::SetQuiet(true);
    engine::AudioSystem::Install(engine::MakeNullAudio());
    const engine::SoundEvent coin{engine::clipnames::Coin};
    int n = 0;
    for (auto _ : state) {
        coin.Play(1.f + static_cast<float>(n % 16) / 12.f);
        // Keep the voice list at a game's size: a frame ends every 8 plays.
        if (++n % 8 == 0) engine::AudioSystem::Get().Update(1.f);
    }
    engine::AudioSystem::Shutdown();
}
BENCHMARK(BM_PlayCoinNull);

void BM_SynthesiseStandardClips(benchmark::State& state) {
    for (auto _ : state) {
        std::size_t frames = 0;
        for (const auto& clip : engine::synth::StandardClips()) frames += clip.make().size();
        benchmark::DoNotOptimize(frames);
    }
}
BENCHMARK(BM_SynthesiseStandardClips)->Unit(benchmark::kMillisecond);

// One second of mix with music and `range(0)` effects playing.
void BM_LoopbackMixSecond(benchmark::State& state) {
    engine::Log::SetQuiet(true);
    setenv("ALSOFT_DRIVERS", "null", 1);
    auto backend = engine::MakeOpenAlLoopbackAudio(44100);
    if (!backend) {
        state.SkipWithError("no OpenAL loopback device");
        return;
    }
    engine::LoopbackAudio* device = backend.get();
    engine::AudioSystem::Install(std::move(backend));
    engine::MusicManager::Get().PlayInGameMusic(false);
    std::vector<float> buffer(44100 * 2);
    const engine::SoundEvent crash{engine::clipnames::Crash};
    for (auto _ : state) {
        for (int i = 0; i < state.range(0); ++i) crash.Play(1.f + 0.1f * static_cast<float>(i));
        device->Render(buffer);
        engine::AudioSystem::Get().Update(1.f);
        benchmark::DoNotOptimize(buffer.data());
    }
    engine::AudioSystem::Shutdown();
}
BENCHMARK(BM_LoopbackMixSecond)->Arg(0)->Arg(8)->Arg(24)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
