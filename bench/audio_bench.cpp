// Cost of mixing 32 playing sources into one 10 ms device buffer (target: under 0.1 ms).
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "platform/audio/Mixer.h"

using namespace bulwark;

static void BM_Mix32SourcesFor10ms(benchmark::State& state) {
    Mixer mixer(48000);
    // Clips at the game's 44.1 kHz (resampled to the device rate), mono and stereo, all looping.
    std::vector<std::shared_ptr<AudioClip>> clips;
    for (int c = 0; c < 4; ++c) {
        int channels = c % 2 + 1;
        std::vector<float> data(static_cast<size_t>(44100) * static_cast<size_t>(channels));
        for (size_t i = 0; i < data.size(); ++i)
            data[i] = 0.2f * std::sin(static_cast<float>(i) * 0.01f * (c + 1));
        clips.push_back(AudioClip::Create("c", 44100, channels, std::move(data)));
    }
    for (int v = 0; v < 32; ++v)
        mixer.Start(clips[static_cast<size_t>(v) % clips.size()], 0.5f, v % 3 == 0 ? 1.25f : 1.0f, true);
    std::vector<float> out(480 * 2);
    for (auto _ : state) {
        mixer.Mix(out.data(), 480);
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["voices"] = static_cast<double>(mixer.voiceCount());
}
BENCHMARK(BM_Mix32SourcesFor10ms)->Unit(benchmark::kMicrosecond);
