#pragma once
// The software mixer: every playing voice summed into a stereo float buffer at the device rate, with
// linear resampling. Safe to call from two threads: the game thread starts, changes and stops voices;
// the audio thread mixes. Each side holds the lock only to copy the small voice table, never while
// mixing, so the game thread never waits for a whole buffer.
//
// Voices that cannot be heard (volume 0) and voices past the voice limit are not mixed: they only
// advance, so a loop stays in time and a one-shot still ends when it would have. The limit keeps the
// most important voices (lowest priority number), the louder first among equals.
//
// A loop started on a clip that is still being made (on a worker) waits silently, without advancing,
// until its samples are ready, so starting the music never holds up the game thread.

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/audio/AudioClip.h"

namespace bulwark {

class Mixer {
public:
    // Priorities run from 0 (most important) to 255; voices start at the middle.
    static constexpr int kDefaultPriority = 128;

    explicit Mixer(int deviceRate = 48000);

    int deviceRate() const { return rate_; }

    uint64_t Start(std::shared_ptr<const AudioClip> clip, float volume, float pitch, bool loop,
                   double startFrame = 0, int priority = kDefaultPriority);
    void Set(uint64_t voice, float volume, float pitch, bool loop, int priority = kDefaultPriority);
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
    // At most this many voices are mixed at once (0: no limit).
    void SetMaxVoices(int count) { maxVoices_.store(std::max(count, 0)); }
    int maxVoices() const { return maxVoices_.load(); }
    // Nothing listens (a headless run): every voice only advances, as an unheard one does, so one-shots
    // end and loops keep time without a sample being summed.
    void SetSilent(bool silent) { silent_.store(silent); }
    // Voices mixed (heard) in the last Mix.
    int mixedVoiceCount() const { return mixed_.load(); }

    // Sums `frames` stereo frames (interleaved L R) into `out` (overwritten) and advances the voices.
    void Mix(float* out, int frames);
    // Moves every voice on by `frames` device frames as a silent Mix does, summing nothing and copying
    // no voice table: what a run nobody hears needs.
    void Advance(int frames);

private:
    struct Voice {
        uint64_t id = 0;
        std::shared_ptr<const AudioClip> clip;
        double position = 0;  // clip frames
        float volume = 1, pitch = 1;
        int priority = kDefaultPriority;
        bool loop = false, paused = false, ended = false;
        uint64_t seekGeneration = 0;
    };
    // A start or seek position within the clip.
    static double ClampToClip(const AudioClip& clip, double frame);
    static void MixVoice(Voice& v, float* out, int frames, int deviceRate, float gain);
    // Moves the voice on by `frames` device frames without mixing it.
    static void AdvanceVoice(Voice& v, int frames, int deviceRate);
    // The voice with this id in `voices_` (kept in id order), or null.
    Voice* Find(uint64_t id);
    const Voice* Find(uint64_t id) const;

    int rate_;
    mutable std::mutex mutex_;
    std::vector<Voice> voices_;
    std::vector<Voice> work_;    // audio-thread copy
    std::vector<Voice*> heard_;  // audio thread: the voices mixed in this buffer
    uint64_t nextId_ = 1;
    std::atomic<float> master_{1.0f};
    std::atomic<bool> pausedAll_{false};
    std::atomic<bool> silent_{false};
    std::atomic<int> maxVoices_{0};
    std::atomic<int> mixed_{0};
};

}  // namespace bulwark
