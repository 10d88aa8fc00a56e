#pragma once
// The software mixer: every playing voice summed into a stereo float buffer at the device rate, with
// linear resampling. Safe to call from two threads: the game thread starts, changes and stops voices;
// the audio thread mixes. Each side holds the lock only to copy the small voice table, never while
// mixing, so the game thread never waits for a whole buffer.

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/audio/AudioClip.h"

namespace bulwark {

class Mixer {
public:
    explicit Mixer(int deviceRate = 48000);

    int deviceRate() const { return rate_; }

    uint64_t Start(std::shared_ptr<const AudioClip> clip, float volume, float pitch, bool loop,
                   double startFrame = 0);
    void Set(uint64_t voice, float volume, float pitch, bool loop);
    void SetPaused(uint64_t voice, bool paused);
    void Stop(uint64_t voice);
    void StopAll();
    // False once the voice has ended (or never existed); `frame` receives its position in clip frames.
    bool Query(uint64_t voice, double* frame = nullptr) const;
    void Seek(uint64_t voice, double frame);
    void SetMasterVolume(float v) { master_.store(v); }
    // While paused, Mix writes silence and nothing advances.
    void SetPausedAll(bool paused) { pausedAll_.store(paused); }
    size_t voiceCount() const;

    // Sums `frames` stereo frames (interleaved L R) into `out` (overwritten) and advances the voices.
    void Mix(float* out, int frames);

private:
    struct Voice {
        uint64_t id = 0;
        std::shared_ptr<const AudioClip> clip;
        double position = 0;  // clip frames
        float volume = 1, pitch = 1;
        bool loop = false, paused = false, ended = false;
        uint64_t seekGeneration = 0;
    };
    static void MixVoice(Voice& v, float* out, int frames, int deviceRate, float gain);

    int rate_;
    mutable std::mutex mutex_;
    std::vector<Voice> voices_;
    std::vector<Voice> work_;  // audio-thread copy
    uint64_t nextId_ = 1;
    std::atomic<float> master_{1.0f};
    std::atomic<bool> pausedAll_{false};
};

}  // namespace bulwark
